// The host and board screens inside the whole program: keys from the main
// menu to the save, and the bytes of ORBIT.CNF afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "setup/driver.h"
#include "setup/setup_config.h"
#include "store/config_file.h"
#include "testing/fake_console.h"
#include "testing/fake_dos.h"

namespace {

#define ESC "\x1b"
#define RET "\r"
#define DOWN "\n"

// Runs setup on `keys` over `dos`; true when it ended through the exit
// dialogue. The tables it obtained are given back afterwards.
bool runSetupOn(FakeDos& dos, const std::string& keys) {
    FakeConsole console(keys);
    ScopedConsoleDevice consoleScope(console);
    ScopedDosServices dosScope(dos);
    bool ended = true;
    try {
        runSetup();
    } catch (const BreakRequested&) {
        ended = false;
    }
    freeMemory(Menus);
    freeMemory(Boards);
    Menus = nullptr;
    Boards = nullptr;
    return ended;
}

uint8_t byteAt(const std::string& image, long offset) { return static_cast<uint8_t>(image[offset]); }

int16_t int16At(const std::string& image, long offset) {
    return static_cast<int16_t>(byteAt(image, offset) | byteAt(image, offset + 1) << 8);
}

TEST(HostBoardRoad, EditsReachOrbitCnf) {
    FakeDos dos;
    const std::string keys =
        "1" RET                            // ホスト環境設定
        "2" RET "1" RET "2" RET            // 回線数 2
        "3" RET "1" RET "4" RET "2" RET    // チャンネル２: 9600 bps, cross cable
        ESC ESC
        "1" RET "2" RET "\\in" RET ESC     // mail path, upper-cased
        "3" RET "1" RET "\x08" "&f" RET ESC  // basic command ATZ -> AT&f
        "4" RET "2" RET "1" RET ESC "1" RET "5" RET ESC  // 51E0, INT41
        ESC
        "3" RET DOWN DOWN RET              // board 3
        "1" RET "雑談" RET "2" RET "chat" RET "3" RET "2" RET "5" RET
        ESC ESC
        ESC "1" RET "1" RET;               // save and end
    ASSERT_TRUE(runSetupOn(dos, keys));
    ASSERT_EQ(dos.files.count(ConfigFileName), 1u);
    const std::string& image = dos.files[ConfigFileName];
    ASSERT_EQ(image.size(), static_cast<size_t>(ConfigFileSize));

    EXPECT_EQ(int16At(image, offsetof(HostConfig, lineCount)), 2);
    const long line2 = offsetof(HostConfig, lines) + sizeof(LineConfig);
    EXPECT_EQ(int16At(image, line2), 5);
    EXPECT_EQ(byteAt(image, line2 + offsetof(LineConfig, connection)), CrossCable);
    EXPECT_EQ(byteAt(image, line2 + offsetof(LineConfig, modemCommand)), 1);
    EXPECT_EQ(int16At(image, 0), 6);  // line 1 untouched
    EXPECT_STREQ(image.c_str() + offsetof(HostConfig, mailPath), "Z:\\BBS\\MAIL\\IN");
    EXPECT_STREQ(image.c_str() + offsetof(HostConfig, modemCommands), "AT&f");
    EXPECT_EQ(int16At(image, BoardIoOffset + offsetof(BoardIoConfig, interruptChoice)), 4);
    EXPECT_EQ(int16At(image, BoardIoOffset + offsetof(BoardIoConfig, ioBase)), 0x51);

    const long board3 = BoardsOffset + 2 * sizeof(BoardEntry);
    EXPECT_EQ(image.substr(board3, 5), std::string("\x8e\x47\x92\x6b", 4) + '\0');
    EXPECT_STREQ(image.c_str() + board3 + offsetof(BoardEntry, fileName), "CHAT");
    EXPECT_EQ(static_cast<uint16_t>(int16At(image, board3 + offsetof(BoardEntry, flags))), 0xB000);
    EXPECT_EQ(int16At(image, board3 + offsetof(BoardEntry, pathNumber)), 2);
    EXPECT_EQ(static_cast<uint16_t>(int16At(image, board3 + sizeof(BoardEntry) + 50)), 0xF000);
}

// A damaged or foreign ORBIT.CNF: random bytes in every field. The keys walk
// through every host and board screen and leave without saving; no screen
// may read outside a table or a field (run under the sanitizers), and the
// file keeps every byte.
TEST(HostBoardRoad, RandomConfigurationFilesAreShownSafely) {
    std::string walk =
        "1" RET "1" RET "1" RET ESC ESC    // paths, board paths
        "2" RET;                           // lines
    for (char item = '2'; item <= '9'; ++item) {
        walk += std::string(1, item) + RET "1" RET ESC "3" RET ESC "2" RET "2" RET ESC;
    }
    walk += "a" RET ESC ESC "3" RET ESC "4" RET "1" RET ESC "2" RET "1" RET ESC ESC ESC;
    walk += "3" RET RET "3" RET ESC ESC "\x0c\x0c\x0c\x0c\x0c" RET ESC ESC;
    walk += ESC "2" RET;

    std::mt19937 random(20261220);
    for (int round = 0; round < 40; ++round) {
        std::string image(ConfigFileSize, '\0');
        for (char& byte : image) byte = static_cast<char>(random());
        // Half the rounds keep plausible small numbers so that deeper
        // screens (more lines, the modem command item) are reached.
        if (round % 2 == 0) {
            image[offsetof(HostConfig, lineCount)] = static_cast<char>(random() % 12);
            image[offsetof(HostConfig, lineCount) + 1] = 0;
        }
        FakeDos dos;
        dos.files[ConfigFileName] = image;
        runSetupOn(dos, walk);
        EXPECT_EQ(dos.files[ConfigFileName], image) << "round " << round;
    }
}

}  // namespace
