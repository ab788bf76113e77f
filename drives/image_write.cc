#include "drives/image_write.h"

#include <cerrno>
#include <cstring>

#include "drives/image_system.h"
#include "drives/image_tools.h"
#include "store/dos.h"
#include "store/file_fault.h"
#include "store/file_names.h"
#include "store/held_signals.h"
#include "store/save_journal.h"
#include "store/target_file.h"
#include "store/temporary_files.h"

namespace {

constexpr uint16_t BlockSize = 4096;
constexpr int BlocksPerRead = 8;

void closeQuietly(int16_t handle) {
    int error = errno;
    closeFile(handle);
    errno = error;
}

int16_t failBecause(std::string& why, const std::string& text) {
    why = text;
    return -1;
}

std::string systemFault(const char* what, int cause) { return std::string(what) + "（" + faultText(cause) + "）"; }

// Changes the image file `copy` with mtools and checks the volume. 0, or -1 with why.
int16_t changeCopy(const ImageChange& change, const std::string& copy, std::string& why) {
    VolumeTools tools{change.workFolder, copy, change.offset};
    if (prepareVolumeTools(tools) != 0) return failBecause(why, systemFault("mtools の設定を書けません", errno));
    if (writeIntoVolume(tools, change.path, change.names, change.from, change.removed, why) != 0) return -1;
    if (!volumeCheckerThere()) return 0;
    // fsck.fat reads a volume from its file's first byte: the volume's bytes
    // are copied out for it.
    std::string volume = change.workFolder + "/volume";
    removeTree(volume);
    if (copyFilePart(copy, change.offset, change.volumeSize, volume) != 0)
        return failBecause(why, systemFault("fsck.fat のための区画の写しを作れません", errno));
    int16_t checked = checkVolume(change.workFolder, volume, why);
    removeTree(volume);
    if (checked != 0) why = "変更したボリュームに誤りがあります: " + why;
    return checked;
}

// Gives the new file the permission bits, owner and group of the image.
// -1 with errno (EPERM: the owner or group cannot be given).
int16_t takeIdentity(int16_t handle, const FileStatus& image) {
    DosServices& dos = dosServices();
    FileStatus made;
    if (dos.handleStatus(handle, made) != 0) return -1;
    if ((made.owner != image.owner || made.group != image.group) && dos.changeOwner(handle, image.owner, image.group) != 0)
        return -1;
    return dos.changeMode(handle, image.mode);
}

// The copy beside the image renamed over it. -1 with `inPlace` when no new
// file can be what the image is; with why otherwise.
int16_t replaceImage(const ImageChange& change, const TargetFile& target, bool& inPlace, std::string& why) {
    DosServices& dos = dosServices();
    inPlace = false;
    char temporary[PathLimit];
    int16_t handle = createTemporaryBeside(target.path, 0600, temporary, sizeof temporary);
    if (handle == NoHandle) {
        inPlace = errno == EACCES || errno == EPERM || errno == EROFS;
        return failBecause(why, systemFault("ディスクイメージの横に写しを作れません", errno));
    }
    auto drop = [&](const std::string& text) {
        int error = errno;
        closeFile(handle);
        dos.removeFile(temporary);
        forgetTemporaryFile(temporary);
        errno = error;
        return failBecause(why, text);
    };
    if (takeIdentity(handle, target.status) != 0) {
        inPlace = errno == EPERM;
        return drop(systemFault("写しにディスクイメージの所有者を付けられません", errno));
    }
    if (copyWholeFile(target.handle, handle) != 0) return drop(systemFault("ディスクイメージを写せません", errno));
    if (changeCopy(change, temporary, why) != 0) return drop(why);
    if (dos.syncFile(handle) != 0) return drop(systemFault("写しをディスクに書けません", errno));
    if (closeFile(handle) != 0) {
        handle = NoHandle;
        return drop(systemFault("写しをディスクに書けません", errno));
    }
    handle = NoHandle;
    if (dos.renameFile(temporary, target.path) != 0) {
        int error = errno;
        dos.removeFile(temporary);
        forgetTemporaryFile(temporary);
        return failBecause(why, systemFault("写しをディスクイメージの名前にできません", error));
    }
    forgetTemporaryFile(temporary);
    if (dos.syncFolder(target.folder) != 0)
        return failBecause(why, systemFault("書き込みましたが、ディスクへの反映を確かめられません", errno));
    return 0;
}

// Reads up to `count` bytes at `offset`; the number read, or -1.
int32_t readAt(int16_t handle, int64_t offset, char* buffer, int32_t count) {
    if (dosServices().seekFile(handle, offset) != 0) return -1;
    int32_t have = 0;
    while (have < count) {
        int32_t got = readBlock(handle, buffer + have, static_cast<uint16_t>(count - have));
        if (got < 0) return -1;
        if (got == 0) break;
        have += got;
    }
    return have;
}

// Writes the blocks of `copy` that differ from the image into the image. 0, or -1 with errno.
int16_t writeDifferingBlocks(int16_t image, const std::string& copy, int64_t& written) {
    int16_t from = dosServices().openFileNoWait(copy.c_str(), AccessRead);
    if (from == NoHandle) return -1;
    static char changed[BlockSize * BlocksPerRead], old[BlockSize * BlocksPerRead];
    int16_t result = 0;
    for (int64_t at = 0; result == 0;) {
        int32_t got = readAt(from, at, changed, sizeof changed);
        int32_t had = got > 0 ? readAt(image, at, old, got) : 0;
        if (got < 0 || had < 0) result = -1;
        if (got <= 0 || result != 0) break;
        for (int32_t block = 0; block < got && result == 0; block += BlockSize) {
            int32_t length = got - block < BlockSize ? got - block : BlockSize;
            if (block + length <= had && std::memcmp(changed + block, old + block, static_cast<size_t>(length)) == 0) continue;
            ++written;
            if (dosServices().seekFile(image, at + block) != 0 ||
                writeBlock(image, changed + block, static_cast<uint16_t>(length)) != length)
                result = -1;
        }
        at += got;
    }
    closeQuietly(from);
    return result;
}

// The change made in the work folder and its differing blocks written into
// the image itself, under a journal of the image's old bytes.
int16_t writeInPlace(const ImageChange& change, const TargetFile& target, ImageWriteOutcome& outcome,
                     std::string& why) {
    DosServices& dos = dosServices();
    outcome.inPlace = true;
    std::string copy = change.workFolder + "/changed";
    removeTree(copy);
    int16_t handle = dos.createNewFile(copy.c_str(), 0600);
    if (handle == NoHandle) return failBecause(why, systemFault("作業用の写しを作れません", errno));
    int16_t copied = copyWholeFile(target.handle, handle);
    int error = errno;
    if (closeFile(handle) != 0 && copied == 0) {
        copied = -1;
        error = errno;
    }
    if (copied != 0) {
        removeTree(copy);
        return failBecause(why, systemFault("ディスクイメージを写せません", error));
    }
    if (changeCopy(change, copy, why) != 0) {
        removeTree(copy);
        return -1;
    }
    JournalRef ref;
    if (writeStateJournal(target.handle, target.path, target.status, ref) != 0) {
        removeTree(copy);
        return failBecause(why, systemFault("元のディスクイメージの控えを作れません", errno));
    }
    int16_t result;
    {
        HeldSignals held;
        result = writeDifferingBlocks(target.handle, copy, outcome.blocksWritten);
        if (result == 0) result = dos.syncFile(target.handle);
        if (result != 0) {
            why = systemFault("ディスクイメージに書き込めません", errno);
            outcome.restored = restoreFromJournal(ref) == 0;
            outcome.damaged = !outcome.restored;
        }
    }
    removeTree(copy);
    if (result == 0 || outcome.restored) removeStateJournal(ref);
    return result;
}

}  // namespace

int16_t writeIntoImage(const ImageChange& change, ImageWriteOutcome& outcome, std::string& why) {
    outcome = ImageWriteOutcome{};
    TargetFile target;
    if (openTarget(change.image.c_str(), AccessReadWrite, target) != 0)
        return failBecause(why, systemFault("ディスクイメージを書き込みのために開けません", errno));
    bool inPlace = target.status.linkCount > 1;
    int16_t result = inPlace ? -1 : replaceImage(change, target, inPlace, why);
    if (inPlace) result = writeInPlace(change, target, outcome, why);
    closeTarget(target);
    return result;
}
