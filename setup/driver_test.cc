#include "setup/driver.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "screen/key_line.h"
#include "setup/setup_config.h"
#include "store/config_file.h"
#include "testing/fake_console.h"
#include "testing/fake_dos.h"
#include "testing/odd_files.h"
#include "testing/scratch_dir.h"
#include "testing/screen_model.h"

namespace {

constexpr int BrokenOff = -1;  // the keys ran out: the run ended as the break key ends it

// Keys of the exit dialogue from the main menu.
const std::string SaveAndLeave = "\x1b" "1\r" "1\r";
const std::string LeaveWithoutSaving = "\x1b" "2\r";

struct Session {
    int status;
    std::string output;
};

// The configuration file setup writes from its fresh defaults in `directory`.
std::string freshDefaultsImage(const std::string& directory) {
    HostConfig host{};
    for (int i = 0; i < MaxLines; ++i) host.lines[i] = {static_cast<int16_t>(i == 0 ? 6 : 9), Modem, 0, 1, 0};
    host.lineCount = 1;
    std::strcpy(host.mailPath, (directory + "\\MAIL").c_str());
    std::strcpy(host.dataPath, (directory + "\\DATA").c_str());
    std::strcpy(host.workPath, (directory + "\\WORK").c_str());
    std::strcpy(host.memberDataFile, (directory + "\\USERDAT.TXT").c_str());
    std::strcpy(host.boardPaths[0], (directory + "\\BBS1").c_str());
    std::strcpy(host.modemCommands[0], "ATZ");
    std::strcpy(host.sysopId, "ZELKO");
    std::strcpy(host.sysopHandle, "Ｚ－ＥＬＫＯ");
    BoardIoConfig boardIo{0, 0x50};
    MenuEntry menu{};
    menu.restriction = 1;
    menu.returnMenu = 1;
    BoardEntry board{};
    board.flags = 0xF000;
    board.pathNumber = 1;

    std::string image(reinterpret_cast<const char*>(&host), sizeof host);
    image.append(reinterpret_cast<const char*>(&boardIo), sizeof boardIo);
    for (int i = 0; i < MaxMenus; ++i) image.append(reinterpret_cast<const char*>(&menu), sizeof menu);
    for (int i = 0; i < MaxBoards; ++i) image.append(reinterpret_cast<const char*>(&board), sizeof board);
    return image;
}

struct Driver : testing::Test {
    FakeDos dos;
    ScopedDosServices dosScope{dos};

    void SetUp() override {
        Host = HostConfig{};
        BoardIo = BoardIoConfig{};
    }
    void TearDown() override {
        if (Menus != nullptr) freeMemory(Menus);
        if (Boards != nullptr) freeMemory(Boards);
        Menus = nullptr;
        Boards = nullptr;
    }

