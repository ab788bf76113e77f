// The drives that an emulator configuration file of the DOSBox family
// mounts: the "mount X FOLDER" and "imgmount X IMAGE" lines of its
// [autoexec] section, with the options those commands take, the paths
// quoted or not. Nothing else of the file is read, and nothing is guessed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drives/drive_map.h"

// What one line of [autoexec] does to the drives.
struct AutoexecLine {
    enum class Kind : uint8_t {
        Other,       // no mount, or one that names no drive letter
        Mount,       // a folder as drive `letter`
        Image,       // a disk image as drive `letter`
        Unmount,     // "mount -u X": drive `letter` taken back
        Unreadable,  // a mount or imgmount line that cannot be read
    };
    Kind kind = Kind::Other;
    char letter = 0;   // 'A' to 'Z'
    std::string path;  // Mount: the folder; Image: the (first) image; as written
    std::string why;   // Unreadable: why, CP932
};

AutoexecLine readAutoexecLine(const std::string& line);

// Reads the configuration file `file`: the drives of its [autoexec]
// section, in order, into `named` (a relative path taken from the file's
// folder, "~/" from $HOME; a drive taken back is left out); for each line
// that cannot be read, "FILE:LINE: 注意: ..." (CP932) into `skipped`. 0, or
// -1 with why (CP932) when the file cannot be read.
int16_t readEmulatorConfig(const std::string& file, std::vector<NamedDrive>& named,
                           std::vector<std::string>& skipped, std::string& why);
