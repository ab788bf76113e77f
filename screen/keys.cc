#include "screen/keys.h"

#include "console/console.h"
#include "text/sjis.h"

void moveTo(int16_t x, int16_t y) { consolePrint("\x1b[%d;%dH", y + 1, x + 1); }

int16_t readKey() {
    if (!keyWaiting()) return 0;
    int16_t code = readTerminalKey();
    // A two-code key: the leading 0 is never reported.
    if (code == 0) code = readKeyCode();
    return code;
}

int16_t leadBytePending(const char* text, int16_t length) {
    int16_t pending = 0;
    for (int16_t i = 0; i < length; ++i)
        pending = pending == 0 && isLeadByte(static_cast<unsigned char>(text[i])) ? 1 : 0;
    return pending;
}
