// The items of the sources as the update sees them: the entry each belongs
// to (the unit that is compared and, when its items cannot be changed in
// place, written whole), where it stands in its physical line, and the parts
// of it that an edit touches.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "convert/source_document.h"
#include "convert/source_notes.h"
#include "convert/line_walk.h"
#include "store/config_image.h"

// An entry: a host text (MODEM1 to 16, then MAIL, DATA, SIGN, WORK), the
// lines with their count, a board path, a menu, a board. Numbers from 0.
constexpr int HostTexts = MaxModemCommands + 4;
constexpr int LinesKey = HostTexts;
constexpr int BoardPathKey = 100;
constexpr int MenuKey = 1000;
constexpr int BoardKey = 2000;
constexpr size_t ConnectionWordLength = 7;  // 'MODEM' and 'CROSS'

// The source that holds the entry.
SourceFile fileOfKey(int key);
// The field of a host text, and its keyword ("MODEM3", "MAIL").
const char* hostText(const HostConfig& host, int key);
std::string hostKeyword(int key);
// The entry that an item belongs to.
int keyOf(const NotedItem& item);
// Whether the entry holds the same bytes in both.
bool sameEntry(const ConfigurationRecords& a, const ConfigurationRecords& b, int key);
// Every entry, in file order.
std::vector<int> allKeys();

// An item placed in its physical line, with the parts an edit touches.
struct Placed {
    const NotedItem* noted;
    SourceFile file;
    int key;
    size_t line;        // physical line, from 0
    size_t start;       // its first CP932 byte in the line
    size_t end;         // one past its own last byte (a number's terminator left out)
    size_t rawEnd;      // one past what the reader consumed
    size_t valueStart;  // its value: the digits, or the text between its delimiters, or the flags
    size_t valueEnd;
    // A LINE item's speed digits, connection word and modem command digits.
    size_t speedStart = 0, speedEnd = 0, connectionStart = 0, commandStart = 0, commandEnd = 0;
    bool hasCommand = false;
};

// The items of the notes, placed in the documents' physical lines.
std::vector<Placed> placedItems(const SourceNotes& notes, const SourceDocument* const (&documents)[SourceCount]);
