// ORBIT.CNF as one block: the records in file order, for the programs that
// examine a whole file (decompile, check) rather than load it over defaults.
#pragma once

#include <cstdint>
#include <string>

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

// How reading the ORBIT.CNF of the current directory for examination went.
enum class ImageRead { Read, Ambiguous, Missing, NotAFile, Unreadable, WrongSize };

// Finds ORBIT.CNF as DOS does and reads it whole into `records`; only a
// regular file of exactly ConfigFileSize bytes is Read. `name` receives the
// name found (Ambiguous: the names that differ only in case), `fileSize` the size of the file.
ImageRead readConfigurationImage(ConfigurationRecords& records, std::string& name, int64_t& fileSize);

// The CP932 line that tells the user why the file cannot be examined.
std::string imageReadMessage(ImageRead result, const std::string& name, int64_t fileSize);
