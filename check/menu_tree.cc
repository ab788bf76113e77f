#include "check/menu_tree.h"

#include <set>

#include "check/checks.h"
#include "check/menu_reach.h"
#include "text/sjis.h"
#include "text/text_converter.h"

namespace {

constexpr int BoardFunction = 2;
constexpr int FileDisplayFunction = 3;
constexpr int FixedMailFunction = 7;
constexpr int ChatFunction = 9;
constexpr const char* Indent = "  ";
// A node for a reference that leads nowhere: drawn in red. The return
// edges are dashed, so the node is not.
constexpr const char* MissingStyle = ", color=red, fontcolor=red";

bool menuDefined(const ConfigurationRecords& records, int n) {
    return n >= 1 && n <= MaxMenus && records.menus[n - 1].name[0] != '\0';
}

std::string functionText(int code) {
    std::string text = "F" + std::to_string(code);
    if (code >= 1 && code <= FunctionCount && FunctionNames[code - 1][0] != '\0')
        text += std::string(" ") + FunctionNames[code - 1];
    return text;
}

std::string restrictionText(int level) {
    std::string text = "L" + std::to_string(level);
    if (level >= 1 && level <= RestrictionCount) text += std::string(" ") + RestrictionNames[level];
    return text;
}

// The board path and file of board n, as the host puts them together.
std::string boardFile(const ConfigurationRecords& records, int n) {
    const BoardEntry& board = records.boards[n - 1];
    std::string file = fieldText(board.fileName, sizeof board.fileName);
    if (board.pathNumber < 1 || board.pathNumber > MaxBoardPaths) return file;
    std::string path = fieldText(records.host.boardPaths[board.pathNumber - 1], PathSize);
    if (path.empty()) return file;
    return path + (path.back() == '\\' ? "" : "\\") + file;
}

// What an entry uses beside its connections: a board, a file, an ID.
std::string usedText(const ConfigurationRecords& records, const MenuEntry& menu) {
    std::string text = fieldText(menu.textParam, sizeof menu.textParam);
    switch (menu.functionCode) {
    case BoardFunction: {
        int board = menu.params[0];
        if (board < 1 || board > MaxBoards) return " → ボード未設定";
        if (records.boards[board - 1].name[0] == '\0')
            return " → BBS" + std::to_string(board) + "（未定義）";
        return " → " + boardLabel(records, board) + " " + boardFile(records, board);
    }
    case FileDisplayFunction:
        return text.empty() ? " → ファイル未設定" : " → ファイル " + text;
    case FixedMailFunction:
        return text.empty() ? " → 宛先未設定" : " → 宛先 " + text;
    case ChatFunction:
        return text.empty() ? " → 記録ファイル未設定" : " → 記録 " + text;
    default:
        return "";
    }
}

std::string menuLine(const ConfigurationRecords& records, int n) {
    const MenuEntry& menu = records.menus[n - 1];
    std::string line = menuLabel(records, n);
    std::string jump = fieldText(menu.jumpCode, sizeof menu.jumpCode);
    if (!jump.empty()) line += " " + jump;
    line += " " + functionText(menu.functionCode) + " " + restrictionText(menu.restriction);
    return line + usedText(records, menu);
}

struct Outline {
    const ConfigurationRecords& records;
    std::vector<bool> shown = std::vector<bool>(MaxMenus + 1, false);
    std::vector<std::string> lines;