    Session run(const std::string& keys) {
        FakeConsole console(keys);
        ScopedConsoleDevice scope(console);
        int status;
        try {
            status = runSetup();
        } catch (const BreakRequested&) {
            status = BrokenOff;
        }
        EXPECT_TRUE(console.keysUsedUp());
        return {status, console.output};
    }
};

TEST_F(Driver, FreshDefaultsAreSavedIntoANewFile) {
    Session done = run(SaveAndLeave);
    EXPECT_EQ(done.status, 0);
    ASSERT_TRUE(dos.files.count("ORBIT.CNF"));
    const std::string& saved = dos.files["ORBIT.CNF"];
    ASSERT_EQ(saved.size(), 49706u);
    EXPECT_TRUE(saved == freshDefaultsImage("Z:\\BBS"));
    EXPECT_EQ(std::string(saved.data() + 56), "Z:\\BBS\\MAIL");
    EXPECT_TRUE(done.output.ends_with("\x1b[>5l\x1b[>1l"));
    EXPECT_EQ(dos.liveBlocks, 2);  // the tables stay for the whole run
}

TEST_F(Driver, DefaultPathsStartFromTheCurrentDirectory) {
    struct Case {
        std::string directory;
        std::string mailPath;
        std::string memberDataFile;
    };
    const Case cases[] = {
        {"Z:\\home\\bbs", "Z:\\home\\bbs\\MAIL", "Z:\\home\\bbs\\USERDAT.TXT"},
        {"Z:\\", "Z:\\\\MAIL", "Z:\\\\USERDAT.TXT"},  // the root keeps its own backslash
        {"", "\\MAIL", "\\USERDAT.TXT"},              // no directory could be given
        {"Z:\\" + std::string(240, 'D'), "Z:\\" + std::string(240, 'D') + "\\MAIL",
         "Z:\\" + std::string(240, 'D') + "\\USERDAT.TXT"},  // 243 bytes: the longest that fits
        {"Z:\\" + std::string(241, 'D'), "\\MAIL", "\\USERDAT.TXT"},  // too long: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        dos.directory = c.directory;
        dos.files.clear();
        EXPECT_EQ(run(SaveAndLeave).status, 0);
        EXPECT_EQ(Host.mailPath, c.mailPath);
        EXPECT_EQ(Host.memberDataFile, c.memberDataFile);
        TearDown();
    }
}

TEST_F(Driver, LoadOverDefaultsKeepsEveryByteOfTheFile) {
    std::string image = freshDefaultsImage("Z:\\OLD");
    // Bytes after the NULs of texts and the padding of the lines carry no
    // meaning but must survive a load and a save.
    image[5] = '\x77';                                 // padding of line 1
    image[9 * 6 - 1] = '\x42';                         // padding of line 9
    std::memcpy(&image[56], "A:\\M\0junk", 9);         // mailPath
    std::memcpy(&image[9306 + 70 * 4], "NAME\0XYZ", 8);  // menu 5's name
    image[44306 + 54 * 99 + 45] = '\x99';              // board 100's fileName, after its NUL
    dos.files["ORBIT.CNF"] = image;
    EXPECT_EQ(run(SaveAndLeave).status, 0);
    EXPECT_TRUE(dos.files["ORBIT.CNF"] == image);
    EXPECT_STREQ(Host.mailPath, "A:\\M");
}

TEST_F(Driver, ShortFileReplacesOnlyWhatItCovers) {
    std::string image = freshDefaultsImage("Z:\\OLD");
    image[9306] = 'M';  // menu 1's name, cut off below
    dos.files["ORBIT.CNF"] = image.substr(0, 9306);
    EXPECT_EQ(run(SaveAndLeave).status, 0);
    std::string expected = image.substr(0, 9306) + freshDefaultsImage("Z:\\BBS").substr(9306);
    EXPECT_TRUE(dos.files["ORBIT.CNF"] == expected);
}

// Any file, however damaged (texts without their NUL, a lead byte in a
// field's last byte, values out of range, padding), comes back byte for byte
// when it is only loaded, looked at and saved: screens opened and left with
// Escape, the function list of a menu included, change nothing. Nothing of
// it reaches the console as a control code or sequence.
TEST_F(Driver, LookingAtAnyFileAndSavingChangesNoByte) {
    const std::string look = std::string("1\r" "1\r" "\x1b" "2\r" "\x1b" "\x1b")  // paths, lines
                             + "2\r" "\r" "3\r" "\x1b" "\x1b" "\x1b"  // menu 1, its function list
                             + "3\r" "\r" "\x1b" "\x1b";                // board 1
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::string image(ConfigFileSize, '\0');
        for (char& byte : image) byte = static_cast<char>(random() & 0xFF);
        if (seed % 2 == 0) {
            // Texts that fill their fields to the last byte, ending in a lead byte.
            std::memset(&image[9306], 'N', 19);
            image[9306 + 19] = '\x82';
            std::memset(&image[56], '\x82', 256);
        }
        dos.files["ORBIT.CNF"] = image;
        Session done = run(look + SaveAndLeave);
        EXPECT_EQ(done.status, 0);
        EXPECT_TRUE(dos.files["ORBIT.CNF"] == image);
        ScreenModel screen;
        feedScreen(screen, done.output);
        TearDown();
        SetUp();
    }
}

