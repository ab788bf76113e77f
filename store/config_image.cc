#include "store/config_image.h"

#include <cstring>

#include "store/config_file.h"
#include "store/dos.h"
#include "store/dos_names.h"

int16_t readConfigurationRecords(const char* fileName, ConfigurationRecords& records,
                                 int64_t& fileSize) {
    std::memset(&records, 0, sizeof records);
    fileSize = 0;
    // Opened without waiting, so that a FIFO or a device in its place does
    // not hang the program; only a regular file is read.
    DosServices& dos = dosServices();
    int16_t handle = dos.openFileNoWait(fileName, AccessRead);
    if (handle == NoHandle) return -1;
    FileStatus status;
    if (dos.handleStatus(handle, status) != 0 || status.kind != FileKind::Regular) {
        closeFile(handle);
        return -1;
    }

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

ImageRead readConfigurationImage(ConfigurationRecords& records, std::string& name, int64_t& fileSize) {
    char found[256];
    name = ConfigFileName;
    fileSize = 0;
    if (findDosName(ConfigFileName, found, sizeof found) != 0) {
        name = found;  // the names that differ only in case
        return ImageRead::Ambiguous;
    }
    name = found;
    FileStatus status;
    if (dosServices().fileStatus(found, true, status) != 0) return ImageRead::Missing;
    if (status.kind != FileKind::Regular) return ImageRead::NotAFile;
    fileSize = status.size;
    if (fileSize != ConfigFileSize) return ImageRead::WrongSize;  // not read at all
    if (readConfigurationRecords(found, records, fileSize) != 0) return ImageRead::Unreadable;
    return fileSize == ConfigFileSize ? ImageRead::Read : ImageRead::WrongSize;
}

std::string imageReadMessage(ImageRead result, const std::string& name, int64_t fileSize) {
    switch (result) {
    case ImageRead::Read:
        return "";
    case ImageRead::Ambiguous:
    {
        std::string message = "ORBIT.CNF と大文字・小文字だけが違うファイルが複数あります: ";
        return message.append(name);
    }
    case ImageRead::Missing:
        return name + " がありません。";
    case ImageRead::NotAFile:
        return name + " はファイルではありません。";
    case ImageRead::Unreadable:
        return name + " が読み込めません。";
    case ImageRead::WrongSize:
        return name + " は " + std::to_string(fileSize) + " バイトです。設定ファイルは 49706 バイトです。";
    }
    return "";
}
