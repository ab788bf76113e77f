// What the readers note of the sources for the tools that look at the text
// itself (check --sources, decompile --update), when asked: each item, where
// it stands and what it writes, and every fault, the reading going on after
// it. convert itself never asks, and reads as it always has.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/convert_texts.h"

enum class ItemKind : uint8_t {
    // HOST.TXT, one a line
    ModemCommand,  // entry: the command (from 0)
    MailPath,
    DataPath,
    MemberFile,  // SIGN
    WorkPath,
    Line,  // entry: the line (from 0)
    // MENU.TXT; entry: the menu (from 0)
    MenuSelection,
    MenuName,
    JumpCode,
    TextParameter,
    NumericParameter,  // slot: its slot in params
    Function,
    Restriction,
    ReturnMenu,
    // BBS.TXT; entry: the board (from 0), or the board path for BoardPath
    BoardPath,
    BoardSelection,
    BoardName,
    BoardFile,
    PathChoice,
    Flags,
};

// The three sources by the order convert reads them in.
enum SourceFile : uint8_t { HostSource, MenuSource, BoardSource, SourceCount };

struct NotedItem {
    SourceFile file;
    ItemKind kind;
    int16_t entry;  // see ItemKind; -1 for none
    int8_t slot;    // a numeric parameter's slot, else -1
    int32_t line;   // the readers' line (a piece of at most 80 bytes), from 1
    uint8_t start;  // its first byte in that line
    uint8_t end;    // one past the last byte it consumed (a number's terminator included)
};

struct NotedFault {
    SourceFile file;
    int32_t line;    // as in NotedItem
    uint8_t start;   // the first byte of the item at fault
    int16_t message; // its number in SourceMessages
};

struct SourceNotes {
    std::vector<NotedItem> items;    // in the order read
    std::vector<NotedFault> faults;  // in the order found
};

// Reads the texts as convertTexts does, but all three whatever faults each
// holds, noting every item and fault: after a fault the reading goes on at
// the next line, and after a fault in a MENU or BBS number (or an item before
// the first MENU or BBS) at the next MENU or BBS. 0 when no source holds a
// fault; then `records` are convert's to the byte. -1 otherwise (a source
// without any line counts, and says so in `report`).
int16_t noteTexts(const SourceTexts& texts, ConfigurationRecords& records, ConvertReport& report,
                  SourceNotes& notes);
