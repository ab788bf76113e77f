// The operations of the menu list and the board list that reorganise a
// table: copy, cut, paste (a copy, or a move), insert and delete, with every
// reference to a moving entry renumbered (store/references.h).
//
// Each operation is planned first, without a change, so that the screen can
// refuse it or ask about what it would clear, and then applied. The rules:
// - References follow their entry, an empty entry's too: an insert moves
//   the entries from the cursor down by one and takes the last entry (empty)
//   to the cursor, a move to an empty entry swaps the two, so that an insert
//   and a delete, or a move and the move back, give back every byte.
// - An entry that goes (a delete, or a named entry that a paste covers)
//   takes its references with it: a return menu becomes 1, a slot 0. These
//   are the references that the plan names as lost, and the screen asks
//   before a named entry or a reference is lost.
// - A paste into an empty entry keeps the references to it: they name what
//   was pasted there.
// - Only named menus hold references; an entry is empty when its name is.
#pragma once

#include <cstdint>
#include <vector>

#include "store/config.h"
#include "store/references.h"

// The tables the operations change: setup's own, or a test's.
struct ListTables {
    MenuEntry* menus;
    BoardEntry* boards;
};

// Entries in `table`: 500 menus, 100 boards.
int entryCount(ReferenceTable table);

// Whether entry `number` (1-based) of `table` has a name.
bool entryNamed(const ListTables& tables, ReferenceTable table, int number);

// A reference where it stands: the menu that holds it (1-based) and the field.
struct ReferenceSite {
    int holder;
    MenuReference reference;
};

// Every reference to entry `number` of `table`, by holder, then in the
// order of referencesOf.
std::vector<ReferenceSite> referencesTo(const ListTables& tables, ReferenceTable table, int number);

// What "c" or "x" put aside in one list.
struct ListClipboard {
    enum class Holds : uint8_t { Nothing, Copy, Cut };
    Holds holds = Holds::Nothing;
    int source = 0;    // the entry copied or cut; a cut's number follows the entry
    MenuEntry menu{};  // a copy of a menu, as it was copied (its references follow)
    BoardEntry board{};
};

// The clipboards of the two lists; a menu copy holds references to boards too.
struct ListClipboards {
    ListClipboard menus;
    ListClipboard boards;
};

ListClipboard& clipboardOf(ListClipboards& clipboards, ReferenceTable table);

enum class ListRefusal : uint8_t {
    None,
    FirstMenu,       // menu 1 is the host's first menu: no delete, cut or insert on it
    EmptyEntry,      // nothing to copy or cut
    LastEntryNamed,  // an insert would push a named entry off the table
    PastSlotLimit,   // a reference would have to hold a number above its field's
    NothingToPaste,  // "v" with nothing copied or cut
};

enum class ListOperation : uint8_t { Insert, Delete, PasteCopy, Move };

struct ListPlan {
    ReferenceTable table = ReferenceTable::Menus;
    ListOperation operation = ListOperation::Insert;
    int at = 0;      // the entry under the cursor
    int source = 0;  // a move: the entry that was cut
    ListRefusal refusal = ListRefusal::None;
    // PastSlotLimit: the first reference that cannot follow, and where to.
    ReferenceSite limitSite{};
    int limitNumber = 0;
    // A named entry's content goes: the entry deleted, or the one a paste
    // covers.
    bool losesNamed = false;
    // References of the configuration to the entry that goes, cleared by
    // the operation (numbers as they are before it).
    std::vector<ReferenceSite> lost;
    // The new number of each entry, by its old number (index 0 unused);
    // 0 for the entry that goes.
    std::vector<int> renumbered;
};

// Whether the plan is to be asked about before it is applied: it takes a
// named entry's content away, or references with the entry that goes.
bool needsQuestion(const ListPlan& plan);

// "c": puts a copy of entry `at` aside. EmptyEntry for an entry without a name.
ListRefusal copyEntry(const ListTables& tables, ListClipboard& clipboard, ReferenceTable table, int at);

// "x": marks entry `at` for a move. FirstMenu for menu 1, EmptyEntry for an
// entry without a name.
ListRefusal cutEntry(const ListTables& tables, ListClipboard& clipboard, ReferenceTable table, int at);

// The plans of "i", "d" and "v" on entry `at`.
ListPlan planInsert(const ListTables& tables, ReferenceTable table, int at);
ListPlan planDelete(const ListTables& tables, ReferenceTable table, int at);
ListPlan planPaste(const ListTables& tables, const ListClipboard& clipboard, ReferenceTable table, int at);

// Carries out a plan that is not refused: the records, every reference of
// the configuration and of the clipboards, and a cut's number. A move
// empties its clipboard.
void applyPlan(ListTables& tables, ListClipboards& clipboards, const ListPlan& plan);
