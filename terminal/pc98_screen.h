// The terminal face's model of the 80 x 25 PC-98 text screen: what the
// screens' byte stream (PC-98 sequences and CP932 text) has put where. The
// renderer sends the terminal only what differs from what it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int Pc98Columns = 80;
constexpr int Pc98Rows = 25;

// The attributes the screens use; "\x1b[42m" and "\x1b[7;32m" look alike.
enum class Pc98Attribute : uint8_t { Normal, Green, White, Red };

enum class CellKind : uint8_t {
    Single,     // one byte, one column
    WideLead,   // first column of a double-byte character; holds both bytes
    WideTrail,  // second column of it; holds nothing of its own
};

struct Pc98Cell {
    char bytes[2] = {' ', '\0'};
    CellKind kind = CellKind::Single;
    Pc98Attribute attribute = Pc98Attribute::Normal;
    bool underline = false;  // "\x1b[4m": the mark of a changed value, with any attribute
};

inline bool operator==(const Pc98Cell& a, const Pc98Cell& b) {
    return a.kind == b.kind && a.attribute == b.attribute && a.underline == b.underline &&
           a.bytes[0] == b.bytes[0] && (a.kind != CellKind::WideLead || a.bytes[1] == b.bytes[1]);
}

struct Pc98Screen {
    Pc98Cell cells[Pc98Rows][Pc98Columns];
    int row = 0;                 // cursor, 0-based
    int column = 0;              // cursor, 0-based; 80 after the last column
    int savedRow = 0;            // where "\x1b[s" saved the cursor, "\x1b[u" puts it back
    int savedColumn = 0;
    bool cursorVisible = true;   // "\x1b[>5l" shows, "\x1b[>5h" hides
    Pc98Attribute attribute = Pc98Attribute::Normal;
    bool underline = false;      // until "\x1b[0m"
    std::string sequence;        // an escape sequence still arriving
    int pendingLead = -1;        // a lead byte waiting for its trail byte
    int bells = 0;               // BEL bytes written since the last render
    bool changed = false;        // bytes came since the last render
};

// Takes `count` bytes of console output, as the PC-98 console would; may be
// fed piece by piece. Sequences the screens never write are dropped.
void feedPc98Screen(Pc98Screen& screen, const char* bytes, size_t count);

// Whether every cell of 0-based `row` is a normal blank.
bool rowIsBlank(const Pc98Screen& screen, int row);
