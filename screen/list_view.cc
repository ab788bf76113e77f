#include "screen/list_view.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "screen/field_editor.h"
#include "screen/key_line.h"
#include "screen/keys.h"
#include "screen/note.h"
#include "screen/shown_text.h"
#include "text/sjis.h"

const char* const UndefinedEntryMarker = "----<未定義>----";

namespace {

// Screen places, 0-based for moveTo.
constexpr int16_t TitleColumn = 4;
constexpr int16_t TitleRow = 2;
constexpr int16_t FirstPageRow = 4;
// The page as the PC-98 writes it fits one fast write; the marks of a
// terminal's screen may take it beyond, and it then goes in two.
constexpr size_t PageBufferSize = 2 * FastWriteLimit;
constexpr size_t LineBufferSize = 256;
// Columns of an entry text: the row less the number and its blank, and less
// the last column, so that the line break after it never follows a wrap.
constexpr int EntryTextColumns = ScreenColumns - 5 - 1;

constexpr const char* SearchPrompt = "検索:";
constexpr int16_t SearchPromptColumns = 5;
constexpr const char* NotFoundNote = "見つかりません.";

// The text of the last search, for "/" and Return at once.
char LastSearch[SearchWidth + 1];

// The entry's text as shown: the marker for an empty one, else the text
// bounded and cut to the row.
void formatEntryText(const ListView& list, int16_t n, char* out, size_t size) {
    const char* text = list.items[n];
    if (text[0] == '\0') {
        formatShownText(out, size, UndefinedEntryMarker, 0, EntryTextColumns);
    } else {
        formatShownText(out, size, text, list.itemSize, EntryTextColumns);
    }
}

// Whether entry n's record differs from what was loaded, where the screen
// can show it.
bool entryMarked(const ListView& list, int16_t n) {
    if (list.records == nullptr || !screenOnTerminal()) return false;
    size_t at = static_cast<size_t>(n) * list.recordSize;
    return std::memcmp(static_cast<const char*>(list.records) + at,
                       static_cast<const char*>(list.loadedRecords) + at, list.recordSize) != 0;
}

// Formats the line of entry n into `buffer`; `ending` follows the text.
// The number of bytes formatted, cut to what the buffer holds.
size_t formatPageLine(const ListView& list, int16_t n, const char* ending, char* buffer, size_t size) {
    char text[LineBufferSize];
    formatEntryText(list, n, text, sizeof text);
    // The formats stand in the call, where the compiler checks them.
    bool marked = entryMarked(list, n);
    int length = n == list.cursor
                     ? std::snprintf(buffer, size, marked ? "%4d \x1b[42m\x1b[4m%s\x1b[0m%s" : "%4d \x1b[42m%s\x1b[0m%s",
                                     n + 1, text, ending)
                     : std::snprintf(buffer, size, marked ? "%4d \x1b[4m%s\x1b[0m%s" : "%4d %s%s", n + 1, text, ending);
    if (length < 0) return 0;
    return static_cast<size_t>(length) < size ? static_cast<size_t>(length) : size - 1;
}

// Moves the cursor to entry `target`; when it lies on another page, that
// page is shown from it, as a page turn shows one.
void moveCursorTo(ListView& list, int16_t target) {
    if (target < list.top || target >= list.top + PageLines) {
        list.top = target + PageLines > list.count ? static_cast<int16_t>(list.count - PageLines) : target;
    }
    list.cursor = target;
}

// The number typed so far in a list: digits that follow each other within
// the pause, as long as the number stays within the list.
struct TypedNumber {
    int value = 0;
    int64_t lastDigitAt = 0;
};

void takeDigit(ListView& list, TypedNumber& typed, int16_t key) {
    int64_t now = consoleMilliseconds();
    if (typed.value != 0 && now - typed.lastDigitAt > NumberPauseMilliseconds) typed.value = 0;
    typed.lastDigitAt = now;
    int digit = key - '0';
    int value = typed.value * 10 + digit;
    if (value > list.count) value = digit;  // starts a new number
    typed.value = value;
    if (value == 0) return;                 // a leading 0 counts for nothing
    moveCursorTo(list, static_cast<int16_t>(value - 1));
}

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

// Whether the name of entry n holds `pattern` (already folded), starting
// on a character of its own, never on a trail byte.
bool entryHolds(const ListView& list, int16_t n, const char* pattern, size_t patternLength) {
    const char* text = list.items[n];
    size_t length = list.itemSize == 0 ? std::strlen(text) : boundedLength(text, list.itemSize);
    if (patternLength == 0 || patternLength > length) return false;
    char name[LineBufferSize];
    if (length > sizeof name) length = sizeof name;
    std::memcpy(name, text, length);
    foldCase(name, length);
    for (size_t at = 0; at + patternLength <= length;) {
        if (std::memcmp(name + at, pattern, patternLength) == 0) return true;
        at += isLeadByte(static_cast<unsigned char>(name[at])) ? 2 : 1;
    }
    return false;
}

// Erases the note. On a terminal of 24 rows the note stood over the page's
// last line, which is written again.
void takeNoteAway(const ListView& list) {
    clearNote();
    if (!notesAboveRow25()) return;
    char line[LineBufferSize];
    int16_t last = static_cast<int16_t>(list.shownTop + PageLines - 1);
    moveTo(0, static_cast<int16_t>(FirstPageRow + PageLines - 1));
    formatPageLine(list, last, "", line, sizeof line);
    writeConsoleFast(line);
}

// Asks for a text on the note row and moves the cursor to the next entry
// after it, around the end, whose name holds it. Escape leaves the cursor.
// Whether a note stays on the row.
bool searchList(ListView& list) {
    char typed[SearchWidth + 1] = {};
    showNote(SearchPrompt);
    drawFieldFrame(SearchWidth);
    bool committed = false;
    editFieldText(typed, sizeof typed, SearchWidth,
                  static_cast<int16_t>(ScreenColumns - NoteColumn - SearchPromptColumns - 1), &committed);
    takeNoteAway(list);
    setKeyHint(list.undoKey ? ListUndoKeyHint : ListKeyHint);
    if (!committed) return false;
    if (typed[0] != '\0') std::memcpy(LastSearch, typed, sizeof LastSearch);
    size_t length = std::strlen(LastSearch);
    if (length == 0) return false;
    char pattern[SearchWidth + 1];
    std::memcpy(pattern, LastSearch, sizeof pattern);
    foldCase(pattern, length);
    for (int16_t step = 1; step <= list.count; ++step) {
        int16_t n = static_cast<int16_t>((list.cursor + step) % list.count);
        if (entryHolds(list, n, pattern, length)) {
            moveCursorTo(list, n);
            return false;
        }
    }
    showNote(NotFoundNote);
    return true;
}

}  // namespace

