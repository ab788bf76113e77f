#include "check/checks.h"

#include <cstring>
#include <map>

#include "check/dos_path.h"
#include "check/menu_reach.h"
#include "text/sjis.h"

namespace {

constexpr int MenuFunction = 1;
constexpr int BoardFunction = 2;
constexpr int FileDisplayFunction = 3;
constexpr int FixedMailFunction = 7;
constexpr int ChatFunction = 9;
constexpr int FirstLineBaudCount = 6;

std::string number(long value) { return std::to_string(value); }

// DOS's case folding: ASCII letters only, never the second byte of a
// double-byte character (ヂ is 0x83 0x61, and not ア).
std::string upperAscii(std::string text) {
    for (size_t at = 0; at < text.size(); at += characterWidthAt(text, at))
        if (text[at] >= 'a' && text[at] <= 'z') text[at] = static_cast<char>(text[at] - 'a' + 'A');
    return text;
}

struct Checker {
    const ConfigurationRecords& records;
    std::vector<Finding> findings;

    // `field`: the field at fault, within `records`.
    void fault(const std::string& where, const std::string& what, const void* field = nullptr) {
        findings.push_back({true, where + ": " + what + "。", offsetOf(field)});
    }
    void note(const std::string& where, const std::string& what, const void* field = nullptr) {
        findings.push_back({false, where + ": " + what + "。", offsetOf(field)});
    }
    long offsetOf(const void* field) const {
        return field == nullptr ? -1 : static_cast<const char*>(field) - reinterpret_cast<const char*>(&records);
    }
    bool menuDefined(int n) const { return n >= 1 && n <= MaxMenus && records.menus[n - 1].name[0] != '\0'; }
    bool boardDefined(int n) const {
        return n >= 1 && n <= MaxBoards && records.boards[n - 1].name[0] != '\0';
    }
    void path(const std::string& where, const char* field, size_t size) {
        std::string text = fieldText(field, size);
        if (text.empty()) return;
        std::string why = dosPathFault(text);
        if (!why.empty()) fault(where, "パス「" + text + "」は DOS で使えません（" + why + "）", field);
    }
};

void checkLines(Checker& c) {
    const HostConfig& host = c.records.host;
    int count = host.lineCount;
    if (count < 1 || count > MaxLines) {
        c.fault("回線数", number(count) + " は範囲外です（1-9）", &host.lineCount);
        count = count < 1 ? 0 : MaxLines;
    }
    for (int i = 0; i < count; ++i) {
        const LineConfig& line = host.lines[i];
        std::string where = "LINE" + number(i + 1);
        int speeds = i == 0 ? FirstLineBaudCount : BaudCount;
        if (line.baudIndex < 1 || line.baudIndex > BaudCount)
            c.fault(where, "速度の番号 " + number(line.baudIndex) + " は範囲外です（1-9）", &line.baudIndex);
        else if (line.baudIndex > speeds)
            c.fault(where, std::string(BaudNames[line.baudIndex]) + " は回線1 では使えません（19200bps まで）", &line.baudIndex);
        if (line.connection > Modem)
            c.fault(where, "接続状況 " + number(line.connection) + " が異常です", &line.connection);
        if (line.connection != Modem) continue;
        int command = line.modemCommand;
        if (command == 0)
            c.fault(where, "モデム接続ですが初期化コマンドが選ばれていません", &line.modemCommand);
        else if (command > MaxModemCommands)
            c.fault(where, "初期化コマンドの番号 " + number(command) + " は範囲外です（1-16）", &line.modemCommand);
        else if (host.modemCommands[command - 1][0] == '\0')
            c.fault(where, "モデム接続ですが初期化コマンド MODEM" + number(command) + " が空です", &line.modemCommand);
    }
}

void checkHostPaths(Checker& c) {
    const HostConfig& host = c.records.host;
    c.path("MAIL", host.mailPath, PathSize);
    c.path("DATA", host.dataPath, PathSize);
    c.path("SIGN", host.memberDataFile, PathSize);
    c.path("WORK", host.workPath, PathSize);
    for (int i = 0; i < MaxBoardPaths; ++i) c.path("PATH" + number(i + 1), host.boardPaths[i], PathSize);
}

void checkFunction(Checker& c, const std::string& where, const MenuEntry& menu) {
    int code = menu.functionCode;
    if (code < 0 || code > FunctionCount) {
        c.fault(where, "機能番号 " + number(code) + " は範囲外です（1-48）", &menu.functionCode);
        return;
    }
    if (code == 0) return;
    if (FunctionNames[code - 1][0] == '\0') {
        c.fault(where, "機能番号 " + number(code) + " には機能がありません", &menu.functionCode);
        return;
    }
    std::string text = fieldText(menu.textParam, sizeof menu.textParam);
    switch (code) {
    case MenuFunction:
        for (int slot = 0; slot < MenuParamCount; ++slot) {
            int target = menu.params[slot];
            if (target != 0 && !c.menuDefined(target))
                c.fault(where, "接続先 " + number(slot + 1) + " の MENU" + number(target) + " は定義されていません",
                        &menu.params[slot]);
        }
        break;
    case BoardFunction: {
        int board = menu.params[0];
        if (board == 0)
            c.fault(where, "電子掲示板のボード番号が設定されていません", &menu.functionCode);
        else if (board > MaxBoards)
            c.fault(where, "ボード番号 " + number(board) + " は範囲外です（1-100）", &menu.params[0]);
        else if (!c.boardDefined(board))
            c.fault(where, "BBS" + number(board) + " は定義されていません", &menu.params[0]);
        break;
    }
    case FileDisplayFunction:
    case ChatFunction:
        if (text.empty()) {
            c.fault(where, code == ChatFunction ? "時差チャットの記録ファイル名がありません" : "表示するファイルの名前がありません",
                    &menu.functionCode);
        } else {
            std::string why = dosPathFault(text);
            if (!why.empty()) c.fault(where, "ファイル名「" + text + "」は DOS で使えません（" + why + "）", menu.textParam);
        }
        break;
    case FixedMailFunction:
        if (text.empty()) c.fault(where, "メールの宛先の ID がありません", &menu.functionCode);
        break;
    default:
        break;
    }
}

void checkMenus(Checker& c) {
    if (!c.menuDefined(1)) c.fault("MENU1", "最初のメニューが定義されていません", c.records.menus[0].name);
    std::map<std::string, int> jumpCodes;
    for (int n = 1; n <= MaxMenus; ++n) {
        if (!c.menuDefined(n)) continue;
        const MenuEntry& menu = c.records.menus[n - 1];
        std::string where = menuLabel(c.records, n);
        checkFunction(c, where, menu);
        if (menu.restriction < 1 || menu.restriction > RestrictionCount)
            c.fault(where, "利用制限 " + number(menu.restriction) + " は範囲外です（1-6）", &menu.restriction);
        if (menu.returnMenu < 1 || menu.returnMenu > MaxMenus)
            c.fault(where, "戻り先メニュー " + number(menu.returnMenu) + " は範囲外です（1-500）", &menu.returnMenu);
        else if (!c.menuDefined(menu.returnMenu))
            c.fault(where, "戻り先の MENU" + number(menu.returnMenu) + " は定義されていません", &menu.returnMenu);

        std::string jump = fieldText(menu.jumpCode, sizeof menu.jumpCode);
        if (jump.empty()) continue;
        std::string why = dosNameFault(jump, false);
        if (!why.empty()) c.fault(where, "ジャンプ名「" + jump + "」は DOS で使えません（" + why + "）", menu.jumpCode);
        auto [first, added] = jumpCodes.emplace(upperAscii(jump), n);
        if (!added)
            c.fault(where, "ジャンプ名「" + jump + "」は MENU" + number(first->second) + " と同じです", menu.jumpCode);
    }
    std::vector<bool> reached = reachableMenus(c.records);
    for (int n = 1; n <= MaxMenus; ++n)
        if (c.menuDefined(n) && !reached[n])
            c.note(menuLabel(c.records, n), "MENU1 からの接続でもジャンプ名でもたどり着けません", c.records.menus[n - 1].name);
}

void checkBoards(Checker& c) {
    const HostConfig& host = c.records.host;
    std::map<std::string, int> files;
    for (int n = 1; n <= MaxBoards; ++n) {
        if (!c.boardDefined(n)) continue;
        const BoardEntry& board = c.records.boards[n - 1];
        std::string where = boardLabel(c.records, n);
        std::string file = fieldText(board.fileName, sizeof board.fileName);
        if (file.empty()) {
            c.fault(where, "ボードファイル名がありません", board.name);
        } else {
            std::string why = dosNameFault(file);
            if (!why.empty()) c.fault(where, "ボードファイル名「" + file + "」は DOS で使えません（" + why + "）", board.fileName);
        }
        int pathNumber = board.pathNumber;
        if (pathNumber < 1 || pathNumber > MaxBoardPaths) {
            c.fault(where, "パス番号 " + number(pathNumber) + " は範囲外です（1-16）", &board.pathNumber);
            continue;
        }
        std::string path = fieldText(host.boardPaths[pathNumber - 1], PathSize);
        if (path.empty()) {
            c.fault(where, "パス番号 " + number(pathNumber) + " の PATH" + number(pathNumber) + " が空です", &board.pathNumber);
            continue;
        }
        if (file.empty()) continue;
        // Two path numbers may name one folder; DOS does not tell case.
        std::string folder = upperAscii(path);
        while (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
        auto [first, added] = files.emplace(folder + "\\" + upperAscii(file), n);
        if (!added)
            c.fault(where, "ボードファイル「" + file + "」は BBS" + number(first->second) + " と同じパスの同じファイルです",
                    board.fileName);
    }
}

}  // namespace

std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string menuLabel(const ConfigurationRecords& records, int n) {
    std::string name = fieldText(records.menus[n - 1].name, sizeof(MenuEntry::name));
    return "MENU" + number(n) + (name.empty() ? "" : " [" + name + "]");
}

std::string boardLabel(const ConfigurationRecords& records, int n) {
    std::string name = fieldText(records.boards[n - 1].name, sizeof(BoardEntry::name));
    return "BBS" + number(n) + (name.empty() ? "" : " [" + name + "]");
}

std::vector<Finding> checkConfiguration(const ConfigurationRecords& records) {
    Checker c{records, {}};
    checkLines(c);
    checkHostPaths(c);
    checkMenus(c);
    checkBoards(c);
    return c.findings;
}
