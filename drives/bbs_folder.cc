/*
 * Settles which folder the BBS runs in: enterBbsFolder moves the process there and records the
 * drive map, the Linux path and the path DOS would show. Drives are gathered first, then image
 * drives get mirrors, and only then is a DOS path given to --dir looked up, as it may lie on one
 * of those mirrors. The record is `entered`, one for the process, and the two functions at the end
 * only read it. Errors go to stderr with the program's name in front.
 */
#include "drives/bbs_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/message_output.h"
#include "drives/dos_path.h"
#include "drives/dos_side.h"
#include "drives/emulator_config.h"
#include "drives/image_folder.h"
#include "drives/name_forms.h"
#include "store/dos.h"
#include "store/file_fault.h"

namespace {

BbsFolder entered;

int16_t refuse(const char* programName, const std::string& why) {
    writeMessageLine(stderr, (std::string(programName) + ": " + why + "。").c_str());
    return -1;
}

// The drives that the three sources name, taken apart. 0, or -1 with why.
int16_t takeDrives(const FolderArguments& arguments, const std::string& here, const char* programName,
                   DriveMap& map, std::string& why) {
    // One list per source, since buildDriveMap settles between them. The first faulty item ends
    // the work; lines that readEmulatorConfig only skipped are reported and do not stop it.
    std::vector<NamedDrive> sources[DriveSourceCount];
    for (const std::string& pair : arguments.drives) {
        NamedDrive named;
        if (takeDrivePair(pair, here, "--drive", named, why) != 0) return -1;
        sources[FromCommandLine].push_back(named);
    }
    if (arguments.emulatorConfigGiven) {
        std::vector<std::string> skipped;
        if (readEmulatorConfig(arguments.emulatorConfig, sources[FromEmulatorConfig], skipped, why) != 0) return -1;
        for (const std::string& line : skipped)
            writeMessageLine(stderr, (std::string(programName) + ": " + line).c_str());
    }
    if (const char* list = std::getenv("ORBIT_DRIVES"))
        if (takeDriveList(list, here, sources[FromEnvironment], why) != 0) return -1;
    return buildDriveMap(sources, map, why);
}

// The Linux folder of the DOS path `path` given to --dir. 0 with it and
// the path as DOS shows it; -1 with why.
int16_t findDosFolder(const DriveMap& map, const std::string& argument, std::string& folder, std::string& dosPath,
                      std::string& why) {
    std::string path;
    // `path` is used in the message even when the name has no full CP932 form; `whole` then
    // supplies the fault, and dosPathFault is not asked.
    bool whole = cp932FormOf(argument, path);
    std::string shown = "--dir の「" + path + "」";
    std::string fault = whole ? dosPathFault(path) : "DOS の名前にできない文字があります";
    if (!fault.empty()) {
        why = shown + "は DOS のパスとして使えません（" + fault + "）";
        return -1;
    }
    DosPlace place = findOnDosSide(map, DosBase{}, path);
    std::string in = shownLinuxName(place.linuxPath);
    switch (place.kind) {
    case DosPlace::Kind::Folder: break;
    case DosPlace::Kind::Unmapped:
        why = formatText("%sのドライブ %c: は割り当てられていません", shown.c_str(), place.drive);
        return -1;
    case DosPlace::Kind::OnImage:
        why = formatText("%sのドライブ %c: はディスクイメージです（ディスクイメージはまだ扱えません）", shown.c_str(),
                         place.drive);
        return -1;
    case DosPlace::Kind::Missing:
        why = shown + "がありません（" + in + " に " + place.part + " がありません）";
        return -1;
    case DosPlace::Kind::Ambiguous:
        why = shown + "は決まりません（" + in + " に " + place.part + " と大文字・小文字だけが違う名前が複数あります: " +
              shownLinuxName(place.names) + "）";
        return -1;
    default:
        why = shown + "はフォルダではありません";
        return -1;
    }
    folder = place.linuxPath;
    dosPath = normalDosPath(path);
    return 0;
}

// Puts a mirror in place of each image drive that the run looks into: the
// BBS folder's, and with `use` Checks every one. 0, or what openImageDrive
// ended with (said).
int16_t mirrorImages(DriveMap& map, const FolderArguments& arguments, bool fromDos, FolderUse use,
                     const char* programName) {
    // Stays 0 for a Linux folder, so no drive counts as the BBS folder's and, unless `use` is
    // Checks, no image is opened.
    char bbsDrive = fromDos ? dosPathDrive(arguments.folder) : 0;
    std::string path;
    cp932FormOf(arguments.folder, path);
    for (Drive& drive : map.drives) {
        if (drive.kind != DriveKind::Image || (drive.letter != bbsDrive && use != FolderUse::Checks)) continue;
        std::string root, why;
        int16_t opened = openImageDrive(drive, drive.letter == bbsDrive ? normalDosPath(path) : "", use, root, why);
        if (opened != 0) {
            refuse(programName, why);
            // Passed on as it came, not as -1: enterBbsFolder tells ImageInUse from the other
            // failures by it.
            return opened;
        }
        // From here on the drive is an ordinary folder, so findDosFolder looks in the mirror
        // instead of answering that the drive is an image.
        drive.kind = DriveKind::Folder;
        drive.path = root;
    }
    std::string notes = imageDriveNotes();
    for (size_t start = 0, end; (end = notes.find('\n', start)) != std::string::npos; start = end + 1)
        writeMessageLine(stderr, (std::string(programName) + ": " + notes.substr(start, end - start)).c_str());
    return 0;
}

}  // namespace

