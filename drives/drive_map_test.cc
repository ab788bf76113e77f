/*
 * Tests the reading of drive settings first, on text alone, and then the building of the map on
 * real files in a scratch folder. For the second part a MapCase writes the three sources in a
 * short notation: namedDrives turns each into entries, build() runs buildDriveMap, and shownMap
 * writes the result back in the same notation. A refusal comes back as its message, so one string
 * comparison covers both outcomes.
 */
#include "drives/drive_map.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "testing/scratch_dir.h"

namespace {

TEST(DrivePair, TakesALetterInEitherCaseAndAPathFromTheBase) {
    // For refused texts the letter and path columns are fillers that the loop does not compare.
    struct Case {
        const char* text;
        bool taken;
        char letter;
        const char* path;
    } cases[] = {
        {"C:=/srv/pc98/c", true, 'C', "/srv/pc98/c"},
        {"d:=dos/d", true, 'D', "/base/dos/d"},
        {"Z:=/", true, 'Z', "/"},
        {"C:=/a=b;c", true, 'C', "/a=b;c"},  // only the first "=" divides
        {"C=/srv", false, 0, ""},
        {"C:/srv", false, 0, ""},
        {"C:=", false, 0, ""},
        {"1:=/srv", false, 0, ""},
        {"CD:=/srv", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const Case& c : cases) {
        NamedDrive named;
        std::string why;
        int16_t result = takeDrivePair(c.text, "/base", "--drive", named, why);
        EXPECT_EQ(result == 0, c.taken) << c.text;
        if (!c.taken) {
            // The reasons for refusal share one message, so it is enough to look for the expected
            // form quoted in it.
            EXPECT_NE(why.find("X:=パス"), std::string::npos) << c.text << ": " << why;
            continue;
        }
        EXPECT_EQ(named.letter, c.letter) << c.text;
        EXPECT_EQ(named.path, c.path) << c.text;
        EXPECT_EQ(named.source, "--drive");
    }
}

TEST(DrivePair, TheEnvironmentListSkipsBlanksAndEmptyPieces) {
    std::vector<NamedDrive> named;
    std::string why;
    // Cut at ";", the text gives four pieces: a pair with blanks around it, an empty one, "d:=rel"
    // and a single blank. Two pairs remain.
    ASSERT_EQ(takeDriveList(" C:=/srv/c ;;d:=rel; ", "/base", named, why), 0) << why;
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].path, "/srv/c");
    EXPECT_EQ(named[1].letter, 'D');
    EXPECT_EQ(named[1].path, "/base/rel");
    EXPECT_EQ(named[1].source, "ORBIT_DRIVES");
    // takeDriveList appends, so the earlier pairs have to go first.
    named.clear();
    EXPECT_EQ(takeDriveList("C:=/srv/c;D/srv/d", "/base", named, why), -1);
    // The message quotes the faulty piece alone, not the whole list.
    EXPECT_NE(why.find("ORBIT_DRIVES の「D/srv/d」"), std::string::npos) << why;
}

// The drives named by the three sources, written "C=a D=b" (paths under
// the scratch folder), against the map: "C=a D=b", or the start of the
// refusal.
struct MapCase {
    const char* commandLine;
    const char* emulatorConfig;
    const char* environment;
    const char* map;
};

// Fills the entries directly instead of going through takeDrivePair, so a small letter as in "c=c"
// reaches buildDriveMap unchanged and tests its own handling of case.
std::vector<NamedDrive> namedDrives(const char* list, const std::string& root, const char* source) {
    std::vector<NamedDrive> named;
    std::istringstream words(list);
    std::string word;
    int line = 0;
    while (words >> word) {
        bool fromFile = std::string(source) == "dosbox.conf";
        named.push_back({word[0], root + "/" + word.substr(2), source, fromFile ? ++line * 10 : 0});
    }
    return named;
}

std::string shownMap(const DriveMap& map, const std::string& root) {
    std::string shown;
    for (const Drive& drive : map.drives) {
        // Compares with the "/" included, so a path that merely begins with the same letters as
        // the root is not cut. Paths outside the root are shown whole.
        std::string path = drive.path.compare(0, root.size() + 1, root + "/") == 0 ? drive.path.substr(root.size() + 1)
                                                                                    : drive.path;
        shown += (shown.empty() ? "" : " ") + std::string(1, drive.letter) + "=" + path;
        // "!" marks an image taken as a whole and "#2" its partition 2; a folder gets no mark.
        if (drive.kind == DriveKind::Image) shown += drive.partition ? "#" + std::to_string(drive.partition) : "!";
    }
    return shown;
}

