#include "decompile/source_files.h"

#include "store/dos.h"
#include "store/dos_names.h"
#include "store/temporary_files.h"

const char* const SourceFileNames[SourceFileCount] = {"HOST.TXT", "MENU.TXT", "BBS.TXT"};

namespace {

constexpr size_t LongestName = 256;
constexpr uint16_t WriteChunk = 32768;

bool writeWhole(int16_t handle, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        size_t left = text.size() - done;
        uint16_t count = static_cast<uint16_t>(left < WriteChunk ? left : WriteChunk);
        if (writeBlock(handle, text.data() + done, count) != count) return false;
        done += count;
    }
    return true;
}

}  // namespace

int16_t findSourceInTheWay(std::string& found) {
    for (const char* name : SourceFileNames) {
        char existing[LongestName];
        if (findDosName(name, existing, sizeof existing) != 0) {
            found = name;
            return -1;
        }
        if (dosServices().fileExists(existing)) {
            found = existing;
            return -1;
        }
    }
    return 0;
}

int16_t writeSourceFiles(const std::string (&texts)[SourceFileCount], std::string& failed) {
    DosServices& dos = dosServices();
    char targets[SourceFileCount][LongestName];
    char temporaries[SourceFileCount][LongestName];
    int made = 0;
    int16_t result = 0;
    for (int i = 0; i < SourceFileCount && result == 0; ++i) {
        if (findDosName(SourceFileNames[i], targets[i], LongestName) != 0) {
            result = -1;
        } else {
            int16_t handle = createTemporaryBeside(targets[i], 0600, temporaries[i], LongestName);
            if (handle == NoHandle) {
                result = -1;
            } else {
                ++made;
                // A new source is made as any new file; a replaced one keeps
                // the permission bits of the file it replaces.
                FileStatus old;
                uint32_t mode = dos.fileStatus(targets[i], true, old) == 0 ? old.mode : dos.newFileMode();
                bool written = dos.changeMode(handle, mode) == 0 && writeWhole(handle, texts[i]);
                if (closeFile(handle) != 0 || !written) result = -1;
            }
        }
        if (result != 0) failed = SourceFileNames[i];
    }
    // The files already there step aside under names of their own first, so
    // that a rename that fails can put every one of them back: the three
    // sources are the new ones or the old ones, never a mixture.
    char kept[SourceFileCount][LongestName];
    bool keeping[SourceFileCount] = {};
    for (int i = 0; i < made && result == 0; ++i) {
        FileStatus old;
        if (dos.fileStatus(targets[i], false, old) != 0) continue;
        int16_t handle = createTemporaryBeside(targets[i], 0600, kept[i], LongestName);
        if (handle != NoHandle) closeFile(handle);
        if (handle == NoHandle || dos.renameFile(targets[i], kept[i]) != 0) {
            if (handle != NoHandle) dos.removeFile(kept[i]);
            failed = targets[i];
            result = -1;
        } else {
            keeping[i] = true;
        }
    }
    int placed = 0;
    for (; placed < made && result == 0; ++placed) {
        if (dos.renameFile(temporaries[placed], targets[placed]) != 0) {
            failed = targets[placed];
            result = -1;
            break;
        }
        forgetTemporaryFile(temporaries[placed]);
    }
    if (result != 0) {
        for (int i = 0; i < placed; ++i) dos.removeFile(targets[i]);
        for (int i = 0; i < made; ++i) {
            if (keeping[i]) dos.renameFile(kept[i], targets[i]);
            if (i >= placed) {
                dos.removeFile(temporaries[i]);
                forgetTemporaryFile(temporaries[i]);
            }
        }
        return result;
    }
    for (int i = 0; i < made; ++i)
        if (keeping[i]) dos.removeFile(kept[i]);
    return result;
}
