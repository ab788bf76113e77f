// The list operations on small configurations: each script of operations
// with the records and references before and after, the refusals and the
// questions; a property over random configurations; and check's verdict on
// a clean configuration after every operation that asks nothing.
#include "setup/list_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "check/checks.h"
#include "convert/driver.h"
#include "setup/setup_config.h"
#include "store/config_file.h"
#include "store/config_image.h"
#include "testing/fake_console.h"
#include "testing/fake_dos.h"

namespace {

// A named menu as a case writes it: function 1 takes `params` as its
// connected menus, function 2 params[0] as its board.
struct MenuRow {
    int number;
    std::string name;
    int function;
    int returnMenu;
    std::vector<int> params;
    std::string jump;
};

struct BoardRow {
    int number;
    std::string name;
    std::string file;
};

bool operator==(const MenuRow& a, const MenuRow& b) {
    return a.number == b.number && a.name == b.name && a.function == b.function && a.returnMenu == b.returnMenu &&
           a.params == b.params && a.jump == b.jump;
}
bool operator==(const BoardRow& a, const BoardRow& b) {
    return a.number == b.number && a.name == b.name && a.file == b.file;
}

std::ostream& operator<<(std::ostream& out, const MenuRow& row) {
    out << "MENU" << row.number << " [" << row.name << "] F" << row.function << " R" << row.returnMenu;
    for (int p : row.params) out << " '" << p;
    if (!row.jump.empty()) out << " [" << row.jump << "]";
    return out;
}
std::ostream& operator<<(std::ostream& out, const BoardRow& row) {
    return out << "BBS" << row.number << " [" << row.name << "] [" << row.file << "]";
}

struct Configuration {
    ConfigurationRecords records{};
    ListClipboards clipboards;

    Configuration() {
        for (MenuEntry& menu : records.menus) fillFreshMenu(menu);
        for (BoardEntry& board : records.boards) fillFreshBoard(board);
    }
    ListTables tables() { return {records.menus, records.boards}; }

    void put(const MenuRow& row) {
        MenuEntry& menu = records.menus[row.number - 1];
        std::strncpy(menu.name, row.name.c_str(), sizeof menu.name - 1);
        std::strncpy(menu.jumpCode, row.jump.c_str(), sizeof menu.jumpCode - 1);
        menu.functionCode = static_cast<int16_t>(row.function);
        menu.returnMenu = static_cast<int16_t>(row.returnMenu);
        for (size_t slot = 0; slot < row.params.size(); ++slot) menu.params[slot] = static_cast<uint8_t>(row.params[slot]);
    }
    void put(const BoardRow& row) {
        BoardEntry& board = records.boards[row.number - 1];
        std::strncpy(board.name, row.name.c_str(), sizeof board.name - 1);
        std::strncpy(board.fileName, row.file.c_str(), sizeof board.fileName - 1);
    }

