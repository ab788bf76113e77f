// What the fuzz targets share: the in-memory DOS and console in force for
// one input, and the checks whose failure is a finding.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "store/dos.h"
#include "testing/fake_console.h"
#include "testing/fake_dos.h"

// A property that must hold for every input: when it does not, the target
// stops as a crash, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                         \
    do {                                                                              \
        if (!(condition)) {                                                           \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__,     \
                         #condition);                                                 \
            std::abort();                                                             \
        }                                                                             \
    } while (0)

// One input's world: files in memory, keys from the input, output collected.
struct FuzzRun {
    FakeDos dos;
    FakeConsole console;
    ScopedDosServices dosInForce{dos};
    ScopedConsoleDevice consoleInForce{console};
};

// Whether the text field of `size` bytes holds its terminator.
inline bool terminated(const char* field, size_t size) {
    return std::memchr(field, '\0', size) != nullptr;
}
#define FIELD_TERMINATED(field) terminated(field, sizeof(field))

// The bytes of an input as reads of a device bring them: each read is a
// length byte (low 7 bits; bit 7: a quiet pause follows the read) and that
// many bytes, the last read cut short by the end of the input.
struct DeviceRead {
    const char* bytes;
    size_t count;
    bool pauseAfter;
};

template <typename Visit>
void forEachRead(const uint8_t* data, size_t size, Visit visit) {
    size_t at = 0;
    while (at < size) {
        uint8_t header = data[at++];
        size_t count = std::min<size_t>(header & 0x7F, size - at);
        visit(DeviceRead{reinterpret_cast<const char*>(data + at), count, (header & 0x80) != 0});
        at += count;
    }
}
