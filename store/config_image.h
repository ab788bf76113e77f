// ORBIT.CNF as one block: the records in file order, for the programs that
// examine a whole file (decompile, check) rather than load it over defaults.
#pragma once

#include <cstdint>

#include "store/config.h"

#pragma pack(push, 1)
// The byte image of ORBIT.CNF is exactly this record.
struct ConfigurationRecords {
    HostConfig host;
    BoardIoConfig boardIo;
    MenuEntry menus[MaxMenus];
    BoardEntry boards[MaxBoards];
};
#pragma pack(pop)

static_assert(sizeof(ConfigurationRecords) == ConfigFileSize);
static_assert(offsetof(ConfigurationRecords, boardIo) == BoardIoOffset);
static_assert(offsetof(ConfigurationRecords, menus) == MenusOffset);
static_assert(offsetof(ConfigurationRecords, boards) == BoardsOffset);

// Reads the file `fileName` into `records`, at most ConfigFileSize bytes;
// what a short file does not cover is zero. `fileSize` receives the whole
// size of the file, also beyond ConfigFileSize. 0, or -1 when the file
// cannot be opened or a read fails.
int16_t readConfigurationRecords(const char* fileName, ConfigurationRecords& records,
                                 int64_t& fileSize);
