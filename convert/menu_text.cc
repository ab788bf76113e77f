#include "convert/menu_text.h"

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

}  // namespace

[[gnu::flatten]] int16_t readMenuText(MenuEntry* menus, int16_t count, MemorySources* memory) {
    SourceReader reader;
    if (openSource(reader, MenuFileName, memory) != 0) return -1;
    MenuCursor at;
    while (readSourceLine(reader)) {
        char* cursor = reader.line;
        for (;;) {
            unsigned char first = skipBlanks(cursor);
            if (first == 0 || first == '#') break;
            int16_t fault = readMenuItem(menus, count, at, cursor);
            if (fault != NoFault) return failSource(reader, fault);
        }
    }
    return finishSource(reader);
}
