#include "store/config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(ProgramTexts, AreCodePage932Bytes) {
    // "ソ" ends in the byte of a backslash and "－" is the CP932 minus sign:
    // both show whether the texts were compiled to the host's encoding.
    EXPECT_STREQ("ソ", "\x83\x5C");
    EXPECT_STREQ(DefaultSysopHandle, "\x82\x79\x81\x7C\x82\x64\x82\x6B\x82\x6A\x82\x6E");
}

TEST(ConvertStartState, ResetsEveryRecord) {
    HostConfig host;
    BoardIoConfig boardIo;
    std::vector<MenuEntry> menus(MaxMenus);
    std::vector<BoardEntry> boards(MaxBoards);
    std::memset(&host, 0x5A, sizeof host);
    std::memset(&boardIo, 0x5A, sizeof boardIo);
    std::memset(menus.data(), 0x5A, menus.size() * sizeof(MenuEntry));
    std::memset(boards.data(), 0x5A, boards.size() * sizeof(BoardEntry));

    resetConvertState(host, boardIo, menus.data(), boards.data());

    EXPECT_STREQ(host.sysopId, "ZELKO");
    EXPECT_STREQ(host.sysopHandle, "Ｚ－ＥＬＫＯ");
    EXPECT_STREQ(host.mailPath, "");
    EXPECT_STREQ(host.memberDataFile, "");
    EXPECT_STREQ(host.boardPaths[15], "");
    EXPECT_STREQ(host.modemCommands[15], "");
    EXPECT_EQ(host.lineCount, 0);
    for (const LineConfig& line : host.lines) {
        EXPECT_EQ(line.baudIndex, 0);
        EXPECT_EQ(line.connection, CrossCable);
        EXPECT_EQ(line.lineReserved, 0);
        EXPECT_EQ(line.modemCommand, 0);
    }
    EXPECT_EQ(boardIo.interruptChoice, 0);
    EXPECT_EQ(boardIo.ioBase, 0x50);
    for (const MenuEntry& menu : menus) {
        EXPECT_STREQ(menu.name, "");
        EXPECT_STREQ(menu.jumpCode, "");
        EXPECT_STREQ(menu.textParam, "");
        EXPECT_EQ(menu.restriction, 1);
        EXPECT_EQ(menu.functionCode, 0);
        EXPECT_EQ(menu.returnMenu, 1);
        for (uint8_t param : menu.params) EXPECT_EQ(param, 0);
    }
    for (const BoardEntry& board : boards) {
        EXPECT_STREQ(board.name, "");
        EXPECT_STREQ(board.fileName, "");
        EXPECT_EQ(board.flags, 0);
        EXPECT_EQ(board.pathNumber, 1);
    }
}
