#include <cstdio>

#include "screen/note.h"
#include "setup/change_marks.h"
#include "setup/menu_design.h"
#include "setup/menu_screens.h"
#include "setup/setup_config.h"
#include "setup/undo.h"

namespace {

constexpr int SlotTextSize = 80;
char SlotTexts[MenuParamCount][SlotTextSize];

// A menu above 255 does not fit a one-byte slot: the choice is refused and
// the slot keeps its value. The note stands below the prompt of the 17-item
// menu (row 24), where no item is drawn; the next full redraw erases it.
const char* const RefusalNote = "接続できるメニューは255番までです.";

// Every number a slot can hold names a menu of the table.
static_assert(MaxParamNumber <= MaxMenus);

// An empty slot shows the number 0001 and the red marker.
void remakeSlotTexts(const MenuEntry& entry) {
    for (int slot = 0; slot < MenuParamCount; ++slot) {
        int number = entry.params[slot];
        const char* name = number == 0 ? "" : Menus[number - 1].name;
        if (name[0] == '\0') {
            std::snprintf(SlotTexts[slot], SlotTextSize, "%04d:%s", number == 0 ? 1 : number,
                          UndefinedMenuMarker);
        } else {
            formatNumberedName(SlotTexts[slot], SlotTextSize, number, name,
                               sizeof Menus[number - 1].name);
        }
        ConnectedMenusMenu.values[slot + 1] = SlotTexts[slot];
        markField(ConnectedMenusMenu, static_cast<int16_t>(slot + 1), &entry.params[slot], sizeof entry.params[slot]);
    }
}

void borrowMenuList() {
    MenuNameItems[0] = ClearSlotText;
    MenuListView.title = ConnectMenuListTitle;
}

void restoreMenuList() {
    MenuNameItems[0] = Menus[0].name;
    MenuListView.title = MenuListTitle;
}

void runConnectedMenus(MenuEntry& entry) {
    bool refused = false;
    bool draw = true;
    for (;;) {
        remakeSlotTexts(entry);
        if (draw) drawSelectionMenu(ConnectedMenusMenu);
        draw = true;
        if (refused) {
            showNote(RefusalNote);
            refused = false;
        }
        int16_t item = selectFromMenu(ConnectedMenusMenu);
        if (item == UndoChosen) {
            // The sixteen slots are one value: they go back together.
            UndoSpan slots{entry.params, sizeof entry.params};
            draw = ConnectedMenusMenu.cursor > 0 && undoValue(ConnectedMenusMenu.title, &slots, 1);
            continue;
        }
        if (item == 0) return;
        uint8_t& slot = entry.params[item - 1];
        drawListView(MenuListView);
        int16_t chosen = selectFromList(MenuListView);
        if (chosen < 0) continue;  // Escape keeps the slot
        if (chosen == 0) {
            slot = 0;  // line 1 stands for clearing the slot
        } else if (chosen + 1 > MaxParamNumber) {
            refused = true;
        } else {
            slot = static_cast<uint8_t>(chosen + 1);
        }
    }
}

}  // namespace

void editConnectedMenus(MenuEntry& entry) {
    borrowMenuList();
    // A break ends the program, but the list must not stay borrowed for
    // whoever catches it (the tests run many screens in one process).
    try {
        runConnectedMenus(entry);
    } catch (...) {
        restoreMenuList();
        throw;
    }
    restoreMenuList();
}
