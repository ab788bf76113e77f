#include "decompile/source_text.h"

#include <cstring>
#include <vector>

#include "text/sjis.h"
#include "text/text_converter.h"

namespace {

constexpr unsigned char DosEndOfFile = 0x1A;

// Whether the reader, scanning `text` followed by the delimiter, stops
// exactly at that delimiter.
bool readsBackWhole(const std::string& text, char delimiter) {
    size_t at = 0;
    while (at < text.size()) {
        unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte == static_cast<unsigned char>(delimiter) || byte == '\n') return false;
        bool pairs = isLeadByte(byte) &&
                     isSecondByte(static_cast<unsigned char>(at + 1 < text.size() ? text[at + 1] : delimiter));
        at += pairs ? 2 : 1;
    }
    return at == text.size();
}

bool survivesUtf8Once(const char* bytes, size_t count);

// Whether a CP932 character comes back the same through UTF-8.
bool survivesUtf8(const char* bytes, size_t count) {
    // Each of the 65536 codes is asked of iconv once: 0 not yet, 1 yes, 2 no.
    static unsigned char known[65536];
    unsigned code = static_cast<unsigned char>(bytes[0]);
    if (count == 2) code = code << 8 | static_cast<unsigned char>(bytes[1]);
    if (known[code] != 0) return known[code] == 1;
    known[code] = survivesUtf8Once(bytes, count) ? 1 : 2;
    return known[code] == 1;
}

bool survivesUtf8Once(const char* bytes, size_t count) {
    static TextConverter toUtf8, back;
    static bool opened = openConverter(toUtf8, "UTF-8", "CP932") == 0 &&
                         openConverter(back, "CP932", "UTF-8") == 0;
    if (!opened) return false;
    std::string utf8, cp932;
    if (!convertText(toUtf8, bytes, count, utf8, MissingCharacter::Refuse)) return false;
    if (!convertText(back, utf8.data(), utf8.size(), cp932, MissingCharacter::Refuse)) return false;
    return cp932 == std::string(bytes, count);
}

}  // namespace

size_t plainTextLength(const char* field, size_t size, char delimiter, size_t longest,
                       SourceEncoding encoding) {
    // Shift-JIS, ended by its NUL, short enough, with no byte that the
    // reader stops at, read back whole.
    if (encoding != SourceEncoding::ShiftJis) return NotPlain;
    size_t length = strnlen(field, size);
    if (length == size || length > longest) return NotPlain;
    auto stops = [delimiter](unsigned char byte) {
        return byte == static_cast<unsigned char>(delimiter) || byte == '\n' || byte == DosEndOfFile;
    };
    // One walk over the characters as the reader takes them; no byte, not
    // even a second byte, may be one the reader stops at.
    for (size_t at = 0; at < length; ++at) {
        unsigned char byte = static_cast<unsigned char>(field[at]);
        if (stops(byte)) return NotPlain;
        if (!isLeadByte(byte)) continue;
        if (at + 1 == length) {
            // A last lead byte would take the delimiter as its second byte.
            if (isSecondByte(static_cast<unsigned char>(delimiter))) return NotPlain;
            continue;
        }
        unsigned char next = static_cast<unsigned char>(field[at + 1]);
        if (!isSecondByte(next)) continue;
        if (stops(next)) return NotPlain;
        ++at;
    }
    return length;
}

WritableText writableText(const char* field, size_t size, char delimiter, size_t longest,
                          SourceEncoding encoding) {
    WritableText result;
    size_t length = plainTextLength(field, size, delimiter, longest, encoding);
    if (length != NotPlain) {
        result.text.assign(field, length);
        return result;
    }
    length = strnlen(field, size);
    std::string original(field, length);
    auto note = [&](const std::string& reason) {
        if (result.reason.empty()) result.reason = reason;
    };

    // The characters as the reader steps over them in the field (start and
    // width of each); those it cannot give back are left out.
    struct Character {
        size_t start, width;
    };
    std::vector<Character> kept;
    kept.reserve(length);
    size_t keptBytes = 0;
    for (size_t at = 0; at < original.size();) {
        size_t width = characterWidthAt(original, at);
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
            kept.push_back({at, width});
            keptBytes += width;
        }
        at += width;
    }
    if (keptBytes > longest) {
        note(length == size ? std::string("NUL で終わっていません")
                            : std::to_string(keptBytes) + " バイトあり、書けるのは " +
                                  std::to_string(longest) + " バイトまでです");
        size_t bytes = 0, count = 0;
        while (count < kept.size() && bytes + kept[count].width <= longest) bytes += kept[count++].width;
        kept.resize(count);
    }
    result.text.reserve(keptBytes);
    for (const Character& c : kept) result.text.append(original, c.start, c.width);
    // A lead byte that now meets a trail byte, or the delimiter, would take
    // it as its second byte: then every lead byte without its own trail
    // byte goes, and each character is read again as it stood.
    if (!readsBackWhole(result.text, delimiter)) {
        note("2バイト文字の片割れを含みます");
        result.text.clear();
        for (const Character& c : kept)
            if (c.width == 2 || !isLeadByte(static_cast<unsigned char>(original[c.start])))
                result.text.append(original, c.start, c.width);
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

namespace {

// Converts the whole text in one go. False when a character has no form in
// `to`.
bool convertWhole(const char* to, const char* from, const std::string& in, std::string& out) {
    TextConverter converter;
    if (openConverter(converter, to, from) != 0) return false;
    out.clear();
    bool whole = convertText(converter, in.data(), in.size(), out, MissingCharacter::Refuse);
    closeConverter(converter);
    return whole;
}

}  // namespace

bool encodeSource(const std::string& cp932, SourceEncoding encoding, std::string& out) {
    if (encoding == SourceEncoding::ShiftJis) {
        out = cp932;
        return true;
    }
    return convertWhole("UTF-8", "CP932", cp932, out);
}

bool decodeUtf8Source(const std::string& utf8, std::string& cp932) {
    return convertWhole("CP932", "UTF-8", utf8, cp932);
}
