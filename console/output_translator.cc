#include "console/output_translator.h"

#include <cwchar>

#include "store/sjis.h"

namespace {

constexpr char Escape = '\x1b';
// Longer than any sequence the screens write; a longer one is dropped.
constexpr size_t MaxSequenceLength = 16;
constexpr char Unknown = '?';
constexpr int Columns = 80;
constexpr int BottomRow = 24;  // row 25, 0-based
// The key line leaves the last column free: a character there could make a
// terminal of exactly 25 rows scroll.
constexpr int KeyLineColumns = Columns - 1;
constexpr int TabWidth = 8;

// Whether the terminal shows `row` of the PC-98 screen.
bool rowShown(const OutputTranslator& translator, int row) {
    return !translator.translateSequences || row < translator.shownRows;
}

// The cursor back where the PC-98 cursor stands, when the terminal shows it.
void appendCursorBack(const OutputTranslator& translator, std::string& out) {
    if (!rowShown(translator, translator.row)) return;
    int column = translator.column < Columns ? translator.column : Columns - 1;
    out += formatCursorAddress(translator.caps, translator.row, column);
}

// Text of `width` columns is about to go out at the cursor. False when its
// row is not on the terminal: the text is dropped. On row 25 the program's
// text takes the place of the key line, which is erased first.
bool beginText(OutputTranslator& translator, int width, std::string& out) {
    int column = translator.column;
    translator.column = column + width < Columns ? column + width : Columns;
    if (!translator.translateSequences) return true;
    if (!rowShown(translator, translator.row)) return false;
    if (translator.row == BottomRow) {
        translator.bottomRowTaken = true;
        if (translator.keyLineShown) {
            translator.keyLineShown = false;
            out += formatCursorAddress(translator.caps, BottomRow, 0);
            out += translator.caps.eraseLine;
            out += formatCursorAddress(translator.caps, BottomRow, column < Columns ? column : Columns - 1);
        }
    }
    return true;
}

// Row 25 was erased: the key line must be drawn again.
void bottomRowErased(OutputTranslator& translator) {
    translator.bottomRowTaken = false;
    translator.keyLineShown = false;
}

bool isTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// A converted character the terminal may take as a control is not sent.
bool isControlPoint(int32_t point) { return point < 0x20 || (point >= 0x7F && point <= 0x9F); }

// One character of `width` PC-98 columns, in the terminal's encoding. When
// the terminal would give a double-byte character a single column, a blank
// follows so that the screen's columns stay where the host put them.
void appendCharacter(OutputTranslator& translator, const char* bytes, size_t width,
                     std::string& out) {
    size_t start = out.size();
    if (!convertCharacter(translator.toTerminal, bytes, width, out)) {
        out.append(width, Unknown);
        return;
    }
    if (translator.toTerminal.identity) return;
    int32_t point = decodeUtf8(out.data() + start, out.size() - start);
    if (point < 0) return;
    if (isControlPoint(point)) {
        out.resize(start);
        out.append(width, Unknown);
        return;
    }
    if (width == 2 && wcwidth(static_cast<wchar_t>(point)) == 1) out += ' ';
}

// Parameters of "\x1b[r;cH" as 0-based row and column (absent ones are 1).
void appendCursorMove(OutputTranslator& translator, const std::string& parameters,
                      std::string& out) {
    int numbers[2] = {0, 0};
    size_t which = 0;
    for (char c : parameters) {
        if (c == ';') {
            if (++which >= 2) return;
        } else if (c >= '0' && c <= '9') {
            numbers[which] = numbers[which] * 10 + (c - '0');
            if (numbers[which] > 999) return;
        } else {
            return;
        }
    }
    int row = numbers[0] > 0 ? numbers[0] - 1 : 0;
    int column = numbers[1] > 0 ? numbers[1] - 1 : 0;
    translator.row = row < BottomRow ? row : BottomRow;
    translator.column = column < Columns ? column : Columns - 1;
    // A row below the terminal's last: the terminal's cursor stays, and
    // what is written there is dropped.
    if (rowShown(translator, translator.row)) out += formatCursorAddress(translator.caps, row, column);
}

// The terminal's form of a whole PC-98 sequence: "\x1b[" + body.
void appendSequence(OutputTranslator& translator, const std::string& body,
                    std::string& out) {
    const TerminalCaps& caps = translator.caps;
    char final = body.back();
    std::string parameters = body.substr(0, body.size() - 1);
    if (final == 'H') {
        appendCursorMove(translator, parameters, out);
    } else if (final == 'J') {
        if (parameters == "2") {
            out += caps.clearScreen;
            translator.row = translator.column = 0;
            bottomRowErased(translator);
        } else if (parameters.empty() || parameters == "0") {
            out += caps.eraseBelow;
            bottomRowErased(translator);
        }
    } else if (final == 'm') {
        std::string attribute;
        if (parameters.empty() || parameters == "0") attribute = caps.normal;
        else if (parameters == "42" || parameters == "7;32") attribute = caps.reverseGreen;
        else if (parameters == "47") attribute = caps.reverseWhite;
        else if (parameters == "31") attribute = caps.redText;
        else return;
        out += attribute;
        translator.attribute = attribute;
    } else if (parameters == ">5") {
        if (final == 'h') out += caps.hideCursor;
        else if (final == 'l') out += caps.showCursor;
    }
    // The function-key line (">1h", ">1l") has no counterpart on a terminal,
    // and nothing else is written by the screens: both are dropped.
}

// Takes one byte of a begun sequence; the sequence ends on its final byte.
void continueSequence(OutputTranslator& translator, char byte, std::string& out) {
    translator.sequence += byte;
    std::string& held = translator.sequence;
    if (held.size() == 2) {
        if (byte != '[') {
            // Not a control sequence: the escape is dropped, the byte stays text.
            held.clear();
            translateOutput(translator, &byte, 1, out);
        }
        return;
    }
    auto value = static_cast<unsigned char>(byte);
    if (value >= 0x40 && value <= 0x7E) {
        appendSequence(translator, held.substr(2), out);
        held.clear();
    } else if (value < 0x20 || value > 0x3F || held.size() >= MaxSequenceLength) {
        held.clear();  // malformed: dropped whole
    }
}

// A control byte: the cursor moves it makes are followed; on a terminal of
// 24 rows a line feed from row 24 is dropped, so that the terminal does not
// scroll the screen away, and so is every control meant for row 25.
void appendControl(OutputTranslator& translator, char byte, std::string& out) {
    bool shown = rowShown(translator, translator.row);
    switch (byte) {
        case '\r': translator.column = 0; break;
        case '\n':
            if (translator.row < BottomRow) ++translator.row;
            shown = rowShown(translator, translator.row);
            break;
        case '\b':
            if (translator.column > 0) --translator.column;
            break;
        case '\t': {
            int next = (translator.column / TabWidth + 1) * TabWidth;
            translator.column = next < Columns ? next : Columns - 1;
            break;
        }
        default: break;
    }
    if (shown) out += byte;
}

}  // namespace

