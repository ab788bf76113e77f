// With a drive map: whether the folders and files that ORBIT.CNF names
// are there, found on the DOS side as the host finds them (names in any
// case, 8.3; a path without a drive from the BBS folder).
#pragma once

#include <vector>

#include "check/checks.h"
#include "drives/dos_side.h"
#include "drives/drive_map.h"
#include "store/config_image.h"

// The faults and notes of the paths of `records`: a missing mail, data or
// work folder, folder of the member data file or board path (those set) is
// a fault; a board without a file yet in its board path (a name that begins
// with its file name, with any extension) a note; so is each drive that the
// map does not name, or that is a disk image, with the paths on it that were
// not looked at. Paths that DOS would not take are left to checkConfiguration.
std::vector<Finding> checkPathsExist(const ConfigurationRecords& records, const DriveMap& map, const DosBase& base);
