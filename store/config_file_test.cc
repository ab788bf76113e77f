#include "store/config_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "store/config_lock.h"
#include "store/file_fault.h"
#include "store/file_names.h"
#include "store/run_record.h"
#include "store/temporary_files.h"
#include "testing/closed_folder_dos.h"
#include "testing/fake_dos.h"
#include "testing/odd_files.h"
#include "testing/forwarding_dos.h"
#include "testing/scratch_dir.h"

namespace {

// A whole configuration with every byte set from a seed, so that bytes
// after NULs and the padding bytes are distinct and traceable.
struct Records {
    HostConfig host;
    BoardIoConfig boardIo;
    std::vector<MenuEntry> menus = std::vector<MenuEntry>(MaxMenus);
    std::vector<BoardEntry> boards = std::vector<BoardEntry>(MaxBoards);

    explicit Records(unsigned seed) {
        fill(&host, sizeof host, seed);
        fill(&boardIo, sizeof boardIo, seed + 1);
        fill(menus.data(), menus.size() * sizeof(MenuEntry), seed + 2);
        fill(boards.data(), boards.size() * sizeof(BoardEntry), seed + 3);
    }

    static void fill(void* block, size_t size, unsigned seed) {
        auto* bytes = static_cast<unsigned char*>(block);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>((i * 31 + seed * 7) % 251);
    }

    // The bytes as the file lays them out.
    std::string image() const {
        std::string out;
        out.append(reinterpret_cast<const char*>(&host), sizeof host);
        out.append(reinterpret_cast<const char*>(&boardIo), sizeof boardIo);
        out.append(reinterpret_cast<const char*>(menus.data()), menus.size() * sizeof(MenuEntry));
        out.append(reinterpret_cast<const char*>(boards.data()), boards.size() * sizeof(BoardEntry));
        return out;
    }

    // What the last save did, and the cause of the last failure.
    int16_t save() {
        int16_t result = saveConfiguration("ORBIT.CNF", host, menus.data(), boards.data(), boardIo, outcome);
        fault = result != 0 ? errno : 0;
        return result;
    }
    int16_t load() {
        int16_t result = loadConfiguration("ORBIT.CNF", host, menus.data(), boards.data(), boardIo);
        fault = result != 0 ? errno : 0;
        return result;
    }
    SaveOutcome outcome;
    int fault = 0;
};

}  // namespace

TEST(SaveConfiguration, WritesTheRecordsInFileOrder) {
    FakeDos dos;
    ScopedDosServices scope(dos);
    Records records(1);
    records.host.lines[1].baudIndex = 7;
    std::strcpy(records.boards[2].name, "board 3");

    ASSERT_EQ(records.save(), 0);

    const std::string& file = dos.files["ORBIT.CNF"];
    ASSERT_EQ(file.size(), 49706u);
    EXPECT_EQ(file, records.image());
    EXPECT_EQ(file.substr(6, 2), std::string("\x07\x00", 2));  // line 2, little-endian
    EXPECT_EQ(file.substr(44306 + 2 * 54, 8), std::string("board 3\0", 8));
    EXPECT_EQ(dos.files.size(), 1u);  // no temporary file left behind
}

TEST(SaveConfiguration, ReplacesLongerAndShorterFilesWhole) {
    for (size_t before : {size_t{60000}, size_t{100}}) {
        FakeDos dos;
        ScopedDosServices scope(dos);
        dos.files["ORBIT.CNF"] = std::string(before, 'x');
        Records records(2);
        ASSERT_EQ(records.save(), 0);
        EXPECT_EQ(dos.files["ORBIT.CNF"], records.image()) << "over a file of " << before;
    }
}

TEST(SaveConfiguration, RoundTripKeepsEveryByte) {
    FakeDos dos;
    ScopedDosServices scope(dos);
    Records saved(3);
    ASSERT_EQ(saved.save(), 0);

    Records loaded(99);
    ASSERT_EQ(loaded.load(), 0);
    EXPECT_EQ(loaded.image(), saved.image());
}

