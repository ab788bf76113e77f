/*
 * Plays console output into a grid of cells that tests can then query. feedScreen passes single
 * bytes to feedByte, which gathers an escape sequence in `sequence` and a lead byte in
 * `pendingLead`; both live in the ScreenModel, so output may be split between calls at any byte.
 * Finished sequences go to runSequence and characters to putCells, which wraps and scrolls through
 * lineFeed. The query functions count from 1, while the cursor and the cells count from 0.
 * Unexpected output is reported with ADD_FAILURE, which marks the test failed but lets it run on.
 */
#include "testing/screen_model.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "text/sjis.h"

namespace {

constexpr char Escape = '\x1b';
constexpr int TabWidth = 8;

// Escape sequences without parameters and what each one does.
enum class Action {
    ClearScreen, EraseBelow, KeysOff, KeysOn, CursorOff, CursorOn, SetAttribute, Underline, SaveCursor, RestoreCursor
};
// `attribute` is read only for SetAttribute; the other actions carry Normal as a filler.
struct FixedSequence {
    const char* text;
    Action action;
    CellAttribute attribute;
};
// Matched by their whole text, not by parameter: "\x1b[0;31m" is reported as unknown although both
// of its parts are listed.
constexpr FixedSequence FixedSequences[] = {
    {"\x1b[2J", Action::ClearScreen, CellAttribute::Normal},
    {"\x1b[0J", Action::EraseBelow, CellAttribute::Normal},
    {"\x1b[>1h", Action::KeysOff, CellAttribute::Normal},
    {"\x1b[>1l", Action::KeysOn, CellAttribute::Normal},
    {"\x1b[>5h", Action::CursorOff, CellAttribute::Normal},
    {"\x1b[>5l", Action::CursorOn, CellAttribute::Normal},
    {"\x1b[0m", Action::SetAttribute, CellAttribute::Normal},
    {"\x1b[42m", Action::SetAttribute, CellAttribute::Highlight},
    {"\x1b[31m", Action::SetAttribute, CellAttribute::Red},
    {"\x1b[47m", Action::SetAttribute, CellAttribute::ReverseWhite},
    {"\x1b[7;32m", Action::SetAttribute, CellAttribute::ReverseGreen},
    // The terminal face's own: a changed value's mark, and the cursor kept
    // while a note is written from a field editor.
    {"\x1b[4m", Action::Underline, CellAttribute::Normal},
    {"\x1b[s", Action::SaveCursor, CellAttribute::Normal},
    {"\x1b[u", Action::RestoreCursor, CellAttribute::Normal},
};

std::string printable(std::string_view bytes) {
    std::string shown;
    // The unsigned type matters: a CP932 byte such as 0x82 must print as \x82, not as a
    // sign-extended negative number.
    for (unsigned char c : bytes) {
        if (c == Escape) {
            shown += "\\x1b";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

// Resets the attribute and underline too, so erased cells are Normal whatever attribute is in
// force.
void clearCell(ScreenCell& cell) { cell = ScreenCell{}; }

void clearRow(ScreenModel& screen, int row, int fromColumn) {
    for (int c = fromColumn; c < ModelColumns; ++c) clearCell(screen.cells[row][c]);
}

void scrollUp(ScreenModel& screen) {
    // Goes from the top down, so that a row is copied up before it is itself overwritten.
    for (int r = 1; r < ModelRows; ++r)
        for (int c = 0; c < ModelColumns; ++c) screen.cells[r - 1][c] = screen.cells[r][c];
    clearRow(screen, ModelRows - 1, 0);
}

void lineFeed(ScreenModel& screen) {
    // The column is kept: only CR returns to the left edge.
    if (screen.row + 1 < ModelRows)
        ++screen.row;
    else
        scrollUp(screen);
}

// Overwriting one half of a double-byte character leaves the other half
// blank, as the operator would see it.
void breakWideAt(ScreenModel& screen, int column) {
    ScreenCell* line = screen.cells[screen.row];
    if (line[column].wideEnd && column > 0) clearCell(line[column - 1]);
    if (line[column].wideStart && column + 1 < ModelColumns) clearCell(line[column + 1]);
    clearCell(line[column]);
}

// Puts a character of `width` cells at the cursor, wrapping first when it
// does not fit on the row.
void putCells(ScreenModel& screen, const char* bytes, int width) {
    // A double-byte character at column 79 needs 81 columns, so it wraps whole; a single byte
    // there still fits and leaves the cursor at 80.
    if (screen.column + width > ModelColumns) {
        screen.column = 0;
        lineFeed(screen);
    }
    // One new character can cut two old ones: put at columns 10 and 11 over pairs at 9-10 and
    // 11-12, it blanks 9 and 12 as well.
    for (int i = 0; i < width; ++i) breakWideAt(screen, screen.column + i);
    for (int i = 0; i < width; ++i) {
        ScreenCell& cell = screen.cells[screen.row][screen.column + i];
        cell.byte = bytes[i];
        cell.attribute = screen.attribute;
        cell.underline = screen.underline;
        cell.wideStart = width == 2 && i == 0;
        cell.wideEnd = width == 2 && i == 1;
    }
    screen.column += width;  // may stand past the last column until the next character
}

bool parseMove(const std::string& sequence, int& row, int& column) {
    int used = 0;
    // %n is not counted in the result and is stored only once the H has matched. For "\x1b[5;10H"
    // `used` becomes 7, the full length; with another final letter it stays 0 and the sequence is
    // refused below.
    if (std::sscanf(sequence.c_str(), "\x1b[%d;%dH%n", &row, &column, &used) != 2) return false;
    // %d would also accept signs and leading blanks, so these are ruled out by hand.
    return used == static_cast<int>(sequence.size()) && sequence.find_first_of("+- ") == std::string::npos;
}

void runSequence(ScreenModel& screen, const std::string& sequence) {
    for (const FixedSequence& fixed : FixedSequences) {
        if (sequence != fixed.text) continue;
        bool terminalOnly = fixed.action == Action::Underline || fixed.action == Action::SaveCursor ||
                            fixed.action == Action::RestoreCursor;
        if (terminalOnly && !screen.terminalFace) {
            ADD_FAILURE() << "a sequence of the terminal face on the PC-98 screen: " << printable(sequence);
            return;
        }
        switch (fixed.action) {
        case Action::ClearScreen:
            for (int r = 0; r < ModelRows; ++r) clearRow(screen, r, 0);
            screen.row = screen.column = 0;
            break;
        case Action::EraseBelow:
            // After a character in the last column the cursor stands at 80, with nothing left to
            // erase on its own row.
            if (screen.column < ModelColumns) clearRow(screen, screen.row, screen.column);
            for (int r = screen.row + 1; r < ModelRows; ++r) clearRow(screen, r, 0);
            break;
        case Action::KeysOff: screen.functionKeyLine = false; break;
        case Action::KeysOn: screen.functionKeyLine = true; break;
        case Action::CursorOff: screen.cursorVisible = false; break;
        case Action::CursorOn: screen.cursorVisible = true; break;
        case Action::SetAttribute:
            screen.attribute = fixed.attribute;
            // Only "\x1b[0m" carries Normal here; a colour sequence leaves the underline on.
            if (fixed.attribute == CellAttribute::Normal) screen.underline = false;
            break;
        case Action::Underline: screen.underline = true; break;
        case Action::SaveCursor:
            screen.savedRow = screen.row;
            screen.savedColumn = screen.column;
            break;
        case Action::RestoreCursor:
            screen.row = screen.savedRow;
            screen.column = screen.savedColumn;
            break;
        }
        return;
    }
    int row = 0, column = 0;
    if (parseMove(sequence, row, column)) {
        // Checked before the cursor is touched, so a refused move leaves it where it was.
        // "\x1b[25;80H" is the furthest allowed and gives row 24, column 79.
        if (row < 1 || row > ModelRows || column < 1 || column > ModelColumns) {
            ADD_FAILURE() << "cursor moved off the screen: " << printable(sequence);
            return;
        }
        screen.row = row - 1;
        screen.column = column - 1;
        return;
    }
    ADD_FAILURE() << "escape sequence the console does not know: " << printable(sequence);
}

// Whether an escape sequence is complete: ESC, "[", parameters, final letter.
bool sequenceComplete(const std::string& sequence) {
    // "[" itself lies in the range of final letters, so without this test ESC "[" would already
    // count as complete.
    if (sequence.size() < 3) return false;
    unsigned char last = static_cast<unsigned char>(sequence.back());
    return last >= 0x40 && last <= 0x7E;
}

void feedByte(ScreenModel& screen, unsigned char byte) {
    if (!screen.sequence.empty()) {
        screen.sequence += static_cast<char>(byte);
        if (screen.sequence.size() == 2 && byte != '[') {
            ADD_FAILURE() << "escape not followed by '[': " << printable(screen.sequence);
            screen.sequence.clear();
        } else if (sequenceComplete(screen.sequence)) {
            std::string sequence;
            // Empties the stored sequence, so that the next byte is read as ordinary output again.
            sequence.swap(screen.sequence);
            runSequence(screen, sequence);
        } else if (screen.sequence.size() > 16) {
            ADD_FAILURE() << "runaway escape sequence: " << printable(screen.sequence);
            screen.sequence.clear();
        }
        return;
    }
    // Must come before the switch and the ASCII handling: a trail byte may have the value of an
    // ordinary letter or a backslash.
    if (screen.pendingLead >= 0) {
        char pair[2] = {static_cast<char>(screen.pendingLead), static_cast<char>(byte)};
        screen.pendingLead = -1;
        if (byte >= 0x40 && byte <= 0xFC && byte != 0x7F) {
            putCells(screen, pair, 2);
            return;
        }
        // The lead byte is dropped, but the byte after it goes on to be handled by itself, so a
        // line feed there still moves the cursor.
        ADD_FAILURE() << "lead byte without a trail byte: " << printable(std::string_view(pair, 2));
    }
    switch (byte) {
    case Escape: screen.sequence.push_back(Escape); return;  // the sequence is empty here
    case '\r': screen.column = 0; return;
    case '\n': lineFeed(screen); return;
    case '\a':
        // Leaves the switch and ends in the control byte failure below.
        if (!screen.terminalFace) break;  // the PC-98 screens ring no bell
        ++screen.bells;
        return;
    case '\b':
        // A cursor past the edge counts as being on the last column, so a backspace from 80 goes
        // to 78.
        if (screen.column >= ModelColumns) screen.column = ModelColumns - 1;
        if (screen.column > 0) --screen.column;
        return;
    case '\t': {
        // Always moves on to a later stop: from column 8 or 10 to 16. From 75 the stop would be
        // 80, so the cursor is held at 79. No cells are blanked on the way.
        int next = (screen.column / TabWidth + 1) * TabWidth;
        screen.column = next < ModelColumns ? next : ModelColumns - 1;
        return;
    }
    default: break;
    }
    if (byte < 0x20) {
        ADD_FAILURE() << "control byte the screens never write: " << printable(std::string_view(
                                                                          reinterpret_cast<char*>(&byte), 1));
        return;
    }
    if (isLeadByte(byte)) {
        screen.pendingLead = byte;
        return;
    }
    char single = static_cast<char>(byte);
    putCells(screen, &single, 1);
}

bool inside(int row, int column) {
    return row >= 1 && row <= ModelRows && column >= 1 && column <= ModelColumns;
}

}  // namespace

void feedScreen(ScreenModel& screen, std::string_view bytes) {
    for (unsigned char byte : bytes) feedByte(screen, byte);
}

std::string screenRow(const ScreenModel& screen, int row) {
    std::string text = screenText(screen, row, 1, ModelColumns);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string screenText(const ScreenModel& screen, int row, int column, int length) {
    std::string text;
    // Ends quietly at the edge: column 78 with length 5 gives three bytes, and a row off the
    // screen gives an empty string.
    for (int c = column; c < column + length && inside(row, c); ++c)
        text += screen.cells[row - 1][c - 1].byte;
    return text;
}

CellAttribute screenAttribute(const ScreenModel& screen, int row, int column) {
    if (!inside(row, column)) {
        ADD_FAILURE() << "no cell at row " << row << ", column " << column;
        return CellAttribute::Normal;
    }
    return screen.cells[row - 1][column - 1].attribute;
}

bool screenUnderlined(const ScreenModel& screen, int row, int column) {
    if (!inside(row, column)) {
        ADD_FAILURE() << "no cell at row " << row << ", column " << column;
        return false;
    }
    return screen.cells[row - 1][column - 1].underline;
}

bool screenSpanHas(const ScreenModel& screen, int row, int column, int length,
                   CellAttribute attribute) {
    // A span that runs off the screen is false without a failure being recorded; a length of 0 is
    // true.
    for (int c = column; c < column + length; ++c)
        if (!inside(row, c) || screen.cells[row - 1][c - 1].attribute != attribute) return false;
    return true;
}

std::string screenDump(const ScreenModel& screen) {
    std::string dump;
    // printable turns CP932 bytes into hex, so the dump is plain ASCII.
    for (int r = 1; r <= ModelRows; ++r) dump += printable(screenRow(screen, r)) + "\n";
    return dump;
}
