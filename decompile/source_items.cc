#include "decompile/source_items.h"

#include <algorithm>
#include <cstring>

namespace {

int hostKeyOf(const NotedItem& item) {
    switch (item.kind) {
    case ItemKind::ModemCommand:
        return item.entry;
    case ItemKind::MailPath:
        return MaxModemCommands;
    case ItemKind::DataPath:
        return MaxModemCommands + 1;
    case ItemKind::MemberFile:
        return MaxModemCommands + 2;
    case ItemKind::WorkPath:
        return MaxModemCommands + 3;
    default:
        return LinesKey;
    }
}

void placeParts(Placed& p, const std::string& text) {
    size_t s = p.start;
    auto quotedFrom = [&](size_t from) {
        size_t open = blanksEnd(text, from);
        p.valueStart = open + 1;
        p.valueEnd = delimiterAt(text, p.valueStart, '"');
        p.end = std::min(p.valueEnd + 1, text.size());
    };
    auto numberFrom = [&](size_t from) {
        p.valueStart = from;
        p.valueEnd = p.end = digitsEnd(text, from);
    };
    auto delimitedFrom = [&](char delimiter) {
        p.valueStart = s + 1;
        p.valueEnd = delimiterAt(text, p.valueStart, delimiter);
        p.end = std::min(p.valueEnd + 1, text.size());
    };
    switch (p.noted->kind) {
    case ItemKind::ModemCommand:
        quotedFrom(afterNumber(text, s + 5));
        break;
    case ItemKind::MailPath:
    case ItemKind::DataPath:
    case ItemKind::MemberFile:
    case ItemKind::WorkPath:
        quotedFrom(s + 4);
        break;
    case ItemKind::BoardPath:
        quotedFrom(afterNumber(text, s + 4));
        break;
    case ItemKind::Line: {
        numberFrom(s + 4);
        size_t b = blanksEnd(text, afterNumber(text, s + 4));
        p.speedStart = b + 1;
        p.speedEnd = digitsEnd(text, b + 1);
        p.connectionStart = blanksEnd(text, afterNumber(text, b + 1));
        p.end = p.connectionStart + ConnectionWordLength;
        size_t m = blanksEnd(text, p.end);
        if (byteAt(text, m) == 'M' && m < p.rawEnd) {
            p.hasCommand = true;
            p.commandStart = m + 1;
            p.commandEnd = p.end = digitsEnd(text, m + 1);
        }
        break;
    }
    case ItemKind::MenuSelection:
        numberFrom(s + 4);
        break;
    case ItemKind::BoardSelection:
        numberFrom(s + 3);
        break;
    case ItemKind::NumericParameter:
    case ItemKind::Function:
    case ItemKind::Restriction:
    case ItemKind::ReturnMenu:
    case ItemKind::PathChoice:
        numberFrom(s + 1);
        break;
    case ItemKind::MenuName:
    case ItemKind::JumpCode:
    case ItemKind::BoardName:
    case ItemKind::BoardFile:
        delimitedFrom(']');
        break;
    case ItemKind::TextParameter:
        delimitedFrom('"');
        break;
    case ItemKind::Flags:
        p.valueStart = s;
        p.valueEnd = p.end = s + 4;
        break;
    }
    if (p.rawEnd < p.end) p.rawEnd = p.end;
}

}  // namespace

SourceFile fileOfKey(int key) {
    if (key <= LinesKey) return HostSource;
    if (key >= MenuKey && key < BoardKey) return MenuSource;
    return BoardSource;
}

// The fields of a host text by its key.
const char* hostText(const HostConfig& host, int key) {
    switch (key - MaxModemCommands) {
    case 0:
        return host.mailPath;
    case 1:
        return host.dataPath;
    case 2:
        return host.memberDataFile;
    case 3:
        return host.workPath;
    default:
        return host.modemCommands[key];
    }
}

std::string hostKeyword(int key) {
    static const char* const Paths[] = {"MAIL", "DATA", "SIGN", "WORK"};
    return key < MaxModemCommands ? "MODEM" + std::to_string(key + 1) : Paths[key - MaxModemCommands];
}

int keyOf(const NotedItem& item) {
    switch (item.file) {
    case HostSource:
        return hostKeyOf(item);
    case MenuSource:
        return MenuKey + item.entry;
    default:
        return item.kind == ItemKind::BoardPath ? BoardPathKey + item.entry : BoardKey + item.entry;
    }
}

bool sameEntry(const ConfigurationRecords& a, const ConfigurationRecords& b, int key) {
    if (key < HostTexts) return std::memcmp(hostText(a.host, key), hostText(b.host, key), PathSize) == 0;
    if (key == LinesKey)
        return std::memcmp(a.host.lines, b.host.lines, sizeof a.host.lines) == 0 && a.host.lineCount == b.host.lineCount;
    if (key < MenuKey)
        return std::memcmp(a.host.boardPaths[key - BoardPathKey], b.host.boardPaths[key - BoardPathKey], PathSize) == 0;
    if (key < BoardKey) return std::memcmp(&a.menus[key - MenuKey], &b.menus[key - MenuKey], sizeof(MenuEntry)) == 0;
    return std::memcmp(&a.boards[key - BoardKey], &b.boards[key - BoardKey], sizeof(BoardEntry)) == 0;
}

std::vector<int> allKeys() {
    std::vector<int> keys;
    for (int k = 0; k <= LinesKey; ++k) keys.push_back(k);
    for (int k = 0; k < MaxBoardPaths; ++k) keys.push_back(BoardPathKey + k);
    for (int n = 0; n < MaxMenus; ++n) keys.push_back(MenuKey + n);
    for (int n = 0; n < MaxBoards; ++n) keys.push_back(BoardKey + n);
    return keys;
}

std::vector<Placed> placedItems(const SourceNotes& notes, const SourceDocument* const (&documents)[SourceCount]) {
    std::vector<PiecePlace> places[SourceCount];
    for (int i = 0; i < SourceCount; ++i) places[i] = piecePlaces(*documents[i]);
    std::vector<Placed> items;
    for (const NotedItem& noted : notes.items) {
        const PiecePlace& place = places[noted.file][noted.line - 1];
        const std::string& text = documents[noted.file]->lines[place.line].cp932;
        Placed p{&noted, noted.file, keyOf(noted), place.line, place.column + noted.start, 0,
                 std::min(place.column + noted.end, text.size()), 0, 0};
        placeParts(p, text);
        items.push_back(p);
    }
    return items;
}