// A failed save must leave the old file byte for byte and no temporary file.
TEST(SaveConfiguration, FailureLeavesTheOldFile) {
    struct Case {
        const char* what;
        void (*inject)(FakeDos&);
    };
    const Case cases[] = {
        {"write fails", [](FakeDos& d) { d.failWrite = 1; }},
        {"short write", [](FakeDos& d) { d.writeShortBy = 1; }},
        {"temporary not created", [](FakeDos& d) { d.failCreate = 1; }},
        {"new file not synced", [](FakeDos& d) { d.failSync = 1; }},
        {"rename fails", [](FakeDos& d) { d.failRename = 2; }},  // the first puts the backup in place
        {"file read-only", [](FakeDos& d) { d.readOnly.insert("ORBIT.CNF"); }},
    };
    for (const Case& c : cases) {
        FakeDos dos;
        ScopedDosServices scope(dos);
        dos.files["ORBIT.CNF"] = "old contents";
        c.inject(dos);
        Records records(4);
        EXPECT_EQ(records.save(), -1) << c.what;
        EXPECT_NE(records.outcome.fault, 0) << c.what;
        EXPECT_EQ(records.fault, records.outcome.fault) << c.what;
        EXPECT_FALSE(records.outcome.replaced) << c.what;
        EXPECT_EQ(dos.files["ORBIT.CNF"], "old contents") << c.what;
        if (dos.files.count("ORBIT.BAK")) {
            EXPECT_EQ(dos.files["ORBIT.BAK"], "old contents") << c.what;
        }
        EXPECT_EQ(dos.files.size(), 1u + dos.files.count("ORBIT.BAK")) << c.what;
    }
}

// The folder sync comes after the new file is in place: a failure there is
// a failed save all the same, but the new bytes are what the file holds.
TEST(SaveConfiguration, FailedFolderSyncCountsAsFailure) {
    FakeDos dos;
    ScopedDosServices scope(dos);
    dos.files["ORBIT.CNF"] = "old contents";
    dos.failSync = 2;
    Records records(21);
    EXPECT_EQ(records.save(), -1);
    EXPECT_TRUE(records.outcome.replaced);
    EXPECT_EQ(dos.files["ORBIT.CNF"], records.image());
    EXPECT_EQ(dos.files["ORBIT.BAK"], "old contents");
}

TEST(SaveConfiguration, FailureWithoutOldFileCreatesNothing) {
    FakeDos dos;
    ScopedDosServices scope(dos);
    dos.failWrite = 1;
    EXPECT_EQ(Records(5).save(), -1);
    EXPECT_TRUE(dos.files.empty());
}

TEST(LoadConfiguration, MissingFileTouchesNothing) {
    FakeDos dos;
    ScopedDosServices scope(dos);
    Records records(6);
    std::string before = records.image();
    EXPECT_EQ(records.load(), -1);
    EXPECT_EQ(records.image(), before);
}

TEST(LoadConfiguration, ReadOnlyFileLoads) {
    FakeDos dos;
    ScopedDosServices scope(dos);
    Records saved(7);
    dos.files["ORBIT.CNF"] = saved.image();
    dos.readOnly.insert("ORBIT.CNF");
    Records loaded(8);
    EXPECT_EQ(loaded.load(), 0);
    EXPECT_EQ(loaded.image(), saved.image());
}

TEST(LoadConfiguration, FailedReadReportsFailure) {
    FakeDos dos;
    ScopedDosServices scope(dos);
    dos.files["ORBIT.CNF"] = Records(9).image();
    dos.failRead = 1;
    Records loaded(10);
    EXPECT_EQ(loaded.load(), -1);
    EXPECT_TRUE(dos.handles.empty());  // closed all the same
}