void appendKeyLine(OutputTranslator& translator, const std::string& hint, std::string& out) {
    if (translator.passThrough || !translator.translateSequences) return;
    if (translator.shownRows <= BottomRow || translator.bottomRowTaken) return;
    out += formatCursorAddress(translator.caps, BottomRow, 0);
    out += translator.caps.normal;
    int used = 0;
    for (size_t i = 0; i < hint.size();) {
        auto value = static_cast<unsigned char>(hint[i]);
        size_t width = isLeadByte(value) && i + 1 < hint.size() ? 2 : 1;
        if (used + static_cast<int>(width) > KeyLineColumns) break;
        if (value < 0x20) {
            out += ' ';  // a hint holds no controls
        } else if (value < 0x80) {
            out += hint[i];
        } else {
            appendCharacter(translator, hint.data() + i, width, out);
        }
        used += static_cast<int>(width);
        i += width;
    }
    out += translator.caps.eraseLine;
    appendCursorBack(translator, out);
    out += translator.attribute;
    translator.keyLineShown = true;
}

int16_t openOutputTranslator(OutputTranslator& translator, const TerminalCaps& caps,
                             const char* encoding, bool translateSequences) {
    translator.caps = caps;
    translator.translateSequences = translateSequences;
    translator.passThrough = false;
    translator.sequence.clear();
    translator.leadByte = -1;
    translator.row = translator.column = 0;
    translator.attribute.clear();
    translator.bottomRowTaken = false;
    translator.keyLineShown = false;
    return openConversion(translator.toTerminal, encoding, "CP932");
}

void closeOutputTranslator(OutputTranslator& translator) {
    closeConversion(translator.toTerminal);
}

void translateOutput(OutputTranslator& translator, const char* bytes, size_t count,
                     std::string& out) {
    if (translator.passThrough) {
        out.append(bytes, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        char byte = bytes[i];
        auto value = static_cast<unsigned char>(byte);
        if (!translator.sequence.empty()) {
            continueSequence(translator, byte, out);
            continue;
        }
        if (translator.leadByte >= 0) {
            char pair[2] = {static_cast<char>(translator.leadByte), byte};
            translator.leadByte = -1;
            if (isTrailByte(value)) {
                if (beginText(translator, 2, out)) appendCharacter(translator, pair, 2, out);
                continue;
            }
            // A lead byte without its trail: shown as unknown, and the byte
            // after it keeps its own meaning (it may begin a sequence).
            if (beginText(translator, 1, out)) out += Unknown;
        }
        if (byte == Escape && translator.translateSequences) {
            translator.sequence = byte;
        } else if (value < 0x20) {
            appendControl(translator, byte, out);
        } else if (value < 0x80) {
            if (beginText(translator, 1, out)) out += byte;
        } else if (isLeadByte(value)) {
            translator.leadByte = value;
        } else {
            if (beginText(translator, 1, out)) appendCharacter(translator, &byte, 1, out);
        }
    }
}
