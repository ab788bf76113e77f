#include "check/source_faults.h"

#include <cstring>

#include "convert/line_walk.h"
#include "convert/source_reader.h"
#include "store/config.h"

namespace {

constexpr int LongestText = PathSize - 1;

// The piece being explained, with the readers' rules to walk it again.
struct Walk {
    const std::string& text;

    unsigned char at(size_t i) const { return byteAt(text, i); }
    bool isDigit(size_t i) const { return ::isDigit(at(i)); }
    size_t blanksEnd(size_t i) const { return ::blanksEnd(text, i); }
    bool endsAt(size_t i) const { return lineEndsAt(text, i); }
    size_t digitsEnd(size_t i) const { return ::digitsEnd(text, i); }
    size_t afterNumber(size_t i) const { return ::afterNumber(text, i); }
    // Bytes up to the single-byte `delimiter` on the line, or -1.
    long measure(size_t i, char delimiter) const {
        size_t end = delimiterAt(text, i, delimiter);
        size_t lf = text.find('\n', i);
        if (end >= text.size() || (lf != std::string::npos && lf < end)) return -1;
        return static_cast<long>(end - i);
    }
    bool startsWith(size_t i, const char* word) const { return text.compare(i, std::strlen(word), word) == 0; }
};

std::string number(long value) { return std::to_string(value); }

// What is wrong with a text between delimiters that opens at `open`.
FaultAdvice delimitedAdvice(const Walk& w, size_t open, char delimiter, long longest, const char* what) {
    long length = w.measure(open + 1, delimiter);
    std::string mark = delimiter == ']' ? "]" : "\"";
    if (length < 0)
        return {open, "閉じる「" + mark + "」が同じ行にありません" +
                          (w.text.size() >= LineBufferSize - 1 ? "（80 バイトを超える行は 80 バイトずつ読まれます）" : "")};
    if (length == 0) return {open, std::string(what) + "が空です（1-" + number(longest) + " バイト）"};
    return {open, std::string(what) + "は " + number(length) + " バイトあります（" + number(longest) + " バイトまで）"};
}

// A quoted value of HOST.TXT or of PATH, looked for from `from`.
FaultAdvice quotedAdvice(const Walk& w, size_t from, const char* what) {
    size_t value = w.blanksEnd(from);
    if (w.endsAt(value)) return {value, std::string(what) + "がありません（\"…\" で書きます）"};
    if (w.at(value) != '"') return {value, std::string(what) + "は「\"」で囲みます"};
    return delimitedAdvice(w, value, '"', LongestText, what);
}

// A value after a number: when the number's terminator was the opening
// quote, that is what went wrong.
FaultAdvice numberedValueAdvice(const Walk& w, size_t digits, const char* what) {
    size_t end = w.digitsEnd(digits);
    if (w.at(end) == '"')
        return {end, "番号の直後の「\"」は番号の終わりとして読み飛ばされます（番号と「\"」の間に空白を入れます）"};
    return quotedAdvice(w, w.afterNumber(digits), what);
}

std::string blankAfterKeyword(const Walk& w, size_t after, const char* keyword, const char* range) {
    if (!w.isDigit(after) && (w.at(after) == ' ' || w.at(after) == '\t'))
        return std::string(keyword) + " と番号の間に空白は入れません（" + range + "）";
    return range;
}

// The physical line of the first item of `kind` and `entry` before the fault.
size_t earlierItemLine(const SourceView& view, const NotedFault& fault, ItemKind kind, int entry) {
    for (const NotedItem& item : view.notes.items)
        if (item.file == fault.file && item.kind == kind && (entry < 0 || item.entry == entry)) return itemLine(view, item);
    return 0;
}

std::string alreadyAt(const SourceView& view, const NotedFault& fault, ItemKind kind, int entry, const std::string& name) {
    size_t line = earlierItemLine(view, fault, kind, entry);
    return name + " はすでに" + (line > 0 ? " " + number(static_cast<long>(line)) + " 行目に" : "") + "あります";
}

// A number given again (a second MODEM3 or PATH2): it follows `keyword` at
// the fault, and names the entry of that number less one.
FaultAdvice numberedAlreadyAt(const SourceView& view, const NotedFault& fault, const Walk& w, const char* keyword,
                              ItemKind kind) {
    long n = std::atol(w.text.c_str() + fault.start + std::strlen(keyword));
    return {fault.start, alreadyAt(view, fault, kind, static_cast<int>(n - 1), keyword + number(n))};
}

FaultAdvice hostAdvice(const SourceView& view, const NotedFault& fault, const Walk& w) {
    size_t s = fault.start;
    switch (fault.message) {
    case BadModemNumber:
        return {s, blankAfterKeyword(w, s + 5, "MODEM", "MODEM1-MODEM16")};
    case DuplicateModemNumber:
        return numberedAlreadyAt(view, fault, w, "MODEM", ItemKind::ModemCommand);
    case BadModemCommand:
        if (w.startsWith(s, "MODEM")) return numberedValueAdvice(w, s + 5, "コマンド");
        break;
    case DuplicateDefinition: {
        static const ItemKind Kinds[] = {ItemKind::MailPath, ItemKind::DataPath, ItemKind::MemberFile, ItemKind::WorkPath};
        static const char* const Keywords[] = {"MAIL", "DATA", "SIGN", "WORK"};
        for (int i = 0; i < 4; ++i)
            if (w.startsWith(s, Keywords[i])) return {s, alreadyAt(view, fault, Kinds[i], -1, Keywords[i])};
        break;
    }
    case BadPath:
        return quotedAdvice(w, s + 4, "パス");
    case BadLineNumber:
        return {s, blankAfterKeyword(w, s + 4, "LINE", "LINE1-LINE9")};
    case InvalidItem:
        return {s, "行は MODEM、MAIL、DATA、SIGN、WORK、LINE のどれかで始めます（大文字）"};
    default:
        break;
    }
    // The parts of a LINE item, walked as the reader walks them.
    size_t speed = w.blanksEnd(w.afterNumber(s + 4));
    long line = std::atol(w.text.c_str() + s + 4);
    if (w.endsAt(speed) || w.at(speed) != 'B') {
        if (fault.message == BadLineSetting)
            return {speed, w.endsAt(speed) ? "回線番号の後に速度と接続を書きます（LINE2 B2400 'MODEM' M1 など）"
                                           : "速度は B と数字で書きます（B2400 など）"};
    }
    if (fault.message == BadBaudRate) {
        if (!w.isDigit(speed + 1)) return {speed, "B の直後に速度を書きます（B2400 など）"};
        return {speed, line == 1 ? "回線1 は 19200bps まで: 300、1200、2400、4800、9600、19200"
                                 : "300、1200、2400、4800、9600、19200、38400、57600、115200 のどれか"};
    }
    size_t connection = w.blanksEnd(w.afterNumber(speed + 1));
    if (fault.message == BadLineSetting && w.endsAt(connection))
        return {connection, "速度の後に 'MODEM' か 'CROSS' を書きます"};
    if (fault.message == BadConnection) return {connection, "'MODEM' か 'CROSS'（大文字で、「'」も含めて）"};
    size_t command = w.blanksEnd(connection + 7);
    if (fault.message == BadLineSetting) return {command, "接続の後には M と初期化コマンドの番号を書きます（M1 など）"};
    return {command, "M1-M16（初期化コマンドの番号）"};
}

// A digit run that ended at the character before `s` swallowed it.
bool swallowedBefore(const Walk& w, size_t s) {
    return s >= 2 && w.at(s - 1) > ' ' && w.isDigit(s - 2);
}

// What to say of the character that a digit run swallowed (swallowedBefore).
FaultAdvice swallowedAdvice(const Walk& w, size_t s) {
    return {s - 1, "数字の直後の「" + std::string(1, w.text[s - 1]) +
                       "」は数字の終わりとして読み飛ばされます（間に空白を入れます）"};
}

FaultAdvice menuAdvice(const SourceView& view, const NotedFault& fault, const Walk& w) {
    size_t s = fault.start;
    switch (fault.message) {
    case BadMenuNumber:
        return {s, blankAfterKeyword(w, s + 4, "MENU", "MENU1-MENU500")};
    case BadMenuName:
        return delimitedAdvice(w, s, ']', sizeof(MenuEntry::name) - 2, "メニュー名");
    case BadJumpCode:
        return delimitedAdvice(w, s, ']', sizeof(MenuEntry::jumpCode) - 2, "ジャンプ名");
    case NoMenuNumber:
        return {s, "この項目の前に MENUn でメニューを選びます"};
    case TooManyParameters:
        if (w.at(s) == '"') return {s, "文字パラメータはメニューにひとつだけです"};
        return {s, "数値パラメータは MENU で選ぶごとに 16 個まで"};
    case BadParameter:
        return delimitedAdvice(w, s, '"', sizeof(MenuEntry::textParam) - 2, "文字パラメータ");
    case NumberTooLarge:
        return {s, w.at(s) == '\'' ? "数値パラメータは 0-255" : "F、L、R の数は 32767 まで"};
    default:
        break;
    }
    (void)view;
    if (w.at(s) == '[') return {s, "メニュー名とジャンプ名はもう書かれています"};
    if (swallowedBefore(w, s)) return swallowedAdvice(w, s);
    return {s, "項目は MENU、[、\"、'、F、L、R のどれかで始めます（大文字）"};
}

bool beforeAnyBoard(const SourceView& view, const NotedFault& fault) {
    for (const NotedItem& item : view.notes.items)
        if (item.file == BoardSource && item.kind == ItemKind::BoardSelection &&
            (item.line < fault.line || (item.line == fault.line && item.start < fault.start)))
            return false;
    return true;
}

FaultAdvice boardAdvice(const SourceView& view, const NotedFault& fault, const Walk& w) {
    size_t s = fault.start;
    switch (fault.message) {
    case BadBoardNumber:
        return {s, blankAfterKeyword(w, s + 3, "BBS", "BBS1-BBS100")};
    case TooManyBoardPaths:
        return {s, "PATH は 16 個まで"};
    case BadBoardPathNumber:
        if (w.startsWith(s, "PATH")) return {s, blankAfterKeyword(w, s + 4, "PATH", "PATH1-PATH16")};
        return {s, "P1-P16（ボードファイルの置き場所の番号）"};
    case DuplicateBoardPath:
        return numberedAlreadyAt(view, fault, w, "PATH", ItemKind::BoardPath);
    case BadBoardPath:
        return numberedValueAdvice(w, s + 4, "パス");
    case BadBoardName:
        return delimitedAdvice(w, s, ']', sizeof(BoardEntry::name) - 2, "ボード名");
    case BadBoardFileName:
        return delimitedAdvice(w, s, ']', sizeof(BoardEntry::fileName) - 2, "ボードファイル名");
    default:
        break;
    }
    if (beforeAnyBoard(view, fault)) return {s, "この項目の前に BBSn でボードを選びます"};
    if (w.at(s) == '[') return {s, "ボード名とファイル名はもう書かれています"};
    static const char Letters[] = "RWBA";
    size_t bad = s;
    while (bad < s + 4 && (w.at(bad) == Letters[bad - s] || w.at(bad) == '-')) ++bad;
    if (swallowedBefore(w, s) && bad == s) return swallowedAdvice(w, s);
    return {bad, "許可は 4 文字: R、W、B、A をこの順に、使わないところは -（RW-- など）"};
}

}  // namespace

FaultAdvice adviseOnFault(const SourceView& view, const NotedFault& fault) {
    std::string piece = pieceText(view, fault.file, fault.line);
    Walk walk{piece};
    switch (fault.file) {
    case HostSource:
        return hostAdvice(view, fault, walk);
    case MenuSource:
        return menuAdvice(view, fault, walk);
    default:
        return boardAdvice(view, fault, walk);
    }
}
