#include "store/save_journal.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "store/file_fault.h"
#include "store/file_names.h"
#include "store/run_record.h"

namespace {

// A state journal's header: the journal entry as a lock file would hold it,
// padded; the old bytes follow.
constexpr int64_t HeaderSize = 16384;

// How long after its journal was made a killed or failed run may still have
// written the file (its writes take milliseconds; slow media, a stopped
// process or clocks that disagree are given a minute). A change later than
// that is someone else's.
constexpr int64_t WritingWindow = 60 * int64_t{1000000000};

int16_t failWith(int cause) {
    errno = cause;
    return -1;
}

void closeQuietly(int16_t handle) {
    int error = errno;
    closeFile(handle);
    errno = error;
}

bool parseNumber(const std::string& text, int base, uint64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long number = std::strtoull(text.c_str(), &end, base);
    if (errno != 0 || *end != '\0') return false;
    value = number;
    return true;
}

std::string numberText(uint64_t value, bool hex) {
    char text[24];
    std::snprintf(text, sizeof text, hex ? "%" PRIx64 : "%" PRIu64, value);
    return text;
}

int16_t statePath(uint64_t device, uint64_t inode, bool make, std::string& path) {
    char folder[PathLimit];
    if (dosServices().stateFolder(folder, sizeof folder, make) != 0) return -1;
    path = std::string(folder) + "/" + numberText(device, false) + "-" + numberText(inode, false) + ".journal";
    return 0;
}

int16_t writeAll(int16_t handle, const char* bytes, size_t count) {
    while (count > 0) {
        uint16_t piece = count > 0x8000 ? 0x8000 : static_cast<uint16_t>(count);
        int32_t put = writeBlock(handle, bytes, piece);
        if (put < 0) return -1;
        if (put == 0) return failWith(ENOSPC);
        bytes += put;
        count -= static_cast<size_t>(put);
    }
    return 0;
}

// The check sum of the journal's old bytes: whether they are whole.
int16_t verify(const JournalRef& ref) {
    int16_t handle = dosServices().openFileNoWait(ref.journal.c_str(), AccessRead);
    if (handle == NoHandle) return -1;
    int16_t result = dosServices().seekFile(handle, ref.offset);
    uint64_t sum = FnvStart;
    char chunk[8192];
    int64_t left = ref.size;
    while (result == 0 && left > 0) {
        int32_t got = readBlock(handle, chunk, static_cast<uint16_t>(left < 8192 ? left : 8192));
        if (got < 0) result = -1;
        else if (got == 0) result = failWith(JournalDamaged);
        else {
            sum = fnvAdd(sum, chunk, static_cast<size_t>(got));
            left -= got;
        }
    }
    closeQuietly(handle);
    if (result == 0 && sum != ref.sum) return failWith(JournalDamaged);
    return result;
}

// Whether the file is the one the journal was made of.
bool isJournalledFile(const JournalRef& ref, const FileStatus& status) {
    return status.kind == FileKind::Regular && status.device == ref.device && status.inode == ref.inode;
}

}  // namespace

std::vector<std::string> journalFields(const JournalRef& ref) {
    return {ref.journal,
            numberText(static_cast<uint64_t>(ref.offset), false),
            numberText(static_cast<uint64_t>(ref.size), false),
            numberText(ref.sum, true),
            ref.target,
            numberText(ref.device, false),
            numberText(ref.inode, false),
            numberText(static_cast<uint64_t>(ref.written), false)};
}

bool journalFromFields(const std::vector<std::string>& fields, JournalRef& ref) {
    // Seven fields: a journal of a run that did not note its time.
    if (fields.size() != 7 && fields.size() != 8) return false;
    uint64_t offset, size, written = 0;
    ref.journal = fields[0];
    ref.target = fields[4];
    if (!parseNumber(fields[1], 10, offset) || !parseNumber(fields[2], 10, size) ||
        !parseNumber(fields[3], 16, ref.sum) || !parseNumber(fields[5], 10, ref.device) ||
        !parseNumber(fields[6], 10, ref.inode) || (fields.size() == 8 && !parseNumber(fields[7], 10, written)))
        return false;
    ref.written = static_cast<int64_t>(written);
    ref.offset = static_cast<int64_t>(offset);
    ref.size = static_cast<int64_t>(size);
    return !ref.journal.empty() && !ref.target.empty();
}

int16_t copyBytes(int16_t from, int16_t to, int64_t count, uint64_t* sum) {
    char chunk[8192];
    while (count > 0) {
        int32_t got = readBlock(from, chunk, static_cast<uint16_t>(count < 8192 ? count : 8192));
        if (got < 0) return -1;
        if (got == 0) return failWith(JournalDamaged);
        if (sum != nullptr) *sum = fnvAdd(*sum, chunk, static_cast<size_t>(got));
        if (writeAll(to, chunk, static_cast<size_t>(got)) != 0) return -1;
        count -= got;
    }
    return 0;
}

