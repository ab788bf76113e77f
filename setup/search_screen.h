// "/" in the main menu: every text of the configuration searched at once
// (menu and board names, jump codes, the files and IDs of functions, board
// file names, paths, modem commands, the sysop's ID and handle), matched as
// the lists' "/" matches. The hits are listed with where they stand, the
// field and the text; Return on a hit opens the screen of its entry with
// the cursor on the field, and Escape there comes back to the hits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/list_view.h"
#include "screen/text_search.h"

extern ListView SearchHitsView;

// Fills SearchHitsView, once at start.
void prepareSearchScreen();

struct SearchHit {
    enum class Place : uint8_t { Menu, Board, Path, BoardPath, ModemCommand, Sysop };
    Place place;
    int index;     // the menu or board (0-based); for the others unused
    int16_t item;  // the item of the screen that shows the field
    std::string line;  // "MENU12 ジャンプコード: ZATSU", as the list shows it
};

// Every field that holds `pattern`, in the order of the screens: host
// paths, board paths, modem commands, the sysop, menus, boards.
std::vector<SearchHit> findTexts(const SearchPattern& pattern);

// Asks for the text on the note row and lists the hits. Whether the main
// menu is to be drawn again; false when it stands as it was, perhaps with
// the note that nothing holds the text.
bool searchConfiguration();
