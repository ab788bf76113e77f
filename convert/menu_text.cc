#include "convert/menu_text.h"

#include <cstring>

#include "convert/reading_mode.h"
#include "convert/source_reader.h"
#include "convert/tokens.h"

const char* const MenuFileName = "MENU.TXT";

namespace {

constexpr int16_t NoFault = -1;
constexpr int NoMenu = -1;
constexpr int LongestMenuName = sizeof(MenuEntry::name) - 2;        // 18
constexpr int LongestJumpCode = sizeof(MenuEntry::jumpCode) - 2;    // 8
constexpr int LongestTextParam = sizeof(MenuEntry::textParam) - 2;  // 16
constexpr int32_t LargestParam = 0xFF;      // a slot holds one byte
constexpr int32_t LargestField = INT16_MAX;  // F, L and R are 16-bit fields

// Takes the number of an item into a field that holds at most `largest`.
// NoFault, or NumberTooLarge.
template <typename Field>
int16_t takeFieldNumber(Field& field, char*& cursor, int32_t largest) {
    int32_t value = takeLongNumber(cursor);
    if (value > largest) return NumberTooLarge;
    field = static_cast<Field>(value);
    return NoFault;
}

// Where the reader stands between items: the selected menu and the numeric
// parameters given since it was selected.
struct MenuCursor {
    int current = NoMenu;
    int paramCount = 0;
};

int16_t readBracketText(MenuEntry& menu, char*& cursor) {
    if (menu.name[0] == '\0')
        return takeDelimited(menu.name, cursor, ']', LongestMenuName) == 0 ? NoFault : BadMenuName;
    if (menu.jumpCode[0] == '\0')
        return takeDelimited(menu.jumpCode, cursor, ']', LongestJumpCode) == 0 ? NoFault : BadJumpCode;
    return InvalidItem;
}

// Reads one item at the cursor. NoFault, or the message number.
int16_t readMenuItem(MenuEntry* menus, int16_t count, MenuCursor& at, char*& cursor) {
    if (takeKeyword(cursor, "MENU")) {
        at.current = takeNumber(cursor) - 1;
        if (at.current < 0 || at.current >= count) return BadMenuNumber;
        at.paramCount = 0;
        return NoFault;
    }
    if (at.current == NoMenu) return NoMenuNumber;

    MenuEntry& menu = menus[at.current];
    switch (*cursor++) {
    case '[':
        return readBracketText(menu, cursor);
    case '"':
        if (menu.textParam[0] != '\0') return TooManyParameters;
        return takeDelimited(menu.textParam, cursor, '"', LongestTextParam) == 0 ? NoFault : BadParameter;
    case '\'':
        if (at.paramCount >= MenuParamCount) return TooManyParameters;
        return takeFieldNumber(menu.params[at.paramCount++], cursor, LargestParam);
    case 'F':
        return takeFieldNumber(menu.functionCode, cursor, LargestField);
    case 'L':
        return takeFieldNumber(menu.restriction, cursor, LargestField);
    case 'R':
        return takeFieldNumber(menu.returnMenu, cursor, LargestField);
    default:
        return InvalidItem;
    }
}

// What a good item at `text` is, read for the menu `at` stands at, and the
// slot of a numeric parameter.
ItemKind menuItemKind(const MenuEntry* menus, const MenuCursor& at, const char* text, int& slot) {
    slot = -1;
    if (std::strncmp(text, "MENU", 4) == 0) return ItemKind::MenuSelection;
    if (at.current == NoMenu) return ItemKind::MenuSelection;  // a fault: not noted
    switch (text[0]) {
    case '[':
        return menus[at.current].name[0] == '\0' ? ItemKind::MenuName : ItemKind::JumpCode;
    case '"':
        return ItemKind::TextParameter;
    case '\'':
        slot = at.paramCount;
        return ItemKind::NumericParameter;
    case 'F':
        return ItemKind::Function;
    case 'L':
        return ItemKind::Restriction;
    default:
        return ItemKind::ReturnMenu;
    }
}

// Where a noted reading stands beyond convert's: after a fault in a MENU
// number, or an item before the first MENU, the items up to the next MENU
// are passed over, read into a scratch entry only to find where each ends.
struct SkippedMenu {
    bool skipping = false;
    alignas(int16_t) MenuEntry scratch{};  // as the table's entries are: its fields are read in place
    MenuCursor at{0, 0};
};

// Reads one item, noting it or its fault. False to go on with the next line.
bool readNotedMenuItem(NotedReading& reading, const SourceReader& reader, MenuEntry* menus, int16_t count,
                       MenuCursor& at, SkippedMenu& skipped, char*& cursor) {
    char* start = cursor;
    bool selection = std::strncmp(cursor, "MENU", 4) == 0;
    if (skipped.skipping && !selection) return readMenuItem(&skipped.scratch, 1, skipped.at, cursor) == NoFault;
    int slot;
    ItemKind kind = menuItemKind(menus, at, cursor, slot);
    int16_t fault = readMenuItem(menus, count, at, cursor);
    if (fault != NoFault) {
        reading.fault(reader, start, fault);
        if (fault == BadMenuNumber || fault == NoMenuNumber) {
            at.current = NoMenu;
            skipped = SkippedMenu{};
            skipped.skipping = true;
        }
        return false;
    }
    skipped.skipping = false;
    reading.item(reader, kind, at.current, slot, start, cursor);
    return true;
}

template <typename Reading>
int16_t readMenuLines(SourceReader& reader, MenuEntry* menus, int16_t count, Reading reading) {
    MenuCursor at;
    [[maybe_unused]] SkippedMenu skipped;
    while (readSourceLine(reader)) {
        char* cursor = reader.line;
        for (;;) {
            unsigned char first = skipBlanks(cursor);
            if (first == 0 || first == '#') break;
            if constexpr (Reading::Noting) {
                if (!readNotedMenuItem(reading, reader, menus, count, at, skipped, cursor)) break;
                continue;
            }
            int16_t fault = readMenuItem(menus, count, at, cursor);
            if (fault != NoFault) return failSource(reader, fault);
        }
    }
    if constexpr (Reading::Noting) return reading.finish(reader);
    return finishSource(reader);
}

// A tool's reading, kept out of convert's.
[[gnu::noinline]] int16_t readNotedMenuLines(SourceReader& reader, MenuEntry* menus, int16_t count,
                                             SourceNotes& notes) {
    return readMenuLines(reader, menus, count, NotedReading{notes, MenuSource});
}

}  // namespace

[[gnu::flatten]] int16_t readMenuText(MenuEntry* menus, int16_t count, MemorySources* memory) {
    SourceReader reader;
    if (openSource(reader, MenuFileName, memory) != 0) return -1;
    if (SourceNotes* notes = notesOf(reader)) return readNotedMenuLines(reader, menus, count, *notes);
    // A file that proves Shift-JIS after lines were taken as UTF-8 is read anew.
    KeptRecords kept(reader, {menus, static_cast<size_t>(count > 0 ? count : 0) * sizeof(MenuEntry)});
    int16_t result;
    do result = readMenuLines(reader, menus, count, PlainReading{});
    while (kept.readAgain(result));
    return result;
}
