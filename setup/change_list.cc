#include "setup/change_list.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "screen/keys.h"
#include "screen/shown_text.h"
#include "setup/loaded_state.h"
#include "setup/setup_config.h"
#include "setup/value_texts.h"

namespace {

// Screen places, 0-based for moveTo: the list starts two rows below the
// prompt, which stands `count` + 6 down, and ends above row 25.
constexpr int16_t ListColumn = 4;
constexpr int16_t RowsBelowPrompt = 2;
constexpr int16_t PromptGap = 6;
constexpr int16_t LastListRow = ScreenRows - 2;
constexpr int ListColumns = ScreenColumns - 1 - ListColumn;
constexpr const char* Arrow = " → ";
constexpr int ArrowColumns = 4;
constexpr size_t LineSize = 512;

const char* const FlagNames[] = {"読み出し", "書き込み", "バイナリ登録", "自動未読処理"};
constexpr uint16_t FlagBits[] = {BoardRead, BoardWrite, BoardBinary, BoardAutoUnread};
constexpr uint16_t OtherFlagBits = static_cast<uint16_t>(~(BoardRead | BoardWrite | BoardBinary | BoardAutoUnread));

// A value as the list shows it: a text of the program, or a text field
// (bounded, its control bytes harmless), which stands in brackets.
struct Value {
    std::string text;
    const char* field = nullptr;
    size_t size = 0;
    Value(std::string shown) : text(std::move(shown)) {}
    Value(const char* shown) : text(shown) {}
    Value(const char* fieldText, size_t fieldSize) : field(fieldText), size(fieldSize) {}

    // The value in at most `columns` columns; a field keeps its brackets
    // when its text is cut.
    std::string shown(int columns) const {
        char out[LineSize];
        if (field == nullptr) {
            formatShownText(out, sizeof out, text.c_str(), 0, columns);
            return out;
        }
        formatShownText(out, sizeof out, field, size, columns > QuoteColumns ? columns - QuoteColumns : 1);
        return std::string("「") + out + "」";
    }
    static constexpr int QuoteColumns = 4;
};

struct Lister {
    int columns;
    std::vector<std::string> lines;

