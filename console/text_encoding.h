// Conversion between the host's CP932 text and the terminal's encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The iconv name of the terminal's encoding for a locale `codeset`: "CP932"
// when it names a Shift-JIS encoding, else "UTF-8".
const char* terminalEncoding(const char* codeset);

// The codeset of the locale in force (nl_langinfo(CODESET)); the caller has
// taken the user's locale with setlocale(LC_CTYPE, "").
const char* localeCodeset();

// One direction of conversion; `identity` when both encodings are the same.
struct TextConversion {
    void* handle = nullptr;  // iconv descriptor, null when identity or closed
    bool identity = false;   // bytes pass unchanged
};

// Opens the conversion from encoding `from` to `to`. 0, or -1 when iconv
// cannot convert between them.
int16_t openConversion(TextConversion& conversion, const char* to, const char* from);
void closeConversion(TextConversion& conversion);

// Appends the conversion of one whole character (`count` bytes) to `out`.
// False, appending nothing, when the character has no equivalent.
bool convertCharacter(TextConversion& conversion, const char* bytes, size_t count,
                      std::string& out);

// The code point of the UTF-8 character at the start of `bytes`, or -1 when
// the bytes are not one well-formed character.
int32_t decodeUtf8(const char* bytes, size_t count);

// Length of a UTF-8 character by its first byte: 1 to 4, or 0 for a byte
// that cannot begin one.
size_t utf8Length(unsigned char first);