// A short file replaces exactly the bytes it covers, cutting through records.
TEST(LoadConfiguration, ShortFileReplacesOnlyItsPrefix) {
    const std::string file = Records(11).image();
    const std::string old = Records(12).image();
    std::vector<size_t> lengths = {0, 1, 53, 54, 9301, 9302, 9305, 9306, 9341, 9376,
                                   44305, 44306, 44307, 49705, 49706};
    for (size_t n = 0; n < file.size(); n += 997) lengths.push_back(n);
    for (size_t length : lengths) {
        FakeDos dos;
        ScopedDosServices scope(dos);
        dos.files["ORBIT.CNF"] = file.substr(0, length);
        Records records(12);
        ASSERT_EQ(records.load(), 0) << length;
        EXPECT_EQ(records.image(), file.substr(0, length) + old.substr(length)) << length;
    }
}

TEST(LoadConfiguration, ReadsNothingBeyondTheImage) {
    FakeDos dos;
    ScopedDosServices scope(dos);
    const std::string file = Records(13).image();
    dos.files["ORBIT.CNF"] = file + std::string(5000, '\xEE');
    Records records(14);
    int64_t size = 0;
    ASSERT_EQ(loadConfiguration("ORBIT.CNF", records.host, records.menus.data(), records.boards.data(),
                                records.boardIo, &size), 0);
    EXPECT_EQ(records.image(), file);
    EXPECT_EQ(size, 54706);  // the whole file's size all the same
    EXPECT_EQ(dos.reads, 1);
}

// The real file layer in a temporary folder.

namespace {

FileStatus statusOf(const char* name, bool follow = false) {
    FileStatus status;
    EXPECT_EQ(dosServices().fileStatus(name, follow, status), 0) << name;
    return status;
}

std::vector<std::string> folderNames(const char* folder = ".") {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ConfigFileOnDisk, SavesLoadsAndKeepsTheModeAndOneBackup) {
    ScratchDirectory scratch;
    Records first(15);
    ASSERT_EQ(first.save(), 0);
    EXPECT_EQ(std::filesystem::file_size("ORBIT.CNF"), 49706u);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"ORBIT.CNF"});  // nothing to back up yet

    ::chmod("ORBIT.CNF", 0444);
    Records loaded(16);
    int64_t size = 0;
    EXPECT_EQ(loadConfiguration("ORBIT.CNF", loaded.host, loaded.menus.data(), loaded.boards.data(),
                                loaded.boardIo, &size), 0);  // read-only files load
    EXPECT_EQ(size, 49706);
    EXPECT_EQ(loaded.image(), first.image());

    ::chmod("ORBIT.CNF", 0640);
    FileStatus old = statusOf("ORBIT.CNF");
    Records second(17);
    ASSERT_EQ(second.save(), 0);
    EXPECT_EQ(statusOf("ORBIT.CNF").mode, 0640u);  // a replaced file keeps its permission bits
    EXPECT_EQ(scratch.readFile("ORBIT.CNF"), second.image());
    // The replaced file itself is the backup: its second name, one generation.
    FileStatus backup = statusOf("ORBIT.BAK");
    EXPECT_EQ(backup.inode, old.inode);
    EXPECT_EQ(backup.linkCount, 1u);
    EXPECT_EQ(scratch.readFile("ORBIT.BAK"), first.image());
    ASSERT_EQ(Records(18).save(), 0);
    EXPECT_EQ(scratch.readFile("ORBIT.BAK"), second.image());
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"ORBIT.BAK", "ORBIT.CNF"}));
}

TEST(ConfigFileOnDisk, ThroughASymbolicLinkTheTargetIsReplacedBesideItself) {
    ScratchDirectory scratch;
    std::filesystem::create_directory("real");
    scratch.writeFile("real/bbs.cnf", "old");
    ::chmod("real/bbs.cnf", 0600);
    std::filesystem::create_symlink("real/bbs.cnf", "ORBIT.CNF");
    Records records(22);
    ASSERT_EQ(records.save(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink("ORBIT.CNF"));
    EXPECT_EQ(scratch.readFile("real/bbs.cnf"), records.image());
    EXPECT_EQ(statusOf("real/bbs.cnf").mode, 0600u);
    EXPECT_EQ(scratch.readFile("real/bbs.bak"), "old");  // the backup in the target's case
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"ORBIT.CNF", "real"}));
    EXPECT_EQ(folderNames("real"), (std::vector<std::string>{"bbs.bak", "bbs.cnf"}));

    // A link whose target is missing creates the target.
    std::filesystem::remove("ORBIT.CNF");
    std::filesystem::create_symlink("real/new.cnf", "ORBIT.CNF");
    ASSERT_EQ(records.save(), 0);
    EXPECT_EQ(scratch.readFile("real/new.cnf"), records.image());
}

