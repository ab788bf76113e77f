// Token operations on a line in the line buffer. Each takes the cursor by
// reference, moves it past what it consumed, and cuts tokens out in place
// by writing NULs into the line.
#pragma once

#include <cstdint>

// Steps over blanks, tabs and full-width spaces. The byte at the new cursor,
// or 0 when the line ends there (an LF, the NUL, or a full-width symbol
// other than the space, which makes the rest of the line count as empty).
unsigned char skipBlanks(char*& cursor);

// Takes the decimal digit run at the cursor and its one terminating
// character (both bytes of a double-byte one); stays on a NUL. The run's
// value, or 32767 when it is larger (never wrapped: a number too large
// stays out of every range); 0 for an empty run.
int16_t takeNumber(char*& cursor);

// takeNumber with a 32-bit result, held at 2147483647.
int32_t takeLongNumber(char*& cursor);

// Cuts the text at the first single-byte `delimiter` (double-byte characters
// are stepped over whole) and leaves the cursor behind it. The start of the
// text. The caller has made sure such a delimiter is on the line.
char* cutAtDelimiter(char*& cursor, char delimiter);

// Copies the text up to the next `delimiter` on the line into `field` and
// steps behind the delimiter. -1, with field and cursor unchanged, when the
// text is empty, longer than `longest` bytes, or no delimiter follows.
int16_t takeDelimited(char* field, char*& cursor, char delimiter, int longest);

// Takes optional blanks, then a text between double quotes into `field`
// (at most `longest` bytes); an empty pair leaves `field` unchanged. 0, or -1.
int16_t takeQuoted(char* field, char*& cursor, int longest);

// Takes a speed in bits per second and gives its baudIndex (1-based in
// BaudTable), or 0 when it is not one; line 1 (index 0) only up to 19200.
int16_t takeBaudRate(char*& cursor, int lineIndex);

// Whether the text at the cursor begins with `keyword` (case-sensitive);
// if so, steps over it.
bool takeKeyword(char*& cursor, const char* keyword);
