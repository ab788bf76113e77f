#include "decompile/source_update.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "convert/source_notes.h"
#include "convert/source_reader.h"
#include "decompile/fresh_blocks.h"
#include "decompile/source_edits.h"
#include "decompile/source_items.h"
#include "text/sjis.h"

namespace {

// The longest line that the readers take in one piece.
constexpr size_t Piece = LineBufferSize - 1;
// Rounds of edits and their check by converting them, each writing whole
// the entries that did not come back, before the files are written fresh.
constexpr int Rounds = 4;
constexpr const char* ContinuationIndent = "    ";

std::string fieldString(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// One round of edits over the documents.
struct Round {
    const SourceDocument* const (&documents)[SourceFileCount];
    const ConfigurationRecords& current;
    const ConfigurationRecords& goal;
    const FreshBlocks& fresh;
    const std::vector<Placed>& items;
    const std::set<int>& whole;  // entries to write whole
    SourceEdits edits[SourceFileCount];

    // What each change did, to take an entry's changes back when one of them
    // cannot be made.
    struct Undo {
        enum { AddedReplace, RemovedReplace, AddedInsert, ChangedInsert, Dropped } kind;
        SourceFile file;
        size_t index;
        SourceEdits::Replace replaced;
        std::string text;
        bool was;
    };
    std::vector<Undo> undo;

    void takeBack(size_t mark) {
        while (undo.size() > mark) {
            Undo u = std::move(undo.back());
            undo.pop_back();
            SourceEdits& e = edits[u.file];
            switch (u.kind) {
            case Undo::AddedReplace:
                e.replaces.pop_back();
                break;
            case Undo::RemovedReplace:
                e.replaces.insert(e.replaces.begin() + static_cast<long>(u.index), u.replaced);
                break;
            case Undo::AddedInsert:
                e.inserts.pop_back();
                break;
            case Undo::ChangedInsert:
                e.inserts[u.index].lines.back() = u.text;
                break;
            case Undo::Dropped:
                e.dropIfBlank[u.index] = u.was;
                break;
            }
        }
    }

    const std::string& lineText(SourceFile file, size_t line) const { return documents[file]->lines[line].cp932; }

    std::vector<const Placed*> itemsOf(int key) const {
        std::vector<const Placed*> found;
        for (const Placed& p : items)
            if (p.key == key) found.push_back(&p);
        return found;
    }

    // A change of bytes [start, end) of a line; false when it meets another.
    // Two removals that meet (the blanks between two items taken away) are
    // one.
    bool replace(SourceFile file, size_t line, size_t start, size_t end, const std::string& text) {
        std::vector<SourceEdits::Replace>& replaces = edits[file].replaces;
        for (size_t i = 0; i < replaces.size(); ++i) {
            const SourceEdits::Replace& r = replaces[i];
            if (r.line != line) continue;
            bool overlap = start < r.end && r.start < end;
            bool inside = (start == end && r.start < start && start < r.end) || (r.start == r.end && start < r.start && r.start < end);
            if (overlap && text.empty() && r.text.empty() && start < end) {
                size_t from = std::min(start, r.start), to = std::max(end, r.end);
                undo.push_back({Undo::RemovedReplace, file, i, r, "", false});
                replaces.erase(replaces.begin() + static_cast<long>(i));
                return replace(file, line, from, to, "");
            }
            if (overlap || inside) return false;
        }
        replaces.push_back({line, start, end, text});
        undo.push_back({Undo::AddedReplace, file, 0, {}, "", false});
        return true;
    }
    bool replaceValue(const Placed& p, size_t start, size_t end, const std::string& text) {
        return replace(p.file, p.line, start, end, text);
    }
    void insertLines(SourceFile file, size_t before, const std::vector<std::string>& lines) {
        edits[file].inserts.push_back({before, lines});
        undo.push_back({Undo::AddedInsert, file, 0, {}, "", false});
    }
    void markDrop(SourceFile file, size_t line) {
        std::vector<bool>& drop = edits[file].dropIfBlank;
        if (drop.size() < documents[file]->lines.size()) drop.resize(documents[file]->lines.size());
        undo.push_back({Undo::Dropped, file, line, {}, "", drop[line]});
        drop[line] = true;
    }

    // Removes an item of a stream line with the blanks on one side of it.
    bool removeStreamItem(const Placed& p) {
        const std::string& text = lineText(p.file, p.line);
        size_t end = std::min(p.rawEnd, text.size());
        size_t after = blanksEnd(text, end);
        size_t start = p.start;
        if (after < text.size() && byteAt(text, after) != '#') {
            end = after;
        } else {
            // Last on its line: the blanks before it go, a blank that ended its
            // number stays before a comment.
            while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t')) --start;
            if (isBlankAt(text, p.end)) end = p.end;
        }
        markDrop(p.file, p.line);
        return replace(p.file, p.line, start, end, "");
    }
    // Removes an item that ends its line: all of it but a comment behind it.
    bool removeLineItem(const Placed& p) {
        const std::string& text = lineText(p.file, p.line);
        size_t rest = blanksEnd(text, std::min(p.rawEnd, text.size()));
        size_t end = byteAt(text, rest) == '#' ? rest : text.size();
        markDrop(p.file, p.line);
        return replace(p.file, p.line, p.start, end, "");
    }
    bool remove(const Placed& p) {
        return p.file == HostSource || p.noted->kind == ItemKind::BoardPath ? removeLineItem(p) : removeStreamItem(p);
    }
    // Removes all the items of a menu or a board: an entry set back to what
    // a fresh configuration holds leaves the sources.
    bool removeStreamItems(const std::vector<const Placed*>& found) {
        for (const Placed* p : found)
            if (!removeStreamItem(*p)) return false;
        return true;
    }

    // Where new lines of a line-items entry (a host item or a board path) go
    // by its key: after the item of the nearest key below, else before that
    // of the nearest key above (above the comments right over it), else at
    // the end. Board paths stand among the board paths.
    size_t lineFor(SourceFile file, int key, bool sameKind(int)) const {
        const Placed* below = nullptr;
        const Placed* above = nullptr;
        for (const Placed& p : items) {
            if (p.file != file || !sameKind(p.key)) continue;
            if (p.key < key && (below == nullptr || p.key > below->key || (p.key == below->key && p.line > below->line)))
                below = &p;
            if (p.key > key && (above == nullptr || p.key < above->key || (p.key == above->key && p.line < above->line)))
                above = &p;
        }
        if (below != nullptr) return below->line + 1;
        if (above != nullptr) return aboveComments(file, above->line);
        return documents[file]->lines.size();
    }
    size_t aboveComments(SourceFile file, size_t line) const {
        while (line > 0) {
            const std::string& text = lineText(file, line - 1);
            size_t at = blanksEnd(text, 0);
            if (byteAt(text, at) != '#') break;
            --line;
        }
        return line;
    }

    // A new line for a host text or board path, in the style of a line of
    // the same kind: its indentation and the blanks before its value.
    std::string quotedLine(const std::string& keyword, const std::string& value, int key) const {
        for (const Placed& p : items) {
            bool sameKind = key < MaxModemCommands ? p.key < MaxModemCommands
                            : key < HostTexts      ? p.key >= MaxModemCommands && p.key < HostTexts
                                                   : p.noted->kind == ItemKind::BoardPath;
            if (!sameKind || p.file != fileOfKey(key) || (key < HostTexts) != (p.key < HostTexts)) continue;
            const std::string& text = lineText(p.file, p.line);
            if (p.start != blanksEnd(text, 0)) continue;
            size_t keywordEnd = p.noted->kind == ItemKind::ModemCommand || p.noted->kind == ItemKind::BoardPath
                                    ? digitsEnd(text, p.start + (p.noted->kind == ItemKind::ModemCommand ? 5 : 4))
                                    : p.start + 4;
            std::string gap = text.substr(keywordEnd, p.valueStart - 1 - keywordEnd);
            std::string line = leadingBlanks(text) + keyword + gap + "\"" + value + "\"";
            if (line.size() <= Piece && !gap.empty() && gap != "\"") return line;
        }
        return "";
    }

    bool editHostText(int key) {
        std::string goalText = fieldString(hostText(goal.host, key), PathSize);
        std::vector<const Placed*> found = itemsOf(key);
        const Placed* standing = nullptr;  // the item whose value stands: the last that is not empty
        for (const Placed* p : found)
            if (p->valueEnd > p->valueStart || standing == nullptr || standing->valueEnd == standing->valueStart) standing = p;
        if (goalText.empty()) return standing == nullptr || remove(*standing);
        if (standing != nullptr) return replaceValue(*standing, standing->valueStart, standing->valueEnd, goalText);
        std::string line = quotedLine(hostKeyword(key), goalText, key);
        if (line.empty()) line = fresh.blocks.at(key).front();
        insertLines(HostSource, lineFor(HostSource, key, [](int k) { return k <= LinesKey; }), {line});
        return true;
    }

    bool editBoardPath(int key) {
        int k = key - BoardPathKey;
        std::string goalText = fieldString(goal.host.boardPaths[k], PathSize);
        std::vector<const Placed*> found = itemsOf(key);
        const Placed* standing = nullptr;
        for (const Placed* p : found)
            if (p->valueEnd > p->valueStart || standing == nullptr || standing->valueEnd == standing->valueStart) standing = p;
        if (goalText.empty()) return standing == nullptr || remove(*standing);
        if (standing != nullptr) return replaceValue(*standing, standing->valueStart, standing->valueEnd, goalText);
        std::string line = quotedLine("PATH" + std::to_string(k + 1), goalText, key);
        if (line.empty()) line = fresh.blocks.at(key).front();
        insertLines(BoardSource, lineFor(BoardSource, key, [](int k2) { return k2 >= BoardPathKey && k2 < MenuKey; }), {line});
        return true;
    }

    // The lines: every line that differs from convert's default is
    // configured (has a LINE item with its M part), and as many default lines
    // beside them as lineCount asks, those configured already first.
    bool editLines() {
        const LineConfig Default{6, Modem, 0, 1, 0};
        std::vector<const Placed*> ofLine[MaxLines];
        for (const Placed& p : items)
            if (p.key == LinesKey && p.noted->entry >= 0 && p.noted->entry < MaxLines) ofLine[p.noted->entry].push_back(&p);
        bool configured[MaxLines] = {}, wanted[MaxLines] = {};
        int count = 0;
        for (int n = 0; n < MaxLines; ++n) {
            for (const Placed* p : ofLine[n]) configured[n] = configured[n] || p->hasCommand;
            if (std::memcmp(&goal.host.lines[n], &Default, sizeof Default) != 0) wanted[n] = true, ++count;
        }
        for (int pass = 0; pass < 2; ++pass)
            for (int n = 0; n < MaxLines && count < goal.host.lineCount; ++n)
                if (!wanted[n] && (pass == 1 || configured[n])) wanted[n] = true, ++count;
        if (count != goal.host.lineCount) return false;
        for (int n = 0; n < MaxLines; ++n) {
            if (!wanted[n]) {
                if (configured[n])
                    for (const Placed* p : ofLine[n])
                        if (!remove(*p)) return false;
                continue;
            }
            const LineConfig& line = goal.host.lines[n];
            std::string speed = std::to_string(BaudTable[line.baudIndex - 1]);
            std::string connection = line.connection == CrossCable ? "'CROSS'" : "'MODEM'";
            std::string command = std::to_string(line.modemCommand);
            if (ofLine[n].empty()) {
                insertLines(HostSource, lineFor(HostSource, LinesKey + 1 + n, [](int k) { return k <= LinesKey; }),
                            {newLineItem(n, speed, connection, command)});
                continue;
            }
            const Placed& last = *ofLine[n].back();
            const Placed* commanded = nullptr;
            for (const Placed* p : ofLine[n])
                if (p->hasCommand) commanded = p;
            const std::string& text = lineText(last.file, last.line);
            long speedNow = std::atol(text.substr(last.speedStart, last.speedEnd - last.speedStart).c_str());
            if (speedNow != BaudTable[line.baudIndex - 1] && !replaceValue(last, last.speedStart, last.speedEnd, speed))
                return false;
            if (text.compare(last.connectionStart, ConnectionWordLength, connection) != 0 &&
                !replaceValue(last, last.connectionStart, last.connectionStart + ConnectionWordLength, connection))
                return false;
            if (commanded == nullptr) {
                if (!replaceValue(last, last.end, last.end, " M" + command)) return false;
                continue;
            }
            const std::string& commandText = lineText(commanded->file, commanded->line);
            long commandNow =
                std::atol(commandText.substr(commanded->commandStart, commanded->commandEnd - commanded->commandStart).c_str());
            if (commandNow != line.modemCommand &&
                !replaceValue(*commanded, commanded->commandStart, commanded->commandEnd, command))
                return false;
        }
        return true;
    }

    // A new LINE item in the style of another: its indentation and the
    // blanks between its parts.
    std::string newLineItem(int n, const std::string& speed, const std::string& connection, const std::string& command) const {
        for (const Placed& p : items) {
            if (p.key != LinesKey || !p.hasCommand) continue;
            const std::string& text = lineText(p.file, p.line);
            if (p.start != blanksEnd(text, 0)) continue;
            std::string afterNumber = text.substr(p.valueEnd, p.speedStart - 1 - p.valueEnd);
            std::string afterSpeed = text.substr(p.speedEnd, p.connectionStart - p.speedEnd);
            std::string afterConnection = text.substr(p.connectionStart + ConnectionWordLength,
                                                      p.commandStart - 1 - p.connectionStart - ConnectionWordLength);
            return leadingBlanks(text) + "LINE" + std::to_string(n + 1) + afterNumber + "B" + speed + afterSpeed +
                   connection + afterConnection + "M" + command;
        }
        return "LINE" + std::to_string(n + 1) + " B" + speed + " " + connection + " M" + command;
    }

    // Stream entries (menus and boards).

    // Inserts `text` right after an item, with the blanks before that item
    // (or one blank) in front.
    // Where the line would grow too long for one piece, the new item takes
    // a line of its own below, when no other entry begins behind `p` there.
    bool insertAfter(const Placed& p, const std::string& text) {
        const std::string& line = lineText(p.file, p.line);
        // Behind a character that ended its number ('12' with its closing
        // apostrophe), which stays with it.
        size_t at = endsHere(line, p.end) ? p.end : std::min(p.rawEnd, line.size());
        size_t before = p.start;
        while (before > 0 && (line[before - 1] == ' ' || line[before - 1] == '\t')) --before;
        std::string gap = before < p.start ? line.substr(before, p.start - before) : " ";
        size_t grown = editedLine(*documents[p.file], edits[p.file], p.line).size() + gap.size() + text.size();
        if (entryBeginsBehind(p)) return replace(p.file, p.line, at, at, gap + text + (endsHere(line, at) ? "" : " "));
        // Once an item of the line went below it, the later ones follow it
        // there, so that they are read in the order given.
        size_t next = p.line + 1;
        std::vector<SourceEdits::Insert>& inserts = edits[p.file].inserts;
        size_t below = inserts.size();
        for (size_t i = 0; i < inserts.size(); ++i)
            if (inserts[i].before == next && inserts[i].continuing) below = i;
        if (below < inserts.size() || grown >= Piece) {
            if (below < inserts.size() && inserts[below].lines.back().size() + 1 + text.size() < Piece) {
                std::string& last = inserts[below].lines.back();
                // The Replace named: from a bare {} here GCC 12 at -O3 takes its
                // text for one that may be uninitialised.
                undo.push_back({Undo::ChangedInsert, p.file, below, SourceEdits::Replace{}, last, false});
                last += " " + text;
                return true;
            }
            insertLines(p.file, next, {ContinuationIndent + text});
            inserts.back().continuing = true;
            return true;
        }
        return replace(p.file, p.line, at, at, gap + text + (endsHere(line, at) ? "" : " "));
    }
    // Whether an item ends at `at` of the line without a blank: a number's
    // terminator would take the character there.
    static bool endsHere(const std::string& line, size_t at) { return at >= line.size() || isBlankAt(line, at); }
    bool entryBeginsBehind(const Placed& p) const {
        for (const Placed& q : items)
            if (q.file == p.file && q.line == p.line && q.start > p.start &&
                (q.noted->kind == ItemKind::MenuSelection || q.noted->kind == ItemKind::BoardSelection ||
                 q.noted->kind == ItemKind::BoardPath))
                return true;
        return false;
    }

    // The lines of a fresh entry at a place where an entry may begin: right
    // after the last item of `after`, or before the selection `before`, on
    // lines of their own; when that place is within a line, at the next line
    // boundary where an entry may begin.
    void placeEntry(const std::vector<std::string>& block, const Placed* after, const Placed* before, SourceFile file,
                    int ignored) {
        if (after != nullptr) {
            const std::string& text = lineText(file, after->line);
            size_t rest = blanksEnd(text, std::min(after->rawEnd, text.size()));
            if (rest >= text.size() || byteAt(text, rest) == '#')
                insertLines(file, after->line + 1, indented(block, text));
            else
                insertLines(file, boundaryAfter(file, after->line, ignored), block);
            return;
        }
        if (before != nullptr) {
            const std::string& text = lineText(file, before->line);
            if (before->start == blanksEnd(text, 0))
                insertLines(file, aboveComments(file, before->line), indented(block, text));
            else
                insertLines(file, boundaryAfter(file, before->line, ignored), block);
            return;
        }
        insertLines(file, documents[file]->lines.size(), block);
    }
    // The first line after `line` before which an entry may begin: from
    // there on the next item (those of the entry `ignored` left out) is a
    // selection at the start of its line, or there is none.
    size_t boundaryAfter(SourceFile file, size_t line, int ignored) const {
        for (;;) {
            const Placed* next = nullptr;
            for (const Placed& p : items) {
                if (p.file != file || p.line <= line || p.key == ignored) continue;
                if (next == nullptr || p.line < next->line || (p.line == next->line && p.start < next->start)) next = &p;
            }
            if (next == nullptr) return documents[file]->lines.size();
            bool selection = next->noted->kind == ItemKind::MenuSelection || next->noted->kind == ItemKind::BoardSelection;
            if (selection && next->start == blanksEnd(lineText(file, next->line), 0)) return aboveComments(file, next->line);
            line = next->line;
        }
    }
    static std::string joined(const std::vector<std::string>& block) {
        std::string text;
        for (const std::string& line : block) text += (text.empty() ? "" : "\n") + line;
        return text;
    }
    // A block in the indentation of the neighbour's line, where it fits.
    static std::vector<std::string> indented(const std::vector<std::string>& block, const std::string& neighbour) {
        std::string indent = leadingBlanks(neighbour);
        std::vector<std::string> lines;
        for (const std::string& line : block) {
            if (indent.size() + line.size() > Piece - 1) return block;
            lines.push_back(indent + line);
        }
        return lines;
    }

    // A new entry where its number puts it: after the last item of the
    // entry of the nearest number below, else before the first of the
    // nearest above, else at the end.
    bool insertEntry(int key) {
        SourceFile file = fileOfKey(key);
        int low = file == MenuSource ? MenuKey : BoardKey;
        const Placed* after = nullptr;
        const Placed* before = nullptr;
        int afterKey = -1, beforeKey = -1;
        for (const Placed& p : items) {
            if (p.file != file || p.key < low || p.key >= low + 1000) continue;
            if (p.key < key && p.key >= afterKey) {
                if (p.key > afterKey || after == nullptr || p.line > after->line ||
                    (p.line == after->line && p.start > after->start))
                    after = &p;
                afterKey = p.key;
            }
            bool selection = p.noted->kind == ItemKind::MenuSelection || p.noted->kind == ItemKind::BoardSelection;
            if (p.key > key && selection && (beforeKey < 0 || p.key < beforeKey)) {
                before = &p;
                beforeKey = p.key;
            }
        }
        placeEntry(fresh.blocks.at(key), after, after != nullptr ? nullptr : before, file, key);
        return true;
    }

    // Writes an entry whole: its items go, and its fresh lines take the place
    // of its first selection.
    bool writeWhole(int key) {
        std::vector<const Placed*> found = itemsOf(key);
        SourceFile file = fileOfKey(key);
        auto block = fresh.blocks.find(key);
        bool empty = block == fresh.blocks.end();
        if (key < HostTexts || (key >= BoardPathKey && key < MenuKey)) {
            for (const Placed* p : found)
                if (!remove(*p)) return false;
            if (empty) return true;
            size_t line = found.empty() ? lineFor(file, key, [](int) { return true; }) : found.front()->line;
            insertLines(file, line, block->second);
            return true;
        }
        if (key == LinesKey) {
            for (const Placed* p : found)
                if (!remove(*p)) return false;
            size_t line = found.empty() ? lineFor(HostSource, LinesKey + 1, [](int k) { return k <= LinesKey; })
                                        : found.front()->line;
            insertLines(HostSource, line, fresh.lineItems);
            return true;
        }
        const Placed* first = nullptr;
        for (const Placed* p : found) {
            if (!remove(*p)) return false;
            bool selection = p->noted->kind == ItemKind::MenuSelection || p->noted->kind == ItemKind::BoardSelection;
            if (selection && first == nullptr) first = p;
        }
        if (empty) return true;
        if (first == nullptr) return insertEntry(key);
        placeEntry(block->second, nullptr, first, file, key);
        return true;
    }

    // The item of `kinds` that comes last among those present, to put a new
    // item behind; the first selection when there is none.
    const Placed* behind(const std::vector<const Placed*>& found, std::initializer_list<ItemKind> kinds) const {
        for (ItemKind kind : kinds) {
            const Placed* last = nullptr;
            for (const Placed* p : found)
                if (p->noted->kind == kind) last = p;
            if (last != nullptr) return last;
        }
        for (const Placed* p : found)
            if (p->noted->kind == ItemKind::MenuSelection || p->noted->kind == ItemKind::BoardSelection) return p;
        return nullptr;
    }
    const Placed* lastOf(const std::vector<const Placed*>& found, ItemKind kind) const {
        const Placed* last = nullptr;
        for (const Placed* p : found)
            if (p->noted->kind == kind) last = p;
        return last;
    }

    // A text between delimiters: changed in place, taken away, or put in
    // behind the item given.
    bool editText(const Placed* item, const std::string& now, const std::string& wanted, const Placed* after,
                  char open, char close) {
        if (now == wanted) return true;
        if (wanted.empty()) return item == nullptr || removeStreamItem(*item);
        if (item != nullptr) return replaceValue(*item, item->valueStart, item->valueEnd, wanted);
        return after != nullptr && insertAfter(*after, std::string(1, open) + wanted + std::string(1, close));
    }
    bool editNumber(const Placed* item, long now, long wanted, const Placed* after, char letter) {
        if (now == wanted) return true;
        if (item != nullptr) return replaceValue(*item, item->valueStart, item->valueEnd, std::to_string(wanted));
        return after != nullptr && insertAfter(*after, std::string(1, letter) + std::to_string(wanted));
    }

    bool editMenu(int key) {
        int n = key - MenuKey;
        const MenuEntry& want = goal.menus[n];
        const MenuEntry& now = current.menus[n];
        std::vector<const Placed*> found = itemsOf(key);
        MenuEntry reset{};
        reset.restriction = reset.returnMenu = 1;
        if (std::memcmp(&want, &reset, sizeof reset) == 0) return removeStreamItems(found);
        if (found.empty()) return insertEntry(key);
        using K = ItemKind;
        const Placed* name = lastOf(found, K::MenuName);
        const Placed* jump = lastOf(found, K::JumpCode);
        if (!editText(name, fieldString(now.name, sizeof now.name), fieldString(want.name, sizeof want.name),
                      behind(found, {}), '[', ']'))
            return false;
        if (!editText(jump, fieldString(now.jumpCode, sizeof now.jumpCode),
                      fieldString(want.jumpCode, sizeof want.jumpCode), behind(found, {K::MenuName}), '[', ']'))
            return false;
        if (!editNumber(lastOf(found, K::Function), now.functionCode, want.functionCode,
                        behind(found, {K::JumpCode, K::MenuName}), 'F'))
            return false;
        if (!editNumber(lastOf(found, K::Restriction), now.restriction, want.restriction,
                        behind(found, {K::Function, K::JumpCode, K::MenuName}), 'L'))
            return false;
        if (!editNumber(lastOf(found, K::ReturnMenu), now.returnMenu, want.returnMenu,
                        behind(found, {K::Restriction, K::Function, K::JumpCode, K::MenuName}), 'R'))
            return false;
        if (!editText(lastOf(found, K::TextParameter), fieldString(now.textParam, sizeof now.textParam),
                      fieldString(want.textParam, sizeof want.textParam),
                      behind(found, {K::ReturnMenu, K::Restriction, K::Function, K::JumpCode, K::MenuName}), '"', '"'))
            return false;
        return editParams(found, want);
    }

    static long numberIn(const std::string& text, const Placed& p) {
        return std::atol(text.substr(p.valueStart, p.valueEnd - p.valueStart).c_str());
    }

    // The numeric parameters. The last selection of the menu gives its
    // slots from the first; a slot beyond them keeps what an earlier
    // selection gave, or 0. The last selection's parameters are changed in
    // place, as many given behind them as the slots still need, and those
    // no longer needed at its end taken away.
    bool editParams(const std::vector<const Placed*>& found, const MenuEntry& want) {
        std::vector<const Placed*> lastParams;
        long earlier[MenuParamCount] = {};  // what the slot holds without the last selection
        long standing[MenuParamCount] = {};
        for (const Placed* p : found) {
            if (p->noted->kind == ItemKind::MenuSelection) {
                std::copy(std::begin(standing), std::end(standing), std::begin(earlier));
                lastParams.clear();
            } else if (p->noted->kind == ItemKind::NumericParameter) {
                standing[p->noted->slot] = numberIn(lineText(p->file, p->line), *p);
                lastParams.push_back(p);
            }
        }
        int given = static_cast<int>(lastParams.size());
        int needed = 0;
        for (int slot = 0; slot < MenuParamCount; ++slot)
            if (earlier[slot] != want.params[slot]) needed = slot + 1;
        for (int slot = 0; slot < std::min(given, needed); ++slot) {
            const Placed& p = *lastParams[static_cast<size_t>(slot)];
            if (numberIn(lineText(p.file, p.line), p) != want.params[slot] &&
                !replaceValue(p, p.valueStart, p.valueEnd, std::to_string(want.params[slot])))
                return false;
        }
        for (int slot = given - 1; slot >= needed; --slot)
            if (!removeStreamItem(*lastParams[static_cast<size_t>(slot)])) return false;
        // Behind the last parameter, else behind the last item of the entry,
        // which is the last selection's (the items are in reading order).
        const Placed* after = lastParams.empty() ? found.back() : lastParams.back();
        for (int slot = given; slot < needed; ++slot)
            if (!insertAfter(*after, "'" + std::to_string(want.params[slot]))) return false;
        return true;
    }

    bool editBoard(int key) {
        int n = key - BoardKey;
        const BoardEntry& want = goal.boards[n];
        const BoardEntry& now = current.boards[n];
        std::vector<const Placed*> found = itemsOf(key);
        BoardEntry reset{};
        reset.pathNumber = 1;
        if (std::memcmp(&want, &reset, sizeof reset) == 0) return removeStreamItems(found);
        if (found.empty()) return insertEntry(key);
        using K = ItemKind;
        if (!editText(lastOf(found, K::BoardName), fieldString(now.name, sizeof now.name),
                      fieldString(want.name, sizeof want.name), behind(found, {}), '[', ']'))
            return false;
        if (!editText(lastOf(found, K::BoardFile), fieldString(now.fileName, sizeof now.fileName),
                      fieldString(want.fileName, sizeof want.fileName), behind(found, {K::BoardName}), '[', ']'))
            return false;
        if (!editNumber(lastOf(found, K::PathChoice), now.pathNumber, want.pathNumber,
                        behind(found, {K::BoardFile, K::BoardName}), 'P'))
            return false;
        if (now.flags == want.flags) return true;
        static const char Letters[] = "RWBA";
        static const uint16_t Bits[] = {BoardRead, BoardWrite, BoardBinary, BoardAutoUnread};
        auto letters = [&](uint16_t flags) {
            std::string text = "----";
            for (int i = 0; i < 4; ++i)
                if (flags & Bits[i]) text[i] = Letters[i];
            return text;
        };
        std::vector<const Placed*> flags;
        for (const Placed* p : found)
            if (p->noted->kind == K::Flags) flags.push_back(p);
        if (flags.empty()) return insertAfter(*behind(found, {K::PathChoice, K::BoardFile, K::BoardName}), letters(want.flags));
        for (const Placed* p : flags) {
            const std::string& text = lineText(p->file, p->line);
            std::string written = text.substr(p->valueStart, 4);
            // Each keeps only the letters still wanted; the last gives them all.
            std::string kept = p == flags.back() ? letters(want.flags) : written;
            for (int i = 0; i < 4 && p != flags.back(); ++i)
                if (!(want.flags & Bits[i])) kept[i] = '-';
            if (kept != written && !replaceValue(*p, p->valueStart, p->valueEnd, kept)) return false;
        }
        return true;
    }

    bool edit(int key) {
        if (whole.count(key) != 0) return writeWhole(key);
        if (key < HostTexts) return editHostText(key);
        if (key == LinesKey) return editLines();
        if (key < MenuKey) return editBoardPath(key);
        if (key < BoardKey) return editMenu(key);
        return editBoard(key);
    }

    // The entries with an item on a line that the edits make too long for
    // one piece of the readers.
    std::set<int> overlong() const {
        std::set<int> keys;
        for (int file = 0; file < SourceCount; ++file) {
            std::set<size_t> lines;
            for (const SourceEdits::Replace& r : edits[file].replaces) lines.insert(r.line);
            for (size_t line : lines) {
                std::string text = editedLine(*documents[file], edits[file], line);
                bool tooLong = false;
                for (const std::string& part : splitLines(text + "\n")) tooLong = tooLong || part.size() > Piece;
                if (!tooLong) continue;
                for (const Placed& p : items)
                    if (p.file == file && p.line == line) keys.insert(p.key);
            }
        }
        return keys;
    }
};

std::string decoded(const std::string& bytes, const char* name) {
    return readerText(splitSource(name, bytes));
}

}  // namespace

SourceUpdate updateSources(const SourceDocument* const (&documents)[SourceFileCount],
                           const ConfigurationRecords& target, ConfigurationRecords& goal) {
    SourceUpdate update;
    // What a fresh decompile writes for each file, in that file's encoding.
    bool anyUtf8 = false;
    SourceEncoding encodings[SourceFileCount];
    for (int i = 0; i < SourceFileCount; ++i) {
        bool utf8 = documents[i] != nullptr && documents[i]->form != SourceForm::ShiftJis;
        encodings[i] = utf8 ? SourceEncoding::Utf8 : SourceEncoding::ShiftJis;
        anyUtf8 = anyUtf8 || utf8;
    }
    DecompiledSources freshShiftJis = decompileConfiguration(target, SourceEncoding::ShiftJis);
    DecompiledSources freshUtf8 = anyUtf8 ? decompileConfiguration(target, SourceEncoding::Utf8) : DecompiledSources{};
    auto freshOf = [&](int i) -> const DecompiledSources& {
        return encodings[i] == SourceEncoding::Utf8 ? freshUtf8 : freshShiftJis;
    };
    const std::string* (*textOf)(const DecompiledSources&, int) = [](const DecompiledSources& d, int i) {
        const std::string* texts[] = {&d.hostText, &d.menuText, &d.boardText};
        return texts[i];
    };
    SourceTexts freshTexts{*textOf(freshOf(0), 0), *textOf(freshOf(1), 1), *textOf(freshOf(2), 2)};
    // Each loss as the run of its file's encoding names it.
    for (int i = 0; i < SourceFileCount; ++i)
        for (const Loss& loss : freshOf(i).losses) {
            int file = loss.offset >= BoardsOffset ? 2 : loss.offset >= MenusOffset ? 1 : 0;
            long boardPaths = offsetof(HostConfig, boardPaths);
            if (loss.offset >= boardPaths && loss.offset < boardPaths + static_cast<long>(sizeof(HostConfig::boardPaths)))
                file = 2;
            if (file == i) update.losses.push_back(loss);
        }
    ConvertReport report;
    if (convertTexts(freshTexts, goal, report) != 0) {
        update.fault = report.lines;
        return update;
    }

    // What the sources there give, and where each of their items stands.
    std::unique_ptr<SourceDocument> freshDocuments[SourceFileCount];
    const SourceDocument* docs[SourceFileCount];
    for (int i = 0; i < SourceFileCount; ++i) {
        if (documents[i] == nullptr) {
            std::string bytes;
            encodeSource(*textOf(freshOf(i), i), encodings[i], bytes);
            freshDocuments[i] = std::make_unique<SourceDocument>(splitSource(SourceFileNames[i], bytes));
            update.texts[i] = bytes;
            update.changed[i] = update.whole[i] = true;
        }
        docs[i] = documents[i] != nullptr ? documents[i] : freshDocuments[i].get();
        if (documents[i] != nullptr) update.texts[i] = documents[i]->bytes;
    }
    // A line that the readers cannot take (a NUL byte, a character without a
    // CP932 form) is a fault of its source, as convert finds it.
    for (int i = 0; i < SourceFileCount; ++i)
        for (const SourceLine& line : docs[i]->lines)
            if (line.fault != LineReadable) {
                update.fault = docs[i]->name;
                return update;
            }
    SourceTexts texts{readerText(*docs[0]), readerText(*docs[1]), readerText(*docs[2])};
    auto current = std::make_unique<ConfigurationRecords>();
    SourceNotes notes;
    if (noteTexts(texts, *current, report, notes) != 0 || !report.lines.empty()) {
        // The source named as it is on disk: that of the first fault, else
        // the one without any line.
        int file = notes.faults.empty() ? 0 : notes.faults.front().file;
        for (int i = 0; notes.faults.empty() && report.file != nullptr && i < SourceFileCount; ++i)
            if (std::strcmp(report.file, SourceFileNames[i]) == 0) file = i;
        update.fault = docs[file]->name;
        return update;
    }
    if (std::memcmp(current.get(), &goal, sizeof goal) == 0) return update;

    std::vector<Placed> items = placedItems(notes, docs);
    // The fresh blocks of the goal itself, in each file's encoding: they
    // give back exactly the goal.
    FreshBlocks goalBlocks;
    DecompiledSources goalFresh = decompileConfiguration(goal, SourceEncoding::ShiftJis);
    cutBlocks(goalBlocks, goalFresh.hostText, HostSource);
    cutBlocks(goalBlocks, goalFresh.menuText, MenuSource);
    cutBlocks(goalBlocks, goalFresh.boardText, BoardSource);

    std::vector<int> differing;
    for (int key : allKeys())
        if (!sameEntry(*current, goal, key)) differing.push_back(key);

    std::set<int> whole;
    bool done = false;
    auto back = std::make_unique<ConfigurationRecords>();
    for (int round = 0; round < Rounds && !done; ++round) {
        Round edits{docs, *current, goal, goalBlocks, items, whole, {}, {}};
        bool redo = false;
        for (int key : differing) {
            // An entry's edits are made whole or not at all.
            size_t mark = edits.undo.size();
            if (edits.edit(key)) continue;
            edits.takeBack(mark);
            redo = whole.insert(key).second || redo;
        }
        for (int key : edits.overlong())
            if (whole.insert(key).second) redo = true;
        if (redo && round + 1 < Rounds) continue;
        std::string bytes[SourceFileCount];
        bool encoded = true;
        for (int i = 0; i < SourceFileCount; ++i)
            encoded = encoded && applyEdits(*docs[i], edits.edits[i], bytes[i]);
        if (!encoded) break;
        SourceTexts after{decoded(bytes[0], "HOST.TXT"), decoded(bytes[1], "MENU.TXT"), decoded(bytes[2], "BBS.TXT")};
        if (convertTexts(after, *back, report) == 0 && std::memcmp(back.get(), &goal, sizeof goal) == 0) {
            for (int i = 0; i < SourceFileCount; ++i) {
                update.changed[i] = documents[i] == nullptr || bytes[i] != documents[i]->bytes;
                update.texts[i] = bytes[i];
            }
            done = true;
            break;
        }
        // The entries that did not come back are written whole next time.
        bool more = false;
        for (int key : allKeys())
            if (!sameEntry(*back, goal, key)) {
                if (std::find(differing.begin(), differing.end(), key) == differing.end()) differing.push_back(key);
                more = whole.insert(key).second || more;
            }
        if (!more) break;
    }
    if (done) return update;
    // The last way: the files written as a fresh decompile writes them.
    for (int i = 0; i < SourceFileCount; ++i) {
        if (documents[i] == nullptr) continue;
        std::string bytes;
        encodeSource(*textOf(freshOf(i), i), encodings[i], bytes);
        update.whole[i] = true;
        update.changed[i] = bytes != documents[i]->bytes;
        update.texts[i] = bytes;
    }
    return update;
}
