#include "setup/menu_screens.h"

void editMenus() {
    drawListView(MenuListView);
    for (;;) {
        int16_t chosen = selectFromList(MenuListView);
        if (chosen < 0) return;
        editMenuEntry(chosen);
        // The list's cursor stays on the menu just edited.
        drawListView(MenuListView);
    }
}
