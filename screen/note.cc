#include "screen/note.h"

#include "console/console.h"
#include "screen/keys.h"
#include "screen/shown_text.h"

namespace {

constexpr int NoteColumns = ScreenColumns - NoteColumn;
constexpr size_t NoteBufferSize = 512;
// Off row 25 a note covers its row up to the last column but one, which it
// leaves alone as on row 25.
constexpr int CoveredColumns = ScreenColumns - 1;

int16_t rowWithoutRow25 = NoteRow - 1;

}  // namespace

bool notesAboveRow25() { return consoleDevice().shownRows() <= NoteRow; }

void showNote(const char* text) {
    char shown[NoteBufferSize];
    if (!notesAboveRow25()) {
        formatShownText(shown, sizeof shown, text, 0, NoteColumns);
        moveTo(NoteColumn, NoteRow);
        consolePrint("\x1b[31m%s\x1b[0m", shown);
        return;
    }
    // Over the whole row, so that nothing of what stood there mixes with
    // the note; then the cursor after the note, where a prompt's field goes.
    int width = formatShownText(shown, sizeof shown, text, 0, CoveredColumns - NoteColumn);
    int blanks = CoveredColumns - NoteColumn - width;
    moveTo(0, rowWithoutRow25);
    consolePrint("%*s\x1b[31m%s\x1b[0m%*s", NoteColumn, "", shown, blanks > 0 ? blanks : 0, "");
    moveTo(static_cast<int16_t>(NoteColumn + width), rowWithoutRow25);
}

int noteColumns() { return notesAboveRow25() ? CoveredColumns - NoteColumn : NoteColumns; }

void clearNote() {
    if (!notesAboveRow25()) {
        moveTo(0, NoteRow);
        consolePrint("\x1b[0J");
        return;
    }
    moveTo(0, rowWithoutRow25);
    consolePrint("%*s", CoveredColumns, "");
}

void placeNotesAt(int16_t row) { rowWithoutRow25 = row; }
