// ORBIT.CNF: the byte images of HostConfig, BoardIoConfig, the 500 menus and
// the 100 boards, one after the other, 49706 bytes in all.
#pragma once

#include <cstdint>

#include "store/config.h"

extern const char* const ConfigFileName;  // "ORBIT.CNF", in the current directory

// Writes the 49706-byte file image of the configuration into `image`.
void assembleConfigurationImage(const HostConfig& host, const MenuEntry* menus, const BoardEntry* boards,
                                const BoardIoConfig& boardIo, char* image);

// Writes the whole configuration to ORBIT.CNF. The image goes to a new file
// beside it, which replaces ORBIT.CNF only once every byte is written, so a
// failed save leaves the old file as it was. An existing ORBIT.CNF that may
// not be written is refused. 0 on success, -1 on failure; prints nothing.
int16_t saveConfiguration(const HostConfig& host, const MenuEntry* menus, const BoardEntry* boards,
                          const BoardIoConfig& boardIo);

// Fills the records from ORBIT.CNF, opened for reading only. A short file is
// no error: what it does not cover keeps its contents, and a record that its
// end cuts through takes only its first bytes from it. -1 when the file
// cannot be opened (nothing touched) or a read fails (what was read stays).
// `fileSize`, when given, receives the size of the whole file, also beyond
// the 49706 bytes that are loaded.
int16_t loadConfiguration(HostConfig& host, MenuEntry* menus, BoardEntry* boards,
                          BoardIoConfig& boardIo, int64_t* fileSize = nullptr);
