#include "setup/undo.h"

#include <string>

#include "screen/key_line.h"
#include "screen/note.h"
#include "screen/shown_text.h"
#include "setup/loaded_state.h"

SelectionMenu UndoMenu;

namespace {

constexpr int16_t UndoYes = 1;
constexpr size_t TextSize = 512;
// The question and the note stand on their rows whole.
constexpr int QuestionColumns = 74;

const char* const UndoItems[] = {"いいえ", "はい", nullptr};
const char* const UndoKeyHint = "1 はい: 読み込んだ時に戻す  0 いいえ  Esc いいえ";

char Question[TextSize];
char Note[TextSize];

bool anyChanged(const UndoSpan* spans, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const UndoSpan& span = spans[i];
        if (span.mask != 0 ? bitsChangedSinceLoad(span.field, span.mask) : changedSinceLoad(span.field, span.size))
            return true;
    }
    return false;
}

void restoreAll(const UndoSpan* spans, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const UndoSpan& span = spans[i];
        if (span.mask != 0) restoreLoadedBits(span.field, span.mask);
        else restoreLoaded(span.field, span.size);
    }
}

void formatNote(const std::string& what) {
    formatShownText(Note, sizeof Note, (what + "は読み込んだ時のままです.").c_str(), 0, QuestionColumns);
}

// Asks whether `what` goes back to what was loaded.
bool confirm(const std::string& what) {
    formatShownText(Question, sizeof Question, (what + "を読み込んだ時に戻しますか？").c_str(), 0, QuestionColumns);
    UndoMenu.cursor = UndoMenu.shownCursor = 0;
    drawSelectionMenu(UndoMenu);
    setKeyHint(UndoKeyHint);
    return selectFromMenu(UndoMenu) == UndoYes;
}

}  // namespace

void prepareUndoMenu() { initSelectionMenu(UndoMenu, Question, UndoItems); }

bool undoValue(const char* what, const UndoSpan* spans, size_t count) {
    std::string named = std::string("「") + what + "」";
    if (!anyChanged(spans, count)) {
        formatNote(named);
        showNote(Note);
        return false;
    }
    if (confirm(named)) restoreAll(spans, count);
    return true;
}

bool undoEntry(ListView& list, const char* what, const char* name, size_t nameSize, void* record, size_t size) {
    char shownName[TextSize];
    formatShownText(shownName, sizeof shownName, name, nameSize, QuestionColumns);
    std::string named = std::string(what) + "「" + shownName + "」";
    if (!changedSinceLoad(record, size)) {
        formatNote(named);
        showListNote(list, Note);
        return false;
    }
    if (confirm(named)) restoreLoaded(record, size);
    return true;
}
