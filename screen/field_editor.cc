#include "screen/field_editor.h"

#include <cstring>

#include <cstdio>
#include <string>

#include "console/console.h"
#include "screen/key_line.h"
#include "screen/keys.h"
#include "screen/line_editor.h"
#include "screen/note.h"
#include "screen/shown_text.h"
#include "text/sjis.h"

namespace {

constexpr unsigned char FirstCharacter = 0x20;
// Stands in the first column when the text's start is scrolled off.
constexpr char ScrolledMark = '<';
// Echoes and redraws of one key, backspaces and window included.
constexpr size_t EchoBufferSize = 3 * EditorBufferSize + 8;

// Puts "\x08_\x08": the last column shown goes back to an underscore.
void eraseLastColumn() { putString("\x08_\x08"); }

// What the frame shows at `offset` columns from its first underscore: an
// underscore, its "]", and blanks after it (a text longer than the frame).
char frameAt(int16_t offset, int16_t width) { return offset < width ? '_' : offset == width ? ']' : ' '; }

// Waits for one key code and reads it; a two-code key is not joined.
uint8_t waitForCode() {
    while (!keyWaiting()) {
    }
    return readKeyCode();
}

// The work copy and what of it the console shows.
struct TextEdit {
    char work[EditorBufferSize];
    int16_t length = 0;
    int16_t maxLength = 0;
    int16_t columns = 0;   // from the editor's first column to the row's end
    int16_t shownFrom = 0;  // first byte shown; 0 when the whole text is
    int16_t shownWidth = 0;  // columns shown, where the console cursor stands
};

// A lead byte typed last waits for its trail byte before it is echoed.
int16_t visibleLength(const TextEdit& edit) {
    return static_cast<int16_t>(edit.length - leadBytePending(edit.work, edit.length));
}

// The first byte shown: 0 when the text fits before the last column (the
// cursor stands after it), else the first character boundary from which
// the mark and the rest fit.
int16_t windowStart(const TextEdit& edit) {
    int16_t visible = visibleLength(edit);
    int16_t room = static_cast<int16_t>(edit.columns - 1);
    if (visible <= room) return 0;
    int16_t at = 0;
    while (at < visible && 1 + visible - at > room)
        at = static_cast<int16_t>(at + (isLeadByte(static_cast<unsigned char>(edit.work[at])) ? 2 : 1));
    return at;
}

// Writes the window anew over what is shown and puts the frame back where
// the shown text got shorter.
void redraw(TextEdit& edit) {
    char out[EchoBufferSize];
    size_t used = 0;
    for (int16_t i = 0; i < edit.shownWidth; ++i) out[used++] = '\x08';
    int16_t from = windowStart(edit);
    int16_t visible = visibleLength(edit);
    int16_t width = 0;
    if (from > 0) {
        out[used++] = ScrolledMark;
        ++width;
    }
    copyShownBytes(out + used, edit.work + from, static_cast<size_t>(visible - from));
    used += static_cast<size_t>(visible - from);
    width = static_cast<int16_t>(width + visible - from);
    for (int16_t c = width; c < edit.shownWidth; ++c) out[used++] = frameAt(c, edit.maxLength);
    for (int16_t c = width; c < edit.shownWidth; ++c) out[used++] = '\x08';
    out[used] = '\0';
    putString(out);
    edit.shownFrom = from;
    edit.shownWidth = width;
}

// Shows the text after a change: as the plain editor echoes while the
// whole text fits, else the window anew.
void showTyped(TextEdit& edit, int16_t added) {
    if (edit.shownFrom != 0 || windowStart(edit) != 0) {
        redraw(edit);
        return;
    }
    char out[3] = {};
    const char* bytes = edit.work + visibleLength(edit) - added;
    copyShownBytes(out, bytes, static_cast<size_t>(added));
    putString(out);
    edit.shownWidth = static_cast<int16_t>(edit.shownWidth + added);
}

void showErased(TextEdit& edit, int16_t removed) {
    if (edit.shownFrom != 0 || windowStart(edit) != 0) {
        redraw(edit);
        return;
    }
    for (int16_t i = 0; i < removed; ++i) {
        --edit.shownWidth;
        char erase[] = {'\x08', frameAt(edit.shownWidth, edit.maxLength), '\x08', '\0'};
        putString(erase);
    }
}

void takeBackspace(TextEdit& edit) {
    if (edit.length == 0) return;
    if (leadBytePending(edit.work, edit.length) == 1) {
        --edit.length;  // a lead byte not yet shown
        return;
    }
    --edit.length;
    int16_t removed = 1;
    // The byte just removed was the trail byte of a double-byte character:
    // the character goes whole.
    if (edit.length > 0 && leadBytePending(edit.work, edit.length) == 1) {
        --edit.length;
        ++removed;
    }
    showErased(edit, removed);
}

// Takes the edited copy into the field on Return when it was changed, hides
// the cursor again.
int16_t finishEdit(char* field, TextEdit& edit, int16_t startLength, bool commit, bool* committed) {
    // A lead byte whose trail never came is not kept.
    edit.length = visibleLength(edit);
    edit.work[edit.length] = '\0';
    bool changed = edit.length != startLength || std::memcmp(field, edit.work, static_cast<size_t>(startLength)) != 0;
    if (commit && changed) std::memcpy(field, edit.work, static_cast<size_t>(edit.length) + 1);
    if (committed != nullptr) *committed = commit;
    putString("\x1b[>5h");
    return edit.length;
}

// The line editor of the terminal face over the field frame: what the
// console shows of it, in columns from the editor's first column.
struct LineView {
    int16_t room = 0;        // columns for the text: to the row's end, less its last column
    int16_t frameWidth = 0;  // the frame's underscores
    int16_t from = 0;        // first byte shown
    int16_t shownWidth = 0;  // columns the text covers on screen
    int16_t atColumn = 0;    // where the console cursor stands
};

// Writes the text's window anew, puts the frame back where the text got
// shorter and the console cursor on the editor's cursor.
void drawLine(const LineEdit& edit, LineView& view) {
    LineWindow window = lineWindow(edit, view.room, view.from);
    std::string out(static_cast<size_t>(view.atColumn), '\x08');
    if (window.cutBefore) out += ScrolledMark;
    char shown[EditorBufferSize];
    size_t count = static_cast<size_t>(window.to - window.from);
    copyShownBytes(shown, edit.text + window.from, count);
    out.append(shown, count);
    if (window.cutAfter) out += CutMark;
    int16_t end = window.width > view.shownWidth ? window.width : view.shownWidth;
    for (int16_t c = window.width; c < view.shownWidth; ++c) out += frameAt(c, view.frameWidth);
    out.append(static_cast<size_t>(end - window.cursorColumn), '\x08');
    putString(out.c_str());
    view.from = window.from;
    view.shownWidth = window.width;
    view.atColumn = window.cursorColumn;
}

// Says how many bytes of a paste were left out, on the note row, and puts
// the console cursor back into the field.
void notePasteLeftOut(size_t dropped) {
    char note[96];
    std::snprintf(note, sizeof note, "貼り付けた文字のうち%zuバイトは入りませんでした.", dropped);
    putString("\x1b[s");
    showNote(note);
    putString("\x1b[u");
}

// The next key, as the terminal face gives it.
int16_t waitForTerminalKey() {
    for (;;) {
        int16_t key = readKey();
        if (key != 0) return key;
    }
}

// Runs the line editor on the `length` bytes of `field` that it starts
// from, shown in `columns` columns; on Return `commit` takes the text.
// The edited length.
template <typename Commit>
int16_t editLine(const char* field, int16_t length, int16_t maxLength, int16_t columns, bool digits,
                 bool* committed, Commit commit) {
    LineEdit edit;
    startLineEdit(edit, field, length, maxLength, digits);
    LineView view;
    view.room = static_cast<int16_t>((columns < 3 ? 3 : columns) - 1);
    view.frameWidth = maxLength;
    drawLine(edit, view);
    putString("\x1b[>5l");
    setKeyHint(digits ? NumberLineKeyHint : TextLineKeyHint);
    for (;;) {
        int16_t key = waitForTerminalKey();
        if (key == KeyPaste) {
            size_t dropped = takeLinePaste(edit, takePastedText());
            drawLine(edit, view);
            if (dropped > 0) notePasteLeftOut(dropped);
            continue;
        }
        LineKey result = takeLineKey(edit, key);
        if (result == LineKey::Commit || result == LineKey::Cancel) {
            if (result == LineKey::Commit) commit(edit.text, edit.length);
            if (committed != nullptr) *committed = result == LineKey::Commit;
            putString("\x1b[>5h");
            return edit.length;
        }
        if (result == LineKey::Refused) putChar('\a');
        drawLine(edit, view);
    }
}

}  // namespace

