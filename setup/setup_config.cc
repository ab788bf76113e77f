#include "setup/setup_config.h"

#include "store/sjis.h"

HostConfig Host;
BoardIoConfig BoardIo;
MenuEntry* Menus = nullptr;
BoardEntry* Boards = nullptr;

void upperCaseAscii(char* text) {
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p) {
        if (isLeadByte(*p)) {
            if (p[1] == '\0') break;
            ++p;
        } else if (*p >= 'a' && *p <= 'z') {
            *p = static_cast<unsigned char>(*p - 'a' + 'A');
        }
    }
}

int16_t parseDecimal16(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    uint16_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = static_cast<uint16_t>(value * 10 + (*text - '0'));
    return static_cast<int16_t>(negative ? -value : value);
}
