#include "setup/config_guard.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/message_output.h"
#include "drives/image_folder.h"
#include "setup/loaded_state.h"
#include "setup/setup_config.h"
#include "store/config_file.h"
#include "store/config_lock.h"
#include "store/dos_names.h"
#include "store/file_fault.h"
#include "store/file_names.h"
#include "store/lock_report.h"

namespace {

// ORBIT.CNF as this run last saw it on disk: its first bytes and its size,
// or that there was none.
struct DiskImage {
    bool exists = false;
    int64_t size = 0;
    char* bytes;  // ConfigFileSize bytes of room
};
char seenRoom[ConfigFileSize];
char nowRoom[ConfigFileSize];
// What was seen lies in the loaded configuration's image from the load of a
// whole file (the two are the same bytes) until it is seen anew; then in
// room of its own.
DiskImage seen{false, 0, seenRoom};
DiskImage now{false, 0, nowRoom};

std::string leaving;  // the line for after the screen, empty for none
char startNote[PathLimit + 256];
std::string refusedNote;  // why a save would be refused, empty when it would not
std::string failedNote;   // the last failed save's note

// The name ORBIT.CNF has in this folder, found as DOS finds it.
char configName[PathLimit] = "ORBIT.CNF";

// Writes one message line on standard error, formatted whole: a name of
// any length is never cut, nor a double-byte character in it.
__attribute__((format(printf, 1, 2))) void tell(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string line = formatTextList(format, arguments);
    va_end(arguments);
    writeMessageLine(stderr, line.c_str());
}

// Reads ORBIT.CNF as it is now. 0, or -1 with errno when it is there but
// unreadable.
int16_t readDisk(DiskImage& image) {
    image.exists = readConfigurationImage(configName, image.bytes, &image.size) >= 0;
    return image.exists || errno == ENOENT ? 0 : -1;
}

// `image` (`seen` itself too) as what was seen, in seen's own room.
void seeImage(const DiskImage& image) {
    DiskImage taken = image;
    if (taken.exists && taken.bytes != seenRoom) std::memcpy(seenRoom, taken.bytes, ConfigFileSize);
    seen = taken;
    seen.bytes = seenRoom;
}

bool sameImage(const DiskImage& a, const DiskImage& b) {
    if (a.exists != b.exists) return false;
    if (!a.exists) return true;
    long length = a.size < ConfigFileSize ? static_cast<long>(a.size) : ConfigFileSize;
    return a.size == b.size && std::memcmp(a.bytes, b.bytes, static_cast<size_t>(length)) == 0;
}

}  // namespace

int16_t openConfiguration(int64_t& fileSize) {
    fileSize = -1;
    leaving.clear();
    if (findDosName(ConfigFileName, configName, sizeof configName) != 0) {
        tell("setup: %s と大文字・小文字だけが違うファイルが複数あります: %s", ConfigFileName, configName);
        return -1;
    }
    LockOutcome locked;
    if (lockConfiguration(configName, locked) != 0) {
        tell("setup: %s.%s", lockRefusalText(locked, ConfigFileName).c_str(), "");
        return -1;
    }
    std::string restored = restoredText(locked.recovery, ConfigFileName);
    std::snprintf(startNote, sizeof startNote, "%s", restored.empty() ? "" : (restored + ".").c_str());
    // One read: what is loaded is what a save may write over. It goes where
    // the loaded configuration's image is kept, which a file that gives every
    // byte of it already is; what a shorter file gave is then seen from room
    // of its own, as that image gets the defaults around it.
    seen.bytes = loadedImageRoom();
    if (readDisk(seen) != 0) {
        seen.bytes = seenRoom;
        tell("setup: %sを読み込めません(%s).", ConfigFileName, faultText(errno));
        unlockConfiguration();
        return -1;
    }
    if (!seen.exists || seen.size < ConfigFileSize) seeImage(seen);
    if (seen.exists) {
        takeRecordsFromImage(seen.bytes, seen.size, Host, Menus, Boards, BoardIo);
        fileSize = seen.size;
    }
    // Said at the start, so that no edits are made for a save that cannot be.
    refusedNote.clear();
    if (checkSaveable(configName) != 0)
        refusedNote = formatText("%sに保存できません(%s).", ConfigFileName, faultText(errno));
    return 0;
}

int16_t saveConfigurationChecked(const char*& note) {
    if (readDisk(now) != 0) {
        failedNote = formatText("設定を保存できませんでした(%s).", faultText(errno));
        note = failedNote.c_str();
        return -1;
    }
    if (!sameImage(seen, now)) {
        // Shown once: the file as it is now is what the next save replaces.
        seeImage(now);
        note = "他のプログラムがORBIT.CNFを変更しました. もう一度保存すると上書きします.";
        return -1;
    }
    SaveOutcome outcome;
    int16_t result = saveConfiguration(configName, Host, Menus, Boards, BoardIo, outcome);
    int cause = result != 0 ? errno : 0;
    // A write in place that failed and could not be undone changed the
    // file: what is there now is this run's doing, not another program's.
    if (outcome.damaged && readDisk(now) == 0) seeImage(now);
    if (outcome.replaced) {
        seen.bytes = seenRoom;
        seen.exists = true;
        seen.size = ConfigFileSize;
        assembleConfigurationImage(Host, Menus, Boards, BoardIo, seen.bytes);
    }
    if (outcome.backupFault != 0) {
        char backup[PathLimit];
        if (siblingName(configName, "BAK", backup, sizeof backup) != 0) std::strcpy(backup, "BAK");
        leaving = formatText("setup: %sを作れませんでした(%s).", backup, faultText(outcome.backupFault));
    }
    if (result != 0) {
        failedNote = cause != 0 ? formatText("設定を保存できませんでした(%s).", faultText(cause))
                                : std::string("設定を保存できませんでした.");
        note = failedNote.c_str();
        return result;
    }
    // A BBS folder on a disk image: the image takes the save, or stays as it
    // was, and so does ORBIT.CNF as this run sees it.
    std::string why;
    if (saveBbsFolderIntoImage(why) != 0) {
        note = "ディスクイメージに保存できませんでした.";
        leaving = "setup: " + why + ".";
        seen.bytes = seenRoom;
        readDisk(seen);
        return -1;
    }
    return result;
}

const char* startingNote() { return startNote[0] != '\0' ? startNote : nullptr; }

const char* unsaveableNote() { return refusedNote.empty() ? nullptr : refusedNote.c_str(); }

const char* leavingMessage() { return leaving.empty() ? nullptr : leaving.c_str(); }

void closeConfiguration() { unlockConfiguration(); }