void drawFieldFrame(int16_t width) {
    putChar('[');
    for (int16_t i = 0; i < width; ++i) putChar('_');
    putChar(']');
    for (int16_t i = 0; i <= width; ++i) putChar('\x08');
}

int16_t editFieldText(char* field, size_t fieldSize, int16_t maxLength, int16_t columns, bool* committed) {
    TextEdit edit;
    size_t bound = fieldSize < EditorBufferSize - 1 ? fieldSize : EditorBufferSize - 1;
    // The field must keep its terminator whatever is typed.
    if (fieldSize > 0 && static_cast<size_t>(maxLength) >= fieldSize) maxLength = static_cast<int16_t>(fieldSize - 1);
    if (keysFromTerminal()) {
        auto length = static_cast<int16_t>(boundedLength(field, bound));
        return editLine(field, length, maxLength, columns, false, committed, [&](const char* text, int16_t edited) {
            // Unchanged, the field keeps its bytes (also those after its NUL).
            if (edited != length || std::memcmp(field, text, static_cast<size_t>(length)) != 0)
                std::memcpy(field, text, static_cast<size_t>(edited) + 1);
        });
    }
    edit.maxLength = maxLength;
    edit.columns = columns < 3 ? 3 : columns;
    edit.length = static_cast<int16_t>(boundedLength(field, bound));
    int16_t startLength = edit.length;
    std::memcpy(edit.work, field, static_cast<size_t>(edit.length));
    edit.work[edit.length] = '\0';
    redraw(edit);
    putString("\x1b[>5l");
    setKeyHint(TextFieldKeyHint);

    // A double-byte character that does not fit whole is refused whole: its
    // lead byte here, its trail byte when it comes next.
    bool refusingTrail = false;
    for (;;) {
        uint8_t code = waitForCode();
        bool refuseThis = refusingTrail && isTrailByte(code);
        refusingTrail = false;
        if (refuseThis) continue;
        if (code == KeyReturn || code == KeyEscape)
            return finishEdit(field, edit, startLength, code == KeyReturn, committed);
        if (code == KeyBackspace) {
            takeBackspace(edit);
        } else if (code == KeyTab || code >= FirstCharacter) {
            bool completes = leadBytePending(edit.work, edit.length) == 1;
            bool startsDouble = isLeadByte(code) && !completes;
            int16_t needed = startsDouble ? 2 : 1;
            if (edit.length + needed > edit.maxLength || edit.length + needed >= EditorBufferSize) {
                refusingTrail = startsDouble;
                continue;
            }
            edit.work[edit.length++] = static_cast<char>(code);
            if (startsDouble) continue;  // shown with its trail byte
            showTyped(edit, completes ? 2 : 1);
        }
    }
}

