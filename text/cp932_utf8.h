// The direct conversions between UTF-8 and CP932, by the tables made from
// iconv (text/cp932_tables.h): the same result as iconv, character for
// character, without its module. They convert as convertSome does.
#pragma once

#include <cstddef>

#include "text/text_converter.h"

// UTF-8 to CP932: ASCII runs copied eight bytes at a time, each other
// character looked up. Stops at a character that CP932 lacks or at bytes
// that are no UTF-8 character (NoForm), before one that the output has no
// room for (OutputFull), or at the start of one cut by the end of the
// bytes (CutCharacter: the bytes after its lead are continuation bytes, too
// few of them for the length its lead announces, as iconv counts it).
ConversionStep convertUtf8ToCp932(const char* bytes, size_t count, char* out, size_t room);

// CP932 to UTF-8, with the same ends; a lead byte last is a cut character.
ConversionStep convertCp932ToUtf8(const char* bytes, size_t count, char* out, size_t room);
