// The help page and what the widgets do with "?", F1, their command keys,
// a menu's footer and a list shorter than a page.
#include "screen/help_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/key_line.h"
#include "screen/keys.h"
#include "screen/list_view.h"
#include "screen/note.h"
#include "screen/selection_menu.h"
#include "testing/fake_console.h"
#include "testing/screen_model.h"

namespace {

const char* const FourItems[] = {"終了", "ホスト環境設定", "メニュー設定", "電子掲示板設定", nullptr};

// Item 0 alone, items 1 and 2 as one run; item 3 has no row.
const FieldHelp Rows[] = {
    {"終了", 1, "", "設定を終えます。", nullptr, nullptr, nullptr, nullptr},
    {"ホスト環境設定", 2, "mailPath",
     // 61 columns of text, then the mark that must not begin a line.
     "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほA。次の行です。", "32 バイトまで",
     "未設定です。", "BBS フォルダ\\MAIL", "HOST.TXT の MAIL"},
};
const ScreenHelp Help{"テスト画面", Rows, 2};

ScreenModel screenOf(const std::string& bytes) {
    ScreenModel screen;
    feedScreen(screen, bytes);
    return screen;
}

// Runs `select` on `keys` until it returns or the script runs out (then -9).
template <typename Select>
int16_t runKeys(FakeConsole& console, Select select) {
    ScopedConsoleDevice scope(console);
    try {
        return select();
    } catch (const BreakRequested&) {
        return -9;
    }
}

TEST(HelpPage, RowsCoverTheirRunsOfItems) {
    EXPECT_EQ(helpOfItem(Help, 0), &Rows[0]);
    EXPECT_EQ(helpOfItem(Help, 1), &Rows[1]);
    EXPECT_EQ(helpOfItem(Help, 2), &Rows[1]);
    EXPECT_EQ(helpOfItem(Help, 3), nullptr);
}

TEST(HelpPage, PartsStandUnderTheirLabelsWrappedWithinTheRow) {
    std::vector<std::string> lines = helpPageLines(Help, 2, "ホスト環境設定");
    const std::vector<std::string> expected = {
        "説明: テスト画面 / ホスト環境設定",
        "",
        // The full stop hangs at the end of its line instead of opening the next.
        "内容        あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほA。",
        "            次の行です。",
        "範囲        32 バイトまで",
        "0・空のとき 未設定です。",
        "初期値      BBS フォルダ\\MAIL",
        "元の項目    HOST.TXT の MAIL",
    };
    EXPECT_EQ(lines, expected);
    for (const std::string& line : lines) EXPECT_LE(line.size() + 4, static_cast<size_t>(ScreenColumns)) << line;
    EXPECT_EQ(helpPageLines(Help, 3, "電子掲示板設定").back(), "この項目の説明はありません.");
}

TEST(HelpPage, QuestionMarkInAMenuShowsThePageAndThenTheMenuAsItWas) {
    SelectionMenu menu;
    initSelectionMenu(menu, "タイトル", FourItems);
    menu.help = &Help;
    FakeConsole console("\n?");
    {
        ScopedConsoleDevice scope(console);
        setKeyHint("この画面のキー");
    }
    EXPECT_EQ(runKeys(console, [&] { return selectFromMenu(menu); }), -9);
    ScreenModel page = screenOf(console.output);
    EXPECT_EQ(screenRow(page, 3), "    説明: テスト画面 / ホスト環境設定");
    EXPECT_EQ(screenRow(page, 10), "    元の項目    HOST.TXT の MAIL");
    EXPECT_EQ(screenRow(page, 12), "    Enter または Esc で戻ります.");
    EXPECT_EQ(console.keyLine, "Enter Esc 戻る");

    // Other keys are ignored on the page; Escape gives the menu back with
    // its cursor and its key line, and Return still chooses.
    initSelectionMenu(menu, "タイトル", FourItems);
    menu.help = &Help;
    FakeConsole again("\n?x\n\x1b\r");
    {
        ScopedConsoleDevice scope(again);
        setKeyHint("この画面のキー");
    }
    EXPECT_EQ(runKeys(again, [&] { return selectFromMenu(menu); }), 1);
    FakeConsole before;
    {
        ScopedConsoleDevice scope(before);
        drawSelectionMenu(menu);
    }
    EXPECT_EQ(screenDump(screenOf(again.output)), screenDump(screenOf(before.output)));
    EXPECT_EQ(again.keyLine, "この画面のキー");
}

TEST(HelpPage, F1OpensThePageOnATerminal) {
    SelectionMenu menu;
    initSelectionMenu(menu, "タイトル", FourItems);
    menu.help = &Help;
    FakeConsole console;
    console.typeTerminalKey(KeyHelp);
    runKeys(console, [&] { return selectFromMenu(menu); });
    EXPECT_EQ(screenRow(screenOf(console.output), 3), "    説明: テスト画面 / 終了");
}

TEST(HelpPage, WithoutHelpTheKeysDoNothing) {
    SelectionMenu menu;
    initSelectionMenu(menu, "タイトル", FourItems);
    FakeConsole console("?");
    EXPECT_EQ(runKeys(console, [&] { return selectFromMenu(menu); }), -9);
    EXPECT_EQ(console.output, "");
}

TEST(HelpPage, CommandKeysEndTheMenuAndTheList) {
    SelectionMenu menu;
    initSelectionMenu(menu, "タイトル", FourItems);
    menu.commandKeys = "/";
    FakeConsole console("x\n/");
    EXPECT_EQ(runKeys(console, [&] { return selectFromMenu(menu); }), MenuCommandChosen);
    EXPECT_EQ(menu.command, '/');
    EXPECT_EQ(menu.cursor, 1);

    std::vector<std::string> names = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K",
                                      "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U"};
    std::vector<const char*> items;
    for (const std::string& name : names) items.push_back(name.c_str());
    ListView list;
    initListView(list, "一覧", "Num.", items.data(), static_cast<int16_t>(items.size()));
    list.commandKeys = "cd";
    FakeConsole keys("\nxd");
    EXPECT_EQ(runKeys(keys, [&] { return selectFromList(list); }), ListCommandChosen);
    EXPECT_EQ(list.command, 'd');
    EXPECT_EQ(list.cursor, 1);
    list.commandKeys = nullptr;
    FakeConsole ignored("d");
    EXPECT_EQ(runKeys(ignored, [&] { return selectFromList(list); }), -9);
}

