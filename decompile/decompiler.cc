#include "decompile/decompiler.h"

#include <cstring>

#include "console/message_output.h"

namespace {

// Lines stay below the 80 characters that the readers take in one piece,
// where they can.
constexpr size_t LongestLine = 79;
constexpr size_t ReaderPiece = 80;
constexpr const char* LineEnd = "\r\n";
constexpr const char* ContinuationIndent = "    ";

// What convert gives a line that the sources leave unconfigured.
constexpr int16_t DefaultBaudIndex = 6;
constexpr uint8_t DefaultModemCommand = 1;
constexpr int FirstLineBaudCount = 6;
constexpr uint16_t KnownFlags = BoardRead | BoardWrite | BoardBinary | BoardAutoUnread;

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

    // The writable part of a text field; what is left out is listed, and so
    // are bytes after its NUL. `label` names the field after `where`
    // ("MENU12" and " メニュー名").
    std::string text(const std::string& where, const char* label, const char* field, size_t size,
                     char delimiter, size_t longest) {
        WritableText writable = writableText(field, size, delimiter, longest, encoding);
        if (!writable.reason.empty())
            lose(field, static_cast<long>(size),
                 where + label + ": " + writable.reason + "。" +
                     (writable.text.empty() ? "書き出していません。" : "その分を除いて書き出しました。"));
        if (bytesAfterText(field, size)) {
            size_t length = strnlen(field, size);
            lose(field + length + 1, static_cast<long>(size - length - 1),
                 where + label + ": NUL の後ろのバイトは書き出せません。");
        }
        return writable.text;
    }
};

// Items packed into lines below the limit, the later lines indented.
struct ItemLines {
    std::vector<std::string> lines;
    size_t functionLine = std::string::npos;  // the line holding the F item

    ItemLines() { lines.reserve(4); }

    void add(const std::string& item, bool isFunction = false) {
        if (lines.empty() || lines.back().size() + 1 + item.size() > LongestLine) {
            // Each line gets its whole room at once, not a growth at a time.
            lines.emplace_back();
            lines.back().reserve(LongestLine + 1);
            lines.back().append(lines.size() == 1 ? "" : ContinuationIndent).append(item);
        } else
            lines.back().append(1, ' ').append(item);
        if (isFunction) functionLine = lines.size() - 1;
    }
    // A comment after the function's line, when the line leaves room and
    // nothing follows it there.
    void commentFunction(const char* name) {
        if (functionLine == std::string::npos || name == nullptr || name[0] == '\0') return;
        std::string comment = std::string("  # ") + name;
        if (functionLine + 1 == lines.size() && lines.back().size() + comment.size() <= LongestLine)
            lines.back() += comment;
    }
    void appendTo(std::string& text) const {
        for (const std::string& line : lines) text.append(line).append(LineEnd);
    }
};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }
std::string bracketed(const std::string& text) { return "[" + text + "]"; }

// One item line KEYWORD "text" of HOST.TXT or of a board path, when the
// text is not empty. A text too long for a line below the limit takes the
// whole piece of 80 characters that the readers read at once (the line end
// then reads as an empty line); a keyword without a number then goes
// without the blank before the quote.
void writeQuotedItem(Writer& writer, std::string& out, const std::string& keyword, bool numbered,
                     const char* field) {
    size_t room = ReaderPiece - keyword.size() - (numbered ? 3 : 2);
    std::string text =
        writer.text(keyword, "", field, PathSize, '"', std::min<size_t>(PathSize - 1, room));
    if (text.empty()) return;
    bool blank = numbered || keyword.size() + 3 + text.size() <= LongestLine;
    out += keyword + (blank ? " " : "") + quoted(text) + LineEnd;
}

bool isDefaultLine(const LineConfig& line) {
    return line.baudIndex == DefaultBaudIndex && line.connection == Modem &&
           line.modemCommand == DefaultModemCommand;
}

