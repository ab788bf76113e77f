#include "screen/list_view.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "screen/key_line.h"
#include "screen/keys.h"
#include "screen/note.h"

const char* const UndefinedEntryMarker = "----<未定義>----";

namespace {

// Screen places, 0-based for moveTo.
constexpr int16_t TitleColumn = 4;
constexpr int16_t TitleRow = 2;
constexpr int16_t FirstPageRow = 4;
constexpr size_t PageBufferSize = FastWriteLimit;
constexpr size_t LineBufferSize = 256;

const char* entryText(const ListView& list, int16_t n) {
    const char* text = list.items[n];
    return text[0] == '\0' ? UndefinedEntryMarker : text;
}

// Formats the line of entry n into `buffer`; `ending` follows the text.
// The number of bytes formatted, cut to what the buffer holds.
size_t formatPageLine(const ListView& list, int16_t n, const char* ending, char* buffer, size_t size) {
    const char* format = n == list.cursor ? "%4d \x1b[42m%s\x1b[0m%s" : "%4d %s%s";
    int length = std::snprintf(buffer, size, format, n + 1, entryText(list, n), ending);
    if (length < 0) return 0;
    return static_cast<size_t>(length) < size ? static_cast<size_t>(length) : size - 1;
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
    setKeyHint(ListKeyHint);
    // The page fills every row a terminal of 24 rows has: a note goes over
    // its last line.
    placeNotesAt(FirstPageRow + PageLines - 1);
}

int16_t selectFromList(ListView& list) {
    for (;;) {
        int16_t key = readKey();
        if (key == KeyUp) {
            if (list.cursor != 0) --list.cursor;
        } else if (key == KeyDown) {
            if (list.cursor + 1 < list.count) ++list.cursor;
        } else if (key == KeyHome) {
            list.cursor = 0;
        } else if (key == KeyEnd) {
            list.cursor = static_cast<int16_t>(list.count - 1);
        } else if (key == KeyBackspace || key == KeyPageUp) {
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
