#include "check/source_slips.h"

#include <cstring>
#include <algorithm>
#include <map>
#include <tuple>

#include "convert/line_walk.h"
#include "convert/source_reader.h"
#include "store/config.h"

namespace {

constexpr size_t Piece = LineBufferSize - 1;
constexpr unsigned char FullWidthLead = 0x81;
constexpr unsigned char FullWidthSpaceTrail = 0x40;
constexpr size_t ConnectionWordLength = 7;  // 'MODEM' and 'CROSS'

// The widths of setup's field editors, where they are narrower than what
// the sources take: setup shows a longer text but cannot change it whole.
constexpr size_t PathEditWidth = 32;         // paths, board paths
constexpr size_t CommandEditWidth = 32;      // modem commands
constexpr size_t BoardNameEditWidth = 18;
constexpr size_t FileParameterEditWidth = 12;  // file display, time-lag chat
constexpr size_t UserIdEditWidth = 8;          // fixed-ID mail
constexpr int FileDisplayFunction = 3;
constexpr int FixedMailFunction = 7;
constexpr int ChatFunction = 9;

std::string number(size_t value) { return std::to_string(value); }

struct Slips {
    const SourceView& view;
    const ConfigurationRecords& records;
    std::vector<SourceSlip> found;

    void add(SourceFile file, int32_t line, size_t start, const std::string& text) {
        found.push_back({file, filePlace(view, file, line, start), text});
    }
    void add(const NotedItem& item, const std::string& text) { add(item.file, item.line, item.start, text); }
};

// The character at `i`, one or two bytes, for a message.
std::string characterAt(const std::string& text, size_t i) {
    return text.substr(i, isLeadByte(byteAt(text, i)) && i + 1 < text.size() ? 2 : 1);
}

// The positions of the digit runs an item's numbers stand in: after its
// keyword or letter, and for a LINE item after B and M.
std::vector<size_t> numberStarts(const NotedItem& item, const std::string& piece) {
    size_t s = item.start;
    switch (item.kind) {
    case ItemKind::ModemCommand:
        return {s + 5};
    case ItemKind::Line: {
        // LINEn, its speed after B and its modem command after M, walked as
        // the reader walks them.
        std::vector<size_t> starts = {s + 4};
        size_t at = blanksEnd(piece, afterNumber(piece, s + 4));
        if (byteAt(piece, at) != 'B') return starts;
        starts.push_back(at + 1);
        at = blanksEnd(piece, blanksEnd(piece, afterNumber(piece, at + 1)) + ConnectionWordLength);
        if (byteAt(piece, at) == 'M' && at < item.end) starts.push_back(at + 1);
        return starts;
    }
    case ItemKind::MenuSelection:
        return {s + 4};
    case ItemKind::BoardSelection:
        return {s + 3};
    case ItemKind::BoardPath:
        return {s + 4};
    case ItemKind::NumericParameter:
    case ItemKind::Function:
    case ItemKind::Restriction:
    case ItemKind::ReturnMenu:
    case ItemKind::PathChoice:
        return {s + 1};
    default:
        return {};
    }
}

bool restOfLineUnread(ItemKind kind) {
    return kind <= ItemKind::Line || kind == ItemKind::BoardPath;
}

// A number without digits, and a terminator that swallowed a character.
void numberSlips(Slips& slips, const NotedItem& item, const std::string& piece) {
    for (size_t start : numberStarts(item, piece)) {
        size_t end = start;
        while (isDigit(byteAt(piece, end))) ++end;
        bool letterItem = start == static_cast<size_t>(item.start) + 1;
        if (end == start && letterItem && item.kind != ItemKind::PathChoice) {
            slips.add(item, "「" + piece.substr(item.start, 1) + "」の後に数字がありません（0 になります）");
            continue;
        }
        unsigned char next = byteAt(piece, end);
        bool blank = next == 0 || next == ' ' || next == '\t' || next == '\n' ||
                     (next == FullWidthLead && byteAt(piece, end + 1) == FullWidthSpaceTrail);
        if (blank || (item.kind == ItemKind::NumericParameter && next == '\'')) continue;
        if (next == '#' && restOfLineUnread(item.kind)) continue;  // a comment all the same
        // A value's opening character, swallowed, makes a fault, not a slip.
        slips.add(item.file, item.line, end,
                  "数字の直後の「" + characterAt(piece, end) + "」は数字の終わりとして読み飛ばされます（間に空白を入れます）");
    }
}

// The end of a text item's line: nothing after it is read.
void restOfLineSlips(Slips& slips, const NotedItem& item, const std::string& piece) {
    size_t end = item.end < piece.size() ? item.end : piece.size();
    // A LINE item's terminator may be the line's LF itself.
    size_t rest = blanksEnd(piece, end);
    unsigned char byte = byteAt(piece, rest);
    if (byte == 0 || byte == '\n' || byte == '#') return;
    std::string text = piece.substr(rest);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    slips.add(item.file, item.line, rest, "項目の後ろの「" + text + "」は読まれません（一行に一項目）");
}

// The texts that setup shows but cannot change whole.
void editorSlips(Slips& slips, const NotedItem& item) {
    const HostConfig& host = slips.records.host;
    const char* field = nullptr;
    size_t size = PathSize, width = PathEditWidth;
    const char* what = "パス";
    switch (item.kind) {
    case ItemKind::ModemCommand:
        field = host.modemCommands[item.entry], width = CommandEditWidth, what = "コマンド";
        break;
    case ItemKind::MailPath:
        field = host.mailPath;
        break;
    case ItemKind::DataPath:
        field = host.dataPath;
        break;
    case ItemKind::MemberFile:
        field = host.memberDataFile;
        break;
    case ItemKind::WorkPath:
        field = host.workPath;
        break;
    case ItemKind::BoardPath:
        field = host.boardPaths[item.entry];
        break;
    case ItemKind::BoardName:
        field = slips.records.boards[item.entry].name, size = sizeof(BoardEntry::name);
        width = BoardNameEditWidth, what = "ボード名";
        break;
    case ItemKind::TextParameter: {
        const MenuEntry& menu = slips.records.menus[item.entry];
        field = menu.textParam, size = sizeof menu.textParam, what = "文字パラメータ";
        if (menu.functionCode == FixedMailFunction)
            width = UserIdEditWidth;
        else if (menu.functionCode == FileDisplayFunction || menu.functionCode == ChatFunction)
            width = FileParameterEditWidth;
        else
            return;  // no editor for it
        break;
    }
    default:
        return;
    }
    size_t length = strnlen(field, size);
    if (length > width)
        slips.add(item, std::string(what) + "は " + number(length) + " バイトあり、setup では " + number(width) +
                            " バイトまでしか直せません（表示はされますが、直すと切れます）");
}

// Values that a later item of the same kind puts something else over.
void replacedSlips(Slips& slips) {
    std::map<std::tuple<int, int, int, int>, const NotedItem*> last;
    auto keyOf = [](const NotedItem& item) {
        return std::make_tuple(static_cast<int>(item.file), static_cast<int>(item.kind), static_cast<int>(item.entry),
                               static_cast<int>(item.slot));
    };
    std::vector<std::pair<const NotedItem*, const NotedItem*>> replaced;
    for (const NotedItem& item : slips.view.notes.items) {
        switch (item.kind) {
        case ItemKind::Line:
        case ItemKind::NumericParameter:
        case ItemKind::Function:
        case ItemKind::Restriction:
        case ItemKind::ReturnMenu:
        case ItemKind::PathChoice: {
            auto [at, added] = last.emplace(keyOf(item), &item);
            if (!added) {
                replaced.push_back({at->second, &item});
                at->second = &item;
            }
            break;
        }
        default:
            break;
        }
    }
    for (auto [earlier, later] : replaced) {
        std::string piece = pieceText(slips.view, later->file, later->line);
        std::string laterText = piece.substr(later->start, later->end - later->start);
        while (!laterText.empty() && (static_cast<unsigned char>(laterText.back()) <= ' ')) laterText.pop_back();
        std::string where = "（" + number(itemLine(slips.view, *later)) + " 行目）";
        if (earlier->kind == ItemKind::Line)
            slips.add(*earlier, "この LINE" + number(static_cast<size_t>(earlier->entry + 1)) +
                                    " の速度と接続は後の LINE" + number(static_cast<size_t>(later->entry + 1)) + where +
                                    "で置き換えられます");
        else if (earlier->kind == ItemKind::NumericParameter)
            slips.add(*earlier, "この数値パラメータ（" + number(static_cast<size_t>(earlier->slot + 1)) +
                                    " 番目）は後の " + laterText + where + "で置き換えられます");
        else
            slips.add(*earlier, "この値は後の " + laterText + where + "で置き換えられます");
    }
}

// A line whose LINE items give no modem command: convert counts it not and
// gives it the default settings.
void unusedLineSlips(Slips& slips) {
    const NotedItem* lastOfLine[MaxLines] = {};
    bool commanded[MaxLines] = {};
    for (const NotedItem& item : slips.view.notes.items) {
        if (item.kind != ItemKind::Line || item.entry < 0 || item.entry >= MaxLines) continue;
        lastOfLine[item.entry] = &item;
        if (numberStarts(item, pieceText(slips.view, item.file, item.line)).size() == 3) commanded[item.entry] = true;
    }
    for (int n = 0; n < MaxLines; ++n)
        if (lastOfLine[n] != nullptr && !commanded[n])
            slips.add(*lastOfLine[n], "LINE" + number(static_cast<size_t>(n + 1)) +
                                          " に初期化コマンドの番号（M1 など）がないため、この回線は使われません"
                                          "（19200bps、モデム接続、M1 になります）");
}

// Pieces of the stream files: a full-width symbol where an item could start
// makes the readers pass over the rest of the line.
void fullWidthSlips(Slips& slips, SourceFile file) {
    const std::vector<PiecePlace>& places = slips.view.places[file];
    std::vector<size_t> readTo(places.size() + 1, 0);
    std::vector<bool> skip(places.size() + 1, false);
    for (const NotedItem& item : slips.view.notes.items) {
        if (item.file != file) continue;
        readTo[item.line] = std::max<size_t>(readTo[item.line], item.end);
        if (restOfLineUnread(item.kind)) skip[item.line] = true;
    }
    for (const NotedFault& fault : slips.view.notes.faults)
        if (fault.file == file) skip[fault.line] = true;
    for (size_t line = 1; line <= places.size(); ++line) {
        if (skip[line]) continue;
        std::string piece = pieceText(slips.view, file, static_cast<int32_t>(line));
        size_t at = blanksEnd(piece, readTo[line]);
        if (byteAt(piece, at) == FullWidthLead && byteAt(piece, at + 1) != FullWidthSpaceTrail && at + 1 < piece.size())
            slips.add(file, static_cast<int32_t>(line), at,
                      "全角の「" + characterAt(piece, at) + "」から行の終わりまでは読まれません（項目と # は半角で書きます）");
    }
}

void lengthSlips(Slips& slips, SourceFile file) {
    const SourceDocument& document = slips.view.documents[file];
    for (size_t i = 0; i < document.lines.size(); ++i) {
        const SourceLine& line = document.lines[i];
        if (line.fault != LineReadable || line.cp932.size() <= Piece) continue;
        slips.found.push_back({file, {i, fileColumnOf(line, Piece)},
                               "行が " + number(line.cp932.size()) + " バイトあり、80 バイトずつ別の行として読まれます"});
    }
}

void endMarkSlips(Slips& slips, SourceFile file) {
    const SourceDocument& document = slips.view.documents[file];
    if (document.textEnd >= document.bytes.size()) return;
    bool more = false;
    for (size_t i = document.textEnd; i < document.bytes.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(document.bytes[i]);
        if (byte != ' ' && byte != '\t' && byte != '\r' && byte != '\n' && byte != 0x1A) more = true;
    }
    if (!more) return;
    FilePlace place;
    if (!document.lines.empty()) {
        const SourceLine& last = document.lines.back();
        place = last.end.empty() ? FilePlace{document.lines.size() - 1, last.length} : FilePlace{document.lines.size(), 0};
    }
    slips.found.push_back({file, place,
                           "0x1A（ファイルの終わりの印）から後ろの " + number(document.bytes.size() - document.textEnd) +
                               " バイトは読まれません"});
}

}  // namespace

std::vector<SourceSlip> findSlips(const SourceView& view, const ConfigurationRecords& records) {
    Slips slips{view, records, {}};
    for (const NotedItem& item : view.notes.items) {
        std::string piece = pieceText(view, item.file, item.line);
        numberSlips(slips, item, piece);
        if (restOfLineUnread(item.kind)) restOfLineSlips(slips, item, piece);
        editorSlips(slips, item);
    }
    replacedSlips(slips);
    unusedLineSlips(slips);
    for (int file = 0; file < SourceCount; ++file) {
        fullWidthSlips(slips, static_cast<SourceFile>(file));
        lengthSlips(slips, static_cast<SourceFile>(file));
        endMarkSlips(slips, static_cast<SourceFile>(file));
    }
    return slips.found;
}
