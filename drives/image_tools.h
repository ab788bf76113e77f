// mtools, run as a program, on one FAT volume of a disk image: the volume
// is drive O: of a private configuration (MTOOLSRC) that gives the image
// and the volume's offset; names are 8.3 and ASCII, as mtools writes them
// without changing them (it would change the bytes of a double-byte name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The Debian package that brings mtools, for the line that says it is missing.
extern const char* const MtoolsPackage;

struct VolumeTools {
    std::string folder;  // the private folder mtools runs in, holding its configuration
    std::string image;   // the image file (or a copy of it) that drive O: is
    int64_t offset = 0;  // the volume's first byte in it
};

// Writes the configuration for `tools`: 0, or -1 with errno.
int16_t prepareVolumeTools(const VolumeTools& tools);

// An entry of a folder of the volume, its short name as DOS shows it.
struct VolumeEntry {
    std::string name;  // "ORBIT.CNF", "MAIL"
    bool folder = false;
};

// The entries of `path` ("" for the root, "BBS/DATA"; parts separated by
// "/"), "." and ".." left out, and those whose names are not ASCII (which
// mtools cannot name). 0; 1 when there is no such folder; -1 with what
// mtools said in `why`.
int16_t listVolumeFolder(const VolumeTools& tools, const std::string& path, std::vector<VolumeEntry>& entries,
                         std::string& why);

// Copies the volume's files `path`/NAME for each of `names` into the Linux
// folder `into`, under the same names. 0, or -1 with what mtools said.
int16_t copyFromVolume(const VolumeTools& tools, const std::string& path, const std::vector<std::string>& names,
                       const std::string& into, std::string& why);

// Copies the Linux files `from`/NAME for each of `names` into the volume's
// folder `path`, replacing files of those names, and removes `removed`
// there. 0, or -1 with what mtools said.
int16_t writeIntoVolume(const VolumeTools& tools, const std::string& path, const std::vector<std::string>& names,
                        const std::string& from, const std::vector<std::string>& removed, std::string& why);

// Whether fsck.fat (dosfstools) is there to check a volume.
bool volumeCheckerThere();

// Checks the FAT volume in the file `volume` (from its first byte) with
// fsck.fat, changing nothing. 0 when it found nothing wrong; -1 with its
// findings in `why`.
int16_t checkVolume(const std::string& folder, const std::string& volume, std::string& why);