TEST_F(Driver, ShortOrLongFileIsSaidUntilTheNextFullRedraw) {
    const struct {
        long size;  // -1: no ORBIT.CNF
        const char* note;
    } cases[] = {
        {20000, "ORBIT.CNFが不完全です(20000バイト). 残りは初期値です."},
        {0, "ORBIT.CNFが不完全です(0バイト). 残りは初期値です."},
        {60000, "ORBIT.CNFは60000バイトあります. 保存すると49706バイトに切り詰めます."},
        {ConfigFileSize, ""},
        {-1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        dos.files.clear();
        if (c.size >= 0) dos.files["ORBIT.CNF"] = std::string(static_cast<size_t>(c.size), '\0');
        Session first = run("");
        ScreenModel screen;
        feedScreen(screen, first.output);
        EXPECT_EQ(screenRow(screen, 25), c.note[0] ? std::string("    ") + c.note : "");
        if (c.note[0]) {
            EXPECT_TRUE(screenSpanHas(screen, 25, 5, 20, CellAttribute::Red));
        }
        TearDown();
        SetUp();
        // Into the host screen and back: the main menu drawn anew has no note.
        Session again = run("1\r\x1b");
        ScreenModel redrawn;
        feedScreen(redrawn, again.output);
        EXPECT_EQ(screenRow(redrawn, 25), "");
        TearDown();
        SetUp();
    }
}

// A save that its own checks would refuse is said at the start, with the
// cause, in the main menu's note row; edits go on. With a damaged-file note
// due too, that one comes first (they do not fit the row together) and
// this one with the next drawing of the main menu.
TEST_F(Driver, ARefusedSaveIsSaidAtTheStartWithItsCause) {
    const std::string image = freshDefaultsImage("Z:\\OLD");
    const struct {
        const char* what;
        bool file;
        bool readOnly;
        bool closedFolder;
        const char* state;  // the state folder; "" for no usable home
        const char* note;   // "" for none
    } cases[] = {
        {"a file that may be written", true, false, false, "STATE", ""},
        {"no file, an open folder", false, false, false, "STATE", ""},
        {"a read-only file", true, true, false, "STATE", "ORBIT.CNFに保存できません(アクセスが許可されていません)."},
        {"no file, a closed folder", false, false, true, "STATE", "ORBIT.CNFに保存できません(アクセスが許可されていません)."},
        {"a file in a closed folder: in place", true, false, true, "STATE", ""},
        {"in place without a home for the journal", true, false, true, "",
         "ORBIT.CNFに保存できません(保存前の内容の控えを置ける場所がありません)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dos.files.clear();
        dos.readOnly.clear();
        if (c.file) dos.files["ORBIT.CNF"] = image;
        if (c.readOnly) dos.readOnly.insert("ORBIT.CNF");
        dos.closedFolder = c.closedFolder;
        dos.state = c.state;
        const auto before = dos.files;
        Session first = run("");
        EXPECT_TRUE(dos.files == before);  // the look wrote nothing
        ScreenModel screen;
        feedScreen(screen, first.output);
        EXPECT_EQ(screenRow(screen, 3), "    設定する項目を選択して下さい.");
        EXPECT_EQ(screenRow(screen, 25), c.note[0] ? std::string("    ") + c.note : "");
        if (c.note[0]) {
            EXPECT_TRUE(screenSpanHas(screen, 25, 5, 20, CellAttribute::Red));
        }
        TearDown();
        SetUp();
    }
    dos.closedFolder = false;
    dos.state = "STATE";

    // A damaged file that may not be written: the damage first, the refusal
    // with the next main menu, then nothing; the edits go on.
    dos.files.clear();
    dos.readOnly.clear();
    dos.files["ORBIT.CNF"] = image.substr(0, 20000);
    dos.readOnly.insert("ORBIT.CNF");
    const std::string intoHostAndBack = "1\r\x1b";
    const char* const expected[] = {"    ORBIT.CNFが不完全です(20000バイト). 残りは初期値です.",
                                    "    ORBIT.CNFに保存できません(アクセスが許可されていません).", ""};
    for (int draws = 0; draws < 3; ++draws) {
        SCOPED_TRACE(draws);
        std::string keys;
        for (int i = 0; i < draws; ++i) keys += intoHostAndBack;
        ScreenModel screen;
        feedScreen(screen, run(keys).output);
        EXPECT_EQ(screenRow(screen, 25), expected[draws]);
        TearDown();
        SetUp();
    }
    Session saving = run("3\r\r4\r\x1b\x1b" + SaveAndLeave);
    ScreenModel afterSave;
    feedScreen(afterSave, saving.output);
    EXPECT_EQ(screenRow(afterSave, 25), "    設定を保存できませんでした(アクセスが許可されていません).");
    EXPECT_TRUE(hasUnsavedChanges());
}

TEST_F(Driver, MissingFileHintSaysWhereTheSaveCreatesIt) {
    const struct {
        const char* directory;
        const char* hint;
    } cases[] = {
        {"Z:\\HOME\\BBS", "ORBIT.CNFがないので初期値で始めます. 保存先: Z:\\HOME\\BBS\\ORBIT.CNF"},
        // Too long for the key line: the end of the path stays, on a whole
        // character (the cut would fall on the trail byte of "掲").
        {"Z:\\HOME\\電子掲示板ログファイル\\LOG",
         "ORBIT.CNFがないので初期値で始めます. 保存先: ...示板ログファイル\\LOG\\ORBIT.CNF"},
    };
    for (const auto& c : cases) {
        dos.directory = c.directory;
        EXPECT_STREQ(missingFileHint(), c.hint);
        EXPECT_LE(std::strlen(missingFileHint()), static_cast<size_t>(KeyHintColumns));
    }
}

TEST_F(Driver, ExitDialogueKnowsWhetherAnythingIsUnsaved) {
    const struct {
        const char* what;
        std::string keys;  // from the main menu, ending in the exit dialogue
        bool changed;
    } cases[] = {
        {"nothing done", "\x1b", false},
        {"screens looked at", "2\r\r3\r\x1b\x1b\x1b" "3\r\x1b" "\x1b", false},
        {"a board flag toggled", "3\r\r4\r\x1b\x1b" "\x1b", true},
        {"a board flag toggled back", "3\r\r4\r4\r\x1b\x1b" "\x1b", false},
        {"a menu named", "2\r\r1\rX\r\x1b\x1b" "\x1b", true},
    };
    for (bool fromFile : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            dos.files.clear();
            if (fromFile) dos.files["ORBIT.CNF"] = freshDefaultsImage("Z:\\OLD");
            run(c.keys);
            EXPECT_EQ(hasUnsavedChanges(), c.changed);
            EXPECT_STREQ(exitDialogueHint(), c.changed ? "変更があります. 保存していません." : "変更はありません.");
            TearDown();
            SetUp();
        }
    }
}

TEST_F(Driver, KeyLinesSayWhatTheKeysAndAnswersDo) {
    const struct {
        const char* what;
        bool withFile;
        std::string keys;  // the run breaks off where they end
        const char* hint;  // the key line then
    } cases[] = {
        {"first main menu without a file", false, "", "ORBIT.CNFがないので初期値で始めます. 保存先: "},
        {"first main menu with a file", true, "", "Enter 決定  Esc 終了"},
        {"main menu again", false, "\x1b\x1b", "Enter 決定  Esc 終了"},
        {"exit dialogue", true, "\x1b", "変更はありません.  0 続ける  1 保存して終了  2 保存せず終了"},
        {"exit dialogue after a change", true, "3\r\r4\r\x1b\x1b\x1b", "変更があります. 保存していません.  0 続ける"},
        {"save question", true, "\x1b" "1\r", "1 はい: 保存して終了  0 いいえ: 戻る  Esc 戻る"},
        {"board list", true, "3\r", "PgUp PgDn 頁  0-9 番号  / 検索  u 戻す"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dos.files.clear();
        if (c.withFile) dos.files["ORBIT.CNF"] = freshDefaultsImage("Z:\\BBS");
        run(c.keys);
        EXPECT_NE(std::string(currentKeyHint()).find(c.hint), std::string::npos) << currentKeyHint();
        TearDown();
        SetUp();
    }
}

TEST_F(Driver, BannerAndMainMenuAreOnScreen) {
    Session done = run("");
    EXPECT_EQ(done.status, BrokenOff);
    EXPECT_TRUE(done.output.starts_with("\x1b[2J\x1b[>1h\x1b[47m"));
    ScreenModel screen;
    feedScreen(screen, done.output);
    EXPECT_FALSE(screen.functionKeyLine);
    std::string title = "軌道設定ユーティリティー 「蒼嶺」Ver 0.1 ";
    ASSERT_EQ(title.size(), 41u);
    EXPECT_EQ(screenText(screen, 1, 1, 41), title);
    EXPECT_TRUE(screenSpanHas(screen, 1, 1, 41, CellAttribute::ReverseWhite));
    EXPECT_TRUE(screenSpanHas(screen, 1, 42, 39, CellAttribute::ReverseGreen));
    EXPECT_NE(screenText(screen, 1, 42, 39), std::string(39, ' '));
    EXPECT_EQ(screenRow(screen, 2), "");
    EXPECT_EQ(screenRow(screen, 3), "    設定する項目を選択して下さい.");
    EXPECT_EQ(screenRow(screen, 5), "    [  ０] 終了");
    EXPECT_EQ(screenRow(screen, 6), "    [  １] ホスト環境設定");
    EXPECT_EQ(screenRow(screen, 7), "    [  ２] メニュー設定");
    EXPECT_EQ(screenRow(screen, 8), "    [  ３] 電子掲示板設定");
    EXPECT_EQ(screenRow(screen, 11), "    選択番号[  ０]");
    EXPECT_TRUE(screenSpanHas(screen, 5, 5, 6, CellAttribute::Highlight));
    EXPECT_FALSE(dos.files.count("ORBIT.CNF"));
}

TEST_F(Driver, ExitDialogueSavesOnlyOnYes) {
    struct Case {
        std::string keys;
        int status;
        bool saved;
    };
    const Case cases[] = {
        {SaveAndLeave, 0, true},
        {"\r" "1\r" "1\r", 0, true},           // Return on "終了"
        {LeaveWithoutSaving, 0, false},
        {"\x1b" "1\r" "\x1b" "2\r", 0, false},  // Escape in the save question goes back
        {"\x1b" "1\r" "\r" "2\r", 0, false},    // "いいえ" too
        {"\x1b" "1\r" "\x1b", BrokenOff, false},
        {"\x1b\x1b" + LeaveWithoutSaving, 0, false},   // Escape goes back to the main menu
        {"\x1b\r" + SaveAndLeave, 0, true},            // and so does "継続"
        {"\x1b", BrokenOff, false},
        {"\x1b" "1\r", BrokenOff, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        dos.files.clear();
        Session done = run(c.keys);
        EXPECT_EQ(done.status, c.status);
        EXPECT_EQ(dos.files.count("ORBIT.CNF"), c.saved ? 1u : 0u);
        if (c.status == 0) {
            EXPECT_TRUE(done.output.ends_with("\x1b[>5l\x1b[>1l"));
            ScreenModel screen;
            feedScreen(screen, done.output);
            EXPECT_TRUE(screen.cursorVisible);
            EXPECT_TRUE(screen.functionKeyLine);
        }
        TearDown();
    }
}

// "いいえ" and Escape in the save question go back to the exit dialogue, its
// cursor on "設定を保存して終了", every edit kept: a Return pressed once too
// often loses nothing, and saving afterwards writes the edit.
TEST_F(Driver, SaveQuestionNeverThrowsTheEditsAway) {
    const std::string toggleBoard1Read = "3\r" "\r" "4\r" "\x1b" "\x1b";
    for (const char* no : {"\r", "0\r", "\x1b"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(no)));
        dos.files.clear();
        Session back = run(toggleBoard1Read + "\x1b" "1\r" + no);
        EXPECT_EQ(back.status, BrokenOff);
        EXPECT_FALSE(dos.files.count("ORBIT.CNF"));
        EXPECT_TRUE(hasUnsavedChanges());
        ScreenModel screen;
        feedScreen(screen, back.output);
        EXPECT_EQ(screenRow(screen, 3), "    設定を終了しますか？");
        EXPECT_TRUE(screenSpanHas(screen, 6, 5, 6, CellAttribute::Highlight));
        EXPECT_EQ(screenRow(screen, 10), "    選択番号[  １]");
        TearDown();
        SetUp();

        Session saved = run(toggleBoard1Read + "\x1b" "1\r" + no + "\r" "1\r");
        EXPECT_EQ(saved.status, 0);
        ASSERT_TRUE(dos.files.count("ORBIT.CNF"));
        std::string expected = freshDefaultsImage("Z:\\BBS");
        expected[BoardsOffset + offsetof(BoardEntry, flags) + 1] ^= static_cast<char>(BoardRead >> 8);
        EXPECT_TRUE(dos.files["ORBIT.CNF"] == expected);
        TearDown();
        SetUp();
    }
}

TEST_F(Driver, ExitQuestionIsRedAndContinueHighlightsLeave) {
    ScreenModel screen;
    feedScreen(screen, run("\x1b").output);
    EXPECT_EQ(screenRow(screen, 3), "    設定を終了しますか？");
    EXPECT_TRUE(screenSpanHas(screen, 3, 5, 20, CellAttribute::Red));
    EXPECT_EQ(screenRow(screen, 7), "    [  ２] 設定を保存せず終了");
    TearDown();

    ScreenModel back;
    feedScreen(back, run("\n\n\x1b\r").output);
    EXPECT_EQ(screenRow(back, 3), "    設定する項目を選択して下さい.");
    EXPECT_TRUE(screenSpanHas(back, 5, 5, 6, CellAttribute::Highlight));
    EXPECT_FALSE(screenSpanHas(back, 7, 5, 6, CellAttribute::Highlight));
}

TEST_F(Driver, FailedSaveIsReportedAndSetupGoesOn) {
    dos.failRename = 1;
    Session failed = run(SaveAndLeave);
    EXPECT_EQ(failed.status, BrokenOff);
    EXPECT_FALSE(dos.files.count("ORBIT.CNF"));
    // The cause in convert's words (the fake file layer fails with EIO).
    EXPECT_TRUE(failed.output.ends_with(
        "\x1b[25;5H\x1b[31m設定を保存できませんでした(入出力エラーです).\x1b[0m"));
    ScreenModel screen;
    feedScreen(screen, failed.output);
    EXPECT_EQ(screenRow(screen, 3), "    設定する項目を選択して下さい.");
    EXPECT_EQ(screenRow(screen, 25), "    設定を保存できませんでした(入出力エラーです).");
    EXPECT_TRUE(screenSpanHas(screen, 25, 5, 27, CellAttribute::Red));
    TearDown();

    // A second attempt saves what is in memory; the next draw clears the notice.
    dos.failRename = dos.renames + 1;
    Session retried = run(SaveAndLeave + SaveAndLeave);
    EXPECT_EQ(retried.status, 0);
    EXPECT_TRUE(dos.files["ORBIT.CNF"] == freshDefaultsImage("Z:\\BBS"));
    ScreenModel after;
    feedScreen(after, retried.output);
    EXPECT_EQ(screenRow(after, 25), "");
}

TEST_F(Driver, FailedSaveOverAnExistingFileKeepsIt) {
    std::string image = freshDefaultsImage("Z:\\OLD");
    dos.files["ORBIT.CNF"] = image;
    dos.failSync = 1;
    EXPECT_EQ(run(SaveAndLeave + LeaveWithoutSaving).status, 0);
    EXPECT_TRUE(dos.files["ORBIT.CNF"] == image);
    EXPECT_EQ(dos.files.size(), 1u);  // no temporary file, no lock left behind
}

TEST_F(Driver, MissingTableEndsSetupBeforeAnyUse) {
    for (int fail : {1, 2}) {
        SCOPED_TRACE(fail);
        dos.failAllocate = dos.allocations + fail;
        Session done = run("");
        EXPECT_EQ(done.status, 1);
        EXPECT_TRUE(done.output.ends_with("\x1b[0mメモリが足りません.\n"));
        EXPECT_EQ(Menus, nullptr);
        EXPECT_EQ(Boards, nullptr);
        EXPECT_EQ(dos.liveBlocks, 0);
    }
}

// With the real file layer: ORBIT.CNF there but not a file to load. setup
// does not start (a later save would replace what it could not read), and
// leaves the folder as it was.
TEST(DriverOnDisk, AnUnreadableConfigurationStopsSetupBeforeTheScreen) {
    for (const OddFile& odd : OddFiles) {
        SCOPED_TRACE(odd.what);
        ScratchDirectory scratch;
        ASSERT_TRUE(odd.make("ORBIT.CNF"));
        Host = HostConfig{};
        BoardIo = BoardIoConfig{};
        FakeConsole console(SaveAndLeave);
        int status;
        {
            ScopedConsoleDevice scope(console);
            status = runSetup();
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(console.output, "");  // nothing drawn
        size_t entries = 0;
        for (auto it = std::filesystem::directory_iterator("."); it != std::filesystem::directory_iterator(); ++it)
            ++entries;
        EXPECT_EQ(entries, 1u);  // no lock file left
        EXPECT_FALSE(std::filesystem::is_regular_file("ORBIT.CNF"));
        freeMemory(Menus);
        freeMemory(Boards);
        Menus = nullptr;
        Boards = nullptr;
    }
}

}  // namespace
