#include "console/message_output.h"

#include <clocale>
#include <cstring>
#include <string>

#include "console/terminal_mode.h"
#include "console/text_encoding.h"

void writeMessageLine(FILE* stream, const char* cp932Text) {
    std::string line;
    size_t length = std::strlen(cp932Text);
    TextConversion conversion;
    if (isTerminal(fileno(stream))) {
        std::setlocale(LC_CTYPE, "");
        if (openConversion(conversion, terminalEncoding(localeCodeset()), "CP932") != 0)
            conversion.identity = true;
    } else {
        conversion.identity = true;
    }
    for (size_t i = 0; i < length;) {
        unsigned char lead = static_cast<unsigned char>(cp932Text[i]);
        bool pair = ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) && i + 1 < length;
        size_t count = pair ? 2 : 1;
        if (!convertCharacter(conversion, cp932Text + i, count, line)) line += '?';
        i += count;
    }
    closeConversion(conversion);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}
