#include "convert/source_notes.h"

#include <cstring>

#include "convert/board_text.h"
#include "convert/driver.h"
#include "convert/host_text.h"
#include "convert/menu_text.h"
#include "convert/source_reader.h"

int16_t noteTexts(const SourceTexts& texts, ConfigurationRecords& records, ConvertReport& report,
                  SourceNotes& notes) {
    report = ConvertReport{};
    notes = SourceNotes{};
    std::memset(&records, 0, sizeof records);
    MemorySources memory{texts, report, nullptr, nullptr, {}, &notes};
    resetConvertState(records.host, records.boardIo, records.menus, records.boards);
    // Each source is read, whatever the one before it held.
    bool read = readHostText(records.host, &memory) == 0;
    read = readMenuText(records.menus, MaxMenus, &memory) == 0 && read;
    read = readBoardText(records.host, records.boards, MaxBoards, &memory) == 0 && read;
    if (!read) return -1;
    completeLines(records.host);
    return 0;
}
