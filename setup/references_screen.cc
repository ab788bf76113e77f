#include "setup/references_screen.h"

#include <string>
#include <vector>

#include "setup/list_commands.h"
#include "setup/list_operations.h"
#include "setup/menu_design.h"
#include "setup/menu_screens.h"
#include "setup/setup_config.h"

ListView ReferenceListView;

namespace {

const char* const ReferenceListHeader =
    "Num. ----<参照している項目>----------------------------------------------------";

std::vector<std::string> Lines;
std::vector<const char*> LineTexts;
std::string Title;

std::vector<ReferenceSite> sitesOf(ReferenceTable table, int number) {
    return referencesTo(ListTables{Menus, Boards}, table, number);
}

void fill(ReferenceTable table, int number, const std::vector<ReferenceSite>& sites) {
    Lines.clear();
    LineTexts.clear();
    for (const ReferenceSite& site : sites)
        Lines.push_back(entryLabel(ReferenceTable::Menus, site.holder) + " の" + fieldLabel(site.reference));
    for (const std::string& line : Lines) LineTexts.push_back(line.c_str());
    Title = entryLabel(table, number) + " を指している項目: " + std::to_string(sites.size()) + " 件";
    ReferenceListView.title = Title.c_str();
    setListEntries(ReferenceListView, LineTexts.data(), static_cast<int16_t>(LineTexts.size()));
}

std::string noneNote(ReferenceTable table, int number) {
    return entryLabel(table, number) + " を指している項目はありません.";
}

int16_t formItemOf(const MenuReference& reference) {
    return reference.field == ReferenceField::ReturnMenu ? ItemReturnMenu : ItemParameter;
}

}  // namespace

void prepareReferencesScreen() {
    static const char* const Nothing[] = {""};
    initListView(ReferenceListView, "", ReferenceListHeader, Nothing, 1);
}

void showReferences(ListView& list, ReferenceTable table, int number) {
    std::vector<ReferenceSite> sites = sitesOf(table, number);
    if (sites.empty()) {
        showListNote(list, noneNote(table, number).c_str());
        return;
    }
    ReferenceListView.top = ReferenceListView.cursor = 0;
    for (;;) {
        fill(table, number, sites);
        drawListView(ReferenceListView);
        int16_t chosen = selectFromList(ReferenceListView);
        if (chosen < 0) break;
        const ReferenceSite& site = sites[static_cast<size_t>(chosen)];
        // The form may choose a connected menu or a board in `list`.
        withdrawListOperations(list);
        editMenuEntryAt(static_cast<int16_t>(site.holder - 1), formItemOf(site.reference));
        offerListOperations(list);
        sites = sitesOf(table, number);
        if (sites.empty()) {
            drawListView(list);
            showListNote(list, noneNote(table, number).c_str());
            return;
        }
    }
    drawListView(list);
}
