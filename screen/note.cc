#include "screen/note.h"

#include "console/console.h"
#include "screen/keys.h"

namespace {

// 0-based for moveTo: row 25, column 5.
constexpr int16_t NoteColumn = 4;
constexpr int16_t NoteRow = 24;

}  // namespace

void showNote(const char* text) {
    moveTo(NoteColumn, NoteRow);
    consolePrint("\x1b[31m%s\x1b[0m", text);
}