void initListView(ListView& list, const char* title, const char* header, const char* const* items,
                  int16_t count) {
    list.title = title;
    list.header = header;
    list.items = items;
    list.count = count;
    list.top = 0;
    list.shownTop = 0;
    list.cursor = 0;
    list.shownCursor = 0;
    list.itemSize = 0;
    list.records = nullptr;
    list.loadedRecords = nullptr;
    list.recordSize = 0;
    list.noteShown = false;
    list.undoKey = false;
}

void showListNote(ListView& list, const char* text) {
    showNote(text);
    list.noteShown = true;
}

void drawListView(ListView& list) {
    char line[LineBufferSize];
    std::snprintf(line, sizeof line, "\x1b[>5h\x1b[%d;%dH\x1b[0J", TitleRow + 1, 1);
    writeConsoleFast(line);
    moveTo(TitleColumn, TitleRow);
    writeConsoleFast(list.title);
    writeConsoleFast("\r\n");
    writeConsoleFast(list.header);
    writeConsoleFast("\r\n");
    for (int16_t k = 0; k < PageLines; ++k) {
        formatPageLine(list, static_cast<int16_t>(list.top + k), "\r\n", line, sizeof line);
        writeConsoleFast(line);
    }
    setKeyHint(list.undoKey ? ListUndoKeyHint : ListKeyHint);
    // The page fills every row a terminal of 24 rows has: a note goes over
    // its last line.
    placeNotesAt(FirstPageRow + PageLines - 1);
}