// A second hard link of the user's stays a link of the same file: the save
// writes in place, after keeping the old bytes as a copy.
TEST(ConfigFileOnDisk, AHardLinkOfTheUsersIsWrittenInPlace) {
    ScratchDirectory scratch;
    scratch.writeFile("ORBIT.CNF", std::string(60000, 'o'));
    ASSERT_EQ(::link("ORBIT.CNF", "shared.cnf"), 0);
    Records records(23);
    ASSERT_EQ(records.save(), 0);
    EXPECT_TRUE(records.outcome.inPlace);
    EXPECT_EQ(scratch.readFile("shared.cnf"), records.image());  // cut to 49706 bytes
    EXPECT_EQ(statusOf("ORBIT.CNF").linkCount, 2u);
    EXPECT_EQ(scratch.readFile("ORBIT.BAK"), std::string(60000, 'o'));
    EXPECT_EQ(statusOf("ORBIT.BAK").linkCount, 1u);  // a copy, not a third link

    // Our own backup sharing the file (a save cut short after linking it)
    // is no link of the user's: the next save replaces the file.
    std::filesystem::remove("shared.cnf");
    std::filesystem::remove("ORBIT.BAK");
    ASSERT_EQ(::link("ORBIT.CNF", "ORBIT.BAK"), 0);
    Records again(24);
    ASSERT_EQ(again.save(), 0);
    EXPECT_FALSE(again.outcome.inPlace);
    EXPECT_EQ(scratch.readFile("ORBIT.BAK"), records.image());
}

TEST(ConfigFileOnDisk, OwnerAndGroupStay) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file another owner needs the superuser";
    ScratchDirectory scratch;
    scratch.writeFile("ORBIT.CNF", "old");
    ASSERT_EQ(::chown("ORBIT.CNF", 1234, 5678), 0);
    Records records(25);
    ASSERT_EQ(records.save(), 0);
    FileStatus status = statusOf("ORBIT.CNF");
    EXPECT_EQ(status.owner, 1234u);
    EXPECT_EQ(status.group, 5678u);
    EXPECT_FALSE(records.outcome.inPlace);
}

// A name alone never lets a file go: the user's files that look like ours
// stay, and a temporary file goes only when a killed run's record names it.
TEST(ConfigFileOnDisk, OnlyTemporariesThatAKilledRunRecordedAreRemoved) {
    ScratchDirectory scratch;
    for (const char* name : {"ORBIT.CNF.backup", "ORBIT.CNF.201224", "ORBIT.BAK.before"}) scratch.writeFile(name, "mine");
    scratch.writeFile("ORBIT.CNF.k1LLed", "left");
    scratch.writeFile("ORBIT.LCK", recordText(99999, {{PendingKind::Temporary, {"ORBIT.CNF.k1LLed"}}}));
    LockOutcome locked;
    ASSERT_EQ(lockConfiguration("ORBIT.CNF", locked), 0);
    EXPECT_EQ(locked.recovery.temporariesRemoved, 1);
    ASSERT_EQ(Records(26).save(), 0);
    ASSERT_EQ(Records(27).save(), 0);
    unlockConfiguration();
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"ORBIT.BAK", "ORBIT.BAK.before", "ORBIT.CNF",
                                                       "ORBIT.CNF.201224", "ORBIT.CNF.backup"}));
    for (const char* name : {"ORBIT.CNF.backup", "ORBIT.CNF.201224", "ORBIT.BAK.before"})
        EXPECT_EQ(scratch.readFile(name), "mine") << name;
}

