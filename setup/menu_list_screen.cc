#include "setup/menu_screens.h"

#include "setup/list_commands.h"

void editMenus() {
    // Here the list reorganises the menus; where a connected menu is
    // chosen, it only chooses.
    offerListOperations(MenuListView);
    drawListView(MenuListView);
    for (;;) {
        int16_t chosen = selectFromList(MenuListView);
        if (chosen == ListCommandChosen) {
            runListCommand(MenuListView, ReferenceTable::Menus);
            continue;
        }
        withdrawListOperations(MenuListView);
        if (chosen < 0) return;
        editMenuEntry(chosen);
        // The list's cursor stays on the menu just edited.
        offerListOperations(MenuListView);
        drawListView(MenuListView);
    }
}
