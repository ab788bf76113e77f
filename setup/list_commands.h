// The keys of the menu list and the board list opened from the main menu
// that reorganise their table (setup/list_operations.h): "c" copies the
// entry under the cursor, "x" cuts it, "v" pastes the copy or moves the cut
// entry there, "i" inserts an empty entry, "d" deletes one, "r" lists what
// refers to it. Where the same lists only choose (a connected menu, a
// function's board), none of them is offered.
#pragma once

#include <string>

#include "screen/list_view.h"
#include "store/references.h"

// Offers the keys in `list`, and "u" that takes an entry back, with their
// key line, while it runs as the screen that edits and reorganises its
// table; withdrawListOperations takes them back before a screen that may
// choose in the same list.
void offerListOperations(ListView& list);
void withdrawListOperations(ListView& list);

// Carries out the key that ended selectFromList (ListCommandChosen) on the
// entry under the cursor of `list`, the list of `table`. The list is drawn
// again, or stands as it was with a note; its cursor stays where it was.
void runListCommand(ListView& list, ReferenceTable table);

// Forgets what was copied or cut (a new run).
void forgetListClipboards();

// "MENU12 [雑談]", "BBS3 [雑談ボード]", "MENU12" for an entry without a
// name: the name shown bounded and harmless.
std::string entryLabel(ReferenceTable table, int number);

// The item of the entry form that shows `reference`: "接続メニュー3",
// "戻り先メニュー番号", "利用電子掲示板".
std::string fieldLabel(const MenuReference& reference);
