// Which encoding a text source is in. A source that begins with the UTF-8
// byte order mark, or that is valid UTF-8 up to its end and holds at least
// one sequence of three or four bytes (every Japanese character in UTF-8 is
// one), is UTF-8; every other source is Shift-JIS. A Shift-JIS text with
// kana or kanji is almost never valid UTF-8.
#pragma once

#include "text/utf8.h"

constexpr unsigned char Utf8Mark[3] = {0xEF, 0xBB, 0xBF};

// Whether a text checked whole by `scan` (scanUtf8) is to be read as UTF-8.
bool isUtf8Text(const Utf8Scan& scan);
