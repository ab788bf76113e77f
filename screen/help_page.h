// The help page: what an item of a menu or an entry of a list is for, its
// range, what 0 or empty means, its default and the item of the text
// sources that sets it. "?" (and F1 on a terminal) shows it in place of the
// screen; Return or Escape closes it, and the widget draws its screen again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The help of one item, or of a run of items that mean the same for their
// numbers (the sixteen board paths). Texts are CP932; null: nothing to say.
struct FieldHelp {
    const char* item;     // the item text as the screen shows it (of a run, the first);
                          // null where the entries are the configuration's (names)
    int16_t items;        // items it explains from here on
    const char* field;    // the field it sets, as the records name it; "" for none
    const char* purpose;  // what it is for (for a function: what it does)
    const char* range;    // its range or size (for a function: its parameters)
    const char* empty;    // what 0 or empty means
    const char* initial;  // its default
    const char* source;   // the item of HOST.TXT, MENU.TXT or BBS.TXT that sets it
};

struct ScreenHelp {
    const char* screen;  // the screen as the page names it
    const FieldHelp* rows;
    int16_t rowCount;
};

// The row that explains item `item` (0-based), or null.
const FieldHelp* helpOfItem(const ScreenHelp& help, int16_t item);

// The page of item `item`, whose text as shown is `shownItem` (a text of
// the program), one line per screen row from row 3: the heading, then the
// parts, each wrapped within the row.
std::vector<std::string> helpPageLines(const ScreenHelp& help, int16_t item, const char* shownItem);

// Rows the parts of a page may take: a longer page is cut.
constexpr int HelpPageRows = 18;

// Shows the page and waits for Return or Escape; the screen below is left
// to its widget to draw again.
void showHelpPage(const ScreenHelp& help, int16_t item, const char* shownItem);

// The keys that open the page: "?" on both faces, F1 on a terminal.
bool isHelpKey(int16_t key);
