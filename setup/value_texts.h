// Texts that the value columns of the host and board screens show for the
// stored choices. A stored value outside its named range (a damaged or
// foreign ORBIT.CNF) shows the empty text; no lookup leaves its table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/config.h"

// The empty value text.
extern const char* const EmptyValueText;

// BaudNames[baudIndex] for 1 to 9, else the empty text.
const char* baudNameOf(int16_t baudIndex);

// ConnectionNames[connection] for CrossCable and Modem, else the empty text.
const char* connectionNameOf(uint8_t connection);

// The text of Host.modemCommands[modemCommand - 1] for 1 to 16, else the
// empty text.
const char* modemCommandOf(uint8_t modemCommand);

// InterruptNames[choice] for 0 to 6, else the empty text.
const char* interruptNameOf(int16_t choice);

// The text of Host.boardPaths[pathNumber - 1] for 1 to 16, else the empty
// text.
const char* boardPathOf(int16_t pathNumber);

// The line text "%s/%s" of speed and connection, each part empty when out of
// range (e.g. "/モデム接続").
void formatLineText(char* text, size_t size, const LineConfig& line);

// The address text "%02XE0" of ioBase 0 to 255 (0x50 gives "50E0"); the
// empty text for any other ioBase.
void formatAddressText(char* text, size_t size, int16_t ioBase);
