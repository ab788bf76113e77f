// How the screens put texts on their rows: the one display path.
//
// A text from the configuration is read no further than its field, never
// ends in half a double-byte character and has its control bytes shown, not
// obeyed; nothing in a field reaches the console as a sequence. Every text,
// the program's own too, is cut to the columns left on its row, so that it
// never runs onto the next one. A field's bytes are never changed here.
#pragma once

#include <cstddef>

// Stands in the last column of a text cut short: more follows.
constexpr char CutMark = '>';

// The length of the text of a field of `size` bytes: up to its NUL, at most
// `size` bytes, less a lead byte at the end whose trail byte is missing.
size_t boundedLength(const char* field, size_t size);

// Whether `byte` may follow a lead byte as its trail byte.
bool isTrailByte(unsigned char byte);

// The byte that shows a single byte of a field text: a blank for Tab, "?"
// for any other control byte (below 0x20, and 0x7F), else the byte itself.
char shownByte(unsigned char byte);

// Copies exactly `length` bytes of a field text into `out` as they are
// shown, one byte for one byte: control bytes as shownByte gives them, and a
// lead byte that is not followed by a trail byte as "?".
void copyShownBytes(char* out, const char* bytes, size_t length);

// Formats `text` for a row into `out` (always terminated, `outSize` > 0).
// `fieldSize` 0 takes a text of the program, whose attribute sequences are
// kept as they are; any other size takes a configuration field of that many
// bytes, bounded and shown as copyShownBytes shows it. The characters take at
// most `columns` columns: a longer text is cut after the last whole
// character that leaves a column for CutMark, which follows it (sequences of
// the cut part are still written, so attributes end as the text ends them).
// Returns the columns the shown text takes.
int formatShownText(char* out, size_t outSize, const char* text, size_t fieldSize, int columns);
