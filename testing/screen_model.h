// A model of the 80 x 25 PC-98 text screen for tests: it interprets the
// program's output (the PC-98 escape sequences, CR, LF, backspace, tab and
// CP932 text) so that a test can ask what the operator sees. A sequence or
// control byte that the program must never write fails the test at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int ModelColumns = 80;
constexpr int ModelRows = 25;

// The attribute a cell was written with; the last attribute sequence wins.
enum class CellAttribute : uint8_t {
    Normal,        // "\x1b[0m", also the start state
    Highlight,     // "\x1b[42m": green background, the current item
    Red,           // "\x1b[31m": red text
    ReverseWhite,  // "\x1b[47m": the banner's title
    ReverseGreen,  // "\x1b[7;32m": the banner's notice
};

struct ScreenCell {
    char byte = ' ';                               // one byte of the text; a double-byte character fills two cells
    CellAttribute attribute = CellAttribute::Normal;
    bool wideStart = false;                        // lead byte of a double-byte character
    bool wideEnd = false;                          // trail byte of a double-byte character
    bool underline = false;                        // "\x1b[4m": the mark of a changed value (terminal face)
};

struct ScreenModel {
    ScreenCell cells[ModelRows][ModelColumns];
    int row = 0;                   // cursor, 0-based
    int column = 0;                // cursor, 0-based
    bool cursorVisible = true;     // "\x1b[>5l" shows, "\x1b[>5h" hides
    bool functionKeyLine = true;   // "\x1b[>1l" shows, "\x1b[>1h" hides
    CellAttribute attribute = CellAttribute::Normal;  // attribute in force
    bool underline = false;        // underline in force, until "\x1b[0m"
    std::string sequence;          // an escape sequence still arriving
    int pendingLead = -1;          // a lead byte waiting for its trail byte
    int savedRow = 0;              // "\x1b[s" saves the cursor, "\x1b[u" puts it back
    int savedColumn = 0;
    int bells = 0;                 // BEL bytes written
    // What the terminal face alone writes (BEL, "\x1b[4m", "\x1b[s",
    // "\x1b[u") fails the test unless this is set.
    bool terminalFace = false;
};

// Interprets `bytes` as the console would; may be fed piece by piece.
void feedScreen(ScreenModel& screen, std::string_view bytes);

// The text of 1-based `row` as CP932 bytes, trailing blanks removed.
std::string screenRow(const ScreenModel& screen, int row);

// `length` bytes of the screen from 1-based `row` and `column`.
std::string screenText(const ScreenModel& screen, int row, int column, int length);

// The attribute of the cell at 1-based `row` and `column`.
CellAttribute screenAttribute(const ScreenModel& screen, int row, int column);

// Whether the cell at 1-based `row` and `column` is underlined.
bool screenUnderlined(const ScreenModel& screen, int row, int column);

// Whether every cell from `column` for `length` cells of `row` has `attribute`.
bool screenSpanHas(const ScreenModel& screen, int row, int column, int length,
                   CellAttribute attribute);

// The whole screen, one row a line, for failure messages.
std::string screenDump(const ScreenModel& screen);
