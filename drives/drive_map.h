// The emulator's drive letters on the Linux side: which folder, or which
// disk image, each drive of the DOS side is. Three sources name drives, in
// this order of precedence for a letter that more than one names: the
// command line (--drive), an emulator's configuration file
// (--dosbox-conf), the environment (ORBIT_DRIVES).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class DriveKind : uint8_t {
    Folder,  // a Linux folder, shown as the drive's root
    Image,   // a disk image file; the programs do not read images yet
};

struct Drive {
    char letter = 0;  // 'A' to 'Z'
    DriveKind kind = DriveKind::Folder;
    std::string path;    // the folder or the image file, absolute
    int partition = 0;   // of an image: the partition named by "#N" (from 1); 0 for the image as a whole
    std::string origin;  // where it was named, for messages: "--drive", "ORBIT_DRIVES", "dosbox.conf:12"
};

struct DriveMap {
    std::vector<Drive> drives;  // one for each letter mapped, in the order of the letters
};

// The drive of `letter` (either case), or null when the map has none.
const Drive* findDrive(const DriveMap& map, char letter);

// The sources, in their order of precedence.
enum DriveSource { FromCommandLine, FromEmulatorConfig, FromEnvironment, DriveSourceCount };

// A drive as one source names it, before the file system is asked.
struct NamedDrive {
    char letter = 0;     // 'A' to 'Z'
    std::string path;    // absolute
    std::string source;  // "--drive", "ORBIT_DRIVES", the configuration file's name
    int line = 0;        // the line of the configuration file, 0 for the other sources
};

// Reads "X:=PATH": X a letter A to Z in either case, PATH not empty; a
// relative PATH is taken from the folder `base`. 0, or -1 with why (CP932).
int16_t takeDrivePair(const std::string& text, const std::string& base, const std::string& source,
                      NamedDrive& named, std::string& why);

// Reads the pairs of ORBIT_DRIVES, separated by ";" (blanks around a pair
// and empty pieces are skipped), appending them to `named`. 0, or -1 with why (CP932).
int16_t takeDriveList(const std::string& text, const std::string& base, std::vector<NamedDrive>& named,
                      std::string& why);

// Builds the map from what each source names. A letter named twice in one
// source is refused. Each letter is taken from the first source that names
// it, and its path asked of the file system: a folder is a Folder drive, a
// readable regular file an Image; "PATH#N", when no file of that very name
// is there, is partition N of the readable regular file PATH. Anything else
// (nothing there, a FIFO, an image that cannot be read) is refused. 0, or
// -1 with why (CP932, naming the drive and where it was named).
int16_t buildDriveMap(const std::vector<NamedDrive> (&sources)[DriveSourceCount], DriveMap& map, std::string& why);
