// The BBS folder of a run: where the programs find and write their files,
// and how the DOS side shows it through the emulator's drive map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/command_line.h"
#include "drives/drive_map.h"
#include "drives/image_folder.h"

struct BbsFolder {
    DriveMap drives;
    std::string linuxPath;  // the folder, absolute, as the system names it
    std::string dosPath;    // CP932: the folder on its mapped drive ("C:\BBS"); empty when none shows it
    std::string note;       // CP932: why setup's defaults keep drive Z: though drives are mapped; or empty
};

// Builds the drive map from `arguments` (--drive, --dosbox-conf) and the
// environment (ORBIT_DRIVES), finds the BBS folder (--dir: a Linux folder
// or a DOS path on a mapped drive; else the current directory) and makes
// it the current directory. A BBS folder on a disk image is entered through
// its mirror (image_folder.h), with the image locked for a run that writes;
// with `use` Checks every image drive is mirrored. Lines of the
// configuration file that cannot be read are said on standard error and
// skipped. 0; or -1 after one line on standard error ("<programName>:
// ..."), nothing of the BBS read or written: the run ends with exit status
// 2; or BbsFolderInUse after such a line: another run or process has the
// image, which a program refuses as it refuses a lock that another run holds.
constexpr int16_t BbsFolderInUse = -2;
int16_t enterBbsFolder(const FolderArguments& arguments, const char* programName, FolderUse use = FolderUse::Writes);

// The folder that enterBbsFolder entered; before it, an empty map and no paths.
const BbsFolder& bbsFolder();

// The current directory as DOS shows it, for setup's default paths: the
// BBS folder on its mapped drive, else what the DOS services report (on
// drive Z:). The empty text when it does not fit into `size` - 1 bytes.
void bbsFolderAsDosShowsIt(char* buffer, size_t size);
