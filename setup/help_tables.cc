#include "setup/help_tables.h"

#include <set>

#include "setup/field_help.h"
#include "setup/menu_screens.h"

namespace {

std::string cell(const char* text) { return text == nullptr ? "" : text; }

// The function codes, from the rows of the function list.
std::string functionTable() {
    std::string table = "| Code | Name | What it does | Parameters |\n|---|---|---|---|\n";
    const ScreenHelp* help = FunctionListView.help;
    int code = 1;
    for (int16_t r = 0; r < help->rowCount; ++r) {
        const FieldHelp& row = help->rows[r];
        std::string codes = std::to_string(code);
        if (row.items > 1) codes += "-" + std::to_string(code + row.items - 1);
        table += "| " + codes + " | " + cell(row.item) + " | " + cell(row.purpose) + " | " + cell(row.range) + " |\n";
        code += row.items;
    }
    return table;
}

// The item a row of a menu stands for; a run names its first and last item.
std::string itemsOf(const SelectionMenu& menu, int first, const FieldHelp& row) {
    std::string items = cell(row.item);
    if (row.items > 1 && first + row.items - 1 < MaxMenuItems && menu.items[first + row.items - 1] != nullptr)
        items += " から " + std::string(menu.items[first + row.items - 1]);
    return items;
}

// Every row of a menu that sets a field; the items the entry forms share
// once, under the first form.
std::string fieldTable() {
    std::string table =
        "| Screen | Item | Field | Range | 0 or empty | Default | Source item |\n|---|---|---|---|---|---|---|\n";
    std::set<std::string> shown;
    for (size_t s = 0; s < HelpedScreenCount; ++s) {
        const HelpedScreen& screen = HelpedScreens[s];
        if (screen.menu == nullptr) continue;
        int first = 0;
        for (int16_t r = 0; r < screen.help.rowCount; ++r) {
            const FieldHelp& row = screen.help.rows[r];
            bool firstTime = shown.insert(cell(row.item) + "/" + row.field + "/" + cell(row.source)).second;
            if (row.field[0] != '\0' && firstTime)
                table += "| " + std::string(screen.help.screen) + " | " + itemsOf(*screen.menu, first, row) + " | `" +
                         row.field + "` | " + cell(row.range) + " | " + cell(row.empty) + " | " + cell(row.initial) +
                         " | " + cell(row.source) + " |\n";
            first += row.items;
        }
    }
    return table;
}

}  // namespace

std::string helpTablesMarkdown() {
    return "#### Function codes\n\n" + functionTable() + "\n#### Fields of the screens\n\n" + fieldTable();
}
