#include "screen/field_editor.h"

#include <cstring>

#include "console/console.h"
#include "screen/key_line.h"
#include "screen/keys.h"
#include "store/sjis.h"

namespace {

constexpr unsigned char FirstCharacter = 0x20;
// Bytes that can follow a lead byte as its trail byte.
constexpr unsigned char FirstTrail = 0x40;
constexpr unsigned char LastTrail = 0xFC;
constexpr unsigned char NoTrail = 0x7F;

// Puts "\x08_\x08": the last column shown goes back to an underscore.
void eraseLastColumn() { putString("\x08_\x08"); }

// Waits for one key code and reads it; a two-code key is not joined.
uint8_t waitForCode() {
    while (!keyWaiting()) {
    }
    return readKeyCode();
}

bool isTrailByte(uint8_t code) { return code >= FirstTrail && code <= LastTrail && code != NoTrail; }

// Takes the edited copy into the field on Return, hides the cursor again.
int16_t finishEdit(char* field, char* work, int16_t length, bool commit) {
    work[length] = '\0';
    if (commit) std::memcpy(field, work, static_cast<size_t>(length) + 1);
    putString("\x1b[>5h");
    return length;
}

}  // namespace

void drawFieldFrame(int16_t width) {
    putChar('[');
    for (int16_t i = 0; i < width; ++i) putChar('_');
    putChar(']');
    for (int16_t i = 0; i <= width; ++i) putChar('\x08');
}

int16_t editText(char* field, int16_t maxLength) {
    char work[EditorBufferSize];
    int16_t length = static_cast<int16_t>(strnlen(field, EditorBufferSize - 1));
    std::memcpy(work, field, static_cast<size_t>(length));
    work[length] = '\0';
    putString(work);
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
        if (code == KeyReturn || code == KeyEscape) return finishEdit(field, work, length, code == KeyReturn);
        if (code == KeyBackspace) {
            if (length == 0) continue;
            --length;
            eraseLastColumn();
            if (length > 0 && leadBytePending(work, length) == 1) {
                --length;
                eraseLastColumn();
            }
        } else if (code == KeyTab || code >= FirstCharacter) {
            bool startsDouble = isLeadByte(code) && leadBytePending(work, length) == 0;
            int16_t needed = startsDouble ? 2 : 1;
            if (length + needed > maxLength || length + needed >= EditorBufferSize) {
                refusingTrail = startsDouble;
                continue;
            }
            work[length++] = static_cast<char>(code);
            putChar(static_cast<char>(code));
        }
    }
}

int16_t editNumber(char* field, int16_t maxLength) {
    char work[EditorBufferSize];
    int16_t length = 0;
    putString("\x1b[>5l");
    setKeyHint(NumberFieldKeyHint);
    for (;;) {
        uint8_t code = waitForCode();
        if (code == KeyReturn || code == KeyEscape) return finishEdit(field, work, length, code == KeyReturn);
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
