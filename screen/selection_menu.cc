#include "screen/selection_menu.h"

#include "console/console.h"
#include "screen/key_line.h"
#include "screen/keys.h"
#include "screen/note.h"
#include "screen/shown_text.h"

const char* const MenuItemLabels[MaxMenuItems] = {
    "  ０", "  １", "  ２", "  ３", "  ４", "  ５", "  ６", "  ７", "  ８",
    "  ９", "　Ａ", "　Ｂ", "　Ｃ", "　Ｄ", "　Ｅ", "　Ｆ", "　Ｇ",
};

namespace {

// Screen places, 0-based for moveTo: rows start at the title's row 3.
constexpr int16_t MenuColumn = 4;
constexpr int16_t TitleRow = 2;
constexpr int16_t FirstItemRow = 4;
constexpr int16_t PromptGap = 6;  // prompt row = count + PromptGap
constexpr int16_t LetterLabels = 10;  // item of the label "Ａ"
// A value text cut to ValueTextColumns, attribute sequences included.
constexpr size_t ValueBufferSize = 512;

void printPrompt(const SelectionMenu& menu) {
    moveTo(MenuColumn, static_cast<int16_t>(menu.count + PromptGap));
    consolePrint("選択番号[%s]", MenuItemLabels[menu.cursor]);
}

void printHighlight(const SelectionMenu& menu) {
    moveTo(MenuColumn, static_cast<int16_t>(menu.cursor + FirstItemRow));
    consolePrint("\x1b[42m[%s]\x1b[0m", MenuItemLabels[menu.cursor]);
}

// The item a label key selects, or -1 for a code that is no label.
int16_t itemOfLabel(int16_t key) {
    if (key >= '0' && key <= '9') return static_cast<int16_t>(key - '0');
    if (key >= 'a' && key <= 'g') return static_cast<int16_t>(key - 'a' + LetterLabels);
    if (key >= 'A' && key <= 'G') return static_cast<int16_t>(key - 'A' + LetterLabels);
    return -1;
}

}  // namespace

void initSelectionMenu(SelectionMenu& menu, const char* title, const char* const* items) {
    int16_t count = 0;
    for (int i = 0; i < MaxMenuItems; ++i) {
        menu.items[i] = items[i];
        menu.values[i] = nullptr;
        menu.valueSizes[i] = 0;
        menu.marked[i] = false;
        if (items[i] == nullptr) break;
        ++count;
    }
    for (int i = count; i < MaxMenuItems; ++i) {
        menu.items[i] = nullptr;
        menu.values[i] = nullptr;
        menu.valueSizes[i] = 0;
        menu.marked[i] = false;
    }
    menu.title = title;
    menu.undoKey = false;
    menu.count = count;
    menu.cursor = 0;
    menu.shownCursor = 0;
}

void pointValueAtField(SelectionMenu& menu, int16_t item, const char* field, size_t size) {
    menu.values[item] = field;
    menu.valueSizes[item] = size;
}

void pointValueAtText(SelectionMenu& menu, int16_t item, const char* text) {
    menu.values[item] = text;
    menu.valueSizes[item] = 0;
}

void drawSelectionMenu(SelectionMenu& menu) {
    consolePrint("\x1b[>5h\x1b[%d;%dH\x1b[0J", TitleRow + 1, 1);
    moveTo(MenuColumn, TitleRow);
    consolePrint("%s", menu.title);
    printPrompt(menu);
    for (int16_t i = 0; i < menu.count; ++i) {
        moveTo(MenuColumn, static_cast<int16_t>(i + FirstItemRow));
        consolePrint("[%s] %s", MenuItemLabels[i], menu.items[i]);
        if (menu.values[i] != nullptr) {
            moveTo(ValueColumn, static_cast<int16_t>(i + FirstItemRow));
            char shown[ValueBufferSize];
            formatShownText(shown, sizeof shown, menu.values[i], menu.valueSizes[i], ValueTextColumns);
            if (menu.marked[i] && screenOnTerminal()) consolePrint("[\x1b[4m%s\x1b[0m]", shown);
            else consolePrint("[%s]", shown);
        }
    }
    printHighlight(menu);
    setMenuKeyHint(menu.count, menu.undoKey);
    // The first row below the items stays empty: a note finds room there.
    placeNotesAt(static_cast<int16_t>(menu.count + FirstItemRow));
}

int16_t selectFromMenu(SelectionMenu& menu) {
    menu.shownCursor = menu.cursor;
    for (;;) {
        int16_t key = readKey();
        if (key == 0) continue;
        int16_t labelled = itemOfLabel(key);
        if (labelled >= 0) {
            if (labelled < menu.count) menu.cursor = labelled;
        } else if (key == KeyDown) {
            if (menu.cursor + 1 < menu.count) ++menu.cursor;
        } else if (key == KeyUp) {
            if (menu.cursor != 0) --menu.cursor;
        } else if (key == KeyHome) {
            menu.cursor = 0;
        } else if (key == KeyEnd) {
            if (menu.count > 0) menu.cursor = static_cast<int16_t>(menu.count - 1);
        } else if (key == KeyReturn) {
            return menu.cursor;
        } else if (key == UndoKey && menu.undoKey) {
            return UndoChosen;
        } else if (key == KeyEscape) {
            menu.cursor = 0;
            menu.shownCursor = 0;
            return 0;
        }
        if (menu.cursor != menu.shownCursor) {
            moveMenuHighlight(menu);
            menu.shownCursor = menu.cursor;
        }
    }
}

void moveToValueColumn(int16_t item) { moveTo(ValueColumn, static_cast<int16_t>(item + FirstItemRow)); }

void moveMenuHighlight(SelectionMenu& menu) {
    moveTo(MenuColumn, static_cast<int16_t>(menu.shownCursor + FirstItemRow));
    consolePrint("\x1b[0m[%s]", MenuItemLabels[menu.shownCursor]);
    printHighlight(menu);
    printPrompt(menu);
}