class DriveMapBuild : public ::testing::Test {
protected:
    void SetUp() override {
        // "f#1" is a folder whose name looks like a partition of "f", to show that an existing
        // name wins.
        for (const char* folder : {"a", "b", "c", "f#1"}) std::filesystem::create_directory(folder);
        // The content does not matter here, since buildDriveMap opens an image but reads nothing
        // from it.
        scratch.writeFile("disk.img", std::string(512, '\0'));
        ::mkfifo("fifo", 0600);
        // Folder drives come back with resolved paths, so the root must be resolved too, or
        // shownMap could not cut it off when the scratch folder lies behind a link.
        root = std::filesystem::canonical(scratch.path).string();
    }
    std::string build(const MapCase& c) {
        // The position in this array is the precedence, so the order has to match the DriveSource
        // enum.
        std::vector<NamedDrive> sources[DriveSourceCount] = {
            namedDrives(c.commandLine, root, "--drive"),
            namedDrives(c.emulatorConfig, root, "dosbox.conf"),
            namedDrives(c.environment, root, "ORBIT_DRIVES"),
        };
        DriveMap map;
        std::string why;
        if (buildDriveMap(sources, map, why) != 0) return why;
        return shownMap(map, root);
    }
    ScratchDirectory scratch;
    std::string root;
};

TEST_F(DriveMapBuild, TheCommandLineWinsOverTheConfigurationFileWhichWinsOverTheEnvironment) {
    // In the first row three sources compete: C comes from the command line, D from the
    // configuration file because the command line does not name it, and E from the environment.
    MapCase cases[] = {
        {"C=a", "C=b D=b", "C=c D=c E=c", "C=a D=b E=c"},
        {"", "D=b", "D=c", "D=b"},
        {"", "", "c=c", "C=c"},
        {"E=a D=b", "", "", "D=b E=a"},  // in the order of the letters
        {"", "", "", ""},
        // What a higher source names is not asked of a lower one's path.
        {"C=a", "", "C=missing", "C=a"},
    };
    for (const MapCase& c : cases)
        EXPECT_EQ(build(c), c.map) << c.commandLine << " | " << c.emulatorConfig << " | " << c.environment;
}

TEST_F(DriveMapBuild, AFolderAnImageAndAPartitionOfAnImage) {
    // No file is called "disk.img#2", so the name is split and disk.img opened instead. The image
    // holds nothing but zeros, yet partition 2 is accepted.
    MapCase cases[] = {
        {"C=a/../b", "", "", "C=b"},  // a folder under the name the system gives it
        {"D=disk.img", "", "", "D=disk.img!"},
        {"D=disk.img#2", "", "", "D=disk.img#2"},
        {"F=f#1", "", "", "F=f#1"},  // a folder whose name holds "#1" is that folder
    };
    for (const MapCase& c : cases) EXPECT_EQ(build(c), c.map) << c.commandLine;
}

TEST_F(DriveMapBuild, RefusesALetterTwiceInOneSourceAndPathsThatAreNoDrive) {
    // The last four rows give just the start of the message, as they check that the path is
    // refused at all: nothing there, neither folder nor regular file, a partition number below 1,
    // and a partition of an absent image.
    MapCase cases[] = {
        {"C=a C=b", "", "", "ドライブ C: が --drive で二度指定されています"},
        {"", "D=a D=b", "", "ドライブ D: が dosbox.conf の 10 行目と 20 行目で二度指定されています"},
        {"", "", "E=a E=a", "ドライブ E: が ORBIT_DRIVES で二度指定されています"},
        // Twice in a lower source is refused though a higher one names it.
        {"C=a", "", "C=b C=c", "ドライブ C: が ORBIT_DRIVES で二度指定されています"},
        {"C=missing", "", "", "ドライブ C: の "},
        {"C=fifo", "", "", "ドライブ C: の "},
        {"D=disk.img#0", "", "", "ドライブ D: の "},
        {"D=missing.img#1", "", "", "ドライブ D: の "},
    };
    for (const MapCase& c : cases) {
        std::string result = build(c);
        // Compares as many bytes as the expected text has, so a row may stop short of the scratch
        // path, which differs from run to run.
        EXPECT_EQ(result.compare(0, std::strlen(c.map), c.map), 0) << c.commandLine << c.emulatorConfig << c.environment
                                                                   << ": " << result;
    }
    // Each refusal names the path and where it was named.
    EXPECT_EQ(build({"C=missing", "", "", ""}), "ドライブ C: の " + root + "/missing がありません（--drive）");
    // The 10 is the line that namedDrives gives to the first entry of the configuration file.
    EXPECT_EQ(build({"", "C=fifo", "", ""}),
              "ドライブ C: の " + root + "/fifo はフォルダでもディスクイメージでもありません（dosbox.conf の 10 行目）");
}

TEST_F(DriveMapBuild, AnImageThatCannotBeReadIsRefused) {
    // File modes do not stop the superuser, so the image would open and the refusal could not be
    // seen.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
    ::chmod("disk.img", 0);
    // Without any permission the file's status can still be had, so the path is known to be a
    // regular file, and it is the opening that fails.
    EXPECT_EQ(build({"D=disk.img", "", "", ""}),
              "ドライブ D: のディスクイメージ " + root + "/disk.img が読めません（アクセスが許可されていません）（--drive）");
    // Takes the other way to the same refusal: "disk.img#1" does not exist, so the image is opened
    // under its own name, fails, and is then found to be there after all.
    EXPECT_NE(build({"D=disk.img#1", "", "", ""}).find("disk.img が読めません"), std::string::npos);
}

}  // namespace
