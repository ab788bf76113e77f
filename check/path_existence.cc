#include "check/path_existence.h"

#include <map>
#include <string>

#include "check/dos_path.h"
#include "drives/name_forms.h"
#include "store/dos.h"
#include "text/sjis.h"

namespace {

// The paths that could not be looked at, by why.
struct NotLookedAt {
    std::map<char, std::string> unmapped;  // drive -> "MAIL、PATH2"
    std::map<char, std::string> onImage;
    std::string withoutDrive;
};

void addTo(std::string& list, const std::string& where) { list += (list.empty() ? "" : "、") + where; }

struct Existence {
    const DriveMap& map;
    const DosBase& base;
    std::vector<Finding> findings;
    NotLookedAt notLooked;

    void fault(const std::string& where, const std::string& what) { findings.push_back({true, where + ": " + what + "。"}); }
    void note(const std::string& where, const std::string& what) { findings.push_back({false, where + ": " + what + "。"}); }

    // The place of `path`, or false when it could not be looked at (kept
    // for the notes of its drive).
    bool locate(const std::string& where, const std::string& path, DosPlace& place) {
        place = findOnDosSide(map, base, path);
        switch (place.kind) {
        case DosPlace::Kind::Unmapped: addTo(notLooked.unmapped[place.drive], where); return false;
        case DosPlace::Kind::OnImage: addTo(notLooked.onImage[place.drive], where); return false;
        case DosPlace::Kind::NoDrive: addTo(notLooked.withoutDrive, where); return false;
        default: return true;
        }
    }

    // A folder that must be there; `what` names it ("フォルダ「A:\MAIL」").
    // True when it is.
    bool folder(const std::string& where, const std::string& what, const std::string& path, DosPlace& place) {
        if (!locate(where, path, place)) return false;
        std::string in = shownLinuxName(place.linuxPath);
        switch (place.kind) {
        case DosPlace::Kind::Folder: return true;
        case DosPlace::Kind::Missing: fault(where, what + "がありません（" + in + " に " + place.part + " がありません）"); break;
        case DosPlace::Kind::NotAFolder:
            fault(where, what + "がありません（" + in + " の " + place.part + " はフォルダではありません）");
            break;
        case DosPlace::Kind::File: fault(where, what + "はファイルです（" + in + "）"); break;
        case DosPlace::Kind::Ambiguous:
            fault(where, what + "は決まりません（" + in + " に " + place.part +
                             " と大文字・小文字だけが違う名前が複数あります: " + shownLinuxName(place.names) + "）");
            break;
        default: break;
        }
        return false;
    }

    void hostFolder(const std::string& where, const char* field) {
        std::string path = fieldText(field, PathSize);
        if (path.empty() || !dosPathFault(path).empty()) return;
        DosPlace place;
        folder(where, "フォルダ「" + path + "」", path, place);
    }
};

// The folder part of a DOS path with a file at its end: "A:\DATA" of
// "A:\DATA\USERDAT.TXT", "A:\" of "A:\X.TXT", "A:" of "A:X.TXT", "." of "X.TXT".
std::string folderPart(const std::string& path) {
    size_t cut = std::string::npos;
    for (size_t at = 0; at < path.size(); at += characterWidthAt(path, at))
        if (path[at] == '\\') cut = at;
    if (cut != std::string::npos) return path.substr(0, cut == 2 && path[1] == ':' ? 3 : (cut == 0 ? 1 : cut));
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    return ".";
}

// Whether the folder holds a name DOS shows as FILE or FILE.EXT.
bool holdsBoardFile(const std::string& folder, const std::string& file) {
    std::vector<std::string> names;
    if (dosServices().listFolder(folder.c_str(), names) != 0) return false;
    std::string wanted = upperDosName(file);
    for (const std::string& name : names) {
        std::string shown;
        if (!cp932FormOf(name, shown) || !dosNameFault(shown).empty()) continue;
        shown = upperDosName(shown);
        if (shown == wanted || shown.compare(0, wanted.size() + 1, wanted + ".") == 0) return true;
    }
    return false;
}

}  // namespace

std::vector<Finding> checkPathsExist(const ConfigurationRecords& records, const DriveMap& map, const DosBase& base) {
    Existence e{map, base, {}, {}};
    const HostConfig& host = records.host;
    e.hostFolder("MAIL", host.mailPath);
    e.hostFolder("DATA", host.dataPath);
    std::string sign = fieldText(host.memberDataFile, PathSize);
    if (!sign.empty() && dosPathFault(sign).empty()) {
        DosPlace place;
        std::string folder = folderPart(sign);
        std::string shownFolder = folder == "." ? "BBS のフォルダ" : "「" + folder + "」";
        if (e.folder("SIGN", "会員データファイルのフォルダ" + shownFolder, folder, place) &&
            findOnDosSide(map, base, sign).kind == DosPlace::Kind::Folder)
            e.fault("SIGN", "会員データファイル「" + sign + "」はフォルダです");
    }
    e.hostFolder("WORK", host.workPath);

    std::string boardFolders[MaxBoardPaths];
    for (int i = 0; i < MaxBoardPaths; ++i) {
        std::string path = fieldText(host.boardPaths[i], PathSize);
        if (path.empty() || !dosPathFault(path).empty()) continue;
        DosPlace place;
        if (e.folder("PATH" + std::to_string(i + 1), "フォルダ「" + path + "」", path, place))
            boardFolders[i] = place.linuxPath;
    }
    for (int n = 1; n <= MaxBoards; ++n) {
        const BoardEntry& board = records.boards[n - 1];
        if (board.name[0] == '\0') continue;
        std::string file = fieldText(board.fileName, sizeof board.fileName);
        int path = board.pathNumber;
        if (file.empty() || !dosNameFault(file).empty() || path < 1 || path > MaxBoardPaths ||
            boardFolders[path - 1].empty())
            continue;
        if (!holdsBoardFile(boardFolders[path - 1], file))
            e.note(boardLabel(records, n), "ボードファイル " + file + ".* が PATH" + std::to_string(path) + " の「" +
                                               fieldText(host.boardPaths[path - 1], PathSize) +
                                               "」にまだありません（ホストが作ります）");
    }

    for (const auto& [drive, where] : e.notLooked.unmapped)
        e.findings.push_back({false, "ドライブ " + std::string(1, drive) + ": は割り当てがないため、" + where +
                                         " は確かめていません。"});
    for (const auto& [drive, where] : e.notLooked.onImage)
        e.findings.push_back({false, "ドライブ " + std::string(1, drive) + ": はディスクイメージのため、" + where +
                                         " は確かめていません（ディスクイメージはまだ扱えません）。"});
    if (!e.notLooked.withoutDrive.empty())
        e.findings.push_back({false, "BBS のフォルダがどのドライブにもないため、ドライブのない「\\」で始まる " +
                                         e.notLooked.withoutDrive + " は確かめていません。"});
    return e.findings;
}