int16_t selectFromList(ListView& list) {
    TypedNumber typed;
    for (;;) {
        int16_t key = readKey();
        if (key == 0) continue;
        if (list.noteShown) {
            takeNoteAway(list);
            list.noteShown = false;
        }
        if (key >= '0' && key <= '9') {
            takeDigit(list, typed, key);
        } else {
            typed.value = 0;
        }
        if (key == '/') {
            list.noteShown = searchList(list);
        } else if (key == KeyUp) {
            if (list.cursor != 0) --list.cursor;
        } else if (key == KeyDown) {
            if (list.cursor + 1 < list.count) ++list.cursor;
        } else if (key == KeyHome) {
            list.cursor = 0;
        } else if (key == KeyEnd) {
            list.cursor = static_cast<int16_t>(list.count - 1);
        } else if (key == KeyBackspace || key == KeyLeft || key == KeyPageUp) {
            list.cursor = list.cursor - PageLines > 0 ? static_cast<int16_t>(list.cursor - PageLines) : 0;
            list.top = list.cursor;
        } else if (key == KeyRight || key == KeyPageDown) {
            list.cursor = list.cursor + PageLines + 1 < list.count ? static_cast<int16_t>(list.cursor + PageLines)
                                                                   : static_cast<int16_t>(list.count - 1);
            list.top = list.cursor + PageLines > list.count ? static_cast<int16_t>(list.count - PageLines)
                                                             : list.cursor;
        } else if (key == KeyReturn) {
            return list.cursor;
        } else if (key == KeyEscape) {
            return -1;
        } else if (key == UndoKey && list.undoKey) {
            return UndoChosen;
        }
        if (list.cursor == list.shownCursor) continue;
        if (list.top > list.cursor) list.top = list.cursor;
        if (list.top + PageLines <= list.cursor) list.top = static_cast<int16_t>(list.cursor - (PageLines - 1));
        updateListView(list);
        list.shownCursor = list.cursor;
    }
}

void updateListView(ListView& list) {
    if (list.top != list.shownTop) {
        list.shownTop = list.top;
        // The whole page goes out in one fast write.
        char page[PageBufferSize];
        size_t used = static_cast<size_t>(
            std::snprintf(page, sizeof page, "\x1b[>5h\x1b[%d;%dH\x1b[0J", FirstPageRow + 1, 1));
        for (int16_t k = 0; k < PageLines && used < sizeof page - 1; ++k)
            used += formatPageLine(list, static_cast<int16_t>(list.top + k), "\r\n", page + used,
                                   sizeof page - used);
        if (used >= 2 && std::strcmp(page + used - 2, "\r\n") == 0) page[used - 2] = '\0';
        used = std::strlen(page);
        if (used >= FastWriteLimit) {
            // Marked lines on a terminal: the first half of the page, then the rest.
            size_t half = used / 2;
            while (half < used && page[half] != '\n') ++half;
            char rest[PageBufferSize];
            std::memcpy(rest, page + half + 1, used - half);
            page[half + 1] = '\0';
            writeConsoleFast(page);
            writeConsoleFast(rest);
            return;
        }
        writeConsoleFast(page);
        return;
    }
    char line[LineBufferSize];
    moveTo(0, static_cast<int16_t>(list.cursor - list.top + FirstPageRow));
    formatPageLine(list, list.cursor, "", line, sizeof line);
    writeConsoleFast(line);
    moveTo(0, static_cast<int16_t>(list.shownCursor - list.top + FirstPageRow));
    formatPageLine(list, list.shownCursor, "", line, sizeof line);
    writeConsoleFast(line);
}
