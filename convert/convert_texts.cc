#include "convert/convert_texts.h"

#include <cstring>

#include "convert/board_text.h"
#include "convert/driver.h"
#include "convert/host_text.h"
#include "convert/menu_text.h"
#include "convert/source_reader.h"

const std::string& SourceTexts::of(const char* fileName) const {
    if (std::strcmp(fileName, HostFileName) == 0) return hostText;
    if (std::strcmp(fileName, MenuFileName) == 0) return menuText;
    return boardText;
}

int16_t convertTexts(const SourceTexts& texts, ConfigurationRecords& records, ConvertReport& report) {
    report = ConvertReport{};
    // As a run of convert starts: records and tables zero-filled.
    std::memset(&records, 0, sizeof records);
    MemorySources memory{texts, report, nullptr, nullptr, {}};
    int16_t result = loadTextSources(records.host, records.boardIo, records.menus, records.boards, &memory);
    if (result == 0) completeLines(records.host);
    return result;
}
