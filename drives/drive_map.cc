/*
 * Turns drive settings into a checked map in two stages. takeDrivePair and takeDriveList read text
 * into NamedDrive entries without touching the disk; buildDriveMap then settles which source wins
 * each letter and has driveAt ask the file system what the winning path is. The functions that can
 * fail return -1 and leave a message for the user in `why`. findDrive searches the finished map.
 */
#include "drives/drive_map.h"

#include <cerrno>

#include "console/message_output.h"
#include "drives/name_forms.h"
#include "store/dos.h"
#include "store/file_fault.h"

namespace {

// The 0 for anything but a letter serves as the validity test throughout, and a valid result minus
// 'A' is an index from 0 to 25.
char driveLetter(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c >= 'A' && c <= 'Z' ? c : 0;
}

std::string absoluteFrom(const std::string& base, const std::string& path) {
    // With base "/base", "dos/d" becomes "/base/dos/d". Any ".." stays in the text until driveAt
    // resolves it, and an empty base leaves a relative path relative.
    if (path.empty() || path[0] == '/' || base.empty()) return path;
    return base + (base.back() == '/' ? "" : "/") + path;
}

// Where a drive was named, for a message: "（--drive）", "（dosbox.conf の 12 行目）".
std::string whereNamed(const NamedDrive& named) {
    std::string source = shownLinuxName(named.source);
    if (named.line == 0) return "（" + source + "）";
    return formatText("（%s の %d 行目）", source.c_str(), named.line);
}

// The origin kept with a drive of the map: "--drive", "dosbox.conf:12".
std::string originOf(const NamedDrive& named) {
    // Keeps the source's name as it is, whereas whereNamed passes it through shownLinuxName for
    // display.
    return named.line == 0 ? named.source : named.source + ":" + std::to_string(named.line);
}

// Whether `path` is a regular file that can be opened for reading; `cause`
// receives why not.
bool readableFile(const std::string& path, int& cause) {
    int16_t handle = dosServices().openFileNoWait(path.c_str(), AccessRead);
    if (handle == NoHandle) {
        // Read at once, before another call can change errno.
        cause = errno;
        return false;
    }
    FileStatus status;
    // The status is asked of the open handle, not of the path, so it describes the very file that
    // was opened. The handle is closed whatever the answer.
    bool regular = dosServices().handleStatus(handle, status) == 0 && status.kind == FileKind::Regular;
    dosServices().closeFile(handle);
    cause = regular ? 0 : NotARegularFile;
    return regular;
}

// What the file system holds at the path of `named`. 0 with the drive, or
// -1 with why.
int16_t driveAt(const NamedDrive& named, Drive& drive, std::string& why) {
    drive = Drive{};
    drive.letter = named.letter;
    drive.path = named.path;
    drive.origin = originOf(named);
    std::string head = formatText("ドライブ %c: の ", named.letter);
    std::string path = shownLinuxName(named.path);
    std::string where = whereNamed(named);
    FileStatus status;
    int cause = 0;
    // The path is tried whole before any "#N" is split off, so a folder or file really named "f#1"
    // is taken as itself.
    if (dosServices().fileStatus(named.path.c_str(), true, status) == 0) {
        // A folder is kept under the name the system gives it, links and ".." resolved.
        if (status.kind == FileKind::Directory) {
            std::string canonical;
            // If the path cannot be resolved, the name as given stays. The kind needs no setting,
            // as Folder is the default of a new Drive.
            if (dosServices().canonicalPath(named.path.c_str(), canonical) == 0) drive.path = canonical;
            return 0;
        }
        if (status.kind == FileKind::Regular && readableFile(named.path, cause)) {
            drive.kind = DriveKind::Image;
            return 0;
        }
        why = status.kind == FileKind::Regular
                  ? head + "ディスクイメージ " + path + " が読めません（" + faultText(cause) + "）" + where
                  : head + path + " はフォルダでもディスクイメージでもありません" + where;
        return -1;
    }
    // Saved now because the calls below overwrite errno, while the last message still needs the
    // reason for this first failure.
    int missing = errno;
    // "IMAGE#N": partition N of IMAGE, when no file has the name with "#N".
    size_t hash = named.path.rfind('#');
    // The length counts the "#", so one to three digits are allowed and std::stoi cannot overflow.
    // "disk.img#2" has 10 characters with "#" at 8, which leaves 2. The last "#" divides, so
    // "a#1#2" means partition 2 of "a#1".
    bool partition = hash != std::string::npos && hash + 1 < named.path.size() && named.path.size() - hash <= 4 &&
                     missing == ENOENT;
    for (size_t at = hash + 1; partition && at < named.path.size(); ++at)
        partition = named.path[at] >= '0' && named.path[at] <= '9';
    if (partition) {
        std::string image = named.path.substr(0, hash);
        int number = std::stoi(named.path.substr(hash + 1));
        // Partitions count from 1, so "#0" falls through to the message that the whole name is not
        // there. The number is not checked against what the image contains.
        if (number >= 1 && readableFile(image, cause)) {
            drive.kind = DriveKind::Image;
            drive.path = image;
            drive.partition = number;
            return 0;
        }
        // Tells an image that exists but cannot be read from one that is absent. `cause` still
        // holds what readableFile found; an absent image gets the general message below, with its
        // "#N".
        if (number >= 1 && dosServices().fileStatus(image.c_str(), true, status) == 0 &&
            status.kind == FileKind::Regular) {
            why = head + "ディスクイメージ " + shownLinuxName(image) + " が読めません（" + faultText(cause) + "）" + where;
            return -1;
        }
    }
    why = head + path + (missing == ENOENT ? " がありません" : std::string(" が調べられません（") + faultText(missing) + "）") +
          where;
    return -1;
}

}  // namespace

