#include "console/text_encoding.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

namespace {

// Codeset names under which a locale means Shift-JIS.
const char* const ShiftJisCodesets[] = {
    "SJIS", "SHIFT_JIS", "SHIFT-JIS", "SHIFTJIS", "CP932", "WINDOWS-31J", "MS_KANJI", "PCK",
};

constexpr size_t MaxConvertedBytes = 16;

iconv_t descriptor(const TextConversion& conversion) {
    return static_cast<iconv_t>(conversion.handle);
}

}  // namespace

const char* terminalEncoding(const char* codeset) {
    if (codeset != nullptr)
        for (const char* name : ShiftJisCodesets)
            if (strcasecmp(codeset, name) == 0) return "CP932";
    return "UTF-8";
}

const char* localeCodeset() { return nl_langinfo(CODESET); }

int16_t openConversion(TextConversion& conversion, const char* to, const char* from) {
    closeConversion(conversion);
    if (strcasecmp(to, from) == 0) {
        conversion.identity = true;
        return 0;
    }
    iconv_t opened = iconv_open(to, from);
    if (opened == reinterpret_cast<iconv_t>(-1)) return -1;
    conversion.handle = opened;
    conversion.identity = false;
    return 0;
}

void closeConversion(TextConversion& conversion) {
    if (conversion.handle != nullptr) iconv_close(descriptor(conversion));
    conversion.handle = nullptr;
    conversion.identity = false;
}

bool convertCharacter(TextConversion& conversion, const char* bytes, size_t count,
                      std::string& out) {
    if (conversion.identity) {
        out.append(bytes, count);
        return true;
    }
    if (conversion.handle == nullptr) return false;
    char converted[MaxConvertedBytes];
    char* input = const_cast<char*>(bytes);
    size_t inputLeft = count;
    char* output = converted;
    size_t outputLeft = sizeof converted;
    size_t result = iconv(descriptor(conversion), &input, &inputLeft, &output, &outputLeft);
    // Back to the initial shift state whatever happened, for the next character.
    iconv(descriptor(conversion), nullptr, nullptr, nullptr, nullptr);
    if (result == static_cast<size_t>(-1) || inputLeft != 0) return false;
    out.append(converted, static_cast<size_t>(output - converted));
    return true;
}

size_t utf8Length(unsigned char first) {
    if (first < 0x80) return 1;
    if (first >= 0xC2 && first <= 0xDF) return 2;
    if (first >= 0xE0 && first <= 0xEF) return 3;
    if (first >= 0xF0 && first <= 0xF4) return 4;
    return 0;
}

int32_t decodeUtf8(const char* bytes, size_t count) {
    if (count == 0) return -1;
    auto first = static_cast<unsigned char>(bytes[0]);
    size_t length = utf8Length(first);
    if (length == 0 || length != count) return -1;
    if (length == 1) return first;
    static const unsigned char FirstMasks[] = {0, 0, 0x1F, 0x0F, 0x07};
    int32_t point = first & FirstMasks[length];
    for (size_t i = 1; i < length; ++i) {
        auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return -1;
        point = (point << 6) | (next & 0x3F);
    }
    static const int32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < Smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return -1;
    return point;
}
