// The help of every item of every screen of setup, in one table: each
// screen's rows stand in the order of its items, each row with the item's
// text, so that a test can walk the screens and find every item explained
// (setup/field_help_test.cc), and the README's tables are made from it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/help_page.h"
#include "screen/list_view.h"
#include "screen/selection_menu.h"

// A screen and its help: a menu or a list, never both.
struct HelpedScreen {
    SelectionMenu* menu;
    ListView* list;
    ScreenHelp help;
};

// Every screen of setup with its help, in the order of the README.
extern const HelpedScreen HelpedScreens[];
extern const size_t HelpedScreenCount;

// Points every screen at its help; after the screens were filled.
void attachFieldHelp();

// Entries a row of a list explains when it stands for all of them.
constexpr int16_t EveryEntry = INT16_MAX;
