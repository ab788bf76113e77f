#include "store/run_record.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "store/dos.h"

namespace {

int16_t recordHandle = NoHandle;
long recordId = 0;
bool lengthKnown = false;  // whether `recordLength` is the lock file's length
int lostAt = 0;            // while it is not: why the record could not be written
int64_t recordLength = 0;
std::vector<PendingEntry> pending;

// An entry's mark for its kind, and the mark of an entry that ends another.
constexpr char DoneMark = '-';

bool knownKind(char kind) {
    return kind == static_cast<char>(PendingKind::Temporary) || kind == static_cast<char>(PendingKind::Journal) ||
           kind == static_cast<char>(PendingKind::Rename);
}

// One entry of the log: its mark, its fields each ended by NUL, its own
// check sum and a newline.
std::string entryText(char mark, char kind, const std::vector<std::string>& fields) {
    std::string text(1, mark);
    if (mark == DoneMark) text += kind;
    for (const std::string& field : fields) {
        text += field;
        text += '\0';
    }
    char sum[24];
    std::snprintf(sum, sizeof sum, "=%016llx\n", static_cast<unsigned long long>(fnvAdd(FnvStart, text.data(), text.size())));
    return text + sum;
}

// Writes `text` at the position, or from `offset` when that is not negative.
int16_t writeAll(const std::string& text, int64_t offset = -1) {
    for (size_t done = 0; done < text.size();) {
        size_t left = text.size() - done;
        uint16_t piece = left > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(left);
        int32_t put = offset < 0 ? writeBlock(recordHandle, text.data() + done, piece)
                                 : dosServices().writeAt(recordHandle, offset + static_cast<int64_t>(done),
                                                         text.data() + done, piece);
        if (put < 0) return -1;
        if (put == 0) {
            errno = ENOSPC;
            return -1;
        }
        done += static_cast<size_t>(put);
    }
    return 0;
}

// Appends an entry to the lock file's log. A write that fails may leave a
// torn entry, which ends the log for a reader: the next append first cuts
// it off.
int16_t append(const std::string& entry, bool durable) {
    if (recordHandle == NoHandle) return 0;
    DosServices& dos = dosServices();
    if (!lengthKnown) {
        errno = lostAt;  // every entry fails for the cause that lost the record
        return -1;
    }
    if (writeAll(entry, recordLength) != 0) {
        int error = errno;
        // Cut back to the whole entries, if that can be done.
        lengthKnown = dos.truncateAt(recordHandle, recordLength) == 0;
        lostAt = error;
        errno = error;
        return -1;
    }
    recordLength += static_cast<int64_t>(entry.size());
    return durable ? dos.syncFile(recordHandle) : 0;
}

}  // namespace

uint64_t fnvAdd(uint64_t sum, const void* bytes, size_t length) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < length; ++i) sum = (sum ^ p[i]) * 1099511628211ull;
    return sum;
}

std::string recordText(long processId, const std::vector<PendingEntry>& entries) {
    char line[32];
    std::snprintf(line, sizeof line, "%ld\n", processId);
    std::string text = line;
    for (const PendingEntry& entry : entries) text += entryText(static_cast<char>(entry.kind), 0, entry.fields);
    return text;
}

bool parseRecord(const char* text, size_t length, std::vector<PendingEntry>& entries) {
    entries.clear();
    const char* end = text + length;
    const char* line = static_cast<const char*>(std::memchr(text, '\n', length));
    if (line == nullptr) return length == 0;
    bool whole = true;
    for (const char* at = line + 1; at < end && *at != '\0';) {
        const char* start = at;
        char mark = *at++;
        char kind = mark;
        if (mark == DoneMark && at < end) kind = *at++;
        if (!knownKind(kind)) {
            whole = false;
            break;
        }
        std::vector<std::string> fields;
        while (at < end && *at != '=') {
            const char* nul = static_cast<const char*>(std::memchr(at, '\0', static_cast<size_t>(end - at)));
            if (nul == nullptr) break;
            fields.emplace_back(at, nul);
            at = nul + 1;
        }
        // The entry's own sum; a torn or foreign one ends the log.
        constexpr size_t SumLength = 1 + 16 + 1;
        if (at >= end || *at != '=' || static_cast<size_t>(end - at) < SumLength || at[SumLength - 1] != '\n') {
            whole = false;
            break;
        }
        char expected[24];
        std::snprintf(expected, sizeof expected, "=%016llx\n",
                      static_cast<unsigned long long>(fnvAdd(FnvStart, start, static_cast<size_t>(at - start))));
        if (std::memcmp(at, expected, SumLength) != 0) {
            whole = false;
            break;
        }
        at += SumLength;
        PendingKind pendingKind = static_cast<PendingKind>(kind);
        if (mark != DoneMark) {
            entries.push_back({pendingKind, std::move(fields)});
            continue;
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].kind != pendingKind || entries[i].fields.empty() || fields.empty() ||
                entries[i].fields[0] != fields[0])
                continue;
            entries.erase(entries.begin() + static_cast<long>(i));
            break;
        }
    }
    return whole;
}

int16_t attachRecord(int16_t lockHandle, long processId) {
    recordHandle = lockHandle;
    recordId = processId;
    pending.clear();
    lengthKnown = false;
    if (recordHandle == NoHandle) return 0;
    DosServices& dos = dosServices();
    char line[32];
    int length = std::snprintf(line, sizeof line, "%ld\n", processId);
    if (writeAll(std::string(line, static_cast<size_t>(length)), 0) != 0 || dos.truncateAt(recordHandle, length) != 0) {
        lostAt = errno;
        return -1;
    }
    lengthKnown = true;
    recordLength = length;
    return 0;
}

void detachRecord() {
    recordHandle = NoHandle;
    pending.clear();
}

bool recordAttached() { return recordHandle != NoHandle; }

int16_t addPending(PendingKind kind, const std::vector<std::string>& fields, bool durable) {
    if (append(entryText(static_cast<char>(kind), 0, fields), durable) != 0) return -1;
    pending.push_back({kind, fields});
    return 0;
}

int16_t dropPending(PendingKind kind, const std::string& key, bool durable) {
    for (size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].kind != kind || pending[i].fields.empty() || pending[i].fields[0] != key) continue;
        if (append(entryText(DoneMark, static_cast<char>(kind), {key}), durable) != 0) return -1;
        pending.erase(pending.begin() + static_cast<long>(i));
        return 0;
    }
    return 0;
}

int16_t replacePending(PendingKind kind, const std::string& key, const std::vector<std::string>& fields,
                       bool durable) {
    std::string text = entryText(static_cast<char>(kind), 0, fields);
    for (size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].kind != kind || pending[i].fields.empty() || pending[i].fields[0] != key) continue;
        text = entryText(DoneMark, static_cast<char>(kind), {key}) + text;
        if (append(text, durable) != 0) return -1;
        pending[i].fields = fields;
        return 0;
    }
    return addPending(kind, fields, durable);
}
