#include "store/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/fake_dos.h"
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

    int16_t save() const { return saveConfiguration("ORBIT.CNF", host, menus.data(), boards.data(), boardIo); }
    int16_t load() { return loadConfiguration("ORBIT.CNF", host, menus.data(), boards.data(), boardIo); }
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
        {"rename fails", [](FakeDos& d) { d.failRename = 1; }},
        {"file read-only", [](FakeDos& d) { d.readOnly.insert("ORBIT.CNF"); }},
    };
    for (const Case& c : cases) {
        FakeDos dos;
        ScopedDosServices scope(dos);
        dos.files["ORBIT.CNF"] = "old contents";
        c.inject(dos);
        EXPECT_EQ(Records(4).save(), -1) << c.what;
        EXPECT_EQ(dos.files["ORBIT.CNF"], "old contents") << c.what;
        EXPECT_EQ(dos.files.size(), 1u) << c.what;
    }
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
    ASSERT_EQ(records.load(), 0);
    EXPECT_EQ(records.image(), file);
}

// The real file layer, once, in a temporary folder.
TEST(ConfigFileOnDisk, SavesLoadsAndRefusesADirectory) {
    ScratchDirectory scratch;
    Records saved(15);
    ASSERT_EQ(saved.save(), 0);
    EXPECT_EQ(std::filesystem::file_size("ORBIT.CNF"), 49706u);

    ::chmod("ORBIT.CNF", 0444);
    Records loaded(16);
    EXPECT_EQ(loaded.load(), 0);  // read-only files load
    EXPECT_EQ(loaded.image(), saved.image());

    ::chmod("ORBIT.CNF", 0640);
    ASSERT_EQ(Records(17).save(), 0);
    struct stat st;
    ASSERT_EQ(::stat("ORBIT.CNF", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);  // a replaced file keeps its permission bits

    std::filesystem::remove("ORBIT.CNF");
    std::filesystem::create_directory("ORBIT.CNF");
    EXPECT_EQ(Records(18).save(), -1);
    EXPECT_EQ(Records(19).load(), -1);
    int entries = 0;
    for (auto& entry : std::filesystem::directory_iterator(".")) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);  // the directory itself, no temporary file
}

TEST(ConfigFileOnDisk, RefusesAFileThatMayNotBeWritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind the superuser";
    ScratchDirectory scratch;
    scratch.writeFile("ORBIT.CNF", "keep me");
    ::chmod("ORBIT.CNF", 0444);
    EXPECT_EQ(Records(20).save(), -1);
    EXPECT_EQ(scratch.readFile("ORBIT.CNF"), "keep me");
}