    std::vector<MenuRow> namedMenus() const {
        std::vector<MenuRow> rows;
        for (int n = 1; n <= MaxMenus; ++n) {
            const MenuEntry& menu = records.menus[n - 1];
            if (menu.name[0] == '\0') continue;
            MenuRow row{n, fieldText(menu.name, sizeof menu.name), menu.functionCode, menu.returnMenu, {},
                        fieldText(menu.jumpCode, sizeof menu.jumpCode)};
            int last = MenuParamCount;
            while (last > 0 && menu.params[last - 1] == 0) --last;
            for (int slot = 0; slot < last; ++slot) row.params.push_back(menu.params[slot]);
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<BoardRow> namedBoards() const {
        std::vector<BoardRow> rows;
        for (int n = 1; n <= MaxBoards; ++n) {
            const BoardEntry& board = records.boards[n - 1];
            if (board.name[0] != '\0')
                rows.push_back({n, fieldText(board.name, sizeof board.name), fieldText(board.fileName, sizeof board.fileName)});
        }
        return rows;
    }
};

const char* refusalName(ListRefusal refusal) {
    switch (refusal) {
    case ListRefusal::None: return "none";
    case ListRefusal::FirstMenu: return "first menu";
    case ListRefusal::EmptyEntry: return "empty entry";
    case ListRefusal::LastEntryNamed: return "last entry named";
    case ListRefusal::PastSlotLimit: return "past slot limit";
    case ListRefusal::NothingToPaste: return "nothing to paste";
    }
    return "?";
}

const char* fieldName(ReferenceField field) {
    switch (field) {
    case ReferenceField::ConnectedMenu: return "connected";
    case ReferenceField::ReturnMenu: return "return";
    case ReferenceField::FunctionBoard: return "board";
    }
    return "?";
}

// Runs a script on the configuration: words such as "x12", "v30", "i2",
// "d5" on the menu list, "B:" switching to the board list ("M:" back);
// ":no" after a word answers its question "いいえ" (else "はい"). Returns
// what each word met, one line each: "done", "refused: ...", or "asked:"
// with the lost references (holder, field) and "named" when a named
// entry's content goes.
std::string runScript(Configuration& config, const std::string& script) {
    std::istringstream words(script);
    std::string word;
    std::string log;
    ReferenceTable table = ReferenceTable::Menus;
    while (words >> word) {
        if (word == "B:" || word == "M:") {
            table = word == "B:" ? ReferenceTable::Boards : ReferenceTable::Menus;
            continue;
        }
        bool declined = word.size() > 3 && word.compare(word.size() - 3, 3, ":no") == 0;
        if (declined) word.resize(word.size() - 3);
        char op = word[0];
        int at = std::stoi(word.substr(1));
        ListTables tables = config.tables();
        ListClipboard& clipboard = clipboardOf(config.clipboards, table);
        ListRefusal refusal = ListRefusal::None;
        ListPlan plan;
        bool planned = op == 'i' || op == 'd' || op == 'v';
        if (op == 'c') refusal = copyEntry(tables, clipboard, table, at);
        if (op == 'x') refusal = cutEntry(tables, clipboard, table, at);
        if (op == 'i') plan = planInsert(tables, table, at);
        if (op == 'd') plan = planDelete(tables, table, at);
        if (op == 'v') plan = planPaste(tables, clipboard, table, at);
        if (planned) refusal = plan.refusal;
        if (refusal != ListRefusal::None) {
            log += word + " refused: " + refusalName(refusal);
            if (refusal == ListRefusal::PastSlotLimit)
                log += " MENU" + std::to_string(plan.limitSite.holder) + " " + fieldName(plan.limitSite.reference.field) +
                       " -> " + std::to_string(plan.limitNumber);
            log += "\n";
            continue;
        }
        if (!planned) {
            log += word + " done\n";
            continue;
        }
        if (needsQuestion(plan)) {
            log += word + " asked:";
            for (const ReferenceSite& site : plan.lost)
                log += " MENU" + std::to_string(site.holder) + " " + fieldName(site.reference.field);
            if (plan.losesNamed) log += " named";
            log += declined ? " no\n" : "\n";
            if (declined) continue;
        } else {
            log += word + " done\n";
        }
        applyPlan(tables, config.clipboards, plan);
    }
    return log;
}

struct ListCase {
    const char* title;
    std::vector<MenuRow> menus;
    std::vector<BoardRow> boards;
    const char* script;
    const char* log;
    std::vector<MenuRow> menusAfter;
    std::vector<BoardRow> boardsAfter;
};

// A chain across the whole table: menu 1 leads to 2, 100 and 254; each menu
// returns to the one before it; menu 499 connects 254 as well.
const std::vector<MenuRow> Chain = {
    {1, "top", 1, 1, {2, 100, 254}, "MAIN"}, {2, "two", 0, 1, {}, ""},    {100, "hundred", 0, 2, {}, ""},
    {254, "near", 0, 100, {}, ""},          {300, "far", 0, 254, {}, ""}, {499, "end", 1, 300, {254}, ""},
};
const std::vector<MenuRow> ChainMovedDown = {
    {1, "top", 1, 1, {3, 101, 255}, "MAIN"}, {3, "two", 0, 1, {}, ""},    {101, "hundred", 0, 3, {}, ""},
    {255, "near", 0, 101, {}, ""},          {301, "far", 0, 255, {}, ""}, {500, "end", 1, 301, {255}, ""},
};

const ListCase ListCases[] = {
    {"insert at 2 moves the chain down, every reference with it", Chain, {}, "i2", "i2 done\n", ChainMovedDown, {}},
    {"delete at 2 after it brings the chain back", Chain, {}, "i2 d2", "i2 done\nd2 done\n", Chain, {}},
    {"a second insert would push menu 500 off the table", Chain, {}, "i2 i2",
     "i2 done\ni2 refused: last entry named\n", ChainMovedDown, {}},
    {"an insert that would take a connection past 255 is refused, naming it",
     {{1, "top", 1, 1, {255}, ""}, {255, "edge", 0, 1, {}, ""}}, {}, "i200",
     "i200 refused: past slot limit MENU1 connected -> 256\n",
     {{1, "top", 1, 1, {255}, ""}, {255, "edge", 0, 1, {}, ""}}, {}},
    {"a return menu may pass 255",
     {{1, "top", 0, 1, {}, ""}, {255, "edge", 0, 255, {}, ""}}, {}, "i200", "i200 done\n",
     {{1, "top", 0, 1, {}, ""}, {256, "edge", 0, 256, {}, ""}}, {}},
    {"menu 1 is neither deleted, cut nor moved down", Chain, {}, "d1 x1 i1",
     "d1 refused: first menu\nx1 refused: first menu\ni1 refused: first menu\n", Chain, {}},
    {"a move of a menu that is its own return menu takes the reference along",
     {{1, "top", 1, 1, {12}, ""}, {12, "self", 0, 12, {}, "SELF"}}, {}, "x12 v30", "x12 done\nv30 done\n",
     {{1, "top", 1, 1, {30}, ""}, {30, "self", 0, 30, {}, "SELF"}}, {}},
    {"a move onto an empty entry swaps the two, the references to each following it",
     {{1, "top", 1, 1, {12, 30}, ""}, {12, "moved", 0, 1, {}, ""}}, {}, "x12 v30", "x12 done\nv30 done\n",
     {{1, "top", 1, 1, {30, 12}, ""}, {30, "moved", 0, 1, {}, ""}}, {}},
    {"a move over a named entry asks once, naming the cover and its references",
     {{1, "top", 1, 1, {12}, ""}, {5, "five", 0, 30, {}, ""}, {12, "moved", 0, 30, {}, ""}, {30, "old", 0, 1, {}, ""}},
     {}, "x12 v30", "x12 done\nv30 asked: MENU5 return MENU12 return named\n",
     {{1, "top", 1, 1, {30}, ""}, {5, "five", 0, 1, {}, ""}, {30, "moved", 0, 1, {}, ""}}, {}},
    {"いいえ leaves everything as it was and the cut in place",
     {{1, "top", 1, 1, {12}, ""}, {12, "moved", 0, 1, {}, ""}, {30, "old", 0, 1, {}, ""}}, {}, "x12 v30:no v40",
     "x12 done\nv30 asked: named no\nv40 done\n",
     {{1, "top", 1, 1, {40}, ""}, {30, "old", 0, 1, {}, ""}, {40, "moved", 0, 1, {}, ""}}, {}},
    {"a cut entry's number follows an insert before the paste",
     {{1, "top", 1, 1, {12}, ""}, {12, "moved", 0, 1, {}, ""}}, {}, "x12 i5 v30", "x12 done\ni5 done\nv30 done\n",
     {{1, "top", 1, 1, {30}, ""}, {30, "moved", 0, 1, {}, ""}}, {}},
    {"a cut entry deleted before the paste leaves nothing to paste",
     {{1, "top", 0, 1, {}, ""}, {12, "moved", 0, 1, {}, ""}}, {}, "x12 d12 v30",
     "x12 done\nd12 asked: named\nv30 refused: nothing to paste\n", {{1, "top", 0, 1, {}, ""}}, {}},
    {"a paste where the cut came from puts nothing anywhere", {{1, "top", 1, 1, {12}, ""}, {12, "stay", 0, 1, {}, ""}},
     {}, "x12 v12 v30", "x12 done\nv12 done\nv30 refused: nothing to paste\n",
     {{1, "top", 1, 1, {12}, ""}, {12, "stay", 0, 1, {}, ""}}, {}},
    {"a copy keeps its own references and loses its jump code; pastes go on",
     {{1, "top", 1, 1, {5}, ""}, {5, "five", 1, 1, {1, 7}, "FIVE"}, {7, "seven", 0, 5, {}, ""}}, {}, "c5 v40 v41",
     "c5 done\nv40 done\nv41 done\n",
     {{1, "top", 1, 1, {5}, ""},
      {5, "five", 1, 1, {1, 7}, "FIVE"},
      {7, "seven", 0, 5, {}, ""},
      {40, "five", 1, 1, {1, 7}, ""},
      {41, "five", 1, 1, {1, 7}, ""}},
     {}},
    {"a paste into an empty entry keeps the references to it",
     {{1, "top", 1, 1, {40}, ""}, {5, "five", 0, 1, {}, ""}}, {}, "c5 v40", "c5 done\nv40 done\n",
     {{1, "top", 1, 1, {40}, ""}, {5, "five", 0, 1, {}, ""}, {40, "five", 0, 1, {}, ""}}, {}},
    {"a copy pasted over a named entry clears the references to what it covers",
     {{1, "top", 1, 1, {9, 40}, ""}, {5, "five", 0, 1, {}, ""}, {9, "nine", 0, 40, {}, ""}, {40, "old", 0, 1, {}, ""}},
     {}, "c5 v40", "c5 done\nv40 asked: MENU1 connected MENU9 return named\n",
     {{1, "top", 1, 1, {9}, ""}, {5, "five", 0, 1, {}, ""}, {9, "nine", 0, 1, {}, ""}, {40, "five", 0, 1, {}, ""}}, {}},
    {"a delete asks, naming the references to the entry, clears them and moves the rest up",
     {{1, "top", 1, 1, {5, 6}, ""}, {5, "five", 0, 1, {}, ""}, {6, "six", 0, 1, {}, ""}, {9, "nine", 0, 5, {}, ""}},
     {}, "d5", "d5 asked: MENU1 connected MENU9 return named\n",
     {{1, "top", 1, 1, {0, 5}, ""}, {5, "six", 0, 1, {}, ""}, {8, "nine", 0, 1, {}, ""}}, {}},
    {"an empty entry's references count as well", {{1, "top", 1, 1, {5}, ""}}, {}, "d5:no",
     "d5 asked: MENU1 connected no\n", {{1, "top", 1, 1, {5}, ""}}, {}},
    {"copy and cut refuse an empty entry; paste with nothing put aside", {{1, "top", 0, 1, {}, ""}}, {}, "c7 x7 v7",
     "c7 refused: empty entry\nx7 refused: empty entry\nv7 refused: nothing to paste\n",
     {{1, "top", 0, 1, {}, ""}}, {}},
    {"a cut and paste of the board a function uses renumbers the function",
     {{1, "top", 1, 1, {7}, ""}, {7, "talk", 2, 1, {3}, ""}},
     {{3, "talk board", "ZATSU"}}, "B: x3 v50", "x3 done\nv50 done\n",
     {{1, "top", 1, 1, {7}, ""}, {7, "talk", 2, 1, {50}, ""}}, {{50, "talk board", "ZATSU"}}},
    {"a board copy loses its file name; menu 1 means nothing to the board list",
     {{1, "top", 0, 1, {}, ""}}, {{1, "first", "FIRST"}}, "B: c1 v2 i1", "c1 done\nv2 done\ni1 done\n",
     {{1, "top", 0, 1, {}, ""}}, {{2, "first", "FIRST"}, {3, "first", ""}}},
    {"deleting a board in use asks, then the function has none",
     {{1, "top", 1, 1, {7}, ""}, {7, "talk", 2, 1, {3}, ""}, {8, "news", 2, 1, {4}, ""}},
     {{3, "talk board", "ZATSU"}, {4, "news board", "NEWS"}}, "B: d3", "d3 asked: MENU7 board named\n",
     {{1, "top", 1, 1, {7}, ""}, {7, "talk", 2, 1, {}, ""}, {8, "news", 2, 1, {3}, ""}},
     {{3, "news board", "NEWS"}}},
    {"a menu copy put aside follows the boards that move before it is pasted",
     {{1, "top", 0, 1, {}, ""}, {7, "talk", 2, 1, {3}, ""}}, {{3, "talk board", "ZATSU"}}, "c7 B: i2 M: v9",
     "c7 done\ni2 done\nv9 done\n",
     {{1, "top", 0, 1, {}, ""}, {7, "talk", 2, 1, {4}, ""}, {9, "talk", 2, 1, {4}, ""}},
     {{4, "talk board", "ZATSU"}}},
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.title << ": " << c.script; }

class ListOperations : public testing::TestWithParam<ListCase> {};

TEST_P(ListOperations, RecordsAndReferences) {
    const ListCase& c = GetParam();
    Configuration config;
    for (const MenuRow& row : c.menus) config.put(row);
    for (const BoardRow& row : c.boards) config.put(row);
    EXPECT_EQ(runScript(config, c.script), c.log);
    EXPECT_EQ(config.namedMenus(), c.menusAfter);
    EXPECT_EQ(config.namedBoards(), c.boardsAfter);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ListOperations, testing::ValuesIn(ListCases),
                         [](const testing::TestParamInfo<ListCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// A configuration of random bytes in which about a third of the entries are
// named and the functions that take references are common: menus connect
// to any number of a byte, return anywhere (also outside the table), use
// boards up to 120. The last entries are mostly empty, so that inserts
// happen.
void randomConfiguration(Configuration& config, std::mt19937& random) {
    auto* bytes = reinterpret_cast<unsigned char*>(&config.records);
    for (size_t i = 0; i < sizeof config.records; ++i) bytes[i] = static_cast<unsigned char>(random());
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    for (int n = 1; n <= MaxMenus; ++n) {
        MenuEntry& menu = config.records.menus[n - 1];
        bool named = n == 1 || (n < MaxMenus && chance(35));
        if (named) menu.name[0] = static_cast<char>('a' + random() % 26);
        else menu.name[0] = '\0';
        int kind = static_cast<int>(random() % 3);
        menu.functionCode = static_cast<int16_t>(kind == 0 ? 1 : kind == 1 ? 2 : random() % 49);
        menu.returnMenu = static_cast<int16_t>(random() % 520);
        for (uint8_t& slot : menu.params) slot = chance(40) ? 0 : static_cast<uint8_t>(random());
        if (menu.functionCode == 2) menu.params[0] = static_cast<uint8_t>(random() % 121);
    }
    for (int n = 1; n <= MaxBoards; ++n) {
        BoardEntry& board = config.records.boards[n - 1];
        if (n == MaxBoards || !chance(40)) board.name[0] = '\0';
        else board.name[0] = static_cast<char>('a' + random() % 26);
    }
}

std::string imageOf(const Configuration& config) {
    return std::string(reinterpret_cast<const char*>(&config.records), sizeof config.records);
}

// A move and the move back, and an insert and a delete at the same place,
// give back every byte of the configuration: records (the bytes after
// their texts' NULs too) and references, whenever neither step asked.
TEST(ListOperationsUndone, MoveBackAndDeleteAfterInsertGiveBackTheSameBytes) {
    std::mt19937 random(20260421);
    int moves = 0, inserts = 0;
    for (int round = 0; round < 800; ++round) {
        Configuration config;
        randomConfiguration(config, random);
        const std::string before = imageOf(config);
        ReferenceTable table = round % 2 == 0 ? ReferenceTable::Menus : ReferenceTable::Boards;
        int count = entryCount(table);
        ListTables tables = config.tables();
        ListClipboard& clipboard = clipboardOf(config.clipboards, table);
        if (round % 4 < 2) {
            int from = 2 + static_cast<int>(random() % static_cast<unsigned>(count - 1));
            int to = 1 + static_cast<int>(random() % static_cast<unsigned>(count));
            if (cutEntry(tables, clipboard, table, from) != ListRefusal::None) continue;
            ListPlan there = planPaste(tables, clipboard, table, to);
            if (there.refusal != ListRefusal::None || needsQuestion(there)) continue;
            applyPlan(tables, config.clipboards, there);
            ASSERT_EQ(cutEntry(tables, clipboard, table, to), ListRefusal::None);
            ListPlan back = planPaste(tables, clipboard, table, from);
            ASSERT_EQ(back.refusal, ListRefusal::None) << "move back " << to << " -> " << from;
            ASSERT_FALSE(needsQuestion(back)) << "move back " << to << " -> " << from;
            applyPlan(tables, config.clipboards, back);
            ASSERT_TRUE(imageOf(config) == before) << "move " << from << " -> " << to << " and back";
            ++moves;
        } else {
            int at = 2 + static_cast<int>(random() % static_cast<unsigned>(count - 1));
            ListPlan insert = planInsert(tables, table, at);
            if (insert.refusal != ListRefusal::None) continue;
            bool lastReferenced = !referencesTo(tables, table, count).empty();
            ASSERT_FALSE(needsQuestion(insert));
            applyPlan(tables, config.clipboards, insert);
            ListPlan remove = planDelete(tables, table, at);
            ASSERT_EQ(remove.refusal, ListRefusal::None);
            // Only references to the last entry, which the insert took to
            // the cursor, are lost by the delete.
            ASSERT_EQ(needsQuestion(remove), lastReferenced) << "delete at " << at;
            if (lastReferenced) continue;
            applyPlan(tables, config.clipboards, remove);
            ASSERT_TRUE(imageOf(config) == before) << "insert and delete at " << at;
            ++inserts;
        }
    }
    // Most rounds get through: the property is not vacuous.
    EXPECT_GT(moves, 50) << inserts;
    EXPECT_GT(inserts, 50) << moves;
}

// The sample BBS of examples/, converted: a configuration that check finds
// without a fault.
ConfigurationRecords sampleConfiguration() {
    FakeDos dos;
    ScopedDosServices dosScope(dos);
    for (const char* name : {"HOST.TXT", "MENU.TXT", "BBS.TXT"}) {
        std::ifstream in(std::string(ORBIT_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
        dos.files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    FakeConsole console;
    ScopedConsoleDevice consoleScope(console);
    EXPECT_EQ(runConvert(), ConvertSucceeded) << console.output;
    ConfigurationRecords records{};
    const std::string& image = dos.files[ConfigFileName];
    EXPECT_EQ(image.size(), sizeof records);
    std::memcpy(&records, image.data(), std::min(image.size(), sizeof records));
    return records;
}

std::vector<std::string> faultsOf(const ConfigurationRecords& records) {
    std::vector<std::string> faults;
    for (const Finding& finding : checkConfiguration(records))
        if (finding.fault) faults.push_back(finding.text);
    return faults;
}

// Every operation that asks nothing leaves a clean configuration clean (as
// check, the program's library, sees it). The one fault an operation makes
// on purpose is the missing file name of a pasted board copy: two boards
// may not share a file, and the sysop gives the copy its own.
TEST(ListOperationsChecked, NoNewFaultAfterAnOperationThatAskedNothing) {
    const ConfigurationRecords sample = sampleConfiguration();
    ASSERT_TRUE(faultsOf(sample).empty());
    struct Step {
        ReferenceTable table;
        char op;       // i, d, c (copy from `from`, paste at `at`), x (cut `from`, paste at `at`)
        int from, at;
    };
    std::vector<Step> steps;
    for (int at : {2, 3, 5, 9, 10, 21, 27, 31, 40, 41, 60, 254, 255, 256, 499, 500}) {
        for (char op : {'i', 'd'}) steps.push_back({ReferenceTable::Menus, op, 0, at});
        for (int from : {2, 10, 24, 31, 40}) {
            steps.push_back({ReferenceTable::Menus, 'c', from, at});
            steps.push_back({ReferenceTable::Menus, 'x', from, at});
        }
    }
    for (int at : {1, 2, 5, 11, 12, 50, 100}) {
        for (char op : {'i', 'd'}) steps.push_back({ReferenceTable::Boards, op, 0, at});
        for (int from : {1, 3, 11}) {
            steps.push_back({ReferenceTable::Boards, 'c', from, at});
            steps.push_back({ReferenceTable::Boards, 'x', from, at});
        }
    }
    int checked = 0;
    for (const Step& step : steps) {
        Configuration config;
        config.records = sample;
        ListTables tables = config.tables();
        ListClipboard& clipboard = clipboardOf(config.clipboards, step.table);
        ListPlan plan;
        if (step.op == 'i') plan = planInsert(tables, step.table, step.at);
        if (step.op == 'd') plan = planDelete(tables, step.table, step.at);
        if (step.op == 'c' || step.op == 'x') {
            ListRefusal put = step.op == 'c' ? copyEntry(tables, clipboard, step.table, step.from)
                                             : cutEntry(tables, clipboard, step.table, step.from);
            if (put != ListRefusal::None) continue;
            plan = planPaste(tables, clipboard, step.table, step.at);
        }
        if (plan.refusal != ListRefusal::None || needsQuestion(plan)) continue;
        applyPlan(tables, config.clipboards, plan);
        std::vector<std::string> expected;
        if (step.table == ReferenceTable::Boards && step.op == 'c') {
            ConfigurationRecords named{};
            named.boards[step.at - 1] = config.records.boards[step.at - 1];
            expected.push_back(boardLabel(named, step.at) + ": ボードファイル名がありません。");
        }
        EXPECT_EQ(faultsOf(config.records), expected)
            << step.op << " " << (step.table == ReferenceTable::Menus ? "menu " : "board ") << step.from << " at " << step.at;
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

TEST(ListOperationsOfUnnamed, AnUnnamedMenuHoldsNoReferences) {
    // What an unnamed entry holds is no reference (check does not look at
    // it): it stays as it is while the entries it names move.
    Configuration config;
    config.put({1, "top", 0, 1, {}, ""});
    config.put({10, "ten", 0, 1, {}, ""});
    MenuEntry& unnamed = config.records.menus[20];
    unnamed.functionCode = 1;
    unnamed.params[0] = 10;
    unnamed.returnMenu = 10;
    EXPECT_EQ(runScript(config, "i2 x11 v40"), "i2 done\nx11 done\nv40 done\n");
    // The insert took the unnamed entry 21 to 22 with its bytes.
    const MenuEntry& moved = config.records.menus[21];
    EXPECT_EQ(moved.params[0], 10);
    EXPECT_EQ(moved.returnMenu, 10);
    EXPECT_EQ(config.namedMenus(), (std::vector<MenuRow>{{1, "top", 0, 1, {}, ""}, {40, "ten", 0, 1, {}, ""}}));
}

}  // namespace