// A killed run's record names its files as that run reached them; a run that
// reaches the same lock file through a link from another folder finds them
// there, and leaves a file of the same name in its own folder alone.
TEST(ConfigFileOnDisk, ARecordIsReadFromTheLockFilesFolder) {
    ScratchDirectory scratch;
    std::filesystem::create_directory("real");
    scratch.writeFile("real/ORBIT.CNF", "old");
    scratch.writeFile("real/ORBIT.CNF.k1LLed", "left");
    scratch.writeFile("real/ORBIT.LCK", recordText(99999, {{PendingKind::Temporary, {"ORBIT.CNF.k1LLed"}}}));
    scratch.writeFile("ORBIT.CNF.k1LLed", "mine");
    std::filesystem::create_symlink("real/ORBIT.CNF", "ORBIT.CNF");
    LockOutcome locked;
    ASSERT_EQ(lockConfiguration("ORBIT.CNF", locked), 0);
    unlockConfiguration();
    EXPECT_EQ(locked.recovery.temporariesRemoved, 1);
    EXPECT_EQ(scratch.readFile("real/ORBIT.CNF.k1LLed"), "<missing>");
    EXPECT_EQ(scratch.readFile("ORBIT.CNF.k1LLed"), "mine");
}

TEST(ConfigFileOnDisk, AnythingButARegularFileIsRefusedWithoutBlocking) {
    for (const OddFile& odd : OddFiles) {
        SCOPED_TRACE(odd.what);
        ScratchDirectory scratch;
        ASSERT_TRUE(odd.make("ORBIT.CNF"));
        int cause = std::string(odd.what) == "a folder" ? EISDIR : NotARegularFile;
        Records loaded(18);
        EXPECT_EQ(loaded.load(), -1);
        EXPECT_EQ(loaded.fault, cause);
        Records saved(19);
        EXPECT_EQ(saved.save(), -1);
        EXPECT_EQ(saved.fault, cause);
        EXPECT_EQ(saved.outcome.fault, cause);
        EXPECT_EQ(folderNames(), std::vector<std::string>{"ORBIT.CNF"});  // no temporary file
    }
}

TEST(ConfigFileOnDisk, RefusesAFileThatMayNotBeWritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind the superuser";
    ScratchDirectory scratch;
    scratch.writeFile("ORBIT.CNF", "keep me");
    ::chmod("ORBIT.CNF", 0444);
    EXPECT_EQ(Records(20).save(), -1);
    EXPECT_EQ(scratch.readFile("ORBIT.CNF"), "keep me");
}