TEST(HelpPage, TheFooterStandsBelowThePromptCutToTheRow) {
    const char* const TwoItems[] = {"いいえ", "はい", nullptr};
    std::string longLine(90, 'x');
    const char* const footer[] = {"  MENU5 の戻り先メニュー番号 は 1 になります", longLine.c_str(), nullptr};
    SelectionMenu menu;
    initSelectionMenu(menu, "質問", TwoItems);
    menu.footer = footer;
    FakeConsole console;
    {
        ScopedConsoleDevice scope(console);
        drawSelectionMenu(menu);
    }
    ScreenModel screen = screenOf(console.output);
    EXPECT_EQ(screenRow(screen, 9), "    選択番号[  ０]");
    EXPECT_EQ(screenRow(screen, 11), "      MENU5 の戻り先メニュー番号 は 1 になります");
    EXPECT_EQ(screenRow(screen, 12), "    " + std::string(74, 'x') + ">");
}

// A list of `count` names "N1" .. "Nn".
struct ShortList {
    std::vector<std::string> names;
    std::vector<const char*> items;
    ListView list;
    explicit ShortList(int count) {
        for (int i = 1; i <= count; ++i) names.push_back("N" + std::to_string(i));
        for (const std::string& name : names) items.push_back(name.c_str());
        initListView(list, "一覧", "Num.", items.data(), static_cast<int16_t>(count));
    }
};

