#include "store/config_file.h"

#include <cstring>

#include "store/dos.h"

const char* const ConfigFileName = "ORBIT.CNF";

namespace {

// The file image is assembled here so that a save is one write; static
// because the image is far too big for a small stack and the programs hold
// one configuration.
char image[ConfigFileSize];

// Where each record lies in the file image, in file order: host, board I/O,
// menus, boards.
struct RecordSpan {
    long offset;
    size_t size;
};
constexpr RecordSpan RecordSpans[4] = {
    {HostOffset, sizeof(HostConfig)},
    {BoardIoOffset, sizeof(BoardIoConfig)},
    {MenusOffset, MaxMenus * sizeof(MenuEntry)},
    {BoardsOffset, MaxBoards * sizeof(BoardEntry)},
};

}  // namespace

void assembleConfigurationImage(const HostConfig& host, const MenuEntry* menus, const BoardEntry* boards,
                                const BoardIoConfig& boardIo, char* image) {
    const void* records[4] = {&host, &boardIo, menus, boards};
    for (int i = 0; i < 4; ++i)
        std::memcpy(image + RecordSpans[i].offset, records[i], RecordSpans[i].size);
}

int16_t saveConfiguration(const HostConfig& host, const MenuEntry* menus, const BoardEntry* boards,
                          const BoardIoConfig& boardIo) {
    assembleConfigurationImage(host, menus, boards, boardIo, image);

    // An ORBIT.CNF that this process may not write is refused, as the
    // in-place write on DOS would be.
    DosServices& dos = dosServices();
    if (dos.fileExists(ConfigFileName)) {
        int16_t existing = openFile(ConfigFileName, AccessReadWrite);
        if (existing == NoHandle) return -1;
        closeFile(existing);
    }

    char temporary[64];
    int16_t handle = dos.createSiblingFile(ConfigFileName, temporary, sizeof temporary);
    if (handle == NoHandle) return -1;
    bool written = writeBlock(handle, image, ConfigFileSize) == ConfigFileSize;
    bool closed = closeFile(handle) == 0;
    if (!written || !closed || dos.renameFile(temporary, ConfigFileName) != 0) {
        dos.removeFile(temporary);
        return -1;
    }
    return 0;
}

int16_t loadConfiguration(HostConfig& host, MenuEntry* menus, BoardEntry* boards,
                          BoardIoConfig& boardIo, int64_t* fileSize) {
    int16_t handle = openFile(ConfigFileName, AccessRead);
    if (handle == NoHandle) return -1;

    long have = 0;
    int16_t result = 0;
    while (have < ConfigFileSize) {
        int32_t got = readBlock(handle, image + have, static_cast<uint16_t>(ConfigFileSize - have));
        if (got < 0) result = -1;
        if (got <= 0) break;
        have += got;
    }
    // What lies beyond the image is only counted.
    int64_t size = have;
    while (fileSize != nullptr && result == 0 && have == ConfigFileSize) {
        char beyond[4096];
        int32_t got = readBlock(handle, beyond, sizeof beyond);
        if (got <= 0) break;
        size += got;
    }
    if (fileSize != nullptr) *fileSize = size;
    closeFile(handle);

    // Only the bytes the file gave replace the records' bytes.
    void* records[4] = {&host, &boardIo, menus, boards};
    for (int i = 0; i < 4; ++i) {
        const RecordSpan& span = RecordSpans[i];
        if (have <= span.offset) break;
        size_t cover = static_cast<size_t>(have - span.offset);
        std::memcpy(records[i], image + span.offset, cover < span.size ? cover : span.size);
    }
    return result;
}
