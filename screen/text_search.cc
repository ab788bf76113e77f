#include "screen/text_search.h"

#include <cstring>

#include "screen/field_editor.h"
#include "screen/keys.h"
#include "screen/note.h"
#include "text/sjis.h"

namespace {

constexpr const char* SearchPrompt = "検索:";
constexpr int16_t SearchPromptColumns = 5;
// The longest text looked through: a path field.
constexpr size_t LongestText = 256;

// `text` folded for the search: single-byte ASCII letters in upper case,
// double-byte characters as they are.
void foldCase(char* text, size_t length) {
    for (size_t at = 0; at < length; ++at) {
        unsigned char byte = static_cast<unsigned char>(text[at]);
        if (isLeadByte(byte)) {
            ++at;
        } else if (byte >= 'a' && byte <= 'z') {
            text[at] = static_cast<char>(byte - 'a' + 'A');
        }
    }
}

}  // namespace

SearchPattern searchPatternOf(const char* typed) {
    SearchPattern pattern{};
    size_t length = strnlen(typed, SearchWidth);
    std::memcpy(pattern.text, typed, length);
    pattern.length = length;
    foldCase(pattern.text, length);
    return pattern;
}

bool textHolds(const char* text, size_t length, const SearchPattern& pattern) {
    if (pattern.length == 0 || pattern.length > length) return false;
    char folded[LongestText];
    if (length > sizeof folded) length = sizeof folded;
    std::memcpy(folded, text, length);
    foldCase(folded, length);
    for (size_t at = 0; at + pattern.length <= length;) {
        if (std::memcmp(folded + at, pattern.text, pattern.length) == 0) return true;
        at += isLeadByte(static_cast<unsigned char>(folded[at])) ? 2 : 1;
    }
    return false;
}

bool askSearchText(char* typed) {
    showNote(SearchPrompt);
    drawFieldFrame(SearchWidth);
    bool committed = false;
    editFieldText(typed, SearchWidth + 1, SearchWidth,
                  static_cast<int16_t>(ScreenColumns - NoteColumn - SearchPromptColumns - 1), &committed);
    return committed;
}