const Drive* findDrive(const DriveMap& map, char letter) {
    char upper = driveLetter(letter);
    for (const Drive& drive : map.drives)
        if (drive.letter == upper) return &drive;
    return nullptr;
}

int16_t takeDrivePair(const std::string& text, const std::string& base, const std::string& source,
                      NamedDrive& named, std::string& why) {
    // The shortest valid text is four characters, such as "C:=/", and testing the length first
    // keeps the indexes after it in range. On refusal `named` is left untouched.
    if (text.size() < 4 || driveLetter(text[0]) == 0 || text[1] != ':' || text[2] != '=') {
        why = source + " の「" + shownLinuxName(text) + "」は X:=パス の形ではありません";
        return -1;
    }
    named.letter = driveLetter(text[0]);
    named.path = absoluteFrom(base, text.substr(3));
    named.source = source;
    named.line = 0;
    return 0;
}

int16_t takeDriveList(const std::string& text, const std::string& base, std::vector<NamedDrive>& named,
                      std::string& why) {
    size_t start = 0;
    // The list is cut at each ";" before the pairs are read, so a path in it cannot contain one,
    // though takeDrivePair alone accepts it.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        // Blanks around a pair are the sysop's layout, not part of it.
        std::string piece = text.substr(start, end - start);
        size_t first = piece.find_first_not_of(" \t");
        size_t last = piece.find_last_not_of(" \t");
        piece = first == std::string::npos ? std::string() : piece.substr(first, last - first + 1);
        if (!piece.empty()) {
            NamedDrive drive;
            // Pairs read before the faulty one stay in `named`.
            if (takeDrivePair(piece, base, "ORBIT_DRIVES", drive, why) != 0) return -1;
            named.push_back(drive);
        }
        start = end + 1;
    }
    return 0;
}

int16_t buildDriveMap(const std::vector<NamedDrive> (&sources)[DriveSourceCount], DriveMap& map, std::string& why) {
    map.drives.clear();
    // The entries point into `sources`, which must not change until the map is built.
    const NamedDrive* chosen[26] = {};
    for (const std::vector<NamedDrive>& source : sources) {
        // Started afresh for each source: a letter repeated within one source is an error, while
        // the same letter in two sources is settled by precedence.
        const NamedDrive* seen[26] = {};
        for (const NamedDrive& named : source) {
            if (driveLetter(named.letter) == 0) {
                why = "ドライブ名「" + std::string(1, named.letter) + "」が異常です" + whereNamed(named);
                return -1;
            }
            int index = driveLetter(named.letter) - 'A';
            if (const NamedDrive* first = seen[index]) {
                char letter = driveLetter(named.letter);
                why = first->line == 0
                          ? formatText("ドライブ %c: が %s で二度指定されています", letter,
                                       shownLinuxName(named.source).c_str())
                          : formatText("ドライブ %c: が %s の %d 行目と %d 行目で二度指定されています", letter,
                                       shownLinuxName(named.source).c_str(), first->line, named.line);
                return -1;
            }
            seen[index] = &named;
            // The sources come in order of precedence, so the first to name a letter keeps it. The
            // check for repeats above runs even for letters already taken.
            if (chosen[index] == nullptr) chosen[index] = &named;
        }
    }
    // Going by index puts the drives in letter order, whatever order they were named in. Paths
    // that lost to a higher source are never looked at, so they may be missing.
    for (const NamedDrive* named : chosen) {
        if (named == nullptr) continue;
        Drive drive;
        NamedDrive upper = *named;
        upper.letter = driveLetter(named->letter);
        if (driveAt(upper, drive, why) != 0) {
            // A failed build leaves an empty map, not the drives accepted so far.
            map.drives.clear();
            return -1;
        }
        map.drives.push_back(drive);
    }
    return 0;
}
