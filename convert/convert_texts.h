// convert over texts in memory: the three sources given as texts, the
// records and convert's report given back. No file is read or written, and
// neither the DOS nor the console in force is used, so that a program can
// convert sources it holds (decompile's round trip) while it runs.
#pragma once

#include <cstdint>
#include <string>

#include "store/config_image.h"

// HOST.TXT, MENU.TXT and BBS.TXT as the readers take them: CP932 bytes with
// CR LF or LF line ends (a UTF-8 source is converted to CP932 first).
struct SourceTexts {
    std::string hostText, menuText, boardText;

    // The text of the source of that name, one of the three above.
    const std::string& of(const char* fileName) const;
};

// What convert would print while reading the sources, and where it stopped.
struct ConvertReport {
    std::string lines;           // the message lines, CP932, each ended by "\n"
    const char* file = nullptr;  // the source that failed ("MENU.TXT"); null when none did
    int32_t line = 0;            // the line of a numbered fault; 0 for a fault of the whole source
    int16_t message = -1;        // the fault's number in SourceMessages; -1 for a whole source
};

// Reads the texts as a run of convert reads its files (zeroed records, the
// start state, HOST.TXT, MENU.TXT, BBS.TXT, the line completion) into
// `records`. 0; or -1 at the first fault, named in `report`, with what the
// readers had stored before it in `records`.
int16_t convertTexts(const SourceTexts& texts, ConfigurationRecords& records, ConvertReport& report);
