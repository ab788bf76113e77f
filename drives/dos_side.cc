/*
 * Translates paths between DOS and Linux by walking real folders name by name. Going to Linux,
 * findOnDosSide picks a starting folder from the drive map or the BBS folder, dosParts settles "."
 * and ".." on the text alone, and walk matches the remaining names one level at a time, stopping
 * where one cannot be followed. Going back, dosPathOfFolder picks the mapped folder nearest above
 * the given one and converts the names below it. Nothing is kept between calls, so each answer
 * reflects the disk at that moment.
 */
#include "drives/dos_side.h"

#include <vector>

#include "drives/dos_path.h"
#include "drives/name_forms.h"
#include "store/dos.h"
#include "store/dos_names.h"
#include "store/file_names.h"
#include "text/sjis.h"

namespace {

// The parts of a DOS path between backslashes, "." dropped and ".."
// taking back the part before it (never past the root); a backslash that
// is the second byte of a double-byte character does not divide.
std::vector<std::string> dosParts(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    // Runs one step past the last byte so that the final part is stored by the same branch as the
    // others: "KAMOME\..\DATA" stores KAMOME, takes it back at "..", and stores DATA at the end.
    for (size_t at = 0; at <= path.size();) {
        size_t width = at < path.size() ? characterWidthAt(path, at) : 1;
        if (at == path.size() || (width == 1 && path[at] == '\\')) {
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part.append(path, at, width);
        }
        at += width;
    }
    return parts;
}

// The check for a final "/" keeps a drive mapped to "/" from giving "//NAME". With an empty name
// the result is the folder with its slash, which bareNames uses as a prefix.
std::string joined(const std::string& folder, const std::string& name) {
    return folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + name;
}

// The names of a "a/X, a/x" list of findDosName without their folder.
std::string bareNames(const std::string& list, const std::string& folder) {
    std::string prefix = joined(folder, "");
    std::string out;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(", ", start);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(start, end - start);
        // With folder "/c/twin", "/c/twin/Bbs, /c/twin/bbs" becomes "Bbs, bbs". A Linux name that
        // itself holds ", " is cut in two here, but its second half lacks the prefix and is joined
        // back unchanged.
        if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
        out += (out.empty() ? "" : ", ") + name;
        start = end + 2;
    }
    return out;
}

// findDosName for a path of any length: 0 with the name to use in
// `found`, -1 with the names alike.
int16_t findLinuxName(const std::string& wanted, std::string& found) {
    // The buffer grows with the wanted path and starts as zeros, so it reads as an empty text if
    // nothing is written to it.
    std::vector<char> name(wanted.size() + PathLimit);
    int16_t result = findDosName(wanted.c_str(), name.data(), name.size());
    found = name.data();
    return result;
}

// Walks `parts` down from the Linux folder `root`.
DosPlace walk(const std::string& root, const std::vector<std::string>& parts, char drive) {
    DosPlace place;
    place.drive = drive;
    std::string here = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Set before the name is looked up, so that the early returns below report the folder
        // reached and the name that stopped the walk, spelled as the caller gave it.
        place.linuxPath = here;
        place.part = parts[i];
        // The name in UTF-8, as Linux names are; else in CP932 as it stands.
        std::string upper = upperDosName(parts[i]);
        std::string found;
        int16_t named = findLinuxName(joined(here, utf8FormOf(upper)), found);
        // A result of 0 does not mean that the name exists, hence the check. For a plain ASCII
        // name both forms are the same bytes and the second search is skipped.
        if (named == 0 && !dosServices().fileExists(found.c_str()) && utf8FormOf(upper) != upper)
            named = findLinuxName(joined(here, upper), found);
        if (named != 0) {
            place.kind = DosPlace::Kind::Ambiguous;
            place.names = bareNames(found, here);
            return place;
        }
        FileStatus status;
        // A status that cannot be had for whatever reason counts as Missing.
        if (dosServices().fileStatus(found.c_str(), true, status) != 0) {
            place.kind = DosPlace::Kind::Missing;
            return place;
        }
        if (status.kind != FileKind::Directory) {
            bool last = i + 1 == parts.size();
            place.kind = last ? DosPlace::Kind::File : DosPlace::Kind::NotAFolder;
            if (last) {
                place.linuxPath = found;
                place.part.clear();
            }
            return place;
        }
        here = found;
    }
    // Also reached with no parts at all: "C:" gives the drive's folder itself, without asking the
    // file system about it.
    place.kind = DosPlace::Kind::Folder;
    place.linuxPath = here;
    place.part.clear();
    return place;
}

}  // namespace

