// Paths of the DOS side on the Linux side, through the drive map, found as
// DOS finds names: in any case, and only under names DOS can show (8.3;
// an emulator shows a longer Linux name under a made-up short one, which is
// not looked for).
#pragma once

#include <cstdint>
#include <string>

#include "drives/drive_map.h"

// The folder that a path without a drive starts from: the BBS folder.
struct DosBase {
    std::string dosPath;    // CP932, "C:\BBS"; empty when no mapped drive shows it
    std::string linuxPath;  // absolute
};

// Where a DOS path is on the Linux side.
struct DosPlace {
    enum class Kind : uint8_t {
        Folder,      // found: `linuxPath` is the folder
        File,        // found: `linuxPath` is a file (or another entry that is no folder)
        Missing,     // `part` is not in the folder `linuxPath`
        NotAFolder,  // `part` in the folder `linuxPath` is no folder, and more of the path follows
        Ambiguous,   // in `linuxPath`, the names `names` differ from `part` only in case, none upper-case
        Unmapped,    // on drive `drive`, which the map does not name
        OnImage,     // on drive `drive`, a disk image, which is not read yet
        NoDrive,     // from the root of the BBS folder's drive, which no mapped drive shows
    };
    Kind kind = Kind::Missing;
    char drive = 0;         // the drive the path is on, 0 when it has none
    std::string linuxPath;  // see Kind
    std::string part;       // CP932: the name looked for
    std::string names;      // the Linux names, ", " between them
};

// Where the DOS path `path` (CP932, one that DOS would take:
// "A:\KAMOME\MAIL", "\BBS", "DATA\X") is. A path without a drive is taken
// from `base`: from its DOS path when it has one, else a relative one from
// its Linux folder. "." and ".." are followed as DOS follows them.
DosPlace findOnDosSide(const DriveMap& map, const DosBase& base, const std::string& path);

// How DOS shows the Linux folder `folder` (absolute, links resolved): on
// the mapped folder drive that holds it, the longest match, every name in
// upper case ("C:\BBS", "C:\" for the drive's root). 0 with `dosPath`
// (CP932); -1 when no mapped folder drive holds it (`name` empty) or when
// a name on the way is none DOS can show (that name, CP932, in `name`).
int16_t dosPathOfFolder(const DriveMap& map, const std::string& folder, std::string& dosPath, std::string& name);

// The drive letter of a DOS path ("C:..."), in upper case, or 0.
char dosPathDrive(const std::string& path);

// A DOS path with a drive as DOS shows it: the letter and the names in
// upper case, one backslash between names, "." and ".." followed
// ("c:\bbs\.\" gives "C:\BBS", "c:" gives "C:\").
std::string normalDosPath(const std::string& path);
