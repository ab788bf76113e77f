#include "convert/menu_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "convert/reader_test_support.h"
#include "convert/source_reader.h"
#include "store/config.h"

namespace {

struct MenuRun : InMemoryRun {
    MenuEntry menus[MaxMenus]{};
    MenuRun() {
        HostConfig host{};
        BoardIoConfig boardIo{};
        static BoardEntry boards[MaxBoards];
        resetConvertState(host, boardIo, menus, boards);
    }
    int16_t read(const std::string& text) {
        dos.files["MENU.TXT"] = text;
        return readMenuText(menus, MaxMenus);
    }
};

TEST(ReadMenuText, ReportsEachFaultWithItsLine) {
    const SourceErrorCase cases[] = {
        {"MENU0\n", 1, BadMenuNumber},
        {"MENU501\n", 1, BadMenuNumber},
        {"MENU 1\n", 1, BadMenuNumber},
        {"# top\nF1\n", 2, NoMenuNumber},
        {"MENU1 []\n", 1, BadMenuName},
        {"MENU1 [" + std::string(19, 'N') + "]\n", 1, BadMenuName},
        {"MENU1 [TOP\n", 1, BadMenuName},
        {"MENU1 [TOP]\n[123456789]\n", 2, BadJumpCode},
        {"MENU1 [TOP] []\n", 1, BadJumpCode},
        {"MENU1 [TOP] [TOP] [X]\n", 1, InvalidItem},
        {"MENU1\n'1 '2 '3 '4 '5 '6 '7 '8 '9 '10 '11 '12 '13 '14 '15 '16 '17\n", 2, TooManyParameters},
        {"MENU1 \"A.TXT\" \"B.TXT\"\n", 1, TooManyParameters},
        {"MENU1 \"\"\n", 1, BadParameter},
        {"MENU1 \"12345678901234567\"\n", 1, BadParameter},
        {"MENU1 \"A.TXT\n", 1, BadParameter},
        {"MENU1 f1\n", 1, InvalidItem},
        {"MENU1[\x83\x81\x83\x43\x83\x93]\n", 1, InvalidItem},  // "[" ends the number
        {"MENU1 X\n", 1, InvalidItem},
        // Numbers too large for what holds them are refused, never wrapped.
        {"MENU65537\n", 1, BadMenuNumber},
        {"MENU1 '300\n", 1, NumberTooLarge},
        {"MENU1 '255 '256\n", 1, NumberTooLarge},
        {"MENU1\nL70000\n", 2, NumberTooLarge},
        {"MENU1 F32768\n", 1, NumberTooLarge},
        {"MENU1 R99999999999999999999\n", 1, NumberTooLarge},
    };
    expectSourceErrors<MenuRun>("MENU.TXT", cases);
}

// The menu that `text` defines as menu 1.
MenuEntry firstMenu(const std::string& text) {
    MenuRun run;
    EXPECT_EQ(run.read(text), 0) << text;
    return run.menus[0];
}

TEST(ReadMenuText, OneLineAndManyLinesGiveTheSameMenu) {
    MenuEntry oneLine = firstMenu("MENU1 [メインメニュー] [MAIN] F1 L2 R1 '2 '3' # rest ignored [x]\n");
    MenuEntry manyLines =
        firstMenu("MENU1\r\n\t[メインメニュー]\r\n\x81\x40[MAIN]\r\nF1\r\nL2\r\nR1\r\n'2\r\n'3'\r\n");
    EXPECT_EQ(std::memcmp(&oneLine, &manyLines, sizeof(MenuEntry)), 0);
    const MenuEntry& menu = oneLine;
    EXPECT_STREQ(menu.name, "メインメニュー");
    EXPECT_STREQ(menu.jumpCode, "MAIN");
    EXPECT_EQ(menu.functionCode, 1);
    EXPECT_EQ(menu.restriction, 2);
    EXPECT_EQ(menu.returnMenu, 1);
    EXPECT_EQ(menu.params[0], 2);
    EXPECT_EQ(menu.params[1], 3);
    EXPECT_EQ(menu.params[2], 0);
}

TEST(ReadMenuText, StoresParametersAndLimits) {
    MenuRun run;
    ASSERT_EQ(run.read("MENU500 [" + std::string(18, 'N') + "] [12345678] \"1234567890123456\"\n"
                       "MENU2 '255 'x F3 F7 L9 R600\n"
                       "MENU1\x81\x40" "F1\n"  // a full-width space after the number
                       "MENU3 [\x83\x5d\x83\x5d]\n"  // ゾゾ: second bytes equal "]"
                       "MENU4 '1 '2 '3 '4 '5 '6 '7 '8 '9 '10 '11 '12 '13 '14 '15 '16\n"
                       "MENU4 '21 '22\n"),  // selecting again starts at the first slot
              0);
    EXPECT_EQ(std::strlen(run.menus[499].name), 18u);
    EXPECT_STREQ(run.menus[499].jumpCode, "12345678");
    EXPECT_STREQ(run.menus[499].textParam, "1234567890123456");
    EXPECT_EQ(run.menus[1].params[0], 255);
    EXPECT_EQ(run.menus[1].params[1], 0);   // no digits: 0, and the x consumed
    EXPECT_EQ(run.menus[1].functionCode, 7);
    EXPECT_EQ(run.menus[1].restriction, 9);  // stored without range check
    EXPECT_EQ(run.menus[1].returnMenu, 600);
    EXPECT_EQ(run.menus[0].functionCode, 1);
    EXPECT_STREQ(run.menus[2].name, "\x83\x5d\x83\x5d");
    const uint8_t expected[MenuParamCount] = {21, 22, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(std::memcmp(run.menus[3].params, expected, MenuParamCount), 0);
    // Menus the file never names keep the reset values.
    EXPECT_EQ(run.menus[10].restriction, 1);
    EXPECT_EQ(run.menus[10].returnMenu, 1);
    EXPECT_EQ(run.menus[10].name[0], '\0');
}

TEST(ReadMenuText, FaultKeepsItemsBeforeItOnTheSameLine) {
    MenuRun run;
    EXPECT_EQ(run.read("MENU7 [A] F2 '5 f1 L3\n"), -1);
    EXPECT_STREQ(run.menus[6].name, "A");
    EXPECT_EQ(run.menus[6].functionCode, 2);
    EXPECT_EQ(run.menus[6].params[0], 5);
    EXPECT_EQ(run.menus[6].restriction, 1);
}

TEST(ReadMenuText, WholeFileFaults) {
    MenuRun empty;
    EXPECT_EQ(empty.read(""), -1);
    EXPECT_EQ(empty.console.output, "データがありません。\n");
    MenuRun comments;
    EXPECT_EQ(comments.read("# no menu yet\n\n"), 0);
    EXPECT_EQ(comments.console.output, "");
}

}  // namespace