char dosPathDrive(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') return 0;
    char c = path[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return c >= 'A' && c <= 'Z' ? c : 0;
}

std::string normalDosPath(const std::string& path) {
    // The path must start with a drive: the letter is not checked for 0 here, and the rest is cut
    // off after two bytes.
    std::string normal = std::string(1, dosPathDrive(path)) + ":\\";
    std::vector<std::string> parts = dosParts(path.substr(2));
    for (size_t i = 0; i < parts.size(); ++i) {
        // "C:\" already ends in a backslash, so one is added from the second name on, and a path
        // that comes down to the root keeps its own.
        if (i > 0) normal += '\\';
        normal += upperDosName(parts[i]);
    }
    return normal;
}

DosPlace findOnDosSide(const DriveMap& map, const DosBase& base, const std::string& path) {
    char letter = dosPathDrive(path);
    if (letter == 0 && !base.dosPath.empty()) {
        // From the BBS folder on its drive: the root of that drive, or the folder itself.
        std::string whole = !path.empty() && path[0] == '\\' ? base.dosPath.substr(0, 2) + path
                                                              : base.dosPath + "\\" + path;
        // The empty base makes the condition above false, so this goes one call deep at most. From
        // "C:\KAMOME", "MAIL" becomes "C:\KAMOME\MAIL" and "\TWIN" becomes "C:\TWIN"; a doubled
        // backslash after a base of "C:\" does no harm, as dosParts skips empty parts.
        return findOnDosSide(map, DosBase{}, whole);
    }
    DosPlace place;
    place.drive = letter;
    if (letter == 0) {
        if (!path.empty() && path[0] == '\\') {
            place.kind = DosPlace::Kind::NoDrive;
            return place;
        }
        return walk(base.linuxPath, dosParts(path), 0);
    }
    const Drive* drive = findDrive(map, letter);
    if (drive == nullptr || drive->kind == DriveKind::Image) {
        place.kind = drive == nullptr ? DosPlace::Kind::Unmapped : DosPlace::Kind::OnImage;
        return place;
    }
    // "C:NAME" is taken from the drive's root, where the host starts.
    return walk(drive->path, dosParts(path.substr(2)), letter);
}

int16_t dosPathOfFolder(const DriveMap& map, const std::string& folder, std::string& dosPath, std::string& name) {
    name.clear();
    const Drive* holder = nullptr;
    size_t held = 0;
    for (const Drive& drive : map.drives) {
        std::string root;
        // `folder` is compared as text, so the drive's path must be resolved in the same way
        // first. Image drives and roots that cannot be resolved are passed over.
        if (drive.kind != DriveKind::Folder || dosServices().canonicalPath(drive.path.c_str(), root) != 0) continue;
        // The "/" after the root must be there, or "/c/kamome2" would count as inside "/c/kamome".
        // A root of "/" needs its own test because its slash is already part of it.
        bool holds = folder == root || root == "/" ||
                     (folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 &&
                      folder[root.size()] == '/');
        // Of two drives on the same folder, the earlier in the map wins, since a later one must be
        // strictly longer.
        if (holds && (holder == nullptr || root.size() > held)) {
            holder = &drive;
            held = root.size();
        }
    }
    if (holder == nullptr) return -1;
    dosPath = std::string(1, holder->letter) + ":\\";
    // After root "/c" the rest starts with "/", which gives an empty first piece that is skipped;
    // after "/" it starts right at the first name.
    size_t start = held;
    bool first = true;
    while (start < folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        std::string part = folder.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        std::string shown;
        // The name is turned into CP932 first because the 8.3 limits count CP932 bytes. On this
        // return `dosPath` holds the names converted so far, so it is of use only with a result of
        // 0.
        if (!cp932FormOf(part, shown) || !dosNameFault(shown).empty()) {
            name = shown;
            return -1;
        }
        if (!first) dosPath += '\\';
        dosPath += upperDosName(shown);
        first = false;
    }
    return 0;
}
