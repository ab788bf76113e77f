#include "terminal/pc98_screen.h"

#include "text/sjis.h"

namespace {

constexpr char Escape = '\x1b';
constexpr int TabWidth = 8;
constexpr size_t MaxSequenceLength = 16;

void clearRow(Pc98Screen& screen, int row, int fromColumn) {
    for (int c = fromColumn; c < Pc98Columns; ++c) screen.cells[row][c] = Pc98Cell{};
}

void lineFeed(Pc98Screen& screen) {
    if (screen.row + 1 < Pc98Rows) {
        ++screen.row;
        return;
    }
    for (int r = 1; r < Pc98Rows; ++r)
        for (int c = 0; c < Pc98Columns; ++c) screen.cells[r - 1][c] = screen.cells[r][c];
    clearRow(screen, Pc98Rows - 1, 0);
}

// Overwriting one half of a double-byte character leaves the other blank.
void breakWideAt(Pc98Screen& screen, int column) {
    Pc98Cell* line = screen.cells[screen.row];
    if (line[column].kind == CellKind::WideTrail && column > 0) line[column - 1] = Pc98Cell{};
    if (line[column].kind == CellKind::WideLead && column + 1 < Pc98Columns)
        line[column + 1] = Pc98Cell{};
    line[column] = Pc98Cell{};
}

// A character of `width` cells at the cursor, wrapping first when it does
// not fit on the row.
void putCells(Pc98Screen& screen, const char* bytes, int width) {
    if (screen.column + width > Pc98Columns) {
        screen.column = 0;
        lineFeed(screen);
    }
    for (int i = 0; i < width; ++i) breakWideAt(screen, screen.column + i);
    Pc98Cell* cell = &screen.cells[screen.row][screen.column];
    cell[0].bytes[0] = bytes[0];
    cell[0].bytes[1] = width == 2 ? bytes[1] : '\0';
    cell[0].kind = width == 2 ? CellKind::WideLead : CellKind::Single;
    cell[0].attribute = screen.attribute;
    cell[0].underline = screen.underline;
    if (width == 2) {
        cell[1].bytes[0] = '\0';
        cell[1].kind = CellKind::WideTrail;
        cell[1].attribute = screen.attribute;
        cell[1].underline = screen.underline;
    }
    screen.column += width;
}

// Parameters "r;c" as 1-based numbers; absent ones are 1.
bool parseMove(const std::string& parameters, int& row, int& column) {
    int numbers[2] = {0, 0};
    size_t which = 0;
    for (char c : parameters) {
        if (c == ';') {
            if (++which >= 2) return false;
        } else if (c >= '0' && c <= '9') {
            numbers[which] = numbers[which] * 10 + (c - '0');
            if (numbers[which] > 999) return false;
        } else {
            return false;
        }
    }
    row = numbers[0] > 0 ? numbers[0] : 1;
    column = numbers[1] > 0 ? numbers[1] : 1;
    return true;
}

// A whole sequence: "\x1b[" + parameters + final byte.
void runSequence(Pc98Screen& screen, const std::string& parameters, char final) {
    if (final == 'H') {
        int row = 1, column = 1;
        if (!parseMove(parameters, row, column)) return;
        screen.row = row <= Pc98Rows ? row - 1 : Pc98Rows - 1;
        screen.column = column <= Pc98Columns ? column - 1 : Pc98Columns - 1;
    } else if (final == 'J') {
        if (parameters == "2") {
            for (int r = 0; r < Pc98Rows; ++r) clearRow(screen, r, 0);
            screen.row = screen.column = 0;
        } else if (parameters.empty() || parameters == "0") {
            if (screen.column < Pc98Columns) {
                if (screen.column > 0 && screen.cells[screen.row][screen.column].kind == CellKind::WideTrail)
                    screen.cells[screen.row][screen.column - 1] = Pc98Cell{};
                clearRow(screen, screen.row, screen.column);
            }
            for (int r = screen.row + 1; r < Pc98Rows; ++r) clearRow(screen, r, 0);
        }
    } else if (final == 'm') {
        if (parameters.empty() || parameters == "0") {
            screen.attribute = Pc98Attribute::Normal;
            screen.underline = false;
        } else if (parameters == "4") {
            screen.underline = true;
        } else if (parameters == "42" || parameters == "7;32") screen.attribute = Pc98Attribute::Green;
        else if (parameters == "47") screen.attribute = Pc98Attribute::White;
        else if (parameters == "31") screen.attribute = Pc98Attribute::Red;
    } else if (final == 's' && parameters.empty()) {
        screen.savedRow = screen.row;
        screen.savedColumn = screen.column;
    } else if (final == 'u' && parameters.empty()) {
        screen.row = screen.savedRow;
        screen.column = screen.savedColumn;
    } else if (parameters == ">5") {
        if (final == 'h') screen.cursorVisible = false;
        else if (final == 'l') screen.cursorVisible = true;
    }
    // The function-key line (">1h", ">1l") has no counterpart on a terminal.
}

void continueSequence(Pc98Screen& screen, unsigned char byte) {
    screen.sequence += static_cast<char>(byte);
    std::string& held = screen.sequence;
    if (held.size() == 2) {
        if (byte != '[') held.clear();  // not a control sequence: dropped
        return;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
        std::string parameters = held.substr(2, held.size() - 3);
        held.clear();
        runSequence(screen, parameters, static_cast<char>(byte));
    } else if (byte < 0x20 || byte > 0x3F || held.size() >= MaxSequenceLength) {
        held.clear();  // malformed: dropped whole
    }
}

void feedByte(Pc98Screen& screen, unsigned char byte) {
    if (!screen.sequence.empty()) {
        continueSequence(screen, byte);
        return;
    }
    if (screen.pendingLead >= 0) {
        char pair[2] = {static_cast<char>(screen.pendingLead), static_cast<char>(byte)};
        screen.pendingLead = -1;
        if (isSecondByte(byte)) {
            putCells(screen, pair, 2);
            return;
        }
        // A lead byte without its trail shows as unknown; the byte after it
        // keeps its own meaning.
        putCells(screen, "?", 1);
    }
    switch (byte) {
    case Escape: screen.sequence.push_back(Escape); return;
    case '\r': screen.column = 0; return;
    case '\n': lineFeed(screen); return;
    case '\a': ++screen.bells; return;
    case '\b':
        if (screen.column >= Pc98Columns) screen.column = Pc98Columns - 1;
        if (screen.column > 0) --screen.column;
        return;
    case '\t': {
        int next = (screen.column / TabWidth + 1) * TabWidth;
        screen.column = next < Pc98Columns ? next : Pc98Columns - 1;
        return;
    }
    default: break;
    }
    if (byte < 0x20 || byte == 0x7F) return;  // no other control has an effect
    if (isLeadByte(byte)) {
        screen.pendingLead = byte;
        return;
    }
    char single = static_cast<char>(byte);
    putCells(screen, &single, 1);
}

}  // namespace

void feedPc98Screen(Pc98Screen& screen, const char* bytes, size_t count) {
    if (count > 0) screen.changed = true;
    for (size_t i = 0; i < count; ++i) feedByte(screen, static_cast<unsigned char>(bytes[i]));
}

bool rowIsBlank(const Pc98Screen& screen, int row) {
    for (const Pc98Cell& cell : screen.cells[row])
        if (!(cell == Pc98Cell{})) return false;
    return true;
}
