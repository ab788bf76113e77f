// Message lines of the programs (convert's output, usage texts, refusals)
// in the user's encoding.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

// Writes one line of CP932 text and a newline to `stream`, then flushes it
// unless `flush` is false (a report of many lines: standardOutputWritten
// flushes what is left at the end of the run).
// Into a terminal the text is shown in the terminal's encoding (UTF-8 unless
// the locale names Shift-JIS). Into a pipe or a file it is converted to the
// locale's codeset when that is UTF-8 or another codeset iconv knows; in the
// C or POSIX locale, a locale that is not installed, or a Shift-JIS one, the
// CP932 bytes go out unchanged. A character the target lacks becomes "?".
void writeMessageLine(FILE* stream, const char* cp932Text, bool flush = true);

// printf-style formatting into a string as long as the text: nothing is
// cut, so no name and no double-byte character in it is split.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatTextList(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

// The iconv name of the encoding that message lines take on `stream`, or
// null when the CP932 bytes pass unchanged.
const char* messageEncoding(FILE* stream);
