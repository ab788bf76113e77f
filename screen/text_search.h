// Finding a text as the lists' "/" does: single-byte ASCII letters in
// either case, double-byte characters as they are, and a match that never
// begins on the second byte of a character.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes the search text takes.
constexpr int16_t SearchWidth = 38;

// A text to look for, folded once.
struct SearchPattern {
    char text[SearchWidth + 1];
    size_t length;  // 0: nothing to look for
};

SearchPattern searchPatternOf(const char* typed);

// Whether the first `length` bytes of `text` hold `pattern`.
bool textHolds(const char* text, size_t length, const SearchPattern& pattern);

// Asks for a text on the note row: "検索:" and a field of SearchWidth bytes
// behind it. Whether Return ended it; `typed` (SearchWidth + 1 bytes) then
// holds the text. The note row is left to the caller to clear.
bool askSearchText(char* typed);
