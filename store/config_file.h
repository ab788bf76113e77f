// ORBIT.CNF: the byte images of HostConfig, BoardIoConfig, the 500 menus and
// the 100 boards, one after the other, 49706 bytes in all.
#pragma once

#include <cstdint>

#include "store/config.h"

extern const char* const ConfigFileName;  // "ORBIT.CNF", in the current directory

// Writes the whole configuration to `fileName` (ORBIT.CNF). The image goes to a new file
// beside it, which replaces ORBIT.CNF only once every byte is written, so a
// failed save leaves the old file as it was. An existing ORBIT.CNF that may
// not be written is refused. 0 on success, -1 on failure; prints nothing.
int16_t saveConfiguration(const char* fileName, const HostConfig& host, const MenuEntry* menus,
                          const BoardEntry* boards, const BoardIoConfig& boardIo);

// Fills the records from `fileName`, opened for reading only. A short file is
// no error: what it does not cover keeps its contents, and a record that its
// end cuts through takes only its first bytes from it. -1 when the file
// cannot be opened (nothing touched) or a read fails (what was read stays).
// `fileSize`, when given, receives the size of the whole file (also beyond
// the image).
int16_t loadConfiguration(const char* fileName, HostConfig& host, MenuEntry* menus, BoardEntry* boards,
                          BoardIoConfig& boardIo, int64_t* fileSize = nullptr);

// Writes the file image of the records into `image` (ConfigFileSize bytes).
void assembleConfigurationImage(const HostConfig& host, const MenuEntry* menus, const BoardEntry* boards,
                                const BoardIoConfig& boardIo, char* image);
