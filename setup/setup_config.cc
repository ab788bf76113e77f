#include "setup/setup_config.h"

#include <cstdint>

#include "text/sjis.h"

void upperCaseAscii(char* text) { upperCaseAscii(text, SIZE_MAX); }

void upperCaseAscii(char* text, size_t size) {
    unsigned char* p = reinterpret_cast<unsigned char*>(text);
    for (size_t at = 0; at < size && p[at] != '\0'; ++at) {
        if (isLeadByte(p[at])) {
            if (at + 1 >= size || p[at + 1] == '\0') break;
            ++at;
        } else if (p[at] >= 'a' && p[at] <= 'z') {
            p[at] = static_cast<unsigned char>(p[at] - 'a' + 'A');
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
