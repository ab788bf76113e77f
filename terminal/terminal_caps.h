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
    std::string eraseLineEnd;     // erase from the cursor to the end of its line (el)
    std::string normal;           // all attributes off (sgr0)
    std::string hideCursor;       // civis
    std::string showCursor;       // cnorm
    std::string reverseGreen;     // the green highlight (42m, 7;32m)
    std::string reverseWhite;     // the reverse white title (47m)
    std::string redText;          // red foreground (31m)
    // Cursor moves and scrolling for the renderer (empty: not available);
    // the parameterised ones go through formatCapability.
    std::string carriageReturn;   // cr
    std::string cursorUp;         // cuu1
    std::string cursorDown;       // cud1
    std::string cursorLeft;       // cub1
    std::string cursorRight;      // cuf1
    std::string parmUp;           // cuu, count
    std::string parmDown;         // cud, count
    std::string parmLeft;         // cub, count
    std::string parmRight;        // cuf, count
    std::string columnAddress;    // hpa, 0-based column
    std::string rowAddress;       // vpa, 0-based row
    std::string scrollRegion;     // csr, 0-based first and last row
    std::string scrollForward;    // ind: at the bottom of the region, scroll up one line
    std::string scrollReverse;    // ri: at the top of the region, scroll down one line
    std::string deleteLine;       // dl1
    std::string insertLine;       // il1
    std::string enterAltScreen;   // smcup
    std::string exitAltScreen;    // rmcup
    std::string audibleBell;      // bel
    std::string pasteOn;          // BE: pastes come bracketed (ESC [ 200 ~ ... ESC [ 201 ~)
    std::string pasteOff;         // BD
    std::string underline;        // smul: the mark of a changed value (bold without it)
    std::string keyUp;            // kcuu1
    std::string keyDown;          // kcud1
    std::string keyRight;         // kcuf1
    std::string keyLeft;          // kcub1
    std::string keyBackspace;     // kbs
    std::string keyHome;          // khome
    std::string keyEnd;           // kend
    std::string keyPageUp;        // kpp
    std::string keyPageDown;      // knp
    std::string keyDelete;        // kdch1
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

// A parameterised capability with its parameters filled in; empty when the
// capability is. The usual forms ("\x1b[%i%p1%d;%p2%dH") are filled in here,
// byte for byte as terminfo fills them in; the others by terminfo.
std::string formatCapability(const std::string& capability, int first, int second = 0);

// The same, always by terminfo (what the usual forms are held to).
std::string formatCapabilityByTerminfo(const std::string& capability, int first, int second = 0);
