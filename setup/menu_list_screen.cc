#include "setup/menu_screens.h"

#include <cstdio>

#include "screen/keys.h"
#include "setup/setup_config.h"
#include "setup/undo.h"

void editMenus() {
    bool draw = true;
    for (;;) {
        // Here the list edits the menus; "接続メニュー設定" only chooses one.
        MenuListView.undoKey = true;
        if (draw) drawListView(MenuListView);
        int16_t chosen = selectFromList(MenuListView);
        MenuListView.undoKey = false;
        if (chosen == UndoChosen) {
            int16_t at = MenuListView.cursor;
            char what[32];
            std::snprintf(what, sizeof what, "メニュー%d", at + 1);
            draw = undoEntry(MenuListView, what, Menus[at].name, sizeof Menus[at].name, &Menus[at], sizeof(MenuEntry));
            continue;
        }
        if (chosen < 0) return;
        editMenuEntry(chosen);
        // The list's cursor stays on the menu just edited.
        draw = true;
    }
}
