#include "terminal/output_translator.h"

#include <cwchar>

#include "text/sjis.h"
#include "text/utf8.h"

namespace {

constexpr char Unknown = '?';

// A converted character the terminal may take as a control is not sent.
bool isControlPoint(int32_t point) { return point < 0x20 || (point >= 0x7F && point <= 0x9F); }

// One character of `width` PC-98 columns, in the terminal's encoding. When
// the terminal would give a double-byte character a single column, a blank
// follows so that the screen's columns stay where the host put them.
void appendCharacter(OutputTranslator& translator, const char* bytes, size_t width,
                     std::string& out) {
    size_t start = out.size();
    if (!convertText(translator.toTerminal, bytes, width, out, MissingCharacter::Refuse)) {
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

}  // namespace

void appendTerminalCharacter(OutputTranslator& translator, const char* bytes, size_t width,
                             std::string& out) {
    appendCharacter(translator, bytes, width, out);
}

int16_t openOutputTranslator(OutputTranslator& translator, const TerminalCaps& caps,
                             const char* encoding) {
    translator.caps = caps;
    translator.passThrough = false;
    translator.leadByte = -1;
    return openConverter(translator.toTerminal, encoding, "CP932");
}

void closeOutputTranslator(OutputTranslator& translator) {
    closeConverter(translator.toTerminal);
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
        if (translator.leadByte >= 0) {
            char pair[2] = {static_cast<char>(translator.leadByte), byte};
            translator.leadByte = -1;
            if (isSecondByte(value)) {
                appendCharacter(translator, pair, 2, out);
                continue;
            }
            // A lead byte without its trail: shown as unknown, and the byte
            // after it keeps its own meaning (it may begin a sequence).
            out += Unknown;
        }
        if (value < 0x80) {
            out += byte;
        } else if (isLeadByte(value)) {
            translator.leadByte = value;
        } else {
            appendCharacter(translator, &byte, 1, out);
        }
    }
}
