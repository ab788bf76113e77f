// The journal of a save in place: the file's old bytes, kept and synced
// before the first new byte is written over them, so that a write that
// fails, or a run that is killed, can be undone. The journal is the backup
// beside the file (ORBIT.BAK) with an entry in the lock file saying that it
// is pending; or, where no such backup can be had, a private file of the
// user's in the state folder, named by the file's device and inode, whose
// existence says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/dos.h"

struct JournalRef {
    std::string journal;  // the file holding the old bytes
    int64_t offset = 0;   // where they start in it
    int64_t size = 0;     // how many there are
    uint64_t sum = 0;     // their FNV-1a check sum
    std::string target;   // the file written in place
    uint64_t device = 0;  // and its identity
    uint64_t inode = 0;
    int64_t written = 0;  // when the journal was made (clockNow); 0: not known
};

// Whether the file is still as the run that made the journal left it: the
// same file, not changed later than that run can have written it. A file
// changed since by someone else is theirs: the journal must not go over it.
bool leftAsJournalled(const JournalRef& ref, const FileStatus& status);

// The journal as the fields of a lock file entry, and back (false when the
// fields are not those of a journal).
std::vector<std::string> journalFields(const JournalRef& ref);
bool journalFromFields(const std::vector<std::string>& fields, JournalRef& ref);

// Writes the file's whole contents (read through `from`, from its start)
// into a new journal in the state folder for `target`, synced and named,
// the folder synced. 0, or -1 with errno (NoJournalHome when there is no
// state folder to be had).
int16_t writeStateJournal(int16_t from, const char* target, const FileStatus& status, JournalRef& ref);

// The state folder's journal of the file at `path` with that identity, when
// there is one (the file was being written in place by a run that did not
// finish). A journal that such a run left half written is removed.
bool findStateJournal(const char* path, uint64_t device, uint64_t inode, JournalRef& ref);

// Moves a state journal that no longer guards its file out of the way, kept
// under a name that no run looks for; its new name goes into `ref`. 0, or -1
// with errno.
int16_t keepStateJournal(JournalRef& ref);

// Removes a journal of the state folder (the write it guarded is done or
// undone), syncing the folder. 0, or -1 with errno.
int16_t removeStateJournal(const JournalRef& ref);

// Writes the old bytes back over the target, cuts it to their length and
// syncs it, once the journal is found whole and the target still the same
// file (whether it was changed since is the caller's to ask). 0, or -1 with errno (JournalDamaged, NotTheSameFile or the I/O's).
int16_t restoreFromJournal(const JournalRef& ref);

// Copies `count` bytes from `from` to `to` (each at its position), adding
// them to `sum`; -1 at a short source too. 0, or -1 with errno.
int16_t copyBytes(int16_t from, int16_t to, int64_t count, uint64_t* sum);
