// Writing changed files into a FAT volume of a disk image so that the image
// is never lost: the image is copied (a clone of its blocks where the file
// system allows), the copy changed with mtools, checked with fsck.fat, synced
// and renamed over the image. Where a new file could not be what the image
// is (other hard links, an owner or group this process cannot give, a
// folder that refuses new files) the changed copy is made in the work
// folder and the blocks that differ are written into the image itself,
// after the image's old bytes were kept in a journal of the state folder
// (store/save_journal.h) that a failed write, or the next run after a kill,
// undoes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImageChange {
    std::string image;         // the image file, as the drive names it
    int64_t offset = 0;        // of the FAT volume
    int64_t volumeSize = 0;    // its bytes, for fsck.fat
    std::string workFolder;    // private: mtools' configuration, the copies
    std::string path;          // the folder on the volume ("BBS/DATA", "" for the root)
    std::string from;          // the Linux folder holding the new files
    std::vector<std::string> names;    // files to copy from `from` into `path`
    std::vector<std::string> removed;  // files to remove from `path`
};

struct ImageWriteOutcome {
    bool inPlace = false;   // written into the image itself
    bool restored = false;  // a failed write in place was undone
    bool damaged = false;   // a failed write in place could not be undone: its journal stays for the next run
    int64_t blocksWritten = 0;  // in place: the 4096-byte blocks that differed
};

// Makes the change. 0; or -1 with the cause in `why` (CP932), the image as
// it was (unless `outcome.damaged`).
int16_t writeIntoImage(const ImageChange& change, ImageWriteOutcome& outcome, std::string& why);