int16_t editText(char* field, int16_t maxLength) {
    return editFieldText(field, EditorBufferSize - 1, maxLength, ValueEditColumns);
}

int16_t editNumber(char* field, int16_t maxLength) {
    // On a terminal it starts from the present value, which a digit typed
    // first replaces.
    if (keysFromTerminal()) {
        auto length = static_cast<int16_t>(strnlen(field, EditorBufferSize - 1));
        return editLine(field, length, maxLength, ValueEditColumns, true, nullptr,
                        [&](const char* text, int16_t edited) {
                            std::memcpy(field, text, static_cast<size_t>(edited) + 1);
                        });
    }
    char work[EditorBufferSize];
    int16_t length = 0;
    putString("\x1b[>5l");
    setKeyHint(NumberFieldKeyHint);
    for (;;) {
        uint8_t code = waitForCode();
        if (code == KeyReturn || code == KeyEscape) {
            work[length] = '\0';
            if (code == KeyReturn) std::memcpy(field, work, static_cast<size_t>(length) + 1);
            putString("\x1b[>5h");
            return length;
        }
        if (code == KeyBackspace) {
            if (length == 0) continue;
            --length;
            eraseLastColumn();
        } else if (code >= '0' && code <= '9' && length < maxLength && length + 1 < EditorBufferSize) {
            work[length++] = static_cast<char>(code);
            putChar(static_cast<char>(code));
        }
    }
}
