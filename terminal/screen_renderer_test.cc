#include "terminal/screen_renderer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testing/scratch_dir.h"

namespace {

// One step of a case: the program's writes, then a render.
struct Step {
    std::string writes;
    std::string terminal;  // what the render sent
    std::string expected;  // the model as the emulator prints a screen
};

// The screen of `screen` in the emulator's format (testing/terminal_screen.py).
std::string modelScreen(const Pc98Screen& screen, int rows, OutputTranslator& translator) {
    std::string out;
    for (int r = 0; r < rows; ++r) {
        std::string text, attributes;
        for (const Pc98Cell& cell : screen.cells[r]) {
            if (cell.kind == CellKind::WideLead) appendTerminalCharacter(translator, cell.bytes, 2, text);
            else if (cell.kind == CellKind::Single) appendTerminalCharacter(translator, cell.bytes, 1, text);
            char letter = "ngwr"[static_cast<int>(cell.attribute)];
            attributes += cell.underline ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        out += text + "\n" + attributes + "\n";
    }
    if (!screen.cursorVisible) return out + "cursor hidden\n";
    int row = screen.row < rows ? screen.row : rows - 1;
    int column = screen.column < Pc98Columns ? screen.column : Pc98Columns - 1;
    return out + "cursor " + std::to_string(row) + " " + std::to_string(column) + " shown\n";
}

// What a terminal emulator (pyte) shows after each step's bytes.
std::vector<std::string> emulate(const std::vector<Step>& steps, int rows) {
    ScratchDirectory scratch;
    std::string frames = scratch.path + "/frames", screens = scratch.path + "/screens";
    {
        std::ofstream out(frames, std::ios::binary);
        for (const Step& step : steps) out << step.terminal.size() << "\n" << step.terminal;
    }
    std::string command = "/usr/bin/python3 " ORBIT_SOURCE_DIR "/testing/terminal_screen.py 80 " +
                          std::to_string(rows) + " <" + frames + " >" + screens;
    EXPECT_EQ(std::system(command.c_str()), 0) << "the emulator (python3-pyte) did not run";
    std::ifstream in(screens, std::ios::binary);
    std::vector<std::string> shown;
    std::string line;
    while (shown.size() < steps.size()) {
        std::string screen;
        for (int i = 0; i < 2 * rows + 1 && std::getline(in, line); ++i) screen += line + "\n";
        if (screen.empty()) break;
        // The emulator's cursor place counts only while the cursor is shown.
        size_t last = screen.rfind("cursor ");
        if (last != std::string::npos && screen.find("hidden", last) != std::string::npos)
            screen = screen.substr(0, last) + "cursor hidden\n";
        shown.push_back(screen);
    }
    return shown;
}

struct RendererTest : testing::Test {
    Pc98Screen screen;
    ScreenRenderer renderer;
    OutputTranslator translator;

    void SetUp() override {
        std::setlocale(LC_CTYPE, "C.UTF-8");  // column widths of the converted characters
        TerminalCaps caps = ansiTerminalCaps();
        ASSERT_EQ(loadTerminalCaps("xterm-256color", 1, caps), 0);
        ASSERT_EQ(openOutputTranslator(translator, caps, "UTF-8"), 0);
        renderer.lineFeedMovesDown = true;
    }
    void TearDown() override {
        closeOutputTranslator(translator);
        std::setlocale(LC_CTYPE, "C");
    }
    Step step(const std::string& writes) {
        Step result{writes, {}, {}};
        feedPc98Screen(screen, writes.data(), writes.size());
        renderScreen(renderer, screen, translator, result.terminal);
        result.expected = modelScreen(screen, renderer.rows, translator);
        return result;
    }
    // Every step's screen on the emulator equals the model; without
    // `attributes` (a terminal without colours, whose highlights all look
    // alike) the text and the cursor only.
    void checkOnEmulator(std::vector<Step> steps, bool attributes = true) {
        std::vector<std::string> shown = emulate(steps, renderer.rows);
        ASSERT_EQ(shown.size(), steps.size());
        auto textOnly = [](const std::string& screen) {
            std::istringstream in(screen);
            std::string line, out;
            for (int n = 0; std::getline(in, line); ++n) out += (n % 2 == 0 || line.starts_with("cursor") ? line : "") + "\n";
            return out;
        };
        for (size_t i = 0; i < steps.size(); ++i) {
            if (!attributes) {
                shown[i] = textOnly(shown[i]);
                steps[i].expected = textOnly(steps[i].expected);
            }
            // A terminal that cannot hide its cursor shows it where it is.
            const std::string hidden = "cursor hidden\n";
            if (translator.caps.hideCursor.empty() && steps[i].expected.ends_with(hidden))
                shown[i] = shown[i].substr(0, shown[i].rfind("cursor ")) + hidden;
            ASSERT_EQ(shown[i], steps[i].expected) << "after step " << i << ", writes "
                                                   << testing::PrintToString(steps[i].writes)
                                                   << ", sent " << testing::PrintToString(steps[i].terminal);
        }
    }
};

std::string moveTo(int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// A page of the list view: lines `top` to `top` + 19 on rows 5 to 24, line
// `current` highlighted, written as the list view writes a page.
std::string listPage(int top, int current) {
    std::string page = "\x1b[>5h" + moveTo(5, 1) + "\x1b[0J";
    for (int n = top; n < top + 20; ++n) {
        char line[96];
        std::snprintf(line, sizeof line, n == current ? "%4d \x1b[42m%s\x1b[0m%s\r\n" : "%4d %s%s\r\n", n,
                      n % 3 == 0 ? "雑談" : "ボード", n % 2 == 0 ? " Ｚ－ＥＬＫＯ" : " read write");
        page += line;
    }
    return page;
}

TEST_F(RendererTest, ScreensOfTheWidgetsAreShownExactly) {
    std::vector<Step> steps;
    steps.push_back(step("\x1b[2J\x1b[>1h\x1b[47m軌道設定ユーティリティー\x1b[7;32m notice\x1b[0m"));
    steps.push_back(step("\x1b[>5h\x1b[3;1H\x1b[0J" + moveTo(3, 5) + "設定する項目を選択して下さい." +
                         moveTo(5, 5) + "[  ０] 終了" + moveTo(6, 5) + "[  １] ホスト環境設定" + moveTo(8, 5) +
                         "選択番号[  ０]" + moveTo(5, 5) + "\x1b[42m[  ０]\x1b[0m"));
    steps.push_back(step(moveTo(5, 5) + "\x1b[0m[  ０]" + moveTo(6, 5) + "\x1b[42m[  １]\x1b[0m" + moveTo(8, 5) +
                         "選択番号[  １]"));
    // A field edit: cursor shown at the end of the text, a character deleted.
    steps.push_back(step(moveTo(6, 41) + "[         ]" + moveTo(6, 42) + "\x1b[>5lABC×"));
    steps.push_back(step("\x08 \x08"));
    // Half of a double-byte character overwritten; text up to the last column.
    steps.push_back(step(moveTo(3, 6) + "x" + moveTo(12, 75) + "右端の字" + "\x1b[31m続き\x1b[0m"));
    steps.push_back(step(listPage(1, 1)));
    steps.push_back(step(listPage(1, 2)));
    steps.push_back(step(listPage(2, 21)));  // scrolled up one line
    steps.push_back(step(listPage(1, 1)));   // and back down
    steps.push_back(step(listPage(4, 4)));   // three lines
    steps.push_back(step(listPage(21, 21))); // a page turn
    // The marks of changed values: underlined, in a value column and on
    // the highlighted line of a list.
    steps.push_back(step(moveTo(6, 41) + "[\x1b[4mD:\\BBS\x1b[0m]" + moveTo(7, 6) + "\x1b[42m\x1b[4m雑談\x1b[0m"));
    steps.push_back(step("\x1b[2J"));
    checkOnEmulator(steps);
}

// On terminals with a scroll region (xterm, tmux, the Linux console, a
// VT100 without colours) and with insert and delete line only (ansi), on 25
// and 24 rows.
TEST_F(RendererTest, RandomWritesEndAsTheModelOnEveryTerminal) {
    struct Terminal {
        const char* name;
        int rows;
    };
    for (Terminal terminal : {Terminal{"xterm-256color", 25}, Terminal{"xterm-256color", 24},
                              Terminal{"tmux-256color", 25}, Terminal{"linux", 25}, Terminal{"ansi", 24},
                              Terminal{"vt100", 24}}) {
        SCOPED_TRACE(terminal.name);
        int rows = terminal.rows;
        TerminalCaps caps = ansiTerminalCaps();
        ASSERT_EQ(loadTerminalCaps(terminal.name, 1, caps), 0);
        translator.caps = caps;
        screen = Pc98Screen{};
        renderer = ScreenRenderer{};
        renderer.lineFeedMovesDown = true;
        renderer.rows = rows;
        renderer.terminalRows = rows;
        std::mt19937 random(static_cast<unsigned>(rows) + terminal.name[0]);
        const std::vector<std::string> pieces = {
            "\x1b[0m", "\x1b[42m", "\x1b[31m", "\x1b[47m", "\x1b[7;32m", "\x1b[0J", "\x1b[>5h", "\x1b[>5l",
            "\r\n",    "設定",    "ｱｲｳ",     "×─",     "ab c",     "[  ０]", "         ", "\x08", "\x1b[4m"};
        std::vector<Step> steps;
        int top = 1;
        for (int i = 0; i < 150; ++i) {
            std::string writes;
            if (random() % 4 == 0) {
                top += static_cast<int>(random() % 7) - 3;
                if (random() % 5 == 0) top += 20;
                if (top < 1) top = 1;
                writes = listPage(top, top + static_cast<int>(random() % 20));
            } else {
                int count = 1 + static_cast<int>(random() % 8);
                for (int k = 0; k < count; ++k) {
                    if (random() % 3 == 0)
                        writes += moveTo(1 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % 80));
                    writes += pieces[random() % pieces.size()];
                }
            }
            if (random() % 40 == 0) writes += "\x1b[2J";
            steps.push_back(step(writes));
        }
        checkOnEmulator(steps, std::string(terminal.name) != "vt100");
    }
}

TEST_F(RendererTest, OnlyTheChangesGoOut) {
    step(listPage(1, 20));
    std::string same = step(listPage(1, 20)).terminal;
    EXPECT_EQ(same, "") << "nothing changed, nothing sent";
    std::string move = step(listPage(1, 19)).terminal;
    EXPECT_LT(move.size(), 80u) << testing::PrintToString(move);
    // A list scrolled by one line: a scroll region, then only the new line
    // and the highlight.
    std::string scroll = step(listPage(2, 21)).terminal;
    EXPECT_NE(scroll.find("\x1b[5;24r"), std::string::npos) << testing::PrintToString(scroll);
    EXPECT_LT(scroll.size(), 160u) << testing::PrintToString(scroll);
    // After a full repaint is asked for, everything goes out again.
    forgetTerminalScreen(renderer);
    std::string again = step(listPage(2, 21)).terminal;
    EXPECT_EQ(again.rfind("\x1b(B\x1b[m\x1b[H\x1b[2J", 0), 0u) << testing::PrintToString(again);
    EXPECT_GT(again.size(), 600u);
}

// Whole screens as the widgets write them: the main menu, a form of
// fields, a board list.
std::string mainMenu(int selected) {
    std::string menu = "\x1b[2J\x1b[>1h" + moveTo(1, 1) + "\x1b[47m 軌道設定ユーティリティー  Ver 1.00 \x1b[0m" +
                       moveTo(3, 5) + "メインメニュー";
    const char* items[] = {"[  １] ホスト環境設定", "[  ２] メニュー設計", "[  ３] 電子掲示板設定", "[  ０] 終了"};
    for (int i = 0; i < 4; ++i)
        menu += moveTo(5 + i, 5) + (i == selected ? "\x1b[42m" : "") + items[i] + "\x1b[0m";
    return menu + moveTo(10, 5) + "選択番号[  " + std::to_string(selected) + "]";
}

std::string hostForm() {
    std::string form = "\x1b[2J" + moveTo(1, 1) + "\x1b[47m ホスト環境設定 \x1b[0m";
    const char* labels[] = {"モデム初期化コマンド１", "モデム初期化コマンド２", "メールのパス", "データのパス",
                            "会員データファイル", "作業用のパス", "回線数", "回線１の速度"};
    for (int i = 0; i < 8; ++i)
        form += moveTo(3 + 2 * i, 3) + labels[i] + moveTo(3 + 2 * i, 30) + "[ATZ&F0S0=1          ]";
    return form + moveTo(22, 3) + "\x1b[31mESC: 戻る  Enter: 決定\x1b[0m" + moveTo(3, 31);
}

// Going from one whole screen to another never costs more bytes than
// drawing the screen that results on a cleared terminal, on each of the
// terminals the face is used on; and what they show is the model.
TEST_F(RendererTest, WholeScreenChangesCostNoMoreThanAFreshDraw) {
    for (const char* name : {"xterm-256color", "tmux-256color", "linux", "vt100"}) {
        SCOPED_TRACE(name);
        TerminalCaps caps = ansiTerminalCaps();
        ASSERT_EQ(loadTerminalCaps(name, 1, caps), 0);
        translator.caps = caps;
        screen = Pc98Screen{};
        renderer = ScreenRenderer{};
        renderer.lineFeedMovesDown = true;
        std::vector<Step> steps;
        for (const std::string& writes : {mainMenu(1), hostForm(), mainMenu(1), listPage(1, 3), mainMenu(2),
                                          listPage(21, 21), hostForm(), std::string("\x1b[2J"), mainMenu(0)}) {
            steps.push_back(step(writes));
            ScreenRenderer fresh;
            fresh.lineFeedMovesDown = true;
            Pc98Screen same = screen;
            same.changed = true;
            std::string freshDraw;
            renderScreen(fresh, same, translator, freshDraw);
            EXPECT_LE(steps.back().terminal.size(), freshDraw.size())
                << "after " << steps.size() - 1 << ": " << testing::PrintToString(steps.back().terminal);
        }
        checkOnEmulator(steps, std::string(name) != "vt100");
    }
}

TEST_F(RendererTest, BellsGoOutOnceAndRowTwentyFiveStaysOffAShortTerminal) {
    renderer.rows = 24;
    std::string out = step(moveTo(25, 5) + "note\a").terminal;
    EXPECT_EQ(out.find("note"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(out.back(), '\a');
    EXPECT_EQ(step("").terminal, "");
}

}  // namespace
