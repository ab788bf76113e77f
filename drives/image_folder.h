// A drive that is a disk image, seen by the programs as a Linux folder: the
// names of the image's folders are mirrored into a private folder (empty
// files standing for the files), with the BBS folder's own files (ORBIT.CNF,
// ORBIT.BAK and the three sources) copied out whole. The programs work there
// as in any BBS folder; what they changed goes back into the image as one
// safe write (image_write.h). The run that writes holds the image's lock
// (hdd.hdi.lck beside it) from the start to its end.
#pragma once

#include <cstdint>
#include <string>

#include "drives/drive_map.h"

// How a run uses the BBS folder on an image.
enum class FolderUse : uint8_t {
    Writes,  // convert, setup, decompile: the image is locked for the run, and refused while another process has it open
    Reads,   // decompile -o: read as it stands, the lock taken only to finish a killed run's work
    Checks,  // check: read so, with the names of every folder of every image drive
};

// What opening an image folder may end with besides success.
constexpr int16_t ImageRefused = -1;  // exit status 2: the image, the path or mtools
constexpr int16_t ImageInUse = -2;    // exit status 1: another run or process has the image

// Mirrors the drive `drive` (an Image) into a private folder, with the BBS
// folder `dosPath` ("C:\BBS", as normalDosPath gives it; "" for none on this
// drive) found on it and its files copied out. `mirrorRoot` receives the
// Linux folder that stands for the drive's root. 0; or ImageRefused or
// ImageInUse with why (CP932, one line's text without the program's name).
// Each drive mirrored is removed when the process ends; a lock taken for it
// is given back then.
int16_t openImageDrive(const Drive& drive, const std::string& dosPath, FolderUse use, std::string& mirrorRoot,
                       std::string& why);

// Lines to say on standard error after openImageDrive: what was finished
// for a killed run, an image read while another process has it open.
const std::string& imageDriveNotes();

// Writes what the run changed of the BBS folder's files back into its
// image. 0 (also when the BBS folder is on no image, or nothing changed);
// -1 with why (CP932): the image is as it was, and so are the files of the
// BBS folder as the programs see them.
int16_t saveBbsFolderIntoImage(std::string& why);

// `text` with each mirror's folder named as what it stands for
// ("hdd.hdi の C:").
std::string shownWithImages(const std::string& text);
