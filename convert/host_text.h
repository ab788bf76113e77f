// HOST.TXT: modem commands, the four storage paths and the lines.
#pragma once

#include <cstdint>

#include "store/config.h"

struct MemorySources;

extern const char* const HostFileName;  // "HOST.TXT"

// Reads HOST.TXT of the current directory (or its text in `memory`) into
// `host`, one item a line. 0 when the whole file was read; -1 after
// printing the first fault, with what earlier lines stored kept.
int16_t readHostText(HostConfig& host, MemorySources* memory = nullptr);
