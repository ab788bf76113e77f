#include <cstdio>
#include <cstring>

#include "setup/change_marks.h"
#include "setup/field_edit.h"
#include "setup/menu_design.h"
#include "setup/menu_screens.h"
#include "setup/setup_config.h"
#include "setup/undo.h"
#include "setup/value_texts.h"

namespace {

constexpr int16_t NameWidth = 18;
constexpr int16_t JumpCodeWidth = 8;
constexpr int16_t ReturnMenuWidth = 4;

const char* const NoFunctionText = "未使用";
const char* const NoBoardText = "未設定";

// "%04d" of returnMenu, remade on every draw; also the number editor's
// field (it needs ReturnMenuWidth + 1 bytes; "-32768" needs 7).
char ReturnText[16];
// "%04d:%s" with the board number and the board's name, or NoBoardText.
char BoardText[8 + sizeof(BoardEntry::name)];

// The form for the function in force; every code without a parameter,
// and any code out of range, gets the plain form.
SelectionMenu& formFor(int16_t functionCode) {
    switch (functionCode) {
        case FunctionMenu: return EntryFormMenu;
        case FunctionBoard: return EntryFormBoard;
        case FunctionShowFile: return EntryFormShowFile;
        case FunctionMailTo: return EntryFormMailTo;
        case FunctionLogFile: return EntryFormLogFile;
        default: return EntryFormPlain;
    }
}

// Codes outside 0 to 48 (a damaged or foreign file) show the empty text.
const char* functionText(int16_t functionCode) {
    if (functionCode == 0) return NoFunctionText;
    if (functionCode < 1 || functionCode > FunctionCount) return EmptyValueText;
    return FunctionNames[functionCode - 1];
}

const char* restrictionText(int16_t restriction) {
    if (restriction < 1 || restriction > RestrictionCount) return EmptyValueText;
    return RestrictionNames[restriction];
}

// A board number above the table shows its number with an empty name.
void remakeBoardText(const MenuEntry& entry) {
    int board = entry.params[0];
    if (board == 0) {
        std::snprintf(BoardText, sizeof BoardText, "%s", NoBoardText);
    } else if (board <= MaxBoards) {
        formatNumberedName(BoardText, sizeof BoardText, board, Boards[board - 1].name,
                           sizeof Boards[board - 1].name);
    } else {
        formatNumberedName(BoardText, sizeof BoardText, board, EmptyValueText, 1);
    }
}

// Points the value column of `form` at the entry's present settings.
void pointFormValues(SelectionMenu& form, MenuEntry& entry) {
    std::snprintf(ReturnText, sizeof ReturnText, "%04d", entry.returnMenu);
    if (entry.name[0] != '\0') {
        pointValueAtField(form, ItemName, entry.name, sizeof entry.name);
    } else {
        pointValueAtText(form, ItemName, UndefinedMenuMarker);
    }
    pointValueAtField(form, ItemJumpCode, entry.jumpCode, sizeof entry.jumpCode);
    form.values[ItemFunction] = functionText(entry.functionCode);
    form.values[ItemRestriction] = restrictionText(entry.restriction);
    form.values[ItemReturnMenu] = ReturnText;
    markField(form, ItemName, entry.name, sizeof entry.name);
    markField(form, ItemJumpCode, entry.jumpCode, sizeof entry.jumpCode);
    markField(form, ItemFunction, &entry.functionCode, sizeof entry.functionCode);
    markField(form, ItemRestriction, &entry.restriction, sizeof entry.restriction);
    markField(form, ItemReturnMenu, &entry.returnMenu, sizeof entry.returnMenu);
    form.marked[ItemParameter] = false;
    switch (entry.functionCode) {
        case FunctionBoard:
            markField(form, ItemParameter, &entry.params[0], sizeof entry.params[0]);
            remakeBoardText(entry);
            pointValueAtText(form, ItemParameter, BoardText);
            break;
        case FunctionShowFile:
        case FunctionMailTo:
        case FunctionLogFile:
            markField(form, ItemParameter, entry.textParam, sizeof entry.textParam);
            pointValueAtField(form, ItemParameter, entry.textParam, sizeof entry.textParam);
            break;
        default:
            break;  // the menu form shows its slots on their own screen
    }
}

// Only a change of function clears the parameter, so that a function
// chosen anew inherits no stale board number or file name; Escape, an
// unnamed line or the function in force keep it as it is.
void chooseFunction(MenuEntry& entry) {
    drawListView(FunctionListView);
    int16_t chosen = selectFromList(FunctionListView);
    if (chosen < 0 || FunctionNames[chosen][0] == '\0') return;
    int16_t code = static_cast<int16_t>(chosen + 1);
    if (code == entry.functionCode) return;
    std::memset(entry.params, 0, sizeof entry.params);
    entry.textParam[0] = '\0';
    entry.functionCode = code;
}

// The menu opens on the level in force, or on item 0 for a level out of range.
void chooseRestriction(MenuEntry& entry) {
    bool known = entry.restriction >= 1 && entry.restriction <= RestrictionCount;
    RestrictionMenu.cursor = RestrictionMenu.shownCursor = known ? entry.restriction : 0;
    drawSelectionMenu(RestrictionMenu);
    int16_t level = selectFromMenu(RestrictionMenu);
    if (level != 0) entry.restriction = level;
}

// No range check: any number of up to four digits is stored; Escape leaves
// ReturnText, and so returnMenu, as it was.
void editReturnMenu(MenuEntry& entry) {
    editNumberField(ItemReturnMenu, ReturnText, ReturnMenuWidth);
    entry.returnMenu = parseDecimal16(ReturnText);
}

// "u" on a value of the entry form: the function goes back with its
// parameters, the sixteen connected menus as one value.
bool undoEntryValue(SelectionMenu& form, MenuEntry& entry, int16_t item) {
    UndoSpan spans[3] = {};
    size_t count = 1;
    switch (item) {
        case ItemName: spans[0] = {entry.name, sizeof entry.name}; break;
        case ItemJumpCode: spans[0] = {entry.jumpCode, sizeof entry.jumpCode}; break;
        case ItemFunction:
            spans[0] = {&entry.functionCode, sizeof entry.functionCode};
            spans[1] = {entry.params, sizeof entry.params};
            spans[2] = {entry.textParam, sizeof entry.textParam};
            count = 3;
            break;
        case ItemRestriction: spans[0] = {&entry.restriction, sizeof entry.restriction}; break;
        case ItemReturnMenu: spans[0] = {&entry.returnMenu, sizeof entry.returnMenu}; break;
        case ItemParameter:
            if (entry.functionCode == FunctionMenu || entry.functionCode == FunctionBoard)
                spans[0] = {entry.params, sizeof entry.params};
            else
                spans[0] = {entry.textParam, sizeof entry.textParam};
            break;
        default: return false;
    }
    return undoValue(form.items[item], spans, count);
}

}  // namespace

