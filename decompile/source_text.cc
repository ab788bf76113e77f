#include "decompile/source_text.h"

#include <cstring>

#include "console/text_encoding.h"
#include "store/sjis.h"

namespace {

constexpr unsigned char DosEndOfFile = 0x1A;

bool isTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// Width of the character at `text` as the readers step over it: 2 for a
// lead byte followed by a trail byte, else 1.
size_t characterWidth(const std::string& text, size_t at) {
    return at + 1 < text.size() && isLeadByte(static_cast<unsigned char>(text[at])) &&
                   isTrailByte(static_cast<unsigned char>(text[at + 1]))
               ? 2
               : 1;
}

// Whether the reader, scanning `text` followed by the delimiter, stops
// exactly at that delimiter.
bool readsBackWhole(const std::string& text, char delimiter) {
    std::string line = text + delimiter + '\n';
    size_t at = 0;
    while (line[at] != delimiter) {
        if (line[at] == '\n') return false;
        at += characterWidth(line, at);
    }
    return at == text.size();
}

// Whether a CP932 character comes back the same through UTF-8.
bool survivesUtf8(const char* bytes, size_t count) {
    static TextConversion toUtf8, back;
    static bool opened = openConversion(toUtf8, "UTF-8", "CP932") == 0 &&
                         openConversion(back, "CP932", "UTF-8") == 0;
    if (!opened) return false;
    std::string utf8, cp932;
    if (!convertCharacter(toUtf8, bytes, count, utf8)) return false;
    if (!convertCharacter(back, utf8.data(), utf8.size(), cp932)) return false;
    return cp932 == std::string(bytes, count);
}

}  // namespace

WritableText writableText(const char* field, size_t size, char delimiter, size_t longest,
                          SourceEncoding encoding) {
    size_t length = strnlen(field, size);
    std::string original(field, length);
    WritableText result;
    auto note = [&](const std::string& reason) {
        if (result.reason.empty()) result.reason = reason;
    };

    // Characters the reader cannot give back are left out.
    for (size_t at = 0; at < original.size();) {
        size_t width = characterWidth(original, at);
        unsigned char byte = static_cast<unsigned char>(original[at]);
        if (width == 1 && byte == static_cast<unsigned char>(delimiter)) {
            note(delimiter == ']' ? "「]」を含みます" : "「\"」を含みます");
        } else if (width == 1 && byte == '\n') {
            note("改行 (0x0A) を含みます");
        } else if (width == 1 && byte == DosEndOfFile) {
            note("ファイルの終わりの印 (0x1A) を含みます");
        } else if (encoding == SourceEncoding::Utf8 && !survivesUtf8(original.data() + at, width)) {
            note("UTF-8 で書けない文字を含みます");
        } else {
            result.text.append(original, at, width);
        }
        at += width;
    }
    // A lone lead byte that would pair with its neighbour or with the
    // delimiter: then every lone lead byte goes.
    if (!readsBackWhole(result.text, delimiter)) {
        note("2バイト文字の片割れを含みます");
        std::string kept;
        for (size_t at = 0; at < result.text.size();) {
            size_t width = characterWidth(result.text, at);
            if (width == 2 || !isLeadByte(static_cast<unsigned char>(result.text[at])))
                kept.append(result.text, at, width);
            at += width;
        }
        result.text.swap(kept);
    }
    if (result.text.size() > longest) {
        note(length == size ? std::string("NUL で終わっていません")
                            : std::to_string(result.text.size()) + " バイトあり、書けるのは " +
                                  std::to_string(longest) + " バイトまでです");
        size_t cut = 0;
        while (cut < result.text.size()) {
            size_t width = characterWidth(result.text, cut);
            if (cut + width > longest) break;
            cut += width;
        }
        result.text.resize(cut);
    }
    if (length == size) note("NUL で終わっていません");
    return result;
}

bool bytesAfterText(const char* field, size_t size) {
    size_t length = strnlen(field, size);
    for (size_t at = length + 1; at < size; ++at)
        if (field[at] != '\0') return true;
    return false;
}

bool encodeSource(const std::string& cp932, SourceEncoding encoding, std::string& out) {
    if (encoding == SourceEncoding::ShiftJis) {
        out = cp932;
        return true;
    }
    TextConversion conversion;
    if (openConversion(conversion, "UTF-8", "CP932") != 0) return false;
    out.clear();
    bool whole = true;
    for (size_t at = 0; at < cp932.size() && whole;) {
        size_t width = characterWidth(cp932, at);
        whole = convertCharacter(conversion, cp932.data() + at, width, out);
        at += width;
    }
    closeConversion(conversion);
    return whole;
}

bool decodeUtf8Source(const std::string& utf8, std::string& cp932) {
    TextConversion conversion;
    if (openConversion(conversion, "CP932", "UTF-8") != 0) return false;
    cp932.clear();
    bool whole = true;
    for (size_t at = 0; at < utf8.size() && whole;) {
        size_t width = utf8Length(static_cast<unsigned char>(utf8[at]));
        if (width == 0 || at + width > utf8.size()) width = 1;
        whole = convertCharacter(conversion, utf8.data() + at, width, cp932);
        at += width;
    }
    closeConversion(conversion);
    return whole;
}
