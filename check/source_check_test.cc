#include "check/source_check.h"

#include <gtest/gtest.h>

#include "store/dos.h"
#include "testing/fake_dos.h"

namespace {

// The report of check --sources on three sources of a fake DOS.
struct SourceRun {
    FakeDos dos;
    ScopedDosServices inForce{dos};

    SourceCheck check(const std::string& host, const std::string& menu, const std::string& board) {
        dos.files["HOST.TXT"] = host;
        dos.files["MENU.TXT"] = menu;
        dos.files["BBS.TXT"] = board;
        return checkSourceFiles();
    }
};

const char* const GoodHost = "MODEM1 \"ATZ\"\r\nLINE1 B2400 'MODEM' M1\r\n";
const char* const GoodMenu = "MENU1 [TOP] F0\r\n";
const char* const GoodBoard = "# none\r\n";

struct Case {
    const char* what;
    std::string host, menu, board;
    std::vector<std::string> lines;  // the report, the count last
};

// Sources with several faults each: every one is reported, at its line and
// column, with what would be right; the reading goes on after each.
TEST(SourceCheck, ReportsEveryFaultWithItsLineColumnAndWhatWouldBeRight) {
    Case cases[] = {
        {"HOST.TXT, one fault a line",
         "# host\r\nLINE1 B38400 'MODEM' M1\r\nMODEM 1 \"ATZ\"\r\nMODEM2\"ATZ\"\r\nMAIL \"A:\\MAIL\r\n"
         "LINE2 B2400 'modem' M1\r\nLINE3 B2400 'CROSS' M17\r\nLINE4\r\nmail \"A\"\r\n",
         GoodMenu, GoodBoard,
         {"HOST.TXT:2:7: エラー: ボーレートが異常です。 (回線1 は 19200bps まで: 300、1200、2400、4800、9600、19200)",
          "HOST.TXT:3:1: エラー: モデム初期化コマンドの番号が異常です。 (MODEM と番号の間に空白は入れません（MODEM1-MODEM16）)",
          "HOST.TXT:4:7: エラー: モデム初期化コマンド指定が異常です。 (番号の直後の「\"」は番号の終わりとして読み飛ばされます（番号と「\"」の間に空白を入れます）)",
          "HOST.TXT:5:6: エラー: パス指定が異常です。 (閉じる「\"」が同じ行にありません)",
          "HOST.TXT:6:13: エラー: 接続状況指定が異常です。 ('MODEM' か 'CROSS'（大文字で、「'」も含めて）)",
          "HOST.TXT:7:21: エラー: モデム初期化コマンド指定が異常です。 (M1-M16（初期化コマンドの番号）)",
          "HOST.TXT:8:6: エラー: 回線設定が異常です。 (回線番号の後に速度と接続を書きます（LINE2 B2400 'MODEM' M1 など）)",
          "HOST.TXT:9:1: エラー: 無効なパラメータがあります。 (行は MODEM、MAIL、DATA、SIGN、WORK、LINE のどれかで始めます（大文字）)",
          "誤り 8 件、注意 0 件"}},
        {"MENU.TXT: after a bad menu number its items are passed over",
         GoodHost,
         "[X]\r\nMENU1 [TOP] [MAIN] F1 '2\r\nMENU0 [A] F1\r\n[B]\r\nMENU2 [ゾーン名前は十八バイトを超える] F2\r\n"
         "MENU3 [C] \"\" L1\r\nMENU4 [D] f1\r\nMENU5 [E] [J] [K]\r\nMENU6 '1 '2 '3 '4 '5 '6 '7 '8 '9 '10 '11 '12 '13 '14 '15 '16 '17\r\n",
         GoodBoard,
         {"MENU.TXT:1:1: エラー: メニュー番号がありません。 (この項目の前に MENUn でメニューを選びます)",
          "MENU.TXT:3:1: エラー: メニュー番号が異常です。 (MENU1-MENU500)",
          "MENU.TXT:5:7: エラー: メニュー名が異常です。 (メニュー名は 30 バイトあります（18 バイトまで）)",
          "MENU.TXT:6:11: エラー: 機能パラメータが異常です。 (文字パラメータが空です（1-16 バイト）)",
          "MENU.TXT:7:11: エラー: 無効なパラメータがあります。 (項目は MENU、[、\"、'、F、L、R のどれかで始めます（大文字）)",
          "MENU.TXT:8:15: エラー: 無効なパラメータがあります。 (メニュー名とジャンプ名はもう書かれています)",
          "MENU.TXT:9:62: エラー: 機能パラメータが多すぎます。 (数値パラメータは MENU で選ぶごとに 16 個まで)",
          "誤り 7 件、注意 0 件"}},
        {"BBS.TXT: PATH items are read while a bad board's items are passed over",
         GoodHost, GoodMenu,
         "RW--\r\nBBS0 [A] P1\r\nPATH1 \"A:\\BBS\"\r\nPATH1 \"B:\\\"\r\nBBS1 [B] [FILENAME9] P17 RWXA\r\n"
         "BBS2 [C] [F] [G]\r\nBBS3 [D] WR--\r\nPATH2\"X\"\r\n",
         {"BBS.TXT:1:1: エラー: 無効なパラメータがあります。 (この項目の前に BBSn でボードを選びます)",
          "BBS.TXT:2:1: エラー: ＢＢＳ番号が異常です。 (BBS1-BBS100)",
          "BBS.TXT:4:1: エラー: ボードファイル指定パスの番号が重複しています。 (PATH1 はすでに 3 行目にあります)",
          "BBS.TXT:5:10: エラー: ボードファイル名が異常です。 (ボードファイル名は 9 バイトあります（8 バイトまで）)",
          "BBS.TXT:6:14: エラー: 無効なパラメータがあります。 (ボード名とファイル名はもう書かれています)",
          "BBS.TXT:7:10: エラー: 無効なパラメータがあります。 (許可は 4 文字: R、W、B、A をこの順に、使わないところは -（RW-- など）)",
          "BBS.TXT:8:6: エラー: ボードファイル指定パスが異常です。 (番号の直後の「\"」は番号の終わりとして読み飛ばされます（番号と「\"」の間に空白を入れます）)",
          "誤り 7 件、注意 0 件"}},
        {"a number given again, and a character that a number swallowed",
         "MODEM1 \"ATZ\"\r\nMODEM1 \"ATZ\"\r\nLINE1 B2400 'MODEM' M1\r\n", "MENU1 [TOP] F1,X\r\n",
         "PATH1 \"A:\\BBS\"\r\nBBS1 [B] [F] P1,X\r\n",
         {"HOST.TXT:2:1: エラー: モデム初期化コマンドの番号が重複しています。 (MODEM1 はすでに 1 行目にあります)",
          "MENU.TXT:1:15: エラー: 無効なパラメータがあります。 (数字の直後の「,」は数字の終わりとして読み飛ばされます（間に空白を入れます）)",
          "MENU.TXT:1:15: 注意: 数字の直後の「,」は数字の終わりとして読み飛ばされます（間に空白を入れます）",
          "BBS.TXT:2:16: エラー: 無効なパラメータがあります。 (数字の直後の「,」は数字の終わりとして読み飛ばされます（間に空白を入れます）)",
          "BBS.TXT:2:16: 注意: 数字の直後の「,」は数字の終わりとして読み飛ばされます（間に空白を入れます）",
          "誤り 3 件、注意 2 件"}},
        {"faults in all three, and an empty source",
         "LINE0 B300 'MODEM' M1\r\n", "MENU501\r\n", "",
         {"HOST.TXT:1:1: エラー: 回線設定番号が異常です。 (LINE1-LINE9)",
          "MENU.TXT:1:1: エラー: メニュー番号が異常です。 (MENU1-MENU500)",
          "BBS.TXT: エラー: データがありません。", "誤り 3 件、注意 0 件"}},
    };
    for (const Case& c : cases) {
        SourceRun run;
        SourceCheck check = run.check(c.host, c.menu, c.board);
        EXPECT_EQ(check.trouble, "") << c.what;
        EXPECT_EQ(check.lines, c.lines) << c.what;
    }
}

// What convert takes without a word but is most often a slip: a note each,
// where it is. Notes do not count as faults.
TEST(SourceCheck, NotesTheSlipsConvertTakesWithoutAWord) {
    std::string long80 = "MENU2 [A] [JA]" + std::string(70, ' ') + " F0\r\n";
    Case cases[] = {
        {"a LINE item without its modem command",
         "MODEM1 \"ATZ\"\r\nLINE1 B2400 'MODEM' M1\r\nLINE3 B38400 'MODEM'\r\n", GoodMenu, GoodBoard,
         {"HOST.TXT:3:1: 注意: LINE3 に初期化コマンドの番号（M1 など）がないため、この回線は使われません（19200bps、モデム接続、M1 になります）",
          "誤り 0 件、注意 1 件"}},
        {"a number without digits, and a terminator that swallows a character",
         GoodHost, "MENU1 [TOP] F, 'a '3' R1]\r\n", GoodBoard,
         {"MENU.TXT:1:13: 注意: 「F」の後に数字がありません（0 になります）",
          "MENU.TXT:1:16: 注意: 「'」の後に数字がありません（0 になります）",
          "MENU.TXT:1:25: 注意: 数字の直後の「]」は数字の終わりとして読み飛ばされます（間に空白を入れます）",
          "誤り 0 件、注意 3 件"}},
        {"values that a later item replaces",
         "MODEM1 \"ATZ\"\r\nLINE1 B2400 'MODEM' M1\r\nLINE1 B9600 'CROSS'\r\n",
         "MENU1 [TOP] F5 '2 '3\r\nMENU1 F0 '4\r\n", "PATH3 \"A:\\BBS\"\r\nBBS1 [B] [F] P2 P3\r\n",
         {"HOST.TXT:2:1: 注意: この LINE1 の速度と接続は後の LINE1（3 行目）で置き換えられます",
          "MENU.TXT:1:13: 注意: この値は後の F0（2 行目）で置き換えられます",
          "MENU.TXT:1:16: 注意: この数値パラメータ（1 番目）は後の '4（2 行目）で置き換えられます",
          "BBS.TXT:2:14: 注意: この値は後の P3（2 行目）で置き換えられます",
          "誤り 0 件、注意 4 件"}},
        {"texts longer than setup's editors take",
         "MODEM1 \"AT&F&C1&D2\\Q3\\N3%C1S0=1X4E0V1&K3B\"\r\nLINE1 B2400 'MODEM' M1\r\n",
         "MENU1 [TOP] F3 \"A:\\DOC\\NEWS.TXT\"\r\n", "PATH1 \"A:\\BBS\"\r\nBBS1 [掲示板の名前は十八バイトより長い] [F] RW--\r\n",
         {"HOST.TXT:1:1: 注意: コマンドは 33 バイトあり、setup では 32 バイトまでしか直せません（表示はされますが、直すと切れます）",
          "MENU.TXT:1:16: 注意: 文字パラメータは 15 バイトあり、setup では 12 バイトまでしか直せません（表示はされますが、直すと切れます）",
          "BBS.TXT:2:6: 注意: ボード名は 32 バイトあり、setup では 18 バイトまでしか直せません（表示はされますが、直すと切れます）",
          "誤り 0 件、注意 3 件"}},
        {"what the readers never look at",
         "MODEM1 \"ATZ\" MAIL \"A:\\\"\r\nLINE1 B2400 'MODEM' M1\r\n\x1A" "DATA \"B\"\r\n",
         "MENU1 [TOP] F0 ＃コメント\r\n" + long80, GoodBoard,
         {"HOST.TXT:1:14: 注意: 項目の後ろの「MAIL \"A:\\\"」は読まれません（一行に一項目）",
          "HOST.TXT:3:1: 注意: 0x1A（ファイルの終わりの印）から後ろの 11 バイトは読まれません",
          "MENU.TXT:1:16: 注意: 全角の「＃」から行の終わりまでは読まれません（項目と # は半角で書きます）",
          "MENU.TXT:2:81: 注意: 行が 87 バイトあり、80 バイトずつ別の行として読まれます",
          "誤り 0 件、注意 4 件"}},
    };
    for (Case& c : cases) {
        SourceRun run;
        SourceCheck check = run.check(c.host, c.menu, c.board);
        EXPECT_EQ(check.lines, c.lines) << c.what;
    }
}

// With no fault in the sources, check's checks of what they give, each at
// the item whose value is at fault; a UTF-8 source under a lower-case name
// is named as it is and counted in its own bytes.
TEST(SourceCheck, ChecksTheConfigurationAtTheItemsThatGaveIt) {
    SourceRun run;
    run.dos.files["menu.txt"] = reinterpret_cast<const char*>(
        u8"MENU1 [トップ] [TOP] F1 '2 '7\nMENU2 [掲示板] F2 '5 R1\n  R3\n");
    run.dos.files["HOST.TXT"] = GoodHost;
    run.dos.files["BBS.TXT"] = GoodBoard;
    SourceCheck check = checkSourceFiles();
    std::vector<std::string> expected = {
        "menu.txt:2:25: 注意: この値は後の R3（3 行目）で置き換えられます",
        "menu.txt:1:31: エラー: MENU1 [トップ]: 接続先 2 の MENU7 は定義されていません。",
        "menu.txt:2:22: エラー: MENU2 [掲示板]: BBS5 は定義されていません。",
        "menu.txt:3:3: エラー: MENU2 [掲示板]: 戻り先の MENU3 は定義されていません。",
        "誤り 3 件、注意 1 件",
    };
    EXPECT_EQ(check.lines, expected);
}

// Further checks (whether the paths are there) name their entry, not its
// field: they are placed on that entry's item.
TEST(SourceCheck, FurtherFindingsArePlacedByTheEntryTheyName) {
    SourceRun run;
    run.dos.files = {{"HOST.TXT", GoodHost}, {"MENU.TXT", GoodMenu},
                     {"BBS.TXT", "# paths\r\nPATH1 \"A:\\BBS\"\r\n  PATH2 \"B:\\BBS\"\r\n"}};
    SourceCheck placed = checkSourceFiles([](const ConfigurationRecords&) {
        return std::vector<Finding>{{true, "PATH2: フォルダ「B:\\BBS」がありません。"},
                                    {false, "ドライブ B: は割り当てがないため、WORK は確かめていません。"}};
    });
    std::vector<std::string> expected = {"BBS.TXT:3:3: エラー: PATH2: フォルダ「B:\\BBS」がありません。",
                                         "注意: ドライブ B: は割り当てがないため、WORK は確かめていません。",
                                         "誤り 1 件、注意 1 件"};
    EXPECT_EQ(placed.lines, expected);
}

TEST(SourceCheck, ASourceThatCannotBeReadIsTrouble) {
    {
        SourceRun run;
        run.dos.files["HOST.TXT"] = GoodHost;
        run.dos.files["BBS.TXT"] = GoodBoard;
        EXPECT_EQ(checkSourceFiles().trouble, "MENU.TXT がありません。");
    }
    {
        SourceRun run;
        run.dos.notRegular.insert("BBS.TXT");
        EXPECT_EQ(run.check(GoodHost, GoodMenu, "").trouble, "BBS.TXT は通常のファイルではありません。");
    }
    {
        SourceRun run;
        run.dos.files["host.txt"] = run.dos.files["Host.txt"] = GoodHost;
        EXPECT_EQ(checkSourceFiles().trouble,
                  "HOST.TXT と大文字・小文字だけが違うファイルが複数あります: Host.txt, host.txt");
    }
}

}  // namespace
