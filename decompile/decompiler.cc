#include "decompile/decompiler.h"

#include <cstring>
#include <string_view>

#include "console/message_output.h"

namespace {

// Lines stay below the 80 characters that the readers take in one piece,
// where they can.
constexpr size_t LongestLine = 79;
constexpr size_t ReaderPiece = 80;
constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view ContinuationIndent = "    ";
constexpr std::string_view CommentMark = "  # ";

// What convert gives a line that the sources leave unconfigured.
constexpr int16_t DefaultBaudIndex = 6;
constexpr uint8_t DefaultModemCommand = 1;
constexpr int FirstLineBaudCount = 6;
constexpr uint16_t KnownFlags = BoardRead | BoardWrite | BoardBinary | BoardAutoUnread;

// Room for each source at once, so that it is not copied as it grows: the
// comment lines, and the most that its items usually take (pages of the
// room that are not written cost nothing).
constexpr size_t HeaderRoom = 256;
constexpr size_t HostRoom = HeaderRoom + (MaxModemCommands + 4) * (ReaderPiece + 2) + MaxLines * 32;
constexpr size_t MenusRoom = HeaderRoom + MaxMenus * 2 * (LongestLine + 2);
constexpr size_t BoardsRoom = HeaderRoom + MaxBoardPaths * (ReaderPiece + 2) + MaxBoards * (LongestLine + 2);

// A number in decimal, as std::to_string writes it.
struct Digits {
    char text[24];
    size_t first = sizeof text;  // the digits (and sign) are text[first] up to the end
    Digits() = default;
    explicit Digits(long value) {
        unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        first = sizeof text;
        do {
            text[--first] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) text[--first] = '-';
    }
    size_t size() const { return sizeof text - first; }
    std::string_view view() const { return {text + first, size()}; }
};

// A keyword with its number: the head of an item line and the start of a
// loss's text ("MENU12", "MODEM3").
struct NumberedName {
    char text[16];
    size_t size;
    NumberedName(std::string_view keyword, int number) {
        keyword.copy(text, keyword.size());
        Digits digits(number);
        digits.view().copy(text + keyword.size(), digits.size());
        size = keyword.size() + digits.size();
    }
    explicit NumberedName(std::string_view keyword) : size(keyword.size()) { keyword.copy(text, size); }
    std::string_view view() const { return {text, size}; }
    std::string str() const { return std::string(text, size); }
};

struct Writer {
    const ConfigurationRecords& records;
    SourceEncoding encoding;
    DecompiledSources& out;

    long offsetOf(const void* field) const {
        return static_cast<const char*>(field) - reinterpret_cast<const char*>(&records);
    }

    void lose(const void* field, long size, const std::string& text) {
        out.losses.push_back({offsetOf(field), size, text});
    }

    // The writable part of a text field: the field's own bytes when they go
    // as they are, else writableText's in `room`. What is left out is
    // listed, and so are bytes after its NUL. `label` names the field after
    // `where` ("MENU12" and " メニュー名").
    std::string_view text(const NumberedName& where, const char* label, const char* field, size_t size,
                          char delimiter, size_t longest, std::string& room) {
        std::string_view writable;
        size_t plain = plainTextLength(field, size, delimiter, longest, encoding);
        if (plain != NotPlain) {
            writable = std::string_view(field, plain);
        } else {
            WritableText taken = writableText(field, size, delimiter, longest, encoding);
            if (!taken.reason.empty())
                lose(field, static_cast<long>(size),
                     where.str() + label + ": " + taken.reason + "。" +
                         (taken.text.empty() ? "書き出していません。" : "その分を除いて書き出しました。"));
            room = std::move(taken.text);
            writable = room;
        }
        if (bytesAfterText(field, size)) {
            size_t length = strnlen(field, size);
            lose(field + length + 1, static_cast<long>(size - length - 1),
                 where.str() + label + ": NUL の後ろのバイトは書き出せません。");
        }
        return writable;
    }
};

// Items packed into lines below the limit, the later lines indented. An
// entry's lines are put together here and go into the source in one piece.
struct ItemLines {
    explicit ItemLines(std::string& source) : out(source), start(source.size()) {}

    std::string& out;
    size_t start;                             // where the entry begins in `out`
    char pending[512];                        // the entry's bytes not yet in `out`
    size_t pendingSize = 0;
    size_t lineSize = 0;                      // bytes of the line being filled
    size_t lineCount = 0;                     // lines begun
    size_t functionLine = std::string::npos;  // the line holding the F item
    bool breakBefore = false;                 // the next item starts a line of its own

