#include "console/output_translator.h"

#include <cwchar>

#include "store/sjis.h"

namespace {

constexpr char Escape = '\x1b';
// Longer than any sequence the screens write; a longer one is dropped.
constexpr size_t MaxSequenceLength = 16;
constexpr char Unknown = '?';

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
void appendCursorMove(const OutputTranslator& translator, const std::string& parameters,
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
    out += formatCursorAddress(translator.caps, row, column);
}

// The terminal's form of a whole PC-98 sequence: "\x1b[" + body.
void appendSequence(const OutputTranslator& translator, const std::string& body,
                    std::string& out) {
    const TerminalCaps& caps = translator.caps;
    char final = body.back();
    std::string parameters = body.substr(0, body.size() - 1);
    if (final == 'H') {
        appendCursorMove(translator, parameters, out);
    } else if (final == 'J') {
        if (parameters == "2") out += caps.clearScreen;
        else if (parameters.empty() || parameters == "0") out += caps.eraseBelow;
    } else if (final == 'm') {
        if (parameters.empty() || parameters == "0") out += caps.normal;
        else if (parameters == "42" || parameters == "7;32") out += caps.reverseGreen;
        else if (parameters == "47") out += caps.reverseWhite;
        else if (parameters == "31") out += caps.redText;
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

}  // namespace

void appendTerminalCharacter(OutputTranslator& translator, const char* bytes, size_t width,
                             std::string& out) {
    appendCharacter(translator, bytes, width, out);
}

int16_t openOutputTranslator(OutputTranslator& translator, const TerminalCaps& caps,
                             const char* encoding, bool translateSequences) {
    translator.caps = caps;
    translator.translateSequences = translateSequences;
    translator.passThrough = false;
    translator.sequence.clear();
    translator.leadByte = -1;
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
                appendCharacter(translator, pair, 2, out);
                continue;
            }
            // A lead byte without its trail: shown as unknown, and the byte
            // after it keeps its own meaning (it may begin a sequence).
            out += Unknown;
        }
        if (byte == Escape && translator.translateSequences) {
            translator.sequence = byte;
        } else if (value < 0x80) {
            out += byte;
        } else if (isLeadByte(value)) {
            translator.leadByte = value;
        } else {
            appendCharacter(translator, &byte, 1, out);
        }
    }
}