// Makes a file immutable for the life of this object, where the superuser
// runs the test on a file system that has the flag.
struct ImmutableFile {
    explicit ImmutableFile(const char* name) : name(name) { made = setFlag(true); }
    ~ImmutableFile() {
        if (made) setFlag(false);
    }
    bool setFlag(bool on) const {
        int fd = ::open(name, O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    const char* name;
    bool made = false;
};

// The look before a save says what the save would meet, without writing:
// in each case the save that follows fails exactly when the look said so,
// for the same cause, and the look left the folder as it was.
TEST(ConfigFileOnDisk, TheLookBeforeASaveAgreesWithTheSave) {
    enum class Folder { Open, Closed };
    const struct {
        const char* what;
        Folder folder;
        const char* make;   // "file", "folder", "link into nothing", "immutable" or "" (none)
        bool stateHome;     // a state folder can be had (not made yet)
        int cause;          // 0: saveable
    } cases[] = {
        {"no file yet", Folder::Open, "", true, 0},
        {"a file", Folder::Open, "file", true, 0},
        {"a link into a missing folder", Folder::Open, "link into nothing", true, ENOENT},
        {"a folder", Folder::Open, "folder", true, EISDIR},
        {"an immutable file", Folder::Open, "immutable", true, EPERM},
        {"no file in a closed folder", Folder::Closed, "", true, EACCES},
        {"a file in a closed folder: in place", Folder::Closed, "file", true, 0},
        {"in place without a home for its journal", Folder::Closed, "file", false, NoJournalHome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        std::string make = c.make;
        if (make == "file" || make == "immutable") scratch.writeFile("ORBIT.CNF", Records(30).image());
        if (make == "folder") std::filesystem::create_directory("ORBIT.CNF");
        if (make == "link into nothing") std::filesystem::create_symlink("missing/ORBIT.CNF", "ORBIT.CNF");
        std::unique_ptr<ImmutableFile> immutable;
        if (make == "immutable") {
            immutable = std::make_unique<ImmutableFile>("ORBIT.CNF");
            if (!immutable->made) {
                std::cout << "skipped: no immutable file can be made here\n";
                continue;
            }
        }
        // The state folder lies outside the closed folder, as a home does.
        const std::string home = scratch.path + "-home";
        const std::string state = home + "/state";
        if (c.stateHome) ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        else ::setenv("XDG_STATE_HOME", "", 1);
        std::string userHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
        if (!c.stateHome) ::setenv("HOME", "", 1);
        ClosedFolderDos closed(dosServices());
        std::unique_ptr<ScopedDosServices> scope;
        if (c.folder == Folder::Closed) scope = std::make_unique<ScopedDosServices>(closed);

        std::vector<std::string> before = folderNames();
        errno = 0;
        int16_t looked = checkSaveable("ORBIT.CNF");
        int cause = looked == 0 ? 0 : errno;
        EXPECT_EQ(cause, c.cause);
        EXPECT_EQ(folderNames(), before);
        EXPECT_FALSE(std::filesystem::exists(home));  // the state folder is not made by a look
        Records saved(31);
        EXPECT_EQ(saved.save(), looked);
        EXPECT_EQ(saved.fault, cause);

        scope.reset();
        ::setenv("HOME", userHome.c_str(), 1);
        ::unsetenv("XDG_STATE_HOME");
        std::filesystem::remove_all(home);
    }
}

TEST(FileNames, BackupAndLockNamesFollowTheExtensionsCase) {
    const struct {
        const char* name;
        const char* backup;
    } cases[] = {
        {"ORBIT.CNF", "ORBIT.BAK"}, {"orbit.cnf", "orbit.bak"}, {"Orbit.Cnf", "Orbit.BAK"},
        {"dir.x/ORBIT", "dir.x/ORBIT.BAK"}, {"X.BAK", "X.BAK.BAK"}, {"/etc/bbs/.cnf", "/etc/bbs/.cnf.bak"},
    };
    for (const auto& c : cases) {
        char out[64];
        ASSERT_EQ(siblingName(c.name, "BAK", out, sizeof out), 0);
        EXPECT_STREQ(out, c.backup) << c.name;
    }
    char tiny[8];
    EXPECT_EQ(siblingName("ORBIT.CNF", "LCK", tiny, sizeof tiny), -1);
}

// What a fatal signal's handler does in the middle of a save: the temporary
// file being written goes, and nothing else.
TEST(ConfigFileOnDisk, TheTemporaryFileIsRemovedWhenTheProcessDiesMidSave) {
    struct DyingAtTheSync final : ForwardingDos {
        using ForwardingDos::ForwardingDos;
        std::vector<std::string> before, after;
        int16_t syncFile(int16_t handle) override {
            before = folderNames();
            removeTemporaryFileNow();
            after = folderNames();
            return real.syncFile(handle);
        }
    };
    ScratchDirectory scratch;
    scratch.writeFile("ORBIT.CNF", "old");
    DyingAtTheSync dying(dosServices());
    {
        ScopedDosServices scope(dying);
        EXPECT_EQ(Records(27).save(), -1);  // the rename finds its file gone
    }
    ASSERT_EQ(dying.before.size(), 2u);
    EXPECT_EQ(dying.before[1].rfind("ORBIT.CNF.", 0), 0u) << dying.before[1];
    EXPECT_EQ(dying.before[1].size(), sizeof "ORBIT.CNF.123456" - 1) << dying.before[1];
    EXPECT_EQ(dying.after, std::vector<std::string>{"ORBIT.CNF"});
    EXPECT_EQ(scratch.readFile("ORBIT.CNF"), "old");
    removeTemporaryFileNow();  // after the save: nothing of ours is left to remove
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"ORBIT.BAK", "ORBIT.CNF"}));
}
