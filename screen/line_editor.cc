#include "screen/line_editor.h"

#include <cstring>

#include "console/key_codes.h"
#include "screen/shown_text.h"
#include "text/sjis.h"

namespace {

constexpr unsigned char FirstCharacter = 0x20;
constexpr unsigned char DeleteByte = 0x7F;
// The full-width space, a blank between words as much as an ASCII one.
constexpr unsigned char WideSpaceLead = 0x81;
constexpr unsigned char WideSpaceTrail = 0x40;

unsigned char byteAt(const LineEdit& edit, int16_t at) { return static_cast<unsigned char>(edit.text[at]); }

// Bytes of the character that starts at `at`.
int16_t characterLength(const LineEdit& edit, int16_t at) {
    return isLeadByte(byteAt(edit, at)) && at + 1 < edit.length ? 2 : 1;
}

int16_t nextStart(const LineEdit& edit, int16_t at) {
    return static_cast<int16_t>(at + characterLength(edit, at));
}

// The start of the character before `at` (0 at the start).
int16_t previousStart(const LineEdit& edit, int16_t at) {
    int16_t start = 0;
    for (int16_t i = 0; i < at; i = nextStart(edit, i)) start = i;
    return start;
}

bool blankAt(const LineEdit& edit, int16_t at) {
    unsigned char byte = byteAt(edit, at);
    if (byte == ' ' || byte == '\t') return true;
    return byte == WideSpaceLead && characterLength(edit, at) == 2 && byteAt(edit, at + 1) == WideSpaceTrail;
}

void removeBytes(LineEdit& edit, int16_t from, int16_t to) {
    if (to <= from) return;
    std::memmove(edit.text + from, edit.text + to, static_cast<size_t>(edit.length - to));
    edit.length = static_cast<int16_t>(edit.length - (to - from));
    edit.text[edit.length] = '\0';
    if (edit.cursor >= to) edit.cursor = static_cast<int16_t>(edit.cursor - (to - from));
    else if (edit.cursor > from) edit.cursor = from;
}

// Inserts a whole character at the cursor. False when it does not fit.
bool insertCharacter(LineEdit& edit, const char* bytes, int16_t count) {
    if (edit.length + count > edit.maxLength || edit.length + count >= EditorBufferSize) return false;
    std::memmove(edit.text + edit.cursor + count, edit.text + edit.cursor,
                 static_cast<size_t>(edit.length - edit.cursor));
    std::memcpy(edit.text + edit.cursor, bytes, static_cast<size_t>(count));
    edit.length = static_cast<int16_t>(edit.length + count);
    edit.cursor = static_cast<int16_t>(edit.cursor + count);
    edit.text[edit.length] = '\0';
    return true;
}

// Ctrl-W as readline's unix-word-rubout: the blanks before the cursor and
// the word before them.
void removeWordBefore(LineEdit& edit) {
    int16_t start = edit.cursor;
    while (start > 0 && blankAt(edit, previousStart(edit, start))) start = previousStart(edit, start);
    while (start > 0 && !blankAt(edit, previousStart(edit, start))) start = previousStart(edit, start);
    removeBytes(edit, start, edit.cursor);
}

// A typed byte: a character, or half of one.
LineKey typeByte(LineEdit& edit, unsigned char byte) {
    if (edit.pendingLead >= 0) {
        char pair[2] = {static_cast<char>(edit.pendingLead), static_cast<char>(byte)};
        edit.pendingLead = -1;
        if (isTrailByte(byte)) return insertCharacter(edit, pair, 2) ? LineKey::Edited : LineKey::Refused;
        // The lead byte had no trail byte: it is dropped, this byte counts.
    }
    if (isLeadByte(byte)) {
        if (edit.digitsOnly) return LineKey::Refused;
        edit.pendingLead = byte;
        return LineKey::Edited;
    }
    if (edit.digitsOnly && (byte < '0' || byte > '9')) return LineKey::Refused;
    char single = static_cast<char>(byte);
    return insertCharacter(edit, &single, 1) ? LineKey::Edited : LineKey::Refused;
}

}  // namespace

void startLineEdit(LineEdit& edit, const char* text, int16_t length, int16_t maxLength, bool digitsOnly) {
    if (length >= EditorBufferSize) length = EditorBufferSize - 1;
    std::memcpy(edit.text, text, static_cast<size_t>(length));
    edit.text[length] = '\0';
    edit.length = length;
    edit.cursor = length;
    edit.maxLength = maxLength;
    edit.digitsOnly = digitsOnly;
    edit.replaceOnType = digitsOnly;
    edit.pendingLead = -1;
}

