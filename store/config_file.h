// ORBIT.CNF: the byte images of HostConfig, BoardIoConfig, the 500 menus and
// the 100 boards, one after the other, 49706 bytes in all.
#pragma once

#include <cstdint>

#include "store/config.h"

extern const char* const ConfigFileName;  // "ORBIT.CNF", in the current directory

// Writes the whole configuration to `fileName` (ORBIT.CNF), keeping what the
// file is: through a symbolic link the file it leads to is written.
//
// The image goes to a new file beside it, synced, which then replaces the
// file in one step (the folder synced after), so a failed save leaves the
// old file as it was. Where the new file could not be what the old one is
// (other hard links of it, an owner or group this process cannot give, a
// folder that refuses new files) the image is written in place instead,
// cut to its size and synced, after its old bytes were kept in a journal
// (save_journal.h) that undoes a failed write before this returns (or, for
// a killed run, the next run that takes the lock). Either way the file being
// replaced is first kept as the backup beside it (ORBIT.BAK), and mode,
// owner and group stay. An existing file that may not be written, or that
// is not a regular file, is refused.
// 0 on success, -1 with errno (the cause, as file_fault.h gives it) on
// failure; prints nothing: `outcome` tells what was done, for the caller's
// messages.
struct SaveOutcome {
    bool replaced = false;    // the new image is in the file (also when a later sync failed)
    bool inPlace = false;     // written in place
    bool backupMade = false;  // the old file was kept as the backup
    int fault = 0;            // why the save failed (file_fault.h), 0 when it did not
    int backupFault = 0;      // why no backup could be made, 0 when one was or none was due
    bool restored = false;    // a failed write in place was undone: the file holds its old bytes
    bool damaged = false;     // a failed write in place could not be undone: its journal is pending
};
int16_t saveConfiguration(const char* fileName, const HostConfig& host, const MenuEntry* menus,
                          const BoardEntry* boards, const BoardIoConfig& boardIo, SaveOutcome& outcome);

// Whether saveConfiguration to `fileName` would pass its own checks now,
// found without writing anything: an existing file must open for writing
// (not read-only for this user, not immutable, not on a read-only file
// system, no untrusted link on the way); a new one needs a folder that
// takes new files; a file whose folder refuses new files is written in
// place, and its journal then needs a usable state folder. 0, or -1 with
// errno the cause as file_fault.h gives it (NoJournalHome for the last).
// A full disk and the faults of the write itself are left to the save.
int16_t checkSaveable(const char* fileName);

// Fills the records from `fileName`, opened for reading only and without
// waiting; anything but a regular file is refused. A short file is no
// error: what it does not cover keeps its contents, and a record that its
// end cuts through takes only its first bytes from it. -1 when the file
// cannot be opened or a read fails, with nothing touched and the cause in
// errno. `fileSize`, when given, receives the size of the whole file (also
// beyond the image).
int16_t loadConfiguration(const char* fileName, HostConfig& host, MenuEntry* menus, BoardEntry* boards,
                          BoardIoConfig& boardIo, int64_t* fileSize = nullptr);

// Fills the records from an image that readConfigurationImage read, as the
// load does: `fileSize` is the size it gave.
void takeRecordsFromImage(const char* image, int64_t fileSize, HostConfig& host, MenuEntry* menus,
                          BoardEntry* boards, BoardIoConfig& boardIo);

// Reads the first ConfigFileSize bytes of `fileName` into `image` as the
// load does. The number of bytes read, or -1 with the cause in errno
// (ENOENT: there is no such file). `fileSize` as for the load.
int32_t readConfigurationImage(const char* fileName, char* image, int64_t* fileSize);

// Writes the file image of the records into `image` (ConfigFileSize bytes).
void assembleConfigurationImage(const HostConfig& host, const MenuEntry* menus, const BoardEntry* boards,
                                const BoardIoConfig& boardIo, char* image);
