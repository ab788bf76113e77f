/*
 * Checks what loadTerminalCaps takes from terminfo and how parameters are filled in. Terminals are
 * loaded by name, so $TERM plays no part, and the expected strings depend on the installed
 * terminfo entries. Two tests compare loaded fields with literal bytes through checkCaps; the last
 * holds formatCapability to formatCapabilityByTerminfo.
 */
#include "terminal/terminal_caps.h"

#include <gtest/gtest.h>

namespace {

struct CapsRow {
    const char* what;
    // A pointer to member, so one loop can compare whichever fields a table names.
    std::string TerminalCaps::*field;
    std::string expected;
};

void checkCaps(const char* terminal, const std::vector<CapsRow>& rows) {
    // Starts from the ANSI strings, so an empty expected value also shows that a capability
    // missing from terminfo does not keep its ANSI default.
    TerminalCaps caps = ansiTerminalCaps();
    // A failed ASSERT leaves only this function; the calling test runs on, and so loads the
    // terminal again under its own ASSERT.
    ASSERT_EQ(loadTerminalCaps(terminal, 1, caps), 0) << terminal;
    for (const CapsRow& row : rows) EXPECT_EQ(caps.*row.field, row.expected) << terminal << ": " << row.what;
}

TEST(TerminalCaps, XtermGivesColoursMovesScrollingAndTheAlternateScreen) {
    checkCaps("xterm-256color", {
        {"clear", &TerminalCaps::clearScreen, "\x1b[H\x1b[2J"},
        {"normal", &TerminalCaps::normal, "\x1b(B\x1b[m"},
        {"highlight: a green background", &TerminalCaps::reverseGreen, "\x1b[42m"},
        {"banner title", &TerminalCaps::reverseWhite, "\x1b[37m\x1b[7m"},
        {"red", &TerminalCaps::redText, "\x1b[31m"},
        {"hide cursor", &TerminalCaps::hideCursor, "\x1b[?25l"},
        {"down one line", &TerminalCaps::cursorDown, "\n"},
        {"back one column", &TerminalCaps::cursorLeft, "\b"},
        {"scroll region", &TerminalCaps::scrollRegion, "\x1b[%i%p1%d;%p2%dr"},
        {"scroll up", &TerminalCaps::scrollForward, "\n"},
        {"scroll down", &TerminalCaps::scrollReverse, "\x1bM"},
        {"alternate screen", &TerminalCaps::enterAltScreen, "\x1b[?1049h\x1b[22;0;0t"},
        {"shell's screen", &TerminalCaps::exitAltScreen, "\x1b[?1049l\x1b[23;0;0t"},
    });
    TerminalCaps caps = ansiTerminalCaps();
    ASSERT_EQ(loadTerminalCaps("xterm-256color", 1, caps), 0);
    // cup contains %i, which counts both parameters from 1: row 4, column 40 become 5 and 41.
    EXPECT_EQ(formatCursorAddress(caps, 4, 40), "\x1b[5;41H");
    EXPECT_EQ(formatCapability(caps.scrollRegion, 4, 23), "\x1b[5;24r");
    // A count has no %i, so 12 stays 12.
    EXPECT_EQ(formatCapability(caps.parmRight, 12), "\x1b[12C");
    EXPECT_EQ(formatCapability("", 3), "");
}

TEST(TerminalCaps, TerminalWithoutColoursGetsReverseAndNoPadding) {
    // vt100: no colours, no cursor visibility, padding in its capabilities.
    checkCaps("vt100", {
        {"clear without its delay", &TerminalCaps::clearScreen, "\x1b[H\x1b[J"},
        {"highlight as reverse", &TerminalCaps::reverseGreen, "\x1b[7m"},
        {"red as bold", &TerminalCaps::redText, "\x1b[1m"},
        {"no cursor visibility", &TerminalCaps::hideCursor, ""},
        {"no alternate screen", &TerminalCaps::enterAltScreen, ""},
    });
    TerminalCaps caps = ansiTerminalCaps();
    ASSERT_EQ(loadTerminalCaps("vt100", 1, caps), 0);
    // The delay is copied through like other bytes while the numbers are filled in, then
    // withoutPadding removes it.
    EXPECT_EQ(formatCursorAddress(caps, 4, 40), "\x1b[5;41H");  // without its delay
}

// The usual forms are filled in here without terminfo: byte for byte what
// terminfo gives, for every parameterised capability the renderer uses,
// under each terminal the screens are checked on, over the screen's rows and
// columns and beyond; a capability of another form, or with padding, too.
TEST(TerminalCaps, UsualCapabilitiesAreFilledInAsTerminfoFillsThemIn) {
    std::string TerminalCaps::*const fields[] = {
        &TerminalCaps::cursorAddress, &TerminalCaps::parmUp,        &TerminalCaps::parmDown,
        &TerminalCaps::parmLeft,      &TerminalCaps::parmRight,     &TerminalCaps::columnAddress,
        &TerminalCaps::rowAddress,    &TerminalCaps::scrollRegion,
    };
    int loaded = 0;
    for (const char* terminal : {"xterm-256color", "tmux-256color", "linux", "vt100"}) {
        TerminalCaps caps = ansiTerminalCaps();
        if (loadTerminalCaps(terminal, 1, caps) != 0) continue;  // not installed here
        ++loaded;
        // From -1 the minus sign is covered, and 0 where %i adds one; 9 and 99 gain a digit under
        // %i.
        for (std::string TerminalCaps::*field : fields)
            for (int first = -1; first <= 130; ++first)
                for (int second : {0, 1, 9, 10, 79, 99, 100, 1000})
                    ASSERT_EQ(formatCapability(caps.*field, first, second),
                              formatCapabilityByTerminfo(caps.*field, first, second))
                        << terminal << " " << caps.*field << " " << first << " " << second;
    }
    // Skipped terminals must not let the test pass having compared next to nothing.
    EXPECT_GE(loaded, 2);
    // The forms with %d alone are filled in directly, even with %i midway: 5 and 7 give "5;8"
    // there. Those with arithmetic, conditions or %2d make formatUsualCapability return false, and
    // its partial text is dropped for terminfo's.
    const char* others[] = {
        "\x1b[%i%p1%d;%p2%dH$<5>", "%p1%d%%", "\x1b[%p2%d;%p1%dH", "\x1bY%p1%' '%+%c%p2%' '%+%c",
        "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%;m", "\x1b[%p1%d%i;%p2%dH", "%p1%2d|%p2%x",
    };
    // 5, 12 and 40 each take a different branch of the conditional form: below 8, below 16, and
    // neither.
    for (const char* capability : others)
        for (int first : {0, 5, 12, 40})
            EXPECT_EQ(formatCapability(capability, first, 7), formatCapabilityByTerminfo(capability, first, 7))
                << capability << " " << first;
}

}  // namespace
