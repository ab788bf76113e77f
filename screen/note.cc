#include "screen/note.h"

#include <cstring>

#include "console/console.h"
#include "screen/keys.h"

namespace {

// Row 25, column 5, 0-based for moveTo.
constexpr int16_t NoteColumn = 4;
constexpr int16_t NoteRow = ScreenRows - 1;

int16_t rowWithoutRow25 = NoteRow - 1;

}  // namespace

void showNote(const char* text) {
    if (consoleDevice().shownRows() > NoteRow) {
        moveTo(NoteColumn, NoteRow);
        consolePrint("\x1b[31m%s\x1b[0m", text);
        return;
    }
    // Over the whole row, so that nothing of what stood there mixes with
    // the note; the last column stays untouched, as on row 25.
    int width = static_cast<int>(std::strlen(text));
    int blanks = ScreenColumns - 1 - NoteColumn - width;
    moveTo(0, rowWithoutRow25);
    consolePrint("%*s\x1b[31m%s\x1b[0m%*s", NoteColumn, "", text, blanks > 0 ? blanks : 0, "");
}

void placeNotesAt(int16_t row) { rowWithoutRow25 = row; }