LineKey takeLineKey(LineEdit& edit, int16_t key) {
    bool replacing = edit.replaceOnType;
    edit.replaceOnType = false;
    bool typed = key == KeyTab || (key >= FirstCharacter && key <= 0xFF && key != DeleteByte);
    if (typed) {
        // The number editor's first digit replaces the present value, as in a form.
        if (replacing && key >= '0' && key <= '9') removeBytes(edit, 0, edit.length);
        return typeByte(edit, static_cast<unsigned char>(key));
    }
    edit.pendingLead = -1;  // a lead byte that a key, not its trail, followed
    switch (key) {
        case KeyReturn: return LineKey::Commit;
        case KeyEscape: return LineKey::Cancel;
        case KeyLeft:
            edit.cursor = previousStart(edit, edit.cursor);
            break;
        case KeyRight:
            if (edit.cursor < edit.length) edit.cursor = nextStart(edit, edit.cursor);
            break;
        case KeyHome:
        case KeyControlA: edit.cursor = 0; break;
        case KeyEnd:
        case KeyControlE: edit.cursor = edit.length; break;
        case KeyBackspace:
            removeBytes(edit, previousStart(edit, edit.cursor), edit.cursor);
            break;
        case KeyDelete:
        case KeyControlD:
            if (edit.cursor < edit.length) removeBytes(edit, edit.cursor, nextStart(edit, edit.cursor));
            break;
        case KeyControlU: removeBytes(edit, 0, edit.cursor); break;
        case KeyControlK: removeBytes(edit, edit.cursor, edit.length); break;
        case KeyControlW: removeWordBefore(edit); break;
        default: break;  // Up, Down and the rest do nothing here
    }
    return LineKey::Edited;
}

size_t takeLinePaste(LineEdit& edit, const std::string& text) {
    edit.replaceOnType = false;
    edit.pendingLead = -1;
    size_t dropped = 0;
    bool taking = true;
    for (size_t at = 0; at < text.size();) {
        auto byte = static_cast<unsigned char>(text[at]);
        bool wide = isLeadByte(byte) && at + 1 < text.size() && isTrailByte(static_cast<unsigned char>(text[at + 1]));
        size_t count = wide ? 2 : 1;
        if (byte == '\r' || byte == '\n') {
            taking = false;  // a line end ends what is taken; it is no Return
        } else if ((byte < FirstCharacter && byte != '\t') || byte == DeleteByte || (isLeadByte(byte) && !wide)) {
            // Not a character: left out without a word.
        } else if (!taking) {
            dropped += count;
        } else {
            bool fits = !edit.digitsOnly || (byte >= '0' && byte <= '9');
            fits = fits && insertCharacter(edit, text.data() + at, static_cast<int16_t>(count));
            if (!fits) {
                taking = false;
                dropped += count;
            }
        }
        at += count;
    }
    return dropped;
}

LineWindow lineWindow(const LineEdit& edit, int16_t room, int16_t from) {
    LineWindow window;
    if (edit.length <= room) {
        window.to = edit.length;
        window.cursorColumn = edit.cursor;
        window.width = edit.length;
        return window;
    }
    // The window from `start`: whole characters while they fit, a column
    // kept for ">" when the end does not.
    auto windowFrom = [&](int16_t start) {
        LineWindow w;
        w.from = start;
        w.cutBefore = start > 0;
        int16_t available = static_cast<int16_t>(room - (w.cutBefore ? 1 : 0));
        w.cutAfter = edit.length - start > available;
        if (w.cutAfter) --available;
        int16_t to = start;
        while (to < edit.length && nextStart(edit, to) - start <= available) to = nextStart(edit, to);
        w.to = to;
        w.cursorColumn = static_cast<int16_t>((w.cutBefore ? 1 : 0) + edit.cursor - start);
        w.width = static_cast<int16_t>((w.cutBefore ? 1 : 0) + (to - start) + (w.cutAfter ? 1 : 0));
        return w;
    };
    // The cursor's character is shown whole (or the cursor stands after the end).
    auto holdsCursor = [&](const LineWindow& w) {
        return edit.cursor >= w.from && (edit.cursor < w.to || (edit.cursor == w.to && !w.cutAfter));
    };
    int16_t start = 0;
    for (int16_t i = 0; i < edit.length; i = nextStart(edit, i)) {
        if (i > from || i > edit.cursor) break;
        start = i;
    }
    while (!holdsCursor(windowFrom(start)) && start < edit.cursor) start = nextStart(edit, start);
    // Where the end is shown, the window takes in as much before it as fits.
    while (start > 0) {
        LineWindow wider = windowFrom(previousStart(edit, start));
        if (wider.cutAfter || !holdsCursor(wider)) break;
        start = wider.from;
    }
    return windowFrom(start);
}