    void show(int n, int depth) {
        std::string indent;
        for (int i = 0; i < depth; ++i) indent += Indent;
        if (!menuDefined(records, n)) {
            lines.push_back(indent + "MENU" + std::to_string(n) + "（未定義）");
            return;
        }
        if (shown[n]) {
            lines.push_back(indent + menuLabel(records, n) + " ↑ 上に表示済み");
            return;
        }
        shown[n] = true;
        lines.push_back(indent + menuLine(records, n));
        for (int target : connectedMenus(records, n)) show(target, depth + 1);
    }
};

// Node names and labels of the graph.
std::string menuNode(int n) { return "m" + std::to_string(n); }
std::string boardNode(int n) { return "b" + std::to_string(n); }

std::string dotString(const std::string& cp932) {
    static TextConverter conversion;
    static bool open = openConverter(conversion, "UTF-8", "CP932") == 0;
    std::string out = "\"";
    for (size_t at = 0; at < cp932.size();) {
        unsigned char byte = static_cast<unsigned char>(cp932[at]);
        size_t width = isLeadByte(byte) && at + 1 < cp932.size() ? 2 : 1;
        if (width == 1 && byte == '\n') {
            out += "\\n";
        } else if (width == 1 && (byte == '"' || byte == '\\')) {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (width == 1 && byte < 0x20) {
            out += ' ';
        } else if (!open || !convertText(conversion, cp932.data() + at, width, out, MissingCharacter::Refuse)) {
            out += '?';
        }
        at += width;
    }
    return out + "\"";
}

}  // namespace

std::vector<std::string> menuTreeLines(const ConfigurationRecords& records) {
    Outline outline{records, std::vector<bool>(MaxMenus + 1, false), {}};
    outline.show(1, 0);
    bool headed = false;
    for (int n = 2; n <= MaxMenus; ++n) {
        if (!menuDefined(records, n) || outline.shown[n]) continue;
        if (!headed) {
            outline.lines.emplace_back();
            outline.lines.emplace_back("MENU1 の木にないメニュー:");
            headed = true;
        }
        outline.show(n, 0);
    }
    return outline.lines;
}

std::string menuGraphDot(const ConfigurationRecords& records) {
    std::string dot = "digraph menus {\n  node [shape=box];\n";
    std::set<int> undefinedMenus, boards, undefinedBoards;
    int files = 0, outside = 0;
    // A reference outside the numbers there are: a node of its own.
    auto outsideNode = [&](const std::string& target) {
        std::string node = "x" + std::to_string(++outside);
        dot += "  " + node + " [label=" + dotString(target + "\n（範囲外）") + MissingStyle + "];\n";
        return node;
    };
    for (int n = 1; n <= MaxMenus; ++n) {
        if (!menuDefined(records, n)) continue;
        const MenuEntry& menu = records.menus[n - 1];
        std::string label = menuLabel(records, n);
        std::string jump = fieldText(menu.jumpCode, sizeof menu.jumpCode);
        if (!jump.empty()) label += "\n" + jump;
        label += "\n" + functionText(menu.functionCode) + " " + restrictionText(menu.restriction);
        dot += "  " + menuNode(n) + " [label=" + dotString(label) + (n == 1 ? ", penwidth=2" : "") + "];\n";
        for (int target : connectedMenus(records, n)) {
            bool missing = !menuDefined(records, target);
            dot += "  " + menuNode(n) + " -> " + menuNode(target) + (missing ? " [color=red]" : "") + ";\n";
            if (missing) undefinedMenus.insert(target);
        }
        int back = menu.returnMenu;
        if (back < 1 || back > MaxMenus) {
            std::string node = outsideNode("MENU" + std::to_string(back));
            dot += "  " + menuNode(n) + " -> " + node + " [style=dashed, color=red];\n";
        } else {
            bool missing = !menuDefined(records, back);
            dot += "  " + menuNode(n) + " -> " + menuNode(back) + " [style=dashed" + (missing ? ", color=red" : "") +
                   "];\n";
            if (missing) undefinedMenus.insert(back);
        }
        std::string text = fieldText(menu.textParam, sizeof menu.textParam);
        if (menu.functionCode == BoardFunction && menu.params[0] > MaxBoards) {
            std::string node = outsideNode("BBS" + std::to_string(menu.params[0]));
            dot += "  " + menuNode(n) + " -> " + node + " [color=red];\n";
        } else if (menu.functionCode == BoardFunction && menu.params[0] >= 1) {
            int board = menu.params[0];
            bool missing = records.boards[board - 1].name[0] == '\0';
            dot += "  " + menuNode(n) + " -> " + boardNode(board) + (missing ? " [color=red]" : "") + ";\n";
            (missing ? undefinedBoards : boards).insert(board);
        } else if ((menu.functionCode == FileDisplayFunction || menu.functionCode == ChatFunction) &&
                   !text.empty()) {
            std::string node = "f" + std::to_string(++files);
            dot += "  " + node + " [shape=note, label=" + dotString(text) + "];\n";
            dot += "  " + menuNode(n) + " -> " + node + ";\n";
        }
    }
    for (int n : undefinedMenus)
        dot += "  " + menuNode(n) + " [label=" + dotString("MENU" + std::to_string(n) + "\n（未定義）") +
               MissingStyle + "];\n";
    for (int n : boards)
        dot += "  " + boardNode(n) + " [shape=ellipse, label=" +
               dotString(boardLabel(records, n) + "\n" + boardFile(records, n)) + "];\n";
    for (int n : undefinedBoards)
        dot += "  " + boardNode(n) + " [shape=ellipse, label=" +
               dotString("BBS" + std::to_string(n) + "\n（未定義）") + MissingStyle + "];\n";
    return dot + "}\n";
}