int16_t writeStateJournal(int16_t from, const char* target, const FileStatus& status, JournalRef& ref) {
    DosServices& dos = dosServices();
    std::string path;
    if (statePath(status.device, status.inode, true, path) != 0) return failWith(NoJournalHome);
    ref = JournalRef{path, HeaderSize, status.size, FnvStart, target, status.device, status.inode, dos.clockNow()};
    // The state folder is ours alone: a file of this name can only be a
    // journal being written by a run of ours that did not finish.
    std::string fresh = path + ".new";
    dos.removeFile(fresh.c_str());
    int16_t handle = dos.createNewFile(fresh.c_str(), 0600);
    if (handle == NoHandle) return failWith(NoJournalHome);
    int16_t result = dos.seekFile(from, 0) == 0 && dos.seekFile(handle, HeaderSize) == 0 ? 0 : -1;
    if (result == 0) result = copyBytes(from, handle, status.size, &ref.sum);
    if (result == 0) {
        std::string header = recordText(0, {{PendingKind::Journal, journalFields(ref)}});
        header.resize(static_cast<size_t>(HeaderSize), '\0');
        result = dos.seekFile(handle, 0) == 0 ? writeAll(handle, header.data(), header.size()) : -1;
    }
    if (result == 0) result = dos.syncFile(handle);
    if (closeFile(handle) != 0) result = -1;
    if (result == 0) result = dos.renameFile(fresh.c_str(), path.c_str());
    char folder[PathLimit];
    folderOf(path.c_str(), folder, sizeof folder);
    if (result == 0) result = dos.syncFolder(folder);
    if (result != 0) {
        int error = errno;
        dos.removeFile(fresh.c_str());
        dos.removeFile(path.c_str());
        return failWith(error);
    }
    return 0;
}

bool leftAsJournalled(const JournalRef& ref, const FileStatus& status) {
    if (!isJournalledFile(ref, status)) return false;
    return ref.written == 0 || status.changed == 0 || status.changed <= ref.written + WritingWindow;
}

bool findStateJournal(const char* target, uint64_t device, uint64_t inode, JournalRef& ref) {
    std::string path;
    if (statePath(device, inode, false, path) != 0) return false;
    // One that a killed run did not finish writing guards nothing yet: the
    // file was not touched before its journal was whole.
    dosServices().removeFile((path + ".new").c_str());
    int16_t handle = dosServices().openFileNoWait(path.c_str(), AccessRead);
    if (handle == NoHandle) return false;
    static char header[HeaderSize];
    int64_t have = 0;
    while (have < HeaderSize) {
        int32_t got = readBlock(handle, header + have, static_cast<uint16_t>(HeaderSize - have > 8192 ? 8192 : HeaderSize - have));
        if (got <= 0) break;
        have += got;
    }
    closeFile(handle);
    std::vector<PendingEntry> entries;
    if (!parseRecord(header, static_cast<size_t>(have), entries) || entries.size() != 1 ||
        entries[0].kind != PendingKind::Journal || !journalFromFields(entries[0].fields, ref))
        return false;
    // The name says only the identity, which a file made later may take
    // over: the journal is of this file when it names it too.
    return ref.journal == path && ref.device == device && ref.inode == inode && ref.target == target;
}

int16_t keepStateJournal(JournalRef& ref) {
    std::string kept = ref.journal.substr(0, ref.journal.size() - std::strlen(".journal")) + "-" +
                       numberText(static_cast<uint64_t>(ref.written), false) + ".kept";
    if (dosServices().renameFile(ref.journal.c_str(), kept.c_str()) != 0) return -1;
    ref.journal = kept;
    char folder[PathLimit];
    folderOf(kept.c_str(), folder, sizeof folder);
    return dosServices().syncFolder(folder);
}

int16_t removeStateJournal(const JournalRef& ref) {
    if (dosServices().removeFile(ref.journal.c_str()) != 0 && errno != ENOENT) return -1;
    char folder[PathLimit];
    folderOf(ref.journal.c_str(), folder, sizeof folder);
    return dosServices().syncFolder(folder);
}

int16_t restoreFromJournal(const JournalRef& ref) {
    DosServices& dos = dosServices();
    if (verify(ref) != 0) return -1;
    int16_t target = dos.openFileNoWait(ref.target.c_str(), AccessReadWrite);
    if (target == NoHandle) return -1;
    FileStatus status;
    int16_t result = dos.handleStatus(target, status);
    if (result == 0 && !isJournalledFile(ref, status)) result = failWith(NotTheSameFile);
    int16_t journal = result == 0 ? dos.openFileNoWait(ref.journal.c_str(), AccessRead) : NoHandle;
    if (result == 0 && journal == NoHandle) result = -1;
    if (result == 0 && dos.seekFile(journal, ref.offset) != 0) result = -1;
    if (result == 0) result = copyBytes(journal, target, ref.size, nullptr);
    // A write of no bytes cuts the file at the position reached.
    if (result == 0 && writeBlock(target, nullptr, 0) != 0) result = -1;
    if (result == 0) result = dos.syncFile(target);
    if (journal != NoHandle) closeQuietly(journal);
    closeQuietly(target);
    return result;
}
