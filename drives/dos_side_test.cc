/*
 * Checks the translation in both directions against a real folder tree. The DosSide fixture builds
 * the tree and a drive map in which one drive lies inside another, and its find() cuts the scratch
 * folder off the results so that the tables can hold short paths. Each test runs a table through
 * one function and prints the row's path on failure. The last test works on text alone and needs
 * neither tree nor map.
 */
#include "drives/dos_side.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "testing/scratch_dir.h"

namespace {

using Kind = DosPlace::Kind;

// "日本" in UTF-8, as a Linux folder is named; the literals of the tests are CP932.
constexpr const char* JapaneseUtf8 = "\xE6\x97\xA5\xE6\x9C\xAC";

// Drive C: is folder c, D: is c/kamome (a drive inside another), E: an image.
class DosSide : public ::testing::Test {
protected:
    void SetUp() override {
        // These relative names and `root` below must lead to the same place, so the scratch folder
        // has to be the current directory. "Bbs" and "bbs" also need a file system that tells case
        // apart; otherwise they would be one folder and nothing would be ambiguous.
        for (const std::string& folder : std::vector<std::string>{"c/kamome/Mail", "c/kamome/data", "c/LongFolderName", "c/twin/Bbs", "c/twin/bbs",
                                   std::string("c/") + JapaneseUtf8, "outside"})
            std::filesystem::create_directories(folder);
        scratch.writeFile("c/kamome/userdat.txt", "");
        scratch.writeFile("disk.img", std::string(512, '\0'));
        // Resolved because dosPathOfFolder compares resolved paths; a scratch folder reached
        // through a link would otherwise match no drive.
        root = std::filesystem::canonical(scratch.path).string();
        map.drives = {{'C', DriveKind::Folder, root + "/c", 0, "--drive"},
                      {'D', DriveKind::Folder, root + "/c/kamome", 0, "--drive"},
                      {'E', DriveKind::Image, root + "/disk.img", 0, "--drive"}};
    }
    // The place with the scratch folder's path cut off the front.
    DosPlace find(const DosBase& base, const std::string& path) {
        DosPlace place = findOnDosSide(map, base, path);
        // Unmapped, OnImage and NoDrive leave the path empty, and an empty path passes through
        // unchanged.
        if (place.linuxPath.compare(0, root.size(), root) == 0) place.linuxPath.erase(0, root.size());
        return place;
    }
    ScratchDirectory scratch;
    std::string root;
    DriveMap map;
};

TEST_F(DosSide, FindsNamesAsDosFindsThem) {
    // `part` is expected as typed, not in upper case: "work" stays "work" although the search uses
    // "WORK". For a file in mid-path, `linuxPath` is the folder that holds it, not the file.
    struct Case {
        const char* path;
        Kind kind;
        std::string linuxPath;
        const char* part;
    } cases[] = {
        {"C:\\KAMOME\\MAIL", Kind::Folder, "/c/kamome/Mail", ""},
        {"c:\\kamome\\mail\\", Kind::Folder, "/c/kamome/Mail", ""},
        {"C:\\KAMOME\\USERDAT.TXT", Kind::File, "/c/kamome/userdat.txt", ""},
        {"C:\\KAMOME\\USERDAT.TXT\\X", Kind::NotAFolder, "/c/kamome", "USERDAT.TXT"},
        {"C:\\KAMOME\\WORK", Kind::Missing, "/c/kamome", "WORK"},
        {"C:\\KAMOME\\work\\BBS", Kind::Missing, "/c/kamome", "work"},
        {"C:\\LONGFO~1", Kind::Missing, "/c", "LONGFO~1"},  // a made-up short name is not looked for
        {"C:\\TWIN\\BBS", Kind::Ambiguous, "/c/twin", "BBS"},
        {"C:\\日本", Kind::Folder, std::string("/c/") + JapaneseUtf8, ""},
        {"C:\\KAMOME\\..\\KAMOME\\.\\MAIL", Kind::Folder, "/c/kamome/Mail", ""},
        {"C:\\..\\KAMOME", Kind::Folder, "/c/kamome", ""},  // ".." stops at the root
        {"C:KAMOME", Kind::Folder, "/c/kamome", ""},
        {"C:", Kind::Folder, "/c", ""},
        {"D:\\MAIL", Kind::Folder, "/c/kamome/Mail", ""},
        {"F:\\BBS", Kind::Unmapped, "", ""},
        {"E:\\BBS", Kind::OnImage, "", ""},
    };
    for (const Case& c : cases) {
        // The paths in this table all name a drive, so an empty base is enough.
        DosPlace place = find(DosBase{}, c.path);
        EXPECT_EQ(place.kind, c.kind) << c.path;
        EXPECT_EQ(place.linuxPath, c.linuxPath) << c.path;
        EXPECT_EQ(place.part, c.part) << c.path;
    }
    // The order of the two names is checked as well as the names.
    EXPECT_EQ(find(DosBase{}, "C:\\TWIN\\BBS").names, "Bbs, bbs");
    // The letter is filled in even for a drive the map lacks, so a caller can still name it.
    EXPECT_EQ(find(DosBase{}, "F:\\BBS").drive, 'F');
}

TEST_F(DosSide, APathWithoutADriveIsTakenFromTheBbsFolder) {
    // Both bases are the same Linux folder and differ in whether a drive shows it. That alone
    // decides whether "\KAMOME" can be followed.
    DosBase onDrive{"C:\\KAMOME", root + "/c/kamome"};
    DosBase offDrives{"", root + "/c/kamome"};
    // "..\LONGFOLDERNAME" is joined to "C:\KAMOME\..\LONGFOLDERNAME" and found, though the name
    // has 14 characters: this direction does not apply the 8.3 limits, while dosPathOfFolder
    // refuses the same folder.
    struct Case {
        const DosBase& base;
        const char* path;
        Kind kind;
        const char* linuxPath;
    } cases[] = {
        {onDrive, "MAIL", Kind::Folder, "/c/kamome/Mail"},
        {onDrive, "\\TWIN\\bbs", Kind::Ambiguous, "/c/twin"},
        {onDrive, "..\\LONGFOLDERNAME", Kind::Folder, "/c/LongFolderName"},
        {offDrives, "data", Kind::Folder, "/c/kamome/data"},
        {offDrives, ".", Kind::Folder, "/c/kamome"},
        {offDrives, "\\KAMOME", Kind::NoDrive, ""},
    };
    for (const Case& c : cases) {
        DosPlace place = find(c.base, c.path);
        EXPECT_EQ(place.kind, c.kind) << c.base.dosPath << " " << c.path;
        EXPECT_EQ(place.linuxPath, c.linuxPath) << c.base.dosPath << " " << c.path;
    }
}

TEST_F(DosSide, AFolderAsDosShowsItOnTheDriveThatHoldsIt) {
    // A drive named through a symbolic link holds what the link leads to.
    std::filesystem::create_directory_symlink(root + "/c/twin", "link");
    // The path is left as the link, unlike the resolved one buildDriveMap would store, so the row
    // for T: passes only if dosPathOfFolder resolves it. It then leads to /c/twin, which is longer
    // than /c and wins over C:.
    map.drives.push_back({'T', DriveKind::Folder, root + "/link", 0, "--drive"});
    struct Case {
        std::string folder;
        int16_t result;
        const char* dosPath;
        const char* name;
    } cases[] = {
        {"/c", 0, "C:\\", ""},
        {"/c/LongFolderName/..", 0, "C:\\", ""},
        {"/c/kamome", 0, "D:\\", ""},  // the longest match
        {"/c/kamome/Mail", 0, "D:\\MAIL", ""},
        {std::string("/c/") + JapaneseUtf8, 0, "C:\\日本", ""},
        {"/c/twin/Bbs", 0, "T:\\BBS", ""},
        {"/c/LongFolderName", -1, "", "LongFolderName"},
        {"/outside", -1, "", ""},
        {"", -1, "", ""},  // the scratch folder itself, which holds the drives
    };
    for (const Case& c : cases) {
        // The function expects a resolved path and compares text, so "/c/LongFolderName/.." has to
        // become "/c" before the call.
        std::string folder = std::filesystem::weakly_canonical(root + c.folder).string();
        std::string dosPath, name;
        EXPECT_EQ(dosPathOfFolder(map, folder, dosPath, name), c.result) << c.folder;
        // Not compared after a refusal, because the text may be half built: for
        // "/c/LongFolderName" it already holds "C:\".
        if (c.result == 0) {
            EXPECT_EQ(dosPath, c.dosPath) << c.folder;
        }
        EXPECT_EQ(name, c.name) << c.folder;
    }
    // "/" as a drive holds every folder.
    DriveMap everything;
    everything.drives = {{'Z', DriveKind::Folder, "/", 0, "--drive"}};
    std::string dosPath, name;
    // The folder equals the root, so no names are left to convert and the bare "Z:\" is the
    // answer.
    ASSERT_EQ(dosPathOfFolder(everything, "/", dosPath, name), 0);
    EXPECT_EQ(dosPath, "Z:\\");
}

// The second byte of 表 in CP932 is 5C, the code of the backslash, so its row fails if the path is
// divided byte by byte. "d:bbs" shows that a name right after the colon is taken from the root.
TEST(DosPathForm, UpperCaseWithOneBackslashBetweenNames) {
    struct Case {
        const char* path;
        const char* normal;
    } cases[] = {
        {"c:\\bbs\\.\\", "C:\\BBS"}, {"c:", "C:\\"},          {"C:\\\\BBS\\\\DATA", "C:\\BBS\\DATA"},
        {"d:bbs", "D:\\BBS"},        {"C:\\BBS\\..", "C:\\"}, {"c:\\表\\x", "C:\\表\\X"},
    };
    for (const Case& c : cases) EXPECT_EQ(normalDosPath(c.path), c.normal) << c.path;
}

}  // namespace
