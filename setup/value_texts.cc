#include "setup/value_texts.h"

#include <cstdio>

#include "setup/setup_config.h"

const char* const EmptyValueText = "";

namespace {

constexpr int16_t MaxIoBase = 0xFF;

}  // namespace

const char* baudNameOf(int16_t baudIndex) {
    return baudIndex >= 1 && baudIndex <= BaudCount ? BaudNames[baudIndex] : EmptyValueText;
}

const char* connectionNameOf(uint8_t connection) {
    return connection <= Modem ? ConnectionNames[connection] : EmptyValueText;
}

const char* modemCommandOf(uint8_t modemCommand) {
    return modemCommand >= 1 && modemCommand <= MaxModemCommands
               ? Host.modemCommands[modemCommand - 1]
               : EmptyValueText;
}

const char* interruptNameOf(int16_t choice) {
    return choice >= 0 && choice < InterruptCount ? InterruptNames[choice] : EmptyValueText;
}

const char* boardPathOf(int16_t pathNumber) {
    return pathNumber >= 1 && pathNumber <= MaxBoardPaths ? Host.boardPaths[pathNumber - 1]
                                                          : EmptyValueText;
}

void formatLineText(char* text, size_t size, const LineConfig& line) {
    std::snprintf(text, size, "%s/%s", baudNameOf(line.baudIndex),
                  connectionNameOf(line.connection));
}

void formatAddressText(char* text, size_t size, int16_t ioBase) {
    if (ioBase >= 0 && ioBase <= MaxIoBase) {
        std::snprintf(text, size, "%02XE0", static_cast<unsigned>(ioBase));
    } else if (size > 0) {
        text[0] = '\0';
    }
}
