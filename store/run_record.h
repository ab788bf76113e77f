// What the run that holds the lock has under way, written into its lock file
// before the work starts, so that the next run to take the lock after this
// one was killed can finish or undo it: the temporary files it is making
// (to remove), a save in place (to restore from its journal) and the
// renames of a set of sources (to complete). Nothing of the user's is ever
// removed or changed for its name alone: only for an entry here.
//
// The lock file holds the holder's process id on its first line, then a log
// of entries, each with its own check sum: one that starts a piece of work,
// and one that says it is done. A torn entry (a write cut short) ends the
// log: what stands before it is acted on, nothing after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class PendingKind : char {
    Temporary = 'T',  // one field: the path of a file being made
    Journal = 'J',    // the fields of a JournalRef (save_journal.h)
    Rename = 'R',     // pairs of fields: from, to; all to be done
};

struct PendingEntry {
    PendingKind kind = PendingKind::Temporary;
    std::vector<std::string> fields;
};

// The text of a lock file whose work under way is `entries`.
std::string recordText(long processId, const std::vector<PendingEntry>& entries);

// The work under way that a lock file's text records: every entry of the log
// up to its end or to the first torn one, less those done. False when the log
// ends in a torn entry (what stood before it is in `entries`). A text of the
// id alone, as runs before records wrote, is whole.
bool parseRecord(const char* text, size_t length, std::vector<PendingEntry>& entries);

// The lock file that the entries go to: its handle, or NoHandle while no
// lock file is held (the lock is the configuration file itself, or no lock
// is held), when entries are kept in memory only.
// attachRecord writes the record (of no entries yet) at once: 0, or -1
// with errno (it is attached all the same, and every entry then fails).
int16_t attachRecord(int16_t lockHandle, long processId);
void detachRecord();
bool recordAttached();

// Adds an entry to the lock file's log; `durable`: synced to the disk
// before this returns. 0, or -1 with errno (nothing of the work may then
// start).
int16_t addPending(PendingKind kind, const std::vector<std::string>& fields, bool durable);
// Marks the first entry of that kind whose first field is `key` done, in the
// log too. 0, or -1 with errno.
int16_t dropPending(PendingKind kind, const std::string& key, bool durable);
// Marks that entry done and adds a new one of the same kind in one append,
// so that a run killed meanwhile leaves one or the other pending, never
// both nor neither. 0, or -1 with errno (the old entry may stay pending).
int16_t replacePending(PendingKind kind, const std::string& key, const std::vector<std::string>& fields,
                       bool durable);

// FNV-1a over bytes, continued from `sum` (start with FnvStart).
constexpr uint64_t FnvStart = 14695981039346656037ull;
uint64_t fnvAdd(uint64_t sum, const void* bytes, size_t length);
