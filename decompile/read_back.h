// Converts text sources in memory with convert's own readers and driver
// steps, to see which ORBIT.CNF they give.
#pragma once

#include <cstdint>
#include <string>

#include "store/config_image.h"

struct SourceSet {
    std::string hostText, menuText, boardText;  // CP932, as the readers take them
};

// Reads the three sources as convert does (start state, HOST.TXT, MENU.TXT,
// BBS.TXT, line completion) into `records`. 0, or -1 when a reader fails,
// with what convert printed in `report`.
int16_t convertInMemory(const SourceSet& sources, ConfigurationRecords& records,
                        std::string* report = nullptr);
