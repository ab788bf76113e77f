#include "setup/list_operations.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "setup/setup_config.h"

namespace {

constexpr int FirstMenu = 1;

bool inTable(ReferenceTable table, int number) { return number >= 1 && number <= entryCount(table); }

// The number an entry's reference becomes: followed through the plan, the
// cleared number when its entry goes, and itself when it names no entry.
int followed(const std::vector<int>& renumbered, ReferenceTable table, const MenuReference& reference) {
    if (!inTable(table, reference.target)) return reference.target;
    int number = renumbered[static_cast<size_t>(reference.target)];
    return number == 0 ? clearedNumberOf(reference.field) : number;
}

// Renumbers the references of `menu` into `table`. Where a number cannot be
// held (only in a clipboard's copy: a plan refuses that for the tables),
// the reference is cleared.
void renumberMenu(MenuEntry& menu, ReferenceTable table, const std::vector<int>& renumbered) {
    for (const MenuReference& reference : referencesOf(menu)) {
        if (tableOf(reference.field) != table) continue;
        int number = followed(renumbered, table, reference);
        if (number > largestNumberOf(reference.field)) number = clearedNumberOf(reference.field);
        setReference(menu, reference, number);
    }
}

// The references that would have to hold a number they cannot: the first.
void findLimit(const ListTables& tables, ListPlan& plan) {
    for (int holder = 1; holder <= MaxMenus; ++holder) {
        for (const MenuReference& reference : referencesOf(tables.menus[holder - 1])) {
            if (tableOf(reference.field) != plan.table) continue;
            int number = followed(plan.renumbered, plan.table, reference);
            if (number <= largestNumberOf(reference.field)) continue;
            plan.refusal = ListRefusal::PastSlotLimit;
            plan.limitSite = {holder, reference};
            plan.limitNumber = number;
            return;
        }
    }
}

// The references to entry `number`, which goes, except those of the entry
// itself (they go with it).
std::vector<ReferenceSite> lostWith(const ListTables& tables, ReferenceTable table, int number) {
    std::vector<ReferenceSite> lost = referencesTo(tables, table, number);
    if (table == ReferenceTable::Menus)
        lost.erase(std::remove_if(lost.begin(), lost.end(),
                                  [number](const ReferenceSite& site) { return site.holder == number; }),
                   lost.end());
    return lost;
}

std::vector<int> unchangedNumbers(ReferenceTable table) {
    std::vector<int> renumbered(static_cast<size_t>(entryCount(table)) + 1);
    for (size_t n = 0; n < renumbered.size(); ++n) renumbered[n] = static_cast<int>(n);
    return renumbered;
}

ListPlan startPlan(ReferenceTable table, ListOperation operation, int at) {
    ListPlan plan;
    plan.table = table;
    plan.operation = operation;
    plan.at = at;
    plan.renumbered = unchangedNumbers(table);
    return plan;
}

void clearMenu(MenuEntry& menu) {
    std::memset(&menu, 0, sizeof menu);
    fillFreshMenu(menu);
}

void clearBoard(BoardEntry& board) {
    std::memset(&board, 0, sizeof board);
    fillFreshBoard(board);
}

// The records of a plan, for one table's type.
template <typename Entry>
void moveRecords(Entry* entries, const ListPlan& plan, const Entry& copy, void (*clear)(Entry&),
                 bool goneWasNamed) {
    Entry* at = entries + (plan.at - 1);
    Entry* end = entries + entryCount(plan.table);
    switch (plan.operation) {
    case ListOperation::Insert:
        std::rotate(at, end - 1, end);  // the last entry, empty, comes to the cursor
        break;
    case ListOperation::Delete:
        std::rotate(at, at + 1, end);
        // An empty entry keeps its bytes at the end, so that an insert
        // brings it back as it was.
        if (goneWasNamed) clear(*(end - 1));
        break;
    case ListOperation::PasteCopy:
        *at = copy;
        break;
    case ListOperation::Move: {
        Entry* source = entries + (plan.source - 1);
        if (plan.losesNamed) {
            *at = *source;
            clear(*source);
        } else {
            std::swap(*at, *source);
        }
        break;
    }
    }
}

}  // namespace

int entryCount(ReferenceTable table) { return table == ReferenceTable::Menus ? MaxMenus : MaxBoards; }

bool entryNamed(const ListTables& tables, ReferenceTable table, int number) {
    if (!inTable(table, number)) return false;
    return (table == ReferenceTable::Menus ? tables.menus[number - 1].name : tables.boards[number - 1].name)[0] != '\0';
}

std::vector<ReferenceSite> referencesTo(const ListTables& tables, ReferenceTable table, int number) {
    std::vector<ReferenceSite> sites;
    for (int holder = 1; holder <= MaxMenus; ++holder)
        for (const MenuReference& reference : referencesOf(tables.menus[holder - 1]))
            if (tableOf(reference.field) == table && reference.target == number) sites.push_back({holder, reference});
    return sites;
}

ListClipboard& clipboardOf(ListClipboards& clipboards, ReferenceTable table) {
    return table == ReferenceTable::Menus ? clipboards.menus : clipboards.boards;
}