std::string lineItem(int number, const LineConfig& line) {
    return "LINE" + std::to_string(number) + " B" + std::to_string(BaudTable[line.baudIndex - 1]) +
           (line.connection == CrossCable ? " 'CROSS'" : " 'MODEM'") + " M" +
           std::to_string(line.modemCommand) + LineEnd;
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
        std::string where = "LINE" + std::to_string(i + 1);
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
                            "LINE" + std::to_string(i + 1) +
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
        out += lineItem(i + 1, line);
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

std::string writeHost(Writer& writer) {
    const HostConfig& host = writer.records.host;
    std::string out;
    out += std::string("# ホスト環境（ORBIT.CNF から書き出したもの）") + LineEnd;
    out += std::string("#   MODEMn \"初期化コマンド\"  MAIL/DATA/SIGN/WORK \"パス\"") + LineEnd;
    out += std::string("#   LINEn B速度 'MODEM' または 'CROSS' M初期化コマンド番号") + LineEnd;
    out += LineEnd;
    for (int i = 0; i < MaxModemCommands; ++i)
        writeQuotedItem(writer, out, "MODEM" + std::to_string(i + 1), true, host.modemCommands[i]);
    writeQuotedItem(writer, out, "MAIL", false, host.mailPath);
    writeQuotedItem(writer, out, "DATA", false, host.dataPath);
    writeQuotedItem(writer, out, "SIGN", false, host.memberDataFile);
    writeQuotedItem(writer, out, "WORK", false, host.workPath);
    writeLines(writer, out);
    writeFixedHostFields(writer);
    return out;
}

MenuEntry resetMenu() {
    MenuEntry menu{};
    menu.restriction = 1;
    menu.returnMenu = 1;
    return menu;
}

// A number item of a menu or board, when it can be written; a negative
// number is listed instead.
bool numberFits(Writer& writer, const int16_t& field, const std::string& where, const char* label) {
    if (field >= 0) return true;
    writer.lose(&field, sizeof field,
                where + " " + label + formatText(": 負の数 %d は書き出せません。", field));
    return false;
}

void writeMenu(Writer& writer, std::string& out, int number) {
    const MenuEntry& menu = writer.records.menus[number - 1];
    static const MenuEntry reset = resetMenu();
    if (std::memcmp(&menu, &reset, sizeof menu) == 0) return;
    std::string where = "MENU" + std::to_string(number);
    std::vector<std::string> head, params;
    head.reserve(6);
    params.reserve(MenuParamCount);
    bool hasFunction = false;

    std::string name = writer.text(where, " メニュー名", menu.name, sizeof menu.name, ']',
                                   sizeof menu.name - 2);
    std::string jump = writer.text(where, " ジャンプ名", menu.jumpCode, sizeof menu.jumpCode, ']',
                                   sizeof menu.jumpCode - 2);
    if (!name.empty()) head.push_back(bracketed(name));
    if (!jump.empty()) {
        if (name.empty())
            writer.lose(menu.jumpCode, sizeof menu.jumpCode,
                        where + " ジャンプ名: メニュー名がないため書き出せません。");
        else
            head.push_back(bracketed(jump));
    }
    bool named = !name.empty();
    if (numberFits(writer, menu.functionCode, where, "機能") && (named || menu.functionCode != 0)) {
        head.push_back("F" + std::to_string(menu.functionCode));
        hasFunction = true;
    }
    if (numberFits(writer, menu.restriction, where, "利用制限") && menu.restriction != 1)
        head.push_back("L" + std::to_string(menu.restriction));
    if (numberFits(writer, menu.returnMenu, where, "戻り先") && (named || menu.returnMenu != 1))
        head.push_back("R" + std::to_string(menu.returnMenu));
    std::string parameter = writer.text(where, " 機能パラメータ", menu.textParam,
                                        sizeof menu.textParam, '"', sizeof menu.textParam - 2);
    if (!parameter.empty()) head.push_back(quoted(parameter));
    int last = MenuParamCount - 1;
    while (last >= 0 && menu.params[last] == 0) --last;
    for (int slot = 0; slot <= last; ++slot) params.push_back("'" + std::to_string(menu.params[slot]));
    if (head.empty() && params.empty()) return;  // nothing that a source can give

    const char* function = hasFunction && menu.functionCode >= 1 && menu.functionCode <= FunctionCount
                               ? FunctionNames[menu.functionCode - 1]
                               : nullptr;
    // All on one line when it fits with the comment; else the connections
    // go on lines of their own below the menu's head.
    ItemLines items;
    items.add(where);
    for (const std::string& item : head) items.add(item, item[0] == 'F');
    std::string comment = function != nullptr && function[0] != '\0' ? std::string("  # ") + function : "";
    size_t together = items.lines.back().size() + comment.size();
    for (const std::string& item : params) together += 1 + item.size();
    if (items.lines.size() == 1 && together <= LongestLine) {
        for (const std::string& item : params) items.add(item);
        items.commentFunction(function);
    } else {
        items.commentFunction(function);
        items.lines.push_back("");
        for (const std::string& item : params) {
            if (items.lines.back().empty())
                items.lines.back() = ContinuationIndent + item;
            else
                items.add(item);
        }
        if (items.lines.back().empty()) items.lines.pop_back();
    }
    items.appendTo(out);
}

std::string writeMenus(Writer& writer) {
    std::string out;
    // Room for the longest menus at once: the pages that are not written
    // cost nothing, where growing would copy the text and leave the old
    // room's pages behind.
    out.reserve(MaxMenus * 2 * (LongestLine + 2));
    out += std::string("# メニュー構成（ORBIT.CNF から書き出したもの）") + LineEnd;
    out += std::string("#   MENUn [名前] [ジャンプ名] F機能 L制限 R戻り先 \"機能パラメータ\" '接続先") +
           LineEnd;
    out += LineEnd;
    for (int number = 1; number <= MaxMenus; ++number) writeMenu(writer, out, number);
    return out;
}

void writeBoard(Writer& writer, std::string& out, int number) {
    const BoardEntry& board = writer.records.boards[number - 1];
    BoardEntry reset{};
    reset.pathNumber = 1;
    if (std::memcmp(&board, &reset, sizeof board) == 0) return;
    std::string where = "BBS" + std::to_string(number);
    ItemLines items;
    items.add(where);
    size_t before = items.lines[0].size();

    std::string name = writer.text(where, " ボード名", board.name, sizeof board.name, ']',
                                   sizeof board.name - 2);
    std::string file = writer.text(where, " ボードファイル名", board.fileName,
                                   sizeof board.fileName, ']', sizeof board.fileName - 2);
    if (!name.empty()) items.add(bracketed(name));
    if (!file.empty()) {
        if (name.empty())
            writer.lose(board.fileName, sizeof board.fileName,
                        where + " ボードファイル名: ボード名がないため書き出せません。");
        else
            items.add(bracketed(file));
    }
    bool named = !name.empty();
    if (board.pathNumber < 1 || board.pathNumber > MaxBoardPaths)
        writer.lose(&board.pathNumber, sizeof board.pathNumber,
                    where + formatText(" パス番号: %d は書き出せません（1 になります）。", board.pathNumber));
    else if (named || board.pathNumber != 1)
        items.add("P" + std::to_string(board.pathNumber));
    if ((board.flags & ~KnownFlags) != 0)
        writer.lose(&board.flags, sizeof board.flags,
                    where + formatText(" 許可: 0x%04X のうち R W B A 以外のビットは書き出せません。",
                                       board.flags));
    if (named || (board.flags & KnownFlags) != 0) {
        std::string flags = "----";
        const char letters[] = "RWBA";
        const uint16_t bits[] = {BoardRead, BoardWrite, BoardBinary, BoardAutoUnread};
        for (int i = 0; i < 4; ++i)
            if (board.flags & bits[i]) flags[i] = letters[i];
        items.add(flags);
    }
    if (items.lines.size() == 1 && items.lines[0].size() == before) return;
    items.appendTo(out);
}

std::string writeBoards(Writer& writer) {
    const HostConfig& host = writer.records.host;
    std::string out;
    out += std::string("# 電子掲示板（ORBIT.CNF から書き出したもの）") + LineEnd;
    out += std::string("#   PATHn \"置き場所\"  BBSn [ボード名] [ファイル名] P置き場所 RWBA") + LineEnd;
    out += LineEnd;
    for (int i = 0; i < MaxBoardPaths; ++i)
        writeQuotedItem(writer, out, "PATH" + std::to_string(i + 1), true, host.boardPaths[i]);
    out += LineEnd;
    for (int number = 1; number <= MaxBoards; ++number) writeBoard(writer, out, number);
    return out;
}

}  // namespace

DecompiledSources decompileConfiguration(const ConfigurationRecords& records,
                                         SourceEncoding encoding) {
    DecompiledSources sources;
    Writer writer{records, encoding, sources};
    sources.hostText = writeHost(writer);
    sources.menuText = writeMenus(writer);
    sources.boardText = writeBoards(writer);
    return sources;
}
