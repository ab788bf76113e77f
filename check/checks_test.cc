#include "check/checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "check/dos_path.h"
#include "check/menu_tree.h"

namespace {

using Records = std::unique_ptr<ConfigurationRecords>;

// A small configuration that checks clean: one line on a modem, a top menu
// that connects a board menu and a file menu, one board.
Records cleanConfiguration() {
    Records r = std::make_unique<ConfigurationRecords>();
    for (MenuEntry& menu : r->menus) menu.restriction = menu.returnMenu = 1;
    for (BoardEntry& board : r->boards) board.pathNumber = 1;
    r->host.lineCount = 1;
    r->host.lines[0] = LineConfig{6, Modem, 0, 1, 0};
    std::strcpy(r->host.modemCommands[0], "ATZ");
    std::strcpy(r->host.mailPath, "A:\\MAIL");
    std::strcpy(r->host.boardPaths[0], "A:\\BBS");
    MenuEntry* m = r->menus;
    std::strcpy(m[0].name, "TOP");
    std::strcpy(m[0].jumpCode, "MAIN");
    m[0].functionCode = 1;
    m[0].params[0] = 2;
    m[0].params[1] = 3;
    std::strcpy(m[1].name, "BOARD");
    m[1].functionCode = 2;
    m[1].params[0] = 1;
    std::strcpy(m[2].name, "NEWS");
    m[2].functionCode = 3;
    std::strcpy(m[2].textParam, "NEWS.TXT");
    std::strcpy(r->boards[0].name, "CHAT");
    std::strcpy(r->boards[0].fileName, "CHAT");
    r->boards[0].flags = BoardRead | BoardWrite;
    return r;
}

std::vector<std::string> faults(const ConfigurationRecords& records) {
    std::vector<std::string> lines;
    for (const Finding& finding : checkConfiguration(records))
        if (finding.fault) lines.push_back(finding.text);
    return lines;
}

TEST(Check, TheCleanConfigurationHasNoFindingAtAll) {
    Records r = cleanConfiguration();
    std::strcpy(r->host.workPath, "A:\\ソフト\\表\\");  // second bytes 0x5C divide nothing
    EXPECT_TRUE(checkConfiguration(*r).empty());
}

struct FaultCase {
    void (*change)(ConfigurationRecords&);
    const char* line;
};

const FaultCase FaultCases[] = {
    {[](ConfigurationRecords& r) { r.menus[0].params[2] = 45; },
     "MENU1 [TOP]: 接続先 3 の MENU45 は定義されていません。"},
    {[](ConfigurationRecords& r) { r.menus[1].returnMenu = 600; },
     "MENU2 [BOARD]: 戻り先メニュー 600 は範囲外です（1-500）。"},
    {[](ConfigurationRecords& r) { r.menus[2].returnMenu = 9; },
     "MENU3 [NEWS]: 戻り先の MENU9 は定義されていません。"},
    {[](ConfigurationRecords& r) { r.menus[1].params[0] = 0; },
     "MENU2 [BOARD]: 電子掲示板のボード番号が設定されていません。"},
    {[](ConfigurationRecords& r) { r.menus[1].params[0] = 7; }, "MENU2 [BOARD]: BBS7 は定義されていません。"},
    {[](ConfigurationRecords& r) { r.menus[1].params[0] = 101; },
     "MENU2 [BOARD]: ボード番号 101 は範囲外です（1-100）。"},
    {[](ConfigurationRecords& r) { r.menus[2].textParam[0] = '\0'; },
     "MENU3 [NEWS]: 表示するファイルの名前がありません。"},
    {[](ConfigurationRecords& r) { r.menus[2].functionCode = 7, r.menus[2].textParam[0] = '\0'; },
     "MENU3 [NEWS]: メールの宛先の ID がありません。"},
    {[](ConfigurationRecords& r) { r.menus[2].functionCode = 9, r.menus[2].textParam[0] = '\0'; },
     "MENU3 [NEWS]: 時差チャットの記録ファイル名がありません。"},
    {[](ConfigurationRecords& r) { std::strcpy(r.menus[2].textParam, "NEWS.TEXT"); },
     "MENU3 [NEWS]: ファイル名「NEWS.TEXT」は DOS で使えません（「NEWS.TEXT」の拡張子は 3 文字を超えます）。"},
    {[](ConfigurationRecords& r) { r.menus[2].functionCode = 12; }, "MENU3 [NEWS]: 機能番号 12 には機能がありません。"},
    {[](ConfigurationRecords& r) { r.menus[2].functionCode = 49; }, "MENU3 [NEWS]: 機能番号 49 は範囲外です（1-48）。"},
    {[](ConfigurationRecords& r) { r.menus[2].restriction = 7; }, "MENU3 [NEWS]: 利用制限 7 は範囲外です（1-6）。"},
    {[](ConfigurationRecords& r) {
         r.menus[0].name[0] = '\0';
         r.menus[1].jumpCode[0] = 'B', r.menus[2].jumpCode[0] = 'N';
         r.menus[1].returnMenu = r.menus[2].returnMenu = 2;
     },
     "MENU1: 最初のメニューが定義されていません。"},
    {[](ConfigurationRecords& r) { std::strcpy(r.menus[2].jumpCode, "main"); },
     "MENU3 [NEWS]: ジャンプ名「main」は MENU1 と同じです。"},
    {[](ConfigurationRecords& r) { std::strcpy(r.menus[1].jumpCode, "A*B"); },
     "MENU2 [BOARD]: ジャンプ名「A*B」は DOS で使えません（DOS の名前に使えない文字「*」があります）。"},
    {[](ConfigurationRecords& r) { r.boards[0].pathNumber = 17; }, "BBS1 [CHAT]: パス番号 17 は範囲外です（1-16）。"},
    {[](ConfigurationRecords& r) { r.boards[0].pathNumber = 2; }, "BBS1 [CHAT]: パス番号 2 の PATH2 が空です。"},
    {[](ConfigurationRecords& r) { r.boards[0].fileName[0] = '\0'; }, "BBS1 [CHAT]: ボードファイル名がありません。"},
    {[](ConfigurationRecords& r) { std::strcpy(r.boards[0].fileName, "CH AT"); },
     "BBS1 [CHAT]: ボードファイル名「CH AT」は DOS で使えません（DOS の名前に使えない空白があります）。"},
    {[](ConfigurationRecords& r) { std::strcpy(r.boards[1].name, "B2"), std::strcpy(r.boards[1].fileName, "chat"); },
     "BBS2 [B2]: ボードファイル「chat」は BBS1 と同じパスの同じファイルです。"},
    {[](ConfigurationRecords& r) {
         std::strcpy(r.host.boardPaths[4], "a:\\bbs\\");  // the same folder under another number
         std::strcpy(r.boards[1].name, "B2"), std::strcpy(r.boards[1].fileName, "CHAT");
         r.boards[1].pathNumber = 5;
     },
     "BBS2 [B2]: ボードファイル「CHAT」は BBS1 と同じパスの同じファイルです。"},
    {[](ConfigurationRecords& r) { r.host.lines[0].modemCommand = 0; },
     "LINE1: モデム接続ですが初期化コマンドが選ばれていません。"},
    {[](ConfigurationRecords& r) { r.host.lines[0].modemCommand = 2; },
     "LINE1: モデム接続ですが初期化コマンド MODEM2 が空です。"},
    {[](ConfigurationRecords& r) { r.host.lines[0].modemCommand = 17; },
     "LINE1: 初期化コマンドの番号 17 は範囲外です（1-16）。"},
    {[](ConfigurationRecords& r) { r.host.lines[0].baudIndex = 7; },
     "LINE1: 38400bps は回線1 では使えません（19200bps まで）。"},
    {[](ConfigurationRecords& r) { r.host.lineCount = 2; }, "LINE2: 速度の番号 0 は範囲外です（1-9）。"},
    {[](ConfigurationRecords& r) { r.host.lineCount = 0; }, "回線数: 0 は範囲外です（1-9）。"},
    {[](ConfigurationRecords& r) { std::strcpy(r.host.mailPath, "A:\\MAILBOXES1"); },
     "MAIL: パス「A:\\MAILBOXES1」は DOS で使えません（「MAILBOXES1」は 8 文字を超えます）。"},
    {[](ConfigurationRecords& r) { std::strcpy(r.host.boardPaths[0], "A:\\\\BBS"); },
     "PATH1: パス「A:\\\\BBS」は DOS で使えません（「\\」が続いています）。"},
};

TEST(Check, EachFaultPrintsItsOneLine) {
    for (const FaultCase& c : FaultCases) {
        Records r = cleanConfiguration();
        c.change(*r);
        EXPECT_EQ(faults(*r), std::vector<std::string>{c.line}) << c.line;
    }
}

TEST(Check, EntriesWithoutANameAreLeftAloneAndUnreachedMenusAreNotes) {
    Records r = cleanConfiguration();
    r->menus[9].functionCode = 49;  // unnamed: not examined
    r->boards[9].pathNumber = 40;
    std::strcpy(r->menus[3].name, "LOST");
    std::strcpy(r->menus[4].name, "JUMP");
    std::strcpy(r->menus[4].jumpCode, "GO");  // reached by its jump code
    std::vector<Finding> findings = checkConfiguration(*r);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_FALSE(findings[0].fault);
    EXPECT_EQ(findings[0].text, "MENU4 [LOST]: MENU1 からの接続でもジャンプ名でもたどり着けません。");
}

// Jump codes that differ only in a second byte that is an ASCII letter's
// code are two names: DOS folds the case of letters, not of those bytes.
TEST(Check, DoubleByteJumpCodesAreNotFoldedIntoOthers) {
    Records r = cleanConfiguration();
    std::strcpy(r->menus[1].jumpCode, "ア");  // 0x83 0x41
    std::strcpy(r->menus[2].jumpCode, "ヂ");  // 0x83 0x61
    EXPECT_EQ(faults(*r), std::vector<std::string>{});
}

TEST(DosNames, TakesWhatDosTakes) {
    struct Case {
        const char* path;
        const char* fault;
    } cases[] = {
        {"A:\\KAMOME\\DATA\\USERDAT.TXT", ""},
        {"B:\\WORK\\", ""},
        {"..\\DATA", ""},
        {"C:\\表示\\ゾ.TXT", ""},
        {"1:\\BBS", "ドライブ名「1:」が異常です"},
        {"A:\\A.B.C", "「.」が二つ以上あります"},
        {"A:\\.TXT", "「.」の前に名前がありません"},
        {"A:\\X|Y", "DOS の名前に使えない文字「|」があります"},
        {"A:\\X\tY", "DOS の名前に使えない文字 0x09 があります"},
        {"A:\\漢字漢字漢字", "「漢字漢字漢字」は 8 文字を超えます"},
    };
    for (const Case& c : cases) EXPECT_EQ(dosPathFault(c.path), c.fault) << c.path;
    EXPECT_EQ(dosNameFault("A.B", false), "DOS の名前に使えない文字「.」があります");
}

TEST(MenuTree, OutlinesFromMenuOneShowingAMenuMetAgainOnce) {
    Records r = cleanConfiguration();
    r->menus[0].params[2] = 2;
    r->menus[0].params[3] = 45;
    std::strcpy(r->menus[3].name, "LOST");
    std::vector<std::string> expected = {
        "MENU1 [TOP] MAIN F1 メニュー L1 制限なし",
        "  MENU2 [BOARD] F2 電子掲示板 L1 制限なし → BBS1 [CHAT] A:\\BBS\\CHAT",
        "  MENU3 [NEWS] F3 ファイル表示 L1 制限なし → ファイル NEWS.TXT",
        "  MENU2 [BOARD] ↑ 上に表示済み",
        "  MENU45（未定義）",
        "",
        "MENU1 の木にないメニュー:",
        "MENU4 [LOST] F0 L1 制限なし",
    };
    EXPECT_EQ(menuTreeLines(*r), expected);
}

TEST(MenuTree, DotGraphIsUtf8WithItsTextsEscaped) {
    Records r = cleanConfiguration();
    std::strcpy(r->menus[2].name, "\"Q\"");
    r->menus[0].params[2] = 45;
    std::string dot = menuGraphDot(*r);
    EXPECT_EQ(dot.rfind("digraph menus {\n", 0), 0u);
    EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");
    EXPECT_NE(dot.find("  m1 -> m2;\n  m1 -> m3;\n  m1 -> m45 [color=red];\n"), std::string::npos);
    EXPECT_NE(dot.find("m2 -> b1;"), std::string::npos);
    EXPECT_NE(dot.find("MENU3 [\\\"Q\\\"]"), std::string::npos);
    EXPECT_NE(dot.find("A:\\\\BBS\\\\CHAT"), std::string::npos);
    EXPECT_NE(dot.find("\xe3\x83\xa1\xe3\x83\x8b\xe3\x83\xa5\xe3\x83\xbc"), std::string::npos);  // メニュー in UTF-8
    EXPECT_NE(dot.find("m45 [label="), std::string::npos);
}

TEST(MenuTree, DotDrawsReturnsDashedAndEveryReferenceThatLeadsNowhereAsARedNode) {
    Records r = cleanConfiguration();
    r->menus[0].params[2] = 45;  // undefined
    r->menus[2].returnMenu = 600;  // outside 1 to 500
    r->menus[1].params[0] = 120;   // a board outside 1 to 100
    std::string dot = menuGraphDot(*r);
    for (const char8_t* line : {
             u8"  m1 -> m1 [style=dashed];\n",
             u8"  m2 -> m1 [style=dashed];\n",
             u8"  m1 -> m45 [color=red];\n",
             u8"  m45 [label=\"MENU45\\n（未定義）\", color=red, fontcolor=red];\n",
             u8"  x1 [label=\"BBS120\\n（範囲外）\", color=red, fontcolor=red];\n",
             u8"  m2 -> x1 [color=red];\n",
             u8"  x2 [label=\"MENU600\\n（範囲外）\", color=red, fontcolor=red];\n",
             u8"  m3 -> x2 [style=dashed, color=red];\n",
         })
        EXPECT_NE(dot.find(reinterpret_cast<const char*>(line)), std::string::npos) << reinterpret_cast<const char*>(line);
}

TEST(MenuTree, AnEntryWithoutItsFileOrAddresseeSaysSo) {
    Records r = cleanConfiguration();
    r->menus[2].textParam[0] = '\0';
    EXPECT_EQ(menuTreeLines(*r)[2], "  MENU3 [NEWS] F3 ファイル表示 L1 制限なし → ファイル未設定");
    r->menus[2].functionCode = 7;
    EXPECT_EQ(menuTreeLines(*r)[2], "  MENU3 [NEWS] F7 メール送信(特定ID宛) L1 制限なし → 宛先未設定");
}

TEST(MenuTree, ShowsEveryDefinedMenuInFullOnceWhateverTheFile) {
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        Records r = std::make_unique<ConfigurationRecords>();
        unsigned char* bytes = reinterpret_cast<unsigned char*>(r.get());
        for (size_t i = 0; i < sizeof *r; ++i) bytes[i] = static_cast<unsigned char>(rng());
        int defined = 0;
        for (MenuEntry& menu : r->menus) {
            if (rng() % 3 == 0) menu.name[0] = '\0';  // undefined, also as a target
            if (rng() % 2 == 0) menu.functionCode = 1;
            defined += menu.name[0] != '\0';
        }
        int shownInFull = 0;
        for (const std::string& line : menuTreeLines(*r))
            if (line.find("MENU") != std::string::npos && line != "MENU1 の木にないメニュー:" &&
                line.find("↑ 上に表示済み") == std::string::npos && line.find("（未定義）") == std::string::npos)
                ++shownInFull;
        EXPECT_EQ(shownInFull, defined) << "round " << round;
        // Every finding names where it is; the graph is one digraph.
        for (const Finding& finding : checkConfiguration(*r))
            EXPECT_NE(finding.text.find(": "), std::string::npos) << finding.text;
        std::string dot = menuGraphDot(*r);
        EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");
    }
}

}  // namespace
