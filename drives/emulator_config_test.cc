#include "drives/emulator_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "testing/scratch_dir.h"

namespace {

using Kind = AutoexecLine::Kind;

TEST(AutoexecLine, MountsImagesAndWhatIsNoDrive) {
    struct Case {
        const char* line;
        Kind kind;
        char letter;
        const char* path;
    } cases[] = {
        {"mount c /srv/pc98/c", Kind::Mount, 'C', "/srv/pc98/c"},
        {"MOUNT C: \"/srv/my dos\"", Kind::Mount, 'C', "/srv/my dos"},
        {"@mount -t cdrom d /media/cd", Kind::Mount, 'D', "/media/cd"},
        {"mount d /media/cd -t cdrom -label BBS -ioctl", Kind::Mount, 'D', "/media/cd"},
        {"  mount c ~/dos -freesize 1024 -nocachedir\r", Kind::Mount, 'C', "~/dos"},
        {"mount a /srv/floppy -t floppy", Kind::Mount, 'A', "/srv/floppy"},
        {"mount -u c", Kind::Unmount, 'C', ""},
        {"imgmount a floppy.img -t floppy", Kind::Image, 'A', "floppy.img"},
        {"imgmount d one.iso two.iso -t iso", Kind::Image, 'D', "one.iso"},
        {"imgmount e \"hd disk.hdi\" -size 512,63,16,142 -fs fat", Kind::Image, 'E', "hd disk.hdi"},
        {"imgmount -u e", Kind::Unmount, 'E', ""},
        // No drive: a list of the mounts, one drive shown, a BIOS disk, other commands.
        {"mount", Kind::Other, 0, ""},
        {"mount c", Kind::Other, 'C', ""},
        {"imgmount 2 hdd.img -size 512,63,16,142", Kind::Other, 0, ""},
        {"echo mount c /srv", Kind::Other, 0, ""},
        {"rem mount c /srv", Kind::Other, 0, ""},
        {"c:", Kind::Other, 0, ""},
        {"", Kind::Other, 0, ""},
        // Lines that cannot be read.
        {"mount c \"/srv/c", Kind::Unreadable, 0, ""},
        {"mount c /srv/c -weird", Kind::Unreadable, 0, ""},
        {"mount -t overlay c /srv/over", Kind::Unreadable, 0, ""},
        {"mount cd /srv/c", Kind::Unreadable, 0, ""},
        {"mount c /srv/c -t", Kind::Unreadable, 0, ""},
        {"mount c /srv/c /srv/d", Kind::Unreadable, 0, ""},
        {"mount c \"\"", Kind::Unreadable, 0, ""},
        {"mount -u c d", Kind::Unreadable, 0, ""},
    };
    for (const Case& c : cases) {
        AutoexecLine line = readAutoexecLine(c.line);
        EXPECT_EQ(line.kind, c.kind) << c.line;
        if (c.kind == Kind::Unreadable) {
            EXPECT_FALSE(line.why.empty()) << c.line;
            continue;
        }
        if (c.kind != Kind::Other) {
            EXPECT_EQ(line.letter, c.letter) << c.line;
        }
        EXPECT_EQ(line.path, c.path) << c.line;
    }
}

struct Drives {
    std::vector<NamedDrive> named;
    std::vector<std::string> skipped;
    std::string why;
    int16_t result;
};

Drives readConfig(const std::string& file) {
    Drives drives;
    drives.result = readEmulatorConfig(file, drives.named, drives.skipped, drives.why);
    return drives;
}

TEST(EmulatorConfig, ReadsTheAutoexecSectionOnly) {
    ScratchDirectory scratch;
    std::filesystem::create_directory("conf");
    scratch.writeFile("conf/pc98.conf",
                      "[sdl]\r\n"
                      "mount x /not/autoexec\r\n"
                      "[autoexec]\r\n"
                      "# the sysop's drives\r\n"
                      "mount c \"drive c\"\r\n"
                      "mount d /srv/d\r\n"
                      "mount c /srv/c -bogus\r\n"
                      "imgmount e ~/disks/hd.hdi\r\n"
                      "mount -u d\r\n"
                      "mount f /srv/f\r\n"
                      "[serial]\r\n"
                      "mount g /srv/g\r\n"
                      "[AUTOEXEC]\r\n"
                      "mount h /srv/h\r\n");
    const char* home = std::getenv("HOME");
    std::string kept = home != nullptr ? home : "";
    ::setenv("HOME", "/home/sysop", 1);
    Drives drives = readConfig("conf/pc98.conf");
    if (home != nullptr) ::setenv("HOME", kept.c_str(), 1);
    else ::unsetenv("HOME");
    ASSERT_EQ(drives.result, 0) << drives.why;
    std::string folder = std::filesystem::current_path().string() + "/conf";
    ASSERT_EQ(drives.named.size(), 4u);
    EXPECT_EQ(drives.named[0].letter, 'C');
    EXPECT_EQ(drives.named[0].path, folder + "/drive c");  // from the file's folder
    EXPECT_EQ(drives.named[0].line, 5);
    EXPECT_EQ(drives.named[0].source, "conf/pc98.conf");
    EXPECT_EQ(drives.named[1].letter, 'E');
    EXPECT_EQ(drives.named[1].path, "/home/sysop/disks/hd.hdi");
    EXPECT_EQ(drives.named[2].letter, 'F');  // D was taken back
    EXPECT_EQ(drives.named[3].letter, 'H');
    EXPECT_EQ(drives.named[3].line, 14);
    ASSERT_EQ(drives.skipped.size(), 1u);
    EXPECT_EQ(drives.skipped[0], "conf/pc98.conf:7: 注意: 読めない行なので飛ばします（オプション -bogus は扱えません）");
}

TEST(EmulatorConfig, AFileThatCannotBeReadIsRefused) {
    ScratchDirectory scratch;
    std::filesystem::create_directory("folder");
    for (const char* file : {"missing.conf", "folder"}) {
        Drives drives = readConfig(file);
        EXPECT_EQ(drives.result, -1) << file;
        EXPECT_EQ(drives.why.find(std::string("エミュレーターの設定ファイル ") + file + " が読めません"), 0u) << drives.why;
    }
}

}  // namespace