    // One line: the entry and field, then the two values, each cut to half
    // of what the row leaves them.
    void add(const std::string& where, const Value& was, const Value& now) {
        char label[LineSize];
        int labelWidth = formatShownText(label, sizeof label, (where + ": ").c_str(), 0, columns);
        int each = (columns - labelWidth - ArrowColumns) / 2;
        if (each < 2 * Value::QuoteColumns) each = 2 * Value::QuoteColumns;
        lines.push_back(std::string(label) + was.shown(each) + Arrow + now.shown(each));
    }
};

std::string number(long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

// A choice's name from its table, or its number where it has none.
std::string named(const char* name, long value) { return name[0] != '\0' ? std::string(name) : number(value); }

std::string functionName(int16_t code) {
    if (code == 0) return "未使用";
    if (code >= 1 && code <= FunctionCount) return named(FunctionNames[code - 1], code);
    return number(code);
}

std::string restrictionName(int16_t level) {
    return level >= 1 && level <= RestrictionCount ? std::string(RestrictionNames[level]) : number(level);
}

std::string addressText(int16_t ioBase) {
    char text[8];
    formatAddressText(text, sizeof text, ioBase);
    return named(text, ioBase);
}

// The connected menus or the board number: the slots in use, by number.
std::string slotsText(const uint8_t* params) {
    std::string text;
    for (int slot = 0; slot < MenuParamCount; ++slot) {
        if (params[slot] == 0) continue;
        if (!text.empty()) text += ",";
        text += number(params[slot]);
    }
    return text.empty() ? "なし" : text;
}

const char* paramsName(int16_t code) {
    return code == 1 ? "接続メニュー" : code == 2 ? "利用電子掲示板" : "パラメータ";
}

const char* textParamName(int16_t code) {
    return code == 3 ? "表示ファイル名" : code == 7 ? "送信先ID" : code == 9 ? "記録ファイル名" : "文字パラメータ";
}

template <typename T>
bool differs(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) != 0;
}

template <size_t Size>
void addText(Lister& out, const std::string& where, const char (&was)[Size], const char (&now)[Size]) {
    if (std::memcmp(was, now, Size) != 0) out.add(where, Value(was, Size), Value(now, Size));
}

void listHost(Lister& out, const HostConfig& was, const HostConfig& now) {
    for (int i = 0; i < MaxLines; ++i) {
        const LineConfig& a = was.lines[i];
        const LineConfig& b = now.lines[i];
        std::string line = "回線" + number(i + 1) + " ";
        if (differs(a.baudIndex, b.baudIndex))
            out.add(line + "ボーレート", named(baudNameOf(a.baudIndex), a.baudIndex),
                    named(baudNameOf(b.baudIndex), b.baudIndex));
        if (a.connection != b.connection)
            out.add(line + "接続状況", named(connectionNameOf(a.connection), a.connection),
                    named(connectionNameOf(b.connection), b.connection));
        if (a.modemCommand != b.modemCommand)
            out.add(line + "モデム初期化コマンド", number(a.modemCommand), number(b.modemCommand));
        if (a.lineReserved != b.lineReserved || a.padding != b.padding)
            out.add(line + "予備のバイト", number(a.lineReserved) + "," + number(a.padding),
                    number(b.lineReserved) + "," + number(b.padding));
    }
    if (differs(was.lineCount, now.lineCount)) out.add("回線数", number(was.lineCount), number(now.lineCount));
    addText(out, "メールデータ格納パス", was.mailPath, now.mailPath);
    addText(out, "各種データ格納パス", was.dataPath, now.dataPath);
    addText(out, "作業用ファイル作成パス", was.workPath, now.workPath);
    addText(out, "会員データ出力ファイル名", was.memberDataFile, now.memberDataFile);
    for (int k = 0; k < MaxBoardPaths; ++k)
        addText(out, "電子掲示板用パス" + number(k + 1), was.boardPaths[k], now.boardPaths[k]);
    for (int k = 0; k < MaxModemCommands; ++k)
        addText(out, "モデム初期化コマンド" + number(k + 1), was.modemCommands[k], now.modemCommands[k]);
    addText(out, "シスオペID", was.sysopId, now.sysopId);
    addText(out, "シスオペハンドル", was.sysopHandle, now.sysopHandle);
}

void listBoardIo(Lister& out, const BoardIoConfig& was, const BoardIoConfig& now) {
    if (differs(was.interruptChoice, now.interruptChoice))
        out.add("使用割り込み番号", named(interruptNameOf(was.interruptChoice), was.interruptChoice),
                named(interruptNameOf(now.interruptChoice), now.interruptChoice));
    if (differs(was.ioBase, now.ioBase))
        out.add("ベースI/Oアドレス", addressText(was.ioBase), addressText(now.ioBase));
}

void listMenu(Lister& out, int index, const MenuEntry& was, const MenuEntry& now) {
    std::string menu = "メニュー" + number(index + 1) + " ";
    addText(out, menu + "メニュー名", was.name, now.name);
    addText(out, menu + "ジャンプコード", was.jumpCode, now.jumpCode);
    if (differs(was.functionCode, now.functionCode))
        out.add(menu + "機能", functionName(was.functionCode), functionName(now.functionCode));
    if (differs(was.restriction, now.restriction))
        out.add(menu + "利用者制限", restrictionName(was.restriction), restrictionName(now.restriction));
    if (differs(was.returnMenu, now.returnMenu))
        out.add(menu + "戻り先メニュー番号", number(was.returnMenu), number(now.returnMenu));
    if (std::memcmp(was.params, now.params, sizeof was.params) != 0)
        out.add(menu + paramsName(now.functionCode), slotsText(was.params), slotsText(now.params));
    addText(out, menu + textParamName(now.functionCode), was.textParam, now.textParam);
}

void listBoard(Lister& out, int index, const BoardEntry& was, const BoardEntry& now) {
    std::string board = "電子掲示板" + number(index + 1) + " ";
    addText(out, board + "ボード名", was.name, now.name);
    addText(out, board + "ボードファイル名", was.fileName, now.fileName);
    if (differs(was.pathNumber, now.pathNumber))
        out.add(board + "ボードファイル指定パス", number(was.pathNumber), number(now.pathNumber));
    uint16_t before = was.flags, after = now.flags;
    for (size_t f = 0; f < sizeof FlagBits / sizeof FlagBits[0]; ++f)
        if (((before ^ after) & FlagBits[f]) != 0)
            out.add(board + FlagNames[f], Value((before & FlagBits[f]) ? "可能" : "不可能"),
                    Value((after & FlagBits[f]) ? "可能" : "不可能"));
    if (((before ^ after) & OtherFlagBits) != 0) {
        char a[8], b[8];
        std::snprintf(a, sizeof a, "%04X", before);
        std::snprintf(b, sizeof b, "%04X", after);
        out.add(board + "その他のフラグ", Value(a), Value(b));
    }
}

}  // namespace

std::vector<std::string> listChanges(int columns) {
    Lister out{columns, {}};
    const char* image = loadedImage();
    HostConfig host;
    std::memcpy(&host, image + HostOffset, sizeof host);
    listHost(out, host, Host);
    BoardIoConfig boardIo;
    std::memcpy(&boardIo, image + BoardIoOffset, sizeof boardIo);
    listBoardIo(out, boardIo, BoardIo);
    for (int i = 0; i < MaxMenus; ++i) {
        MenuEntry menu;
        std::memcpy(&menu, image + MenusOffset + i * static_cast<long>(sizeof menu), sizeof menu);
        if (differs(menu, Menus[i])) listMenu(out, i, menu, Menus[i]);
    }
    for (int i = 0; i < MaxBoards; ++i) {
        BoardEntry board;
        std::memcpy(&board, image + BoardsOffset + i * static_cast<long>(sizeof board), sizeof board);
        if (differs(board, Boards[i])) listBoard(out, i, board, Boards[i]);
    }
    return out.lines;
}

void showChangeList(const SelectionMenu& menu) {
    if (!screenOnTerminal()) return;
    std::vector<std::string> changes = listChanges(ListColumns);
    if (changes.empty()) return;
    int16_t row = static_cast<int16_t>(menu.count + PromptGap + RowsBelowPrompt);
    int16_t rows = static_cast<int16_t>(LastListRow - row);  // below the heading
    if (rows < 1) return;
    moveTo(ListColumn, row);
    consolePrint("変更 %zu 件 (読み込んだ時 → 今):", changes.size());
    size_t shown = changes.size() <= static_cast<size_t>(rows) ? changes.size() : static_cast<size_t>(rows - 1);
    for (size_t i = 0; i < shown; ++i) {
        moveTo(ListColumn, static_cast<int16_t>(row + 1 + i));
        consolePrint("%s", changes[i].c_str());
    }
    if (shown < changes.size()) {
        moveTo(ListColumn, static_cast<int16_t>(row + 1 + shown));
        consolePrint("…他 %zu 件", changes.size() - shown);
    }
}