int16_t enterBbsFolder(const FolderArguments& arguments, const char* programName, FolderUse use) {
    entered = BbsFolder{};
    // Asked for before any move, because the drive names in --drive and ORBIT_DRIVES are read with
    // the folder the program was started in.
    std::string here;
    if (dosServices().workingFolder(here) != 0)
        return refuse(programName, std::string("現在のフォルダが分かりません（") + faultText(errno) + "）");
    std::string why;
    if (takeDrives(arguments, here, programName, entered.drives, why) != 0) return refuse(programName, why);

    std::string target;
    bool fromDos = arguments.folderGiven && dosPathDrive(arguments.folder) != 0;
    int16_t images = mirrorImages(entered.drives, arguments, fromDos, use, programName);
    if (images != 0) return images == ImageInUse ? BbsFolderInUse : -1;
    if (fromDos && findDosFolder(entered.drives, arguments.folder, target, entered.dosPath, why) != 0)
        return refuse(programName, shownWithImages(why));
    if (arguments.folderGiven && !fromDos) target = arguments.folder;
    // Below, an empty target means that --dir was not given and the process stays where it is, so
    // an empty name that was given must be refused here.
    if (arguments.folderGiven && target.empty()) return refuse(programName, "--dir のフォルダの名前が空です");
    if (!target.empty() && dosServices().changeFolder(target.c_str()) != 0)
        return refuse(programName, "--dir のフォルダ " + shownLinuxName(target) + " に移れません（" +
                                       faultText(errno) + "）");
    if (dosServices().workingFolder(entered.linuxPath) != 0)
        return refuse(programName, std::string("現在のフォルダが分かりません（") + faultText(errno) + "）");

    if (fromDos || entered.drives.drives.empty()) return 0;
    std::string name;
    // A folder without a DOS path is no failure: the run goes on with an empty dosPath and a note
    // that says why.
    if (dosPathOfFolder(entered.drives, entered.linuxPath, entered.dosPath, name) != 0) {
        entered.dosPath.clear();
        entered.note = name.empty() ? "BBSのフォルダはどのドライブにもないため, 既定のパスはZ:のままです."
                                    : "フォルダ「" + name + "」は8.3の名前でないため, 既定のパスはZ:のままです.";
    }
    return 0;
}

const BbsFolder& bbsFolder() { return entered; }

void bbsFolderAsDosShowsIt(char* buffer, size_t size) {
    if (entered.dosPath.empty()) {
        dosServices().currentDirectory(buffer, size);
        return;
    }
    if (size == 0) return;
    // A path that does not fit with its NUL gives an empty string, not a cut one: A:\BBS has 6
    // characters, so it fits a buffer of 7, while one of 6 receives only the NUL.
    size_t length = entered.dosPath.size() < size ? entered.dosPath.size() : 0;
    std::memcpy(buffer, entered.dosPath.data(), length);
    buffer[length] = '\0';
}
