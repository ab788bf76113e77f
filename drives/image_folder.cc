#include "drives/image_folder.h"

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <map>
#include <vector>

#include "console/message_output.h"
#include "drives/disk_image.h"
#include "drives/dos_side.h"
#include "drives/image_system.h"
#include "drives/image_tools.h"
#include "drives/image_write.h"
#include "drives/name_forms.h"
#include "store/config_lock.h"
#include "store/dos.h"
#include "store/file_fault.h"
#include "store/file_names.h"
#include "store/lock_report.h"

namespace {

// The BBS folder's files that the programs read and write.
const char* const BbsFiles[] = {"ORBIT.CNF", "ORBIT.BAK", "HOST.TXT", "MENU.TXT", "BBS.TXT"};

struct MirroredDrive {
    Drive drive;
    FatVolume volume;
    std::string work;  // the private folder: mtools' configuration, the mirror, the copies
    std::string root;  // the mirror of the volume's root
};

// A file of the BBS folder as it was copied out (or last written back).
struct Kept {
    bool exists = false;
    std::string bytes;
};

std::vector<MirroredDrive> mirrored;
bool lockHeld = false;
std::string notes;

struct BbsOnImage {
    bool active = false;
    size_t drive = 0;        // of `mirrored`
    std::string volumePath;  // "BBS/SUB"
    std::string folder;      // its mirror
    std::map<std::string, Kept> kept;
} bbs;

void endOfRun() {
    for (const MirroredDrive& drive : mirrored) removeTree(drive.work);
    mirrored.clear();
    if (lockHeld) unlockConfiguration();
    lockHeld = false;
}

std::string shownImage(const Drive& drive) {
    std::string name = shownLinuxName(drive.path);
    return drive.partition == 0 ? name : name + "#" + std::to_string(drive.partition);
}

int16_t readWhole(const std::string& path, Kept& kept) {
    kept = Kept{};
    int16_t handle = dosServices().openFileNoWait(path.c_str(), AccessRead);
    if (handle == NoHandle) return errno == ENOENT ? 0 : -1;
    kept.exists = true;
    char chunk[32768];
    int32_t got;
    while ((got = readBlock(handle, chunk, sizeof chunk)) > 0) kept.bytes.append(chunk, static_cast<size_t>(got));
    int error = errno;
    closeFile(handle);
    errno = error;
    return got < 0 ? -1 : 0;
}

// Puts a file of the mirror back as it was kept. 0, or -1 with errno.
int16_t putBack(const std::string& path, const Kept& kept) {
    DosServices& dos = dosServices();
    if (!kept.exists) return dos.removeFile(path.c_str()) == 0 || errno == ENOENT ? 0 : -1;
    int16_t handle = createFile(path.c_str(), 0);
    if (handle == NoHandle) return -1;
    int16_t result = 0;
    for (size_t at = 0; at < kept.bytes.size() && result == 0;) {
        size_t piece = kept.bytes.size() - at < 32768 ? kept.bytes.size() - at : 32768;
        int32_t put = writeBlock(handle, kept.bytes.data() + at, static_cast<uint16_t>(piece));
        if (put <= 0) result = -1;
        else at += static_cast<size_t>(put);
    }
    if (closeFile(handle) != 0) result = -1;
    return result;
}

// An empty file standing for a file of the volume.
int16_t placeholder(const std::string& path) {
    int16_t handle = dosServices().createNewFile(path.c_str(), 0600);
    if (handle == NoHandle) return -1;
    return closeFile(handle);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// Mirrors the volume's folder `path` into the Linux folder `into`: its
// folders made, its files as placeholders, and with `whole` every folder
// below; its entries into `entries`. 0, or -1 with why.
int16_t mirrorFolder(const VolumeTools& tools, const std::string& path, const std::string& into, bool whole,
                     std::vector<VolumeEntry>& entries, std::string& why) {
    int16_t listed = listVolumeFolder(tools, path, entries, why);
    if (listed != 0) return listed < 0 ? -1 : 0;
    std::vector<VolumeEntry> below;
    for (const VolumeEntry& entry : entries) {
        std::string linux = into + "/" + entry.name;
        if (entry.folder ? makeFolder(linux) != 0 : placeholder(linux) != 0) {
            why = "写しのフォルダに " + entry.name + " を作れません（" + faultText(errno) + "）";
            return -1;
        }
        if (entry.folder && whole && mirrorFolder(tools, joined(path, entry.name), linux, true, below, why) != 0)
            return -1;
    }
    return 0;
}

// The parts of a normal DOS path after its drive ("C:\BBS\SUB": BBS, SUB).
std::vector<std::string> partsOf(const std::string& dosPath) {
    std::vector<std::string> parts;
    std::string part;
    for (size_t at = 3; at <= dosPath.size(); ++at) {
        if (at == dosPath.size() || dosPath[at] == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += dosPath[at];
        }
    }
    return parts;
}

bool asciiName(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Mirrors the folders on the way to the BBS folder and the BBS folder's
// entries, and copies its files out. 0, or -1 with why.
int16_t mirrorBbsFolder(const VolumeTools& tools, MirroredDrive& drive, const std::vector<std::string>& parts,
                        std::string& why) {
    std::string path, linux = drive.root;
    for (const std::string& part : parts) {
        std::vector<VolumeEntry> entries;
        int16_t listed = listVolumeFolder(tools, path, entries, why);
        if (listed < 0) return -1;
        bool there = false;
        for (const VolumeEntry& entry : entries) there = there || (entry.folder && entry.name == part);
        if (!there) return 0;  // the BBS folder is not there: --dir says so
        path = joined(path, part);
        linux += "/" + part;
        if (makeFolder(linux) != 0 && errno != EEXIST) {
            why = "写しのフォルダを作れません（" + std::string(faultText(errno)) + "）";
            return -1;
        }
    }
    std::vector<VolumeEntry> entries;
    // Under check the whole tree is mirrored already.
    bool mirroredAlready = false;
    if (listVolumeFolder(tools, path, entries, why) < 0) return -1;
    for (const VolumeEntry& entry : entries) {
        std::string there = linux + "/" + entry.name;
        mirroredAlready = mirroredAlready || dosServices().fileExists(there.c_str());
    }
    std::vector<VolumeEntry> listed;
    if (!mirroredAlready && mirrorFolder(tools, path, linux, false, listed, why) != 0) return -1;
    std::vector<std::string> names;
    for (const VolumeEntry& entry : entries)
        for (const char* file : BbsFiles)
            if (!entry.folder && entry.name == file) names.push_back(file);
    if (copyFromVolume(tools, path, names, linux, why) != 0) return -1;
    bbs.active = true;
    bbs.drive = mirrored.size() - 1;
    bbs.volumePath = path;
    bbs.folder = linux;
    bbs.kept.clear();
    for (const char* file : BbsFiles)
        if (readWhole(linux + "/" + file, bbs.kept[file]) != 0) {
            why = std::string(file) + " の写しが読めません（" + faultText(errno) + "）";
            return -1;
        }
    return 0;
}

std::string openersText(const std::vector<FileOpener>& openers) {
    std::string text;
    for (const FileOpener& opener : openers)
        text += (text.empty() ? "" : "、") + std::string("プロセス ") + std::to_string(opener.processId) + "（" +
                shownLinuxName(opener.command) + "）";
    return text;
}

// The work folder of an image: for a run holding its lock, the state
// folder's, named by the image (a killed run's is removed); else a new one.
int16_t makeWorkFolder(const FileStatus& image, bool locked, std::string& work) {
    char state[PathLimit];
    if (locked && dosServices().stateFolder(state, sizeof state, true) == 0) {
        char name[64];
        std::snprintf(name, sizeof name, "/image-%" PRIu64 "-%" PRIu64, image.device, image.inode);
        work = std::string(state) + name;
        if (removeTree(work) == 0 && makeFolder(work) == 0) return 0;
    }
    return makeTemporaryFolder(work);
}

// The volume of the drive's image, found through its header and table. 0, or -1 with why.
int16_t findVolume(const Drive& drive, FatVolume& volume, FileStatus& status, std::string& why) {
    DosServices& dos = dosServices();
    int16_t handle = dos.openFileNoWait(drive.path.c_str(), AccessRead);
    if (handle == NoHandle || dos.handleStatus(handle, status) != 0) {
        why = "ディスクイメージ " + shownImage(drive) + " が読めません（" + faultText(errno) + "）";
        if (handle != NoHandle) closeFile(handle);
        return -1;
    }
    ImageReader read = [&](int64_t offset, unsigned char* buffer, size_t size) {
        if (dos.seekFile(handle, offset) != 0) return false;
        size_t have = 0;
        while (have < size) {
            int32_t got = readBlock(handle, buffer + have, static_cast<uint16_t>(size - have));
            if (got <= 0) return false;
            have += static_cast<size_t>(got);
        }
        return true;
    };
    int16_t found = findFatVolume(read, status.size, drive.partition, volume, why);
    closeFile(handle);
    if (found == 0 && volume.offset + volume.size > status.size)
        why = formatText("FAT のボリューム（オフセット %lld から %lld バイト）がファイルの終わりを越えます",
                         static_cast<long long>(volume.offset), static_cast<long long>(volume.size));
    if (found != 0 || volume.offset + volume.size > status.size) {
        why = "ディスクイメージ " + shownImage(drive) + " の FAT のボリュームが決まりません: " + why;
        return -1;
    }
    return 0;
}

}  // namespace

int16_t openImageDrive(const Drive& drive, const std::string& dosPath, FolderUse use, std::string& mirrorRoot,
                       std::string& why) {
    if (!programOnPath("mdir") || !programOnPath("mcopy")) {
        why = std::string("ディスクイメージを読むには mtools が要ります（Debian のパッケージ ") + MtoolsPackage +
              " を入れてください）";
        return ImageRefused;
    }
    std::vector<std::string> parts = partsOf(dosPath);
    for (const std::string& part : parts)
        if (!asciiName(part)) {
            why = "--dir の「" + dosPath + "」: ディスクイメージの中の名前は ASCII のものしか使えません（mtools は2バイト文字の名前を変えてしまいます）";
            return ImageRefused;
        }
    FatVolume volume;
    FileStatus status;
    if (findVolume(drive, volume, status, why) != 0) return ImageRefused;

    // The lock of the image: for the whole run that writes, for a moment
    // (a killed run's work finished) for one that reads.
    bool writes = use == FolderUse::Writes && !dosPath.empty();
    LockOutcome lock;
    std::string image = shownLinuxName(drive.path);
    int16_t locked = lockDiskImage(drive.path.c_str(), lock);
    for (const std::string& done : {restoredText(lock.recovery, image.c_str()), renamesCompletedText(lock.recovery)})
        if (!done.empty()) notes += done + "。\n";
    if (locked != 0 && writes) {
        why = lockRefusalText(lock, image.c_str()) + "。ディスクイメージには書き込んでいません";
        return ImageInUse;
    }
    if (locked == 0 && !writes) unlockConfiguration();
    if (locked == 0 && writes) lockHeld = true;
    if (mirrored.empty()) std::atexit(endOfRun);

    std::vector<FileOpener> openers = openersOf(status.device, status.inode);
    if (!openers.empty() && writes) {
        why = "ディスクイメージ " + image + " は" + openersText(openers) +
              "が開いています（エミュレーターがこのイメージで動いている間は書き込めません）";
        return ImageInUse;
    }
    if (!openers.empty())
        notes += "ディスクイメージ " + image + " は" + openersText(openers) +
                 "が開いています: エミュレーターがまだ書き込んでいない変更は読めていません。\n";

    MirroredDrive mirror{drive, volume, "", ""};
    if (makeWorkFolder(status, writes, mirror.work) != 0) {
        why = std::string("作業用のフォルダを作れません（") + faultText(errno) + "）";
        return ImageRefused;
    }
    mirror.root = mirror.work + "/drive";
    mirrored.push_back(mirror);
    VolumeTools tools{mirror.work, drive.path, volume.offset};
    if (makeFolder(mirror.root) != 0 || prepareVolumeTools(tools) != 0) {
        why = std::string("作業用のフォルダを作れません（") + faultText(errno) + "）";
        return ImageRefused;
    }
    std::vector<VolumeEntry> entries;
    int16_t made = use == FolderUse::Checks ? mirrorFolder(tools, "", mirror.root, true, entries, why) : 0;
    if (made == 0 && !dosPath.empty()) made = mirrorBbsFolder(tools, mirrored.back(), parts, why);
    if (made != 0) {
        why = "ディスクイメージ " + shownImage(drive) + " の中が読めません: " + why;
        return ImageRefused;
    }
    mirrorRoot = mirror.root;
    return 0;
}

const std::string& imageDriveNotes() { return notes; }

int16_t saveBbsFolderIntoImage(std::string& why) {
    if (!bbs.active) return 0;
    const MirroredDrive& drive = mirrored[bbs.drive];
    std::map<std::string, Kept> now;
    ImageChange change;
    for (const char* file : BbsFiles) {
        Kept& kept = now[file];
        if (readWhole(bbs.folder + "/" + file, kept) != 0) {
            why = std::string(file) + " が読めません（" + faultText(errno) + "）";
            return -1;
        }
        const Kept& before = bbs.kept[file];
        if (kept.exists && (!before.exists || kept.bytes != before.bytes)) change.names.push_back(file);
        if (!kept.exists && before.exists) change.removed.push_back(file);
    }
    if (change.names.empty() && change.removed.empty()) return 0;
    std::string image = shownLinuxName(drive.drive.path);
    std::vector<FileOpener> openers;
    FileStatus status;
    if (dosServices().fileStatus(drive.drive.path.c_str(), true, status) == 0)
        openers = openersOf(status.device, status.inode);
    int16_t result = 0;
    if (!openers.empty()) {
        why = "ディスクイメージ " + image + " は" + openersText(openers) + "が開いているため、書き込めません";
        result = -1;
    } else {
        change.image = drive.drive.path;
        change.offset = drive.volume.offset;
        change.volumeSize = drive.volume.size;
        change.workFolder = drive.work;
        change.path = bbs.volumePath;
        change.from = bbs.folder;
        ImageWriteOutcome outcome;
        result = writeIntoImage(change, outcome, why);
        if (result != 0) {
            why = "ディスクイメージ " + image + " に書き込めません: " + why;
            if (outcome.damaged) why += "（書き込みの途中で失敗し、元に戻せませんでした。次に実行したときに元に戻します）";
        }
    }
    if (result == 0) {
        bbs.kept = now;
        return 0;
    }
    // The BBS folder as the programs see it is the image's again.
    for (const char* file : BbsFiles) putBack(bbs.folder + "/" + file, bbs.kept[file]);
    return -1;
}

std::string shownWithImages(const std::string& text) {
    std::string shown = text;
    for (const MirroredDrive& drive : mirrored) {
        size_t at;
        while ((at = shown.find(drive.root)) != std::string::npos) {
            size_t end = at + drive.root.size();
            std::string rest;
            while (end < shown.size() && shown[end] != ' ' && static_cast<unsigned char>(shown[end]) < 0x80)
                rest += shown[end] == '/' ? '\\' : shown[end], ++end;
            shown.replace(at, end - at,
                          shownImage(drive.drive) + " の " + std::string(1, drive.drive.letter) + ":" +
                              (rest.empty() ? "\\" : rest));
        }
    }
    return shown;
}
