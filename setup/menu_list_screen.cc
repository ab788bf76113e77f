#include "setup/menu_screens.h"

#include <cstdio>

#include "setup/entry_list_screen.h"
#include "setup/setup_config.h"
#include "setup/undo.h"

namespace {

bool undoMenu(int16_t at) {
    char what[32];
    std::snprintf(what, sizeof what, "メニュー%d", at + 1);
    return undoEntry(MenuListView, what, Menus[at].name, sizeof Menus[at].name, &Menus[at], sizeof(MenuEntry));
}

}  // namespace

void editMenus() {
    // Here the list edits and reorganises the menus; "接続メニュー設定"
    // only chooses one.
    runEntryList(MenuListView, ReferenceTable::Menus, undoMenu, editMenuEntry);
}
