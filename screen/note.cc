#include "screen/note.h"

#include "console/console.h"
#include "screen/keys.h"
#include "screen/shown_text.h"

namespace {

constexpr int NoteColumns = ScreenColumns - NoteColumn;
constexpr size_t NoteBufferSize = 512;

}  // namespace

void showNote(const char* text) {
    char shown[NoteBufferSize];
    formatShownText(shown, sizeof shown, text, 0, NoteColumns);
    moveTo(NoteColumn, NoteRow);
    consolePrint("\x1b[31m%s\x1b[0m", shown);
}

void clearNote() {
    moveTo(0, NoteRow);
    consolePrint("\x1b[0J");
}
