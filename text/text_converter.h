// Conversion of text between two encodings (iconv names: "CP932", "UTF-8",
// a locale's codeset). A converter is opened once and converts any number
// of texts; the only place that uses iconv. Between UTF-8 and CP932 it
// converts by tables made from iconv when the project is built
// (text/cp932_utf8.h), with iconv's result and without loading its module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What a conversion of a whole text does at a character that the target
// encoding lacks, or at bytes that are no character of the source (broken,
// or cut by the end of the text).
enum class MissingCharacter : uint8_t {
    Substitute,  // it becomes one "?" and the conversion goes on after it
    Stop,        // the conversion ends before it; what came before is kept
    Refuse,      // the whole text is refused: nothing of it is given
};

// The conversions done by the tables instead of iconv.
enum class DirectConversion : uint8_t { None, Utf8ToCp932, Cp932ToUtf8 };

struct TextConverter {
    void* handle = nullptr;  // iconv descriptor; null when identity, direct or closed
    bool identity = false;   // both encodings are the same: bytes pass unchanged
    bool fromCp932 = false;  // the source is CP932, whose characters are one or two bytes
    DirectConversion direct = DirectConversion::None;  // converted by the tables
};

// Opens the conversion from encoding `from` to `to`. 0, or -1 when iconv
// cannot convert between them (the converter is then closed).
int16_t openConverter(TextConverter& converter, const char* to, const char* from);

// Closes the converter; safe to call more than once.
void closeConverter(TextConverter& converter);

// Whether the converter is open (or passes bytes unchanged).
bool converterOpen(const TextConverter& converter);

// Appends the conversion of the `count` bytes at `bytes`, a whole text, to
// `out`. True when every character was converted; false when one was not,
// `out` then holding what `policy` says (a closed converter converts
// nothing). A Substitute skips the source's character: a CP932 lead byte
// and the byte after it, else one byte.
bool convertText(TextConverter& converter, const char* bytes, size_t count, std::string& out,
                 MissingCharacter policy);

// Why convertSome stopped.
enum class ConversionEnd : uint8_t {
    Whole,         // every byte given was converted
    OutputFull,    // the room for the output is used up
    CutCharacter,  // the bytes end inside a character: its rest is to come
    NoForm,        // a character that the target lacks, or bytes that are no character
};

struct ConversionStep {
    size_t read;     // bytes of the input converted
    size_t written;  // bytes put out
    ConversionEnd end;
};

// Converts what it can of the `count` bytes at `bytes` into the `room`
// bytes at `out`, for a text too long for one buffer or read in pieces:
// the next call goes on where this one stopped (Stop at a missing
// character, in pieces).
ConversionStep convertSome(TextConverter& converter, const char* bytes, size_t count, char* out,
                           size_t room);