    void put(const char* bytes, size_t size) {
        if (pendingSize + size > sizeof pending) flush();
        if (size > sizeof pending) {
            out.append(bytes, size);
        } else {
            std::memcpy(pending + pendingSize, bytes, size);
            pendingSize += size;
        }
        lineSize += size;
    }
    void put(std::string_view bytes) { put(bytes.data(), bytes.size()); }
    void put(char byte) {
        if (pendingSize == sizeof pending) flush();
        pending[pendingSize++] = byte;
        ++lineSize;
    }
    void flush() {
        out.append(pending, pendingSize);
        pendingSize = 0;
    }

    // Makes room for an item of `size` bytes, which the caller then puts.
    void startItem(size_t size) {
        if (lineCount == 0) {
            lineCount = 1;
        } else if (breakBefore || lineSize + 1 + size > LongestLine) {
            put(LineEnd);
            lineSize = 0;
            put(ContinuationIndent);
            ++lineCount;
        } else {
            put(' ');
        }
        breakBefore = false;
    }
    void add(std::string_view item) {
        startItem(item.size());
        put(item);
    }
    // `open` text `close`: "[name]", "\"text\"".
    void addEnclosed(char open, std::string_view text, char close) {
        startItem(text.size() + 2);
        put(open);
        put(text);
        put(close);
    }
    // A letter and a number: "F12", "'340".
    void addNumber(char letter, const Digits& digits) {
        startItem(1 + digits.size());
        put(letter);
        put(digits.view());
    }
    void addNumber(char letter, long number) { addNumber(letter, Digits(number)); }
    void markFunction() { functionLine = lineCount - 1; }
    // A comment after the function's line, when the line leaves room and
    // nothing follows it there.
    void commentFunction(const char* name) {
        if (functionLine == std::string::npos || name == nullptr || name[0] == '\0') return;
        size_t size = std::strlen(name);
        if (functionLine + 1 == lineCount && lineSize + CommentMark.size() + size <= LongestLine) {
            put(CommentMark);
            put(name, size);
        }
    }
    // The items from here on begin on a line of their own.
    void breakLine() { breakBefore = true; }
    // The entry into the source, its last line ended.
    void finish() {
        if (lineCount > 0) put(LineEnd);
        flush();
    }
    // The entry left out: nothing of it goes into the source.
    void drop() {
        pendingSize = 0;
        out.resize(start);
    }
};

// One item line KEYWORD "text" of HOST.TXT or of a board path, when the
// text is not empty. A text too long for a line below the limit takes the
// whole piece of 80 characters that the readers read at once (the line end
// then reads as an empty line); a keyword without a number then goes
// without the blank before the quote.
void writeQuotedItem(Writer& writer, std::string& out, const NumberedName& keyword, bool numbered,
                     const char* field) {
    size_t room = ReaderPiece - keyword.size - (numbered ? 3 : 2);
    std::string taken;
    std::string_view text =
        writer.text(keyword, "", field, PathSize, '"', std::min<size_t>(PathSize - 1, room), taken);
    if (text.empty()) return;
    bool blank = numbered || keyword.size + 3 + text.size() <= LongestLine;
    out += keyword.view();
    if (blank) out += ' ';
    out += '"';
    out += text;
    out += '"';
    out += LineEnd;
}

bool isDefaultLine(const LineConfig& line) {
    return line.baudIndex == DefaultBaudIndex && line.connection == Modem &&
           line.modemCommand == DefaultModemCommand;
}

void writeLineItem(std::string& out, int number, const LineConfig& line) {
    out += NumberedName("LINE", number).view();
    out += " B";
    out += Digits(BaudTable[line.baudIndex - 1]).view();
    out += line.connection == CrossCable ? " 'CROSS'" : " 'MODEM'";
    out += " M";
    out += Digits(line.modemCommand).view();
    out += LineEnd;
}

// The LINE items. convert counts every line that a LINE item configures, so
// exactly lineCount lines are written: the lines in use that differ from the
// defaults, then lines beyond them that differ, then default lines. A line
// beyond the lines in use that finds no room is left to the defaults: the
// host's lines in use matter more than the values it does not read.
void writeLines(Writer& writer, std::string& out) {
    const HostConfig& host = writer.records.host;
    enum Kind { Default, Writable, Unwritable } kinds[MaxLines];
    for (int i = 0; i < MaxLines; ++i) {
        const LineConfig& line = host.lines[i];
        std::string where = NumberedName("LINE", i + 1).str();
        if (line.lineReserved != 0)
            writer.lose(&line.lineReserved, 1, where + ": 予約バイトは書き出せません（0 になります）。");
        if (line.padding != 0)
            writer.lose(&line.padding, 1, where + ": 詰め物のバイトは書き出せません（0 になります）。");
        kinds[i] = Writable;
        if (isDefaultLine(line)) {
            kinds[i] = Default;
            continue;
        }
        int speeds = i == 0 ? FirstLineBaudCount : BaudCount;
        bool speedOk = line.baudIndex >= 1 && line.baudIndex <= speeds;
        bool commandOk = line.modemCommand >= 1 && line.modemCommand <= MaxModemCommands;
        if (!speedOk || !commandOk) {
            writer.lose(&line, sizeof line,
                        where + (speedOk ? formatText(": 初期化コマンド %d", line.modemCommand)
                                         : formatText(": 速度 %d", line.baudIndex)) +
                            " の回線は書き出せません（19200bps、モデム接続、M1 になります）。");
            kinds[i] = Unwritable;
            continue;
        }
        if (line.connection > Modem)
            writer.lose(&line.connection, 1,
                        where + formatText(": 接続状況 %d は書き出せません（モデム接続になります）。",
                                           line.connection));
    }

    int wanted = host.lineCount;
    int writable = 0;
    for (Kind kind : kinds) writable += kind == Writable;
    bool written[MaxLines] = {};
    int count = 0;
    auto write = [&](int i) {
        written[i] = true;
        ++count;
    };
    if (wanted >= 0 && wanted <= MaxLines && writable > wanted) {
        // Not all of them fit: the lines in use, as they are or as defaults.
        for (int i = 0; i < MaxLines; ++i) {
            if (i < wanted)
                write(i);
            else if (kinds[i] == Writable)
                writer.lose(&host.lines[i], sizeof host.lines[i],
                            NumberedName("LINE", i + 1).str() +
                                formatText(": 回線数 %d を保つため、使われていない回線の設定は書き出せません"
                                           "（19200bps、モデム接続、M1 になります）。",
                                           wanted));
        }
    } else {
        // Every line that differs, then default lines (a line the sources
        // cannot give comes back as one all the same) up to lineCount.
        for (int i = 0; i < MaxLines; ++i)
            if (kinds[i] == Writable) write(i);
        for (int i = 0; i < MaxLines && count < wanted; ++i)
            if (!written[i]) write(i);
    }
    if (wanted != count)
        writer.lose(&host.lineCount, sizeof host.lineCount,
                    formatText("回線数: %d は書き出せません（%d になります）。", wanted, count));
    for (int i = 0; i < MaxLines; ++i) {
        if (!written[i]) continue;
        LineConfig line = kinds[i] == Writable ? host.lines[i] : LineConfig{DefaultBaudIndex, Modem, 0, 1, 0};
        if (line.connection > Modem) line.connection = Modem;
        writeLineItem(out, i + 1, line);
    }
}

void writeFixedHostFields(Writer& writer) {
    const ConfigurationRecords& records = writer.records;
    HostConfig start{};
    std::strcpy(start.sysopId, DefaultSysopId);
    std::strcpy(start.sysopHandle, DefaultSysopHandle);
    if (std::memcmp(records.host.sysopId, start.sysopId, sizeof start.sysopId) != 0)
        writer.lose(records.host.sysopId, sizeof start.sysopId,
                    "シスオペID: ソースに項目がないため書き出せません（ZELKO になります）。");
    if (std::memcmp(records.host.sysopHandle, start.sysopHandle, sizeof start.sysopHandle) != 0)
        writer.lose(records.host.sysopHandle, sizeof start.sysopHandle,
                    std::string("シスオペハンドル: ソースに項目がないため書き出せません（") +
                        DefaultSysopHandle + " になります）。");
    const BoardIoConfig& io = records.boardIo;
    if (io.interruptChoice != 0 || io.ioBase != 0x50)
        writer.lose(&io, sizeof io,
                    "拡張ボード設定: HOST.TXT に項目がないため書き出せません（INT0、50E0 になります）。");
}

void writeHost(Writer& writer, std::string& out) {
    const HostConfig& host = writer.records.host;
    out.reserve(HostRoom);
    out += "# ホスト環境（ORBIT.CNF から書き出したもの）";
    out += LineEnd;
    out += "#   MODEMn \"初期化コマンド\"  MAIL/DATA/SIGN/WORK \"パス\"";
    out += LineEnd;
    out += "#   LINEn B速度 'MODEM' または 'CROSS' M初期化コマンド番号";
    out += LineEnd;
    out += LineEnd;
    for (int i = 0; i < MaxModemCommands; ++i)
        writeQuotedItem(writer, out, NumberedName("MODEM", i + 1), true, host.modemCommands[i]);
    writeQuotedItem(writer, out, NumberedName("MAIL"), false, host.mailPath);
    writeQuotedItem(writer, out, NumberedName("DATA"), false, host.dataPath);
    writeQuotedItem(writer, out, NumberedName("SIGN"), false, host.memberDataFile);
    writeQuotedItem(writer, out, NumberedName("WORK"), false, host.workPath);
    writeLines(writer, out);
    writeFixedHostFields(writer);
}

MenuEntry resetMenu() {
    MenuEntry menu{};
    menu.restriction = 1;
    menu.returnMenu = 1;
    return menu;
}

// A number item of a menu or board, when it can be written; a negative
// number is listed instead.
bool numberFits(Writer& writer, const int16_t& field, const NumberedName& where, const char* label) {
    if (field >= 0) return true;
    writer.lose(&field, sizeof field,
                where.str() + " " + label + formatText(": 負の数 %d は書き出せません。", field));
    return false;
}

void writeMenu(Writer& writer, std::string& out, int number) {
    const MenuEntry& menu = writer.records.menus[number - 1];
    static const MenuEntry reset = resetMenu();
    if (std::memcmp(&menu, &reset, sizeof menu) == 0) return;
    NumberedName where("MENU", number);
    ItemLines items(out);
    items.add(where.view());
    size_t headSize = items.lineSize;
    bool hasFunction = false;

    // The head: name, jump name, F, L, R and the text parameter.
    std::string nameRoom, jumpRoom, parameterRoom;
    std::string_view name = writer.text(where, " メニュー名", menu.name, sizeof menu.name, ']',
                                        sizeof menu.name - 2, nameRoom);
    std::string_view jump = writer.text(where, " ジャンプ名", menu.jumpCode, sizeof menu.jumpCode, ']',
                                        sizeof menu.jumpCode - 2, jumpRoom);
    if (!name.empty()) items.addEnclosed('[', name, ']');
    if (!jump.empty()) {
        if (name.empty())
            writer.lose(menu.jumpCode, sizeof menu.jumpCode,
                        where.str() + " ジャンプ名: メニュー名がないため書き出せません。");
        else
            items.addEnclosed('[', jump, ']');
    }
    bool named = !name.empty();
    if (numberFits(writer, menu.functionCode, where, "機能") && (named || menu.functionCode != 0)) {
        items.addNumber('F', menu.functionCode);
        items.markFunction();
        hasFunction = true;
    }
    if (numberFits(writer, menu.restriction, where, "利用制限") && menu.restriction != 1)
        items.addNumber('L', menu.restriction);
    if (numberFits(writer, menu.returnMenu, where, "戻り先") && (named || menu.returnMenu != 1))
        items.addNumber('R', menu.returnMenu);
    std::string_view parameter = writer.text(where, " 機能パラメータ", menu.textParam, sizeof menu.textParam,
                                             '"', sizeof menu.textParam - 2, parameterRoom);
    if (!parameter.empty()) items.addEnclosed('"', parameter, '"');
    int last = MenuParamCount - 1;
    while (last >= 0 && menu.params[last] == 0) --last;
    if (items.lineCount == 1 && items.lineSize == headSize && last < 0) {  // nothing that a source can give
        items.drop();
        return;
    }

    const char* function = hasFunction && menu.functionCode >= 1 && menu.functionCode <= FunctionCount
                               ? FunctionNames[menu.functionCode - 1]
                               : nullptr;
    // All on one line when it fits with the comment; else the connections
    // go on lines of their own below the menu's head.
    size_t together = items.lineSize;
    if (function != nullptr && function[0] != '\0') together += CommentMark.size() + std::strlen(function);
    Digits params[MenuParamCount];
    for (int slot = 0; slot <= last; ++slot) {
        params[slot] = Digits(menu.params[slot]);
        together += 2 + params[slot].size();
    }
    bool oneLine = items.lineCount == 1 && together <= LongestLine;
    if (!oneLine) {
        items.commentFunction(function);
        items.breakLine();
    }
    for (int slot = 0; slot <= last; ++slot) items.addNumber('\'', params[slot]);
    if (oneLine) items.commentFunction(function);
    items.finish();
}

void writeMenus(Writer& writer, std::string& out) {
    out.reserve(MenusRoom);
    out += "# メニュー構成（ORBIT.CNF から書き出したもの）";
    out += LineEnd;
    out += "#   MENUn [名前] [ジャンプ名] F機能 L制限 R戻り先 \"機能パラメータ\" '接続先";
    out += LineEnd;
    out += LineEnd;
    for (int number = 1; number <= MaxMenus; ++number) writeMenu(writer, out, number);
}

void writeBoard(Writer& writer, std::string& out, int number) {
    const BoardEntry& board = writer.records.boards[number - 1];
    BoardEntry reset{};
    reset.pathNumber = 1;
    if (std::memcmp(&board, &reset, sizeof board) == 0) return;
    NumberedName where("BBS", number);
    ItemLines items(out);
    items.add(where.view());
    size_t headSize = items.lineSize;

    std::string nameRoom, fileRoom;
    std::string_view name = writer.text(where, " ボード名", board.name, sizeof board.name, ']',
                                        sizeof board.name - 2, nameRoom);
    std::string_view file = writer.text(where, " ボードファイル名", board.fileName, sizeof board.fileName,
                                        ']', sizeof board.fileName - 2, fileRoom);
    if (!name.empty()) items.addEnclosed('[', name, ']');
    if (!file.empty()) {
        if (name.empty())
            writer.lose(board.fileName, sizeof board.fileName,
                        where.str() + " ボードファイル名: ボード名がないため書き出せません。");
        else
            items.addEnclosed('[', file, ']');
    }
    bool named = !name.empty();
    if (board.pathNumber < 1 || board.pathNumber > MaxBoardPaths)
        writer.lose(&board.pathNumber, sizeof board.pathNumber,
                    where.str() + formatText(" パス番号: %d は書き出せません（1 になります）。", board.pathNumber));
    else if (named || board.pathNumber != 1)
        items.addNumber('P', board.pathNumber);
    if ((board.flags & ~KnownFlags) != 0)
        writer.lose(&board.flags, sizeof board.flags,
                    where.str() + formatText(" 許可: 0x%04X のうち R W B A 以外のビットは書き出せません。",
                                             board.flags));
    if (named || (board.flags & KnownFlags) != 0) {
        char flags[] = "----";
        const char letters[] = "RWBA";
        const uint16_t bits[] = {BoardRead, BoardWrite, BoardBinary, BoardAutoUnread};
        for (int i = 0; i < 4; ++i)
            if (board.flags & bits[i]) flags[i] = letters[i];
        items.add(flags);
    }
    if (items.lineCount == 1 && items.lineSize == headSize) {  // nothing that a source can give
        items.drop();
        return;
    }
    items.finish();
}

void writeBoards(Writer& writer, std::string& out) {
    const HostConfig& host = writer.records.host;
    out.reserve(BoardsRoom);
    out += "# 電子掲示板（ORBIT.CNF から書き出したもの）";
    out += LineEnd;
    out += "#   PATHn \"置き場所\"  BBSn [ボード名] [ファイル名] P置き場所 RWBA";
    out += LineEnd;
    out += LineEnd;
    for (int i = 0; i < MaxBoardPaths; ++i)
        writeQuotedItem(writer, out, NumberedName("PATH", i + 1), true, host.boardPaths[i]);
    out += LineEnd;
    for (int number = 1; number <= MaxBoards; ++number) writeBoard(writer, out, number);
}

}  // namespace

DecompiledSources decompileConfiguration(const ConfigurationRecords& records,
                                         SourceEncoding encoding) {
    DecompiledSources sources;
    Writer writer{records, encoding, sources};
    writeHost(writer, sources.hostText);
    writeMenus(writer, sources.menuText);
    writeBoards(writer, sources.boardText);
    return sources;
}