TEST(HelpPage, AListShorterThanAPageShowsItsEntriesOnly) {
    ShortList three(3);
    FakeConsole console;
    {
        ScopedConsoleDevice scope(console);
        drawListView(three.list);
    }
    ScreenModel screen = screenOf(console.output);
    EXPECT_EQ(screenRow(screen, 5), "   1 N1");
    EXPECT_EQ(screenRow(screen, 7), "   3 N3");
    EXPECT_EQ(screenRow(screen, 8), "");
    // The page keys and End stay on its one page.
    struct Case {
        const char* keys;
        int16_t cursor;
    };
    for (const Case& c : {Case{"\x0c", 2}, Case{"\n\n\n\n", 2}, Case{"\x0c\x08", 0}, Case{"3", 2}, Case{"\n\x0b", 0},
                          // A digit past the last entry goes nowhere, and starts no number.
                          Case{"\n9", 1}, Case{"92", 1}}) {
        ShortList list(3);
        FakeConsole keys(c.keys);
        runKeys(keys, [&] { return selectFromList(list.list); });
        EXPECT_EQ(list.list.cursor, c.cursor) << c.keys;
        EXPECT_EQ(list.list.top, 0) << c.keys;
    }
    FakeConsole end;
    end.typeTerminalKey(KeyEnd);
    end.typeTerminalKey(KeyPageDown);
    runKeys(end, [&] { return selectFromList(three.list); });
    EXPECT_EQ(three.list.cursor, 2);
    EXPECT_EQ(three.list.top, 0);
}

TEST(HelpPage, AListMadeAnewKeepsItsCursorWithinItsEntries) {
    ShortList thirty(30);
    thirty.list.cursor = thirty.list.shownCursor = 29;
    thirty.list.top = thirty.list.shownTop = 10;
    setListEntries(thirty.list, thirty.items.data(), 25);
    EXPECT_EQ(thirty.list.cursor, 24);
    EXPECT_EQ(thirty.list.top, 5);  // the last full page
    setListEntries(thirty.list, thirty.items.data(), 4);
    EXPECT_EQ(thirty.list.cursor, 3);
    EXPECT_EQ(thirty.list.top, 0);
    EXPECT_EQ(thirty.list.shownTop, 0);
}

TEST(HelpPage, QuestionMarkInAListExplainsTheEntryAndDrawsTheListAgain) {
    ShortList list(25);
    const FieldHelp entryRows[] = {
        {nullptr, 3, "", "最初の三つ。", nullptr, nullptr, nullptr, nullptr},
        {nullptr, INT16_MAX, "", "残り。", nullptr, nullptr, nullptr, nullptr},
    };
    const ScreenHelp help{"一覧の説明", entryRows, 2};
    list.list.help = &help;
    list.list.cursor = list.list.shownCursor = 21;
    list.list.top = list.list.shownTop = 5;
    FakeConsole console("?");
    runKeys(console, [&] { return selectFromList(list.list); });
    ScreenModel page = screenOf(console.output);
    EXPECT_EQ(screenRow(page, 3), "    説明: 一覧の説明 / 22 N22");
    EXPECT_EQ(screenRow(page, 5), "    内容        残り。");
    FakeConsole back("?\x1b");
    runKeys(back, [&] { return selectFromList(list.list); });
    FakeConsole before;
    {
        ScopedConsoleDevice scope(before);
        drawListView(list.list);
    }
    EXPECT_EQ(screenDump(screenOf(back.output)), screenDump(screenOf(before.output)));
    EXPECT_EQ(list.list.cursor, 21);
}

TEST(HelpPage, AListNoteGoesWithTheNextKey) {
    ShortList list(25);
    FakeConsole console("\n");
    {
        ScopedConsoleDevice scope(console);
        drawListView(list.list);
        showListNote(list.list, "メモ");
    }
    EXPECT_EQ(screenRow(screenOf(console.output), 25), "    メモ");
    runKeys(console, [&] { return selectFromList(list.list); });
    EXPECT_EQ(screenRow(screenOf(console.output), 25), "");
    EXPECT_FALSE(list.list.noteShown);
}

}  // namespace
