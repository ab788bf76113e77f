/*
 * Keeps an image of the configuration in the file's layout and finds, for an address in the live
 * records, the bytes loaded for it. Comparing and restoring both go through imageOffsetOf, so an
 * address outside the records counts as unchanged and is never written to.
 */
#include "setup/loaded_state.h"

#include <cstdint>
#include <cstring>

#include "setup/setup_config.h"
#include "store/config_file.h"

namespace {

// Static storage: all zero until a load or rememberLoadedConfiguration fills it.
char Loaded[ConfigFileSize];

// Where `field` lies in the file image, or -1 when its bytes are not all
// inside one record of the configuration.
long imageOffsetOf(const void* field, size_t size) {
    auto at = reinterpret_cast<uintptr_t>(field);
    struct Record {
        const void* start;
        size_t size;
        long offset;
    };
    // Built on every call, so it follows the present values of Menus and Boards. A null table gets
    // size 0 and can hold no field.
    const Record records[] = {
        {&Host, sizeof Host, HostOffset},
        {&BoardIo, sizeof BoardIo, BoardIoOffset},
        {Menus, Menus != nullptr ? MaxMenus * sizeof(MenuEntry) : 0, MenusOffset},
        {Boards, Boards != nullptr ? MaxBoards * sizeof(BoardEntry) : 0, BoardsOffset},
    };
    for (const Record& record : records) {
        auto start = reinterpret_cast<uintptr_t>(record.start);
        // Testing both ends refuses a field that starts in a record but runs past it. A field 4
        // bytes into Host gives HostOffset + 4.
        if (at >= start && at + size <= start + record.size) return record.offset + static_cast<long>(at - start);
    }
    return -1;
}

}  // namespace

void rememberLoadedConfiguration() { assembleConfigurationImage(Host, Menus, Boards, BoardIo, Loaded); }

char* loadedImageRoom() { return Loaded; }

const char* loadedImage() { return Loaded; }

bool changedSinceLoad(const void* field, size_t size) {
    long offset = imageOffsetOf(field, size);
    return offset >= 0 && std::memcmp(field, Loaded + offset, size) != 0;
}

bool bitsChangedSinceLoad(const void* field, uint16_t mask) {
    long offset = imageOffsetOf(field, sizeof(uint16_t));
    if (offset < 0) return false;
    uint16_t loaded, present;
    // Copied, as the offset need not be aligned for a uint16_t.
    std::memcpy(&loaded, Loaded + offset, sizeof loaded);
    std::memcpy(&present, field, sizeof present);
    return ((loaded ^ present) & mask) != 0;
}

void restoreLoaded(void* field, size_t size) {
    long offset = imageOffsetOf(field, size);
    if (offset >= 0) std::memcpy(field, Loaded + offset, size);
}

void restoreLoadedBits(void* field, uint16_t mask) {
    long offset = imageOffsetOf(field, sizeof(uint16_t));
    if (offset < 0) return;
    uint16_t loaded, present;
    std::memcpy(&loaded, Loaded + offset, sizeof loaded);
    std::memcpy(&present, field, sizeof present);
    // Bits outside the mask keep their present state: loaded 0x0005, present 0x000A and mask
    // 0x0003 give 0x0008 | 0x0001 = 0x0009.
    present = static_cast<uint16_t>((present & ~mask) | (loaded & mask));
    std::memcpy(field, &present, sizeof present);
}