void editMenuEntry(int16_t index) {
    MenuEntry& entry = Menus[index];
    bool draw = true;
    for (;;) {
        SelectionMenu& form = formFor(entry.functionCode);
        pointFormValues(form, entry);
        if (draw) drawSelectionMenu(form);
        draw = true;
        int16_t choice = selectFromMenu(form);
        if (choice == UndoChosen) {
            int16_t item = form.cursor;
            draw = undoEntryValue(form, entry, item);
            // A function taken back may call for another form: its cursor
            // stays on "機能", as after a change of function.
            SelectionMenu& next = formFor(entry.functionCode);
            if (&next != &form) next.cursor = next.shownCursor = item;
            continue;
        }
        switch (choice) {
            case 0:
                return;
            case ItemName:
                editTextField(ItemName, entry.name, NameWidth);
                break;
            case ItemJumpCode:
                editTextField(ItemJumpCode, entry.jumpCode, JumpCodeWidth);
                upperCaseField(entry.jumpCode);
                break;
            case ItemFunction:
                chooseFunction(entry);
                break;
            case ItemRestriction:
                chooseRestriction(entry);
                break;
            case ItemReturnMenu:
                editReturnMenu(entry);
                break;
            case ItemParameter:
                editFunctionParameter(entry);
                break;
            default:
                break;
        }
    }
}
