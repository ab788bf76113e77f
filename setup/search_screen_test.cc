// The search of the main menu: which texts hold what was typed (a table),
// and the screens it leads to and back from.
#include "setup/search_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/run_test_fixture.h"

namespace {

struct Search : SetupRun {
    void SetUp() override {
        SetupRun::SetUp();
        putMenu(1, "top", 1, 1, {2});
        putMenu(3, "show", 3, 1, {}, "A.TXT");
        putMenu(4, "mail", 7, 1, {}, "SYSOP");
        // A text parameter that the function does not take is not searched.
        putMenu(6, "logout", 39, 1, {}, "LEFTOVER");
        putMenu(7, "\x83\x41\x83\x41", 0, 1);  // "アア": 0x41 is the second byte of each
        std::strcpy(records.menus[6].jumpCode, "AA");
        putBoard(1, "zz board", "ZZ");
        std::strcpy(records.host.modemCommands[1], "ATZ&F");
        std::strcpy(records.host.boardPaths[2], "C:\\ZZ");
    }
    // The hits of `typed` in the configuration as loaded.
    std::vector<std::string> hitsOf(const char* typed) {
        Menus = records.menus;
        Boards = records.boards;
        Host = records.host;
        prepareMenus();
        std::vector<std::string> lines;
        for (const SearchHit& hit : findTexts(searchPatternOf(typed))) lines.push_back(hit.line);
        Menus = nullptr;
        Boards = nullptr;
        return lines;
    }
};

TEST_F(Search, EveryTextOfTheConfigurationAsTheListsMatch) {
    const struct {
        const char* typed;
        std::vector<std::string> hits;
    } cases[] = {
        {"zz",
         {"パス設定 電子掲示板用パス３: C:\\ZZ", "BBS1 [zz board] ボード名: zz board",
          "BBS1 [zz board] ボードファイル名: ZZ"}},
        {"atz", {"モデム初期化コマンド 基本コマンド: ATZ", "モデム初期化コマンド 初期化コマンド２: ATZ&F"}},
        {"\\mail", {"パス設定 メールデータ格納パス: Z:\\BBS\\MAIL"}},
        {"a.t", {"MENU3 [show] 表示ファイル名: A.TXT"}},
        {"sysop", {"MENU4 [mail] 送信先ID: SYSOP"}},
        {"leftover", {}},
        {"zelko", {"シスオペ ID: ZELKO"}},
        {"ＥＬ", {"シスオペ ハンドル: Ｚ－ＥＬＫＯ"}},
        // A match never begins on the second byte of a character.
        {"A\x83", {}},
        {"aa", {"MENU7 [\x83\x41\x83\x41] ジャンプコード: AA"}},
        {"\x83\x41", {"MENU7 [\x83\x41\x83\x41] メニュー名: \x83\x41\x83\x41"}},
    };
    for (const auto& c : cases) EXPECT_EQ(hitsOf(c.typed), c.hits) << c.typed;
}

TEST_F(Search, AHitOpensItsScreenOnTheFieldAndEscapeComesBackToTheHits) {
    ScreenModel hits = run("/zz\r");
    EXPECT_EQ(screenRow(hits, 3), "    「zz」を含む項目: 3 件");
    EXPECT_EQ(screenRow(hits, 5), "   1 パス設定 電子掲示板用パス３: C:\\ZZ");
    EXPECT_EQ(screenRow(hits, 8), "");

    ScreenModel board = run("/zz\r\n\n\r");
    EXPECT_EQ(screenRow(board, 3), "    電子掲示板設定");
    EXPECT_EQ(screenRow(board, 15), "    選択番号[  ２]");
    ScreenModel path = run("/zz\r\r");
    EXPECT_EQ(screenRow(path, 3), "    電子掲示板用パス設定");
    EXPECT_EQ(screenRow(path, 24), "    選択番号[  ３]");

    // What the screen changed shows in the hits: the name no longer holds it.
    ScreenModel back = run("/zz\r\n\r1\r" + std::string(8, '\x08') + "board\r\x1b");
    EXPECT_EQ(screenRow(back, 3), "    「zz」を含む項目: 2 件");
    EXPECT_EQ(screenRow(back, 6), "   2 BBS1 [board] ボードファイル名: ZZ");
    // Escape in the hits is the main menu again.
    EXPECT_EQ(screenRow(run("/zz\r\x1b"), 3), "    設定する項目を選択して下さい.");
}

TEST_F(Search, NothingFoundIsANoteOnTheMainMenuAndSlashReturnLooksAgain) {
    ScreenModel none = run("/qqq\r");
    EXPECT_EQ(screenRow(none, 3), "    設定する項目を選択して下さい.");
    EXPECT_EQ(screenRow(none, 25), "    見つかりません.");
    EXPECT_EQ(screenRow(run("/zz\r\x1b/\r"), 3), "    「zz」を含む項目: 3 件");
    // Escape in the prompt leaves the main menu as it was.
    ScreenModel kept = run("/zz\x1b");
    EXPECT_EQ(screenRow(kept, 3), "    設定する項目を選択して下さい.");
    EXPECT_EQ(screenRow(kept, 25), "");
}

TEST_F(Search, TheSysopsTextsAreOnNoScreen) {
    ScreenModel note = run("/zelko\r\r");
    EXPECT_EQ(screenRow(note, 3), "    「zelko」を含む項目: 1 件");
    EXPECT_EQ(screenRow(note, 25), "    シスオペのIDとハンドルはどの画面でも変えません. ORBIT.CNFの値のままです.");
}

}  // namespace
