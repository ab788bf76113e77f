/*
 * Reads the configuration file as one block and words the outcome for the user. Name, kind and
 * size are checked in turn before the read, and the result, name and size handed back are what the
 * message is built from.
 */
#include "store/config_image.h"

#include <cstring>

#include "store/config_file.h"
#include "store/dos.h"
#include "store/dos_names.h"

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
    // Links are followed, so a symbolic link is judged by its target. Ambiguous, Missing and
    // NotAFile leave fileSize at 0.
    if (dosServices().fileStatus(found, true, status) != 0) return ImageRead::Missing;
    if (status.kind != FileKind::Regular) return ImageRead::NotAFile;
    fileSize = status.size;
    if (fileSize != ConfigFileSize) return ImageRead::WrongSize;  // not read at all
    std::memset(&records, 0, sizeof records);
    // This calls the overload that takes a path and a byte buffer, not itself.
    if (readConfigurationImage(found, reinterpret_cast<char*>(&records), &fileSize) < 0)
        return ImageRead::Unreadable;
    // The size is tested again because the file can change between the status call and the read.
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
    // Reached only by a value outside the enumerators.
    return "";
}
