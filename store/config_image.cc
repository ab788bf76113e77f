#include "store/config_image.h"

#include <cstring>

#include "store/dos.h"

int16_t readConfigurationRecords(const char* fileName, ConfigurationRecords& records,
                                 int64_t& fileSize) {
    std::memset(&records, 0, sizeof records);
    fileSize = 0;
    int16_t handle = openFile(fileName, AccessRead);
    if (handle == NoHandle) return -1;

    char* image = reinterpret_cast<char*>(&records);
    static char beyond[4096];  // the part of a longer file that is only counted
    int16_t result = 0;
    for (;;) {
        bool inside = fileSize < ConfigFileSize;
        char* into = inside ? image + fileSize : beyond;
        uint16_t count = inside ? static_cast<uint16_t>(ConfigFileSize - fileSize < 32768
                                                            ? ConfigFileSize - fileSize
                                                            : 32768)
                                : sizeof beyond;
        int32_t got = readBlock(handle, into, count);
        if (got < 0) result = -1;
        if (got <= 0) break;
        fileSize += got;
    }
    closeFile(handle);
    return result;
}