bool needsQuestion(const ListPlan& plan) { return plan.losesNamed || !plan.lost.empty(); }

ListRefusal copyEntry(const ListTables& tables, ListClipboard& clipboard, ReferenceTable table, int at) {
    if (!entryNamed(tables, table, at)) return ListRefusal::EmptyEntry;
    clipboard.holds = ListClipboard::Holds::Copy;
    clipboard.source = at;
    if (table == ReferenceTable::Menus) {
        clipboard.menu = tables.menus[at - 1];
        // Two menus may not share a jump code.
        std::memset(clipboard.menu.jumpCode, 0, sizeof clipboard.menu.jumpCode);
    } else {
        clipboard.board = tables.boards[at - 1];
        // Nor two boards a file.
        std::memset(clipboard.board.fileName, 0, sizeof clipboard.board.fileName);
    }
    return ListRefusal::None;
}

ListRefusal cutEntry(const ListTables& tables, ListClipboard& clipboard, ReferenceTable table, int at) {
    if (table == ReferenceTable::Menus && at == FirstMenu) return ListRefusal::FirstMenu;
    if (!entryNamed(tables, table, at)) return ListRefusal::EmptyEntry;
    clipboard.holds = ListClipboard::Holds::Cut;
    clipboard.source = at;
    return ListRefusal::None;
}

ListPlan planInsert(const ListTables& tables, ReferenceTable table, int at) {
    ListPlan plan = startPlan(table, ListOperation::Insert, at);
    int last = entryCount(table);
    if (table == ReferenceTable::Menus && at == FirstMenu) {
        plan.refusal = ListRefusal::FirstMenu;
        return plan;
    }
    if (entryNamed(tables, table, last)) {
        plan.refusal = ListRefusal::LastEntryNamed;
        return plan;
    }
    for (int n = at; n < last; ++n) plan.renumbered[static_cast<size_t>(n)] = n + 1;
    plan.renumbered[static_cast<size_t>(last)] = at;
    findLimit(tables, plan);
    return plan;
}

ListPlan planDelete(const ListTables& tables, ReferenceTable table, int at) {
    ListPlan plan = startPlan(table, ListOperation::Delete, at);
    if (table == ReferenceTable::Menus && at == FirstMenu) {
        plan.refusal = ListRefusal::FirstMenu;
        return plan;
    }
    int last = entryCount(table);
    plan.renumbered[static_cast<size_t>(at)] = 0;
    for (int n = at + 1; n <= last; ++n) plan.renumbered[static_cast<size_t>(n)] = n - 1;
    plan.losesNamed = entryNamed(tables, table, at);
    plan.lost = lostWith(tables, table, at);
    return plan;
}

ListPlan planPaste(const ListTables& tables, const ListClipboard& clipboard, ReferenceTable table, int at) {
    bool moving = clipboard.holds == ListClipboard::Holds::Cut;
    ListPlan plan = startPlan(table, moving ? ListOperation::Move : ListOperation::PasteCopy, at);
    if (clipboard.holds == ListClipboard::Holds::Nothing) {
        plan.refusal = ListRefusal::NothingToPaste;
        return plan;
    }
    plan.source = moving ? clipboard.source : 0;
    if (moving && plan.source == at) return plan;  // put back where it was: nothing moves
    plan.losesNamed = entryNamed(tables, table, at);
    if (plan.losesNamed) {
        plan.renumbered[static_cast<size_t>(at)] = 0;
        plan.lost = lostWith(tables, table, at);
    } else if (moving) {
        plan.renumbered[static_cast<size_t>(at)] = plan.source;
    }
    if (moving) {
        plan.renumbered[static_cast<size_t>(plan.source)] = at;
        findLimit(tables, plan);
    }
    return plan;
}

void applyPlan(ListTables& tables, ListClipboards& clipboards, const ListPlan& plan) {
    ListClipboard& clipboard = clipboardOf(clipboards, plan.table);
    if (plan.operation == ListOperation::Move && plan.source == plan.at) {
        clipboard = ListClipboard{};
        return;
    }
    bool goneWasNamed = entryNamed(tables, plan.table, plan.at);  // of a delete
    if (plan.table == ReferenceTable::Menus)
        moveRecords(tables.menus, plan, clipboard.menu, clearMenu, goneWasNamed);
    else
        moveRecords(tables.boards, plan, clipboard.board, clearBoard, goneWasNamed);

    for (int holder = 1; holder <= MaxMenus; ++holder) renumberMenu(tables.menus[holder - 1], plan.table, plan.renumbered);
    if (clipboards.menus.holds == ListClipboard::Holds::Copy) renumberMenu(clipboards.menus.menu, plan.table, plan.renumbered);

    if (plan.operation == ListOperation::Move) {
        clipboard = ListClipboard{};
    } else if (inTable(plan.table, clipboard.source)) {
        clipboard.source = plan.renumbered[static_cast<size_t>(clipboard.source)];
        // A cut entry that was deleted is no longer there to move.
        if (clipboard.source == 0 && clipboard.holds == ListClipboard::Holds::Cut) clipboard = ListClipboard{};
    }
}
