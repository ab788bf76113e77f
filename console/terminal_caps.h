// What the terminal face needs to know about the terminal: the strings it
// sends for the effects of the PC-98 sequences and the strings its keys send.
#pragma once

#include <cstdint>
#include <string>

// Capability strings, ready to write (an empty one means "not available").
struct TerminalCaps {
    std::string clearScreen;      // clear all, cursor home (clear)
    std::string cursorAddress;    // parameterised move, row then column 0-based (cup)
    std::string eraseBelow;       // erase from the cursor to the end (ed)
    std::string normal;           // all attributes off (sgr0)
    std::string hideCursor;       // civis
    std::string showCursor;       // cnorm
    std::string reverseGreen;     // the green highlight (42m, 7;32m)
    std::string reverseWhite;     // the reverse white title (47m)
    std::string redText;          // red foreground (31m)
    std::string keyUp;            // kcuu1
    std::string keyDown;          // kcud1
    std::string keyRight;         // kcuf1
    std::string keyLeft;          // kcub1
    std::string keyBackspace;     // kbs
    std::string keyHome;          // khome
    std::string keyEnd;           // kend
    std::string keyPageUp;        // kpp
    std::string keyPageDown;      // knp
    std::string audibleBell;      // bel: a refused key
    std::string eraseLine;        // el: erase to the end of the row
};

// Capabilities of an ANSI (VT100-like) terminal with colours, for a terminal
// that terminfo does not know.
TerminalCaps ansiTerminalCaps();

// Reads the capabilities of terminal `name` (null: $TERM) from terminfo;
// `fd` is the terminal's descriptor. Missing entries fall back to others
// (setab, then rev, then smso for highlights). 0, or -1 when terminfo has
// no entry, leaving `caps` as it was.
int16_t loadTerminalCaps(const char* name, int fd, TerminalCaps& caps);

// The string that moves the cursor to 0-based `row` and `column`.
std::string formatCursorAddress(const TerminalCaps& caps, int row, int column);
