#include "setup/search_screen.h"

#include <cstring>

#include "screen/key_line.h"
#include "screen/note.h"
#include "screen/shown_text.h"
#include "setup/board_screens.h"
#include "setup/host_screens.h"
#include "setup/list_commands.h"
#include "setup/menu_design.h"
#include "setup/menu_screens.h"
#include "setup/setup_config.h"

ListView SearchHitsView;

namespace {

const char* const HitsHeader =
    "Num. ----<場所 項目: 内容>-----------------------------------------------------";
const char* const NoScreenNote = "シスオペのIDとハンドルはどの画面でも変えません. ORBIT.CNFの値のままです.";

// Columns of a hit's text; the list cuts the whole line to its row.
constexpr int HitTextColumns = 48;
constexpr int TypedColumns = 38;

// The text looked for last: "/" and Return at once looks for it again.
char LastText[SearchWidth + 1];

std::vector<SearchHit> Hits;
std::vector<const char*> HitTexts;
std::string Title;

struct Finder {
    const SearchPattern& pattern;
    std::vector<SearchHit> hits;

    void look(SearchHit::Place place, int index, int16_t item, const std::string& where, const char* itemText,
              const char* field, size_t size) {
        size_t length = boundedLength(field, size);
        if (!textHolds(field, length, pattern)) return;
        char shown[4 * PathSize];
        formatShownText(shown, sizeof shown, field, size, HitTextColumns);
        hits.push_back({place, index, item, where + " " + itemText + ": " + shown});
    }
};

// The item of a menu's form that shows its text parameter, or 0 for a
// function that takes none.
int16_t textParameterItem(int16_t functionCode) {
    return functionCode == FunctionShowFile || functionCode == FunctionMailTo || functionCode == FunctionLogFile
               ? ItemParameter
               : 0;
}

const char* textParameterLabel(int16_t functionCode) {
    switch (functionCode) {
    case FunctionShowFile: return EntryFormShowFile.items[ItemParameter];
    case FunctionMailTo: return EntryFormMailTo.items[ItemParameter];
    default: return EntryFormLogFile.items[ItemParameter];
    }
}

void fillHits(const std::vector<SearchHit>& hits) {
    Hits = hits;
    HitTexts.clear();
    for (const SearchHit& hit : Hits) HitTexts.push_back(hit.line.c_str());
    char typed[2 * SearchWidth + 8];
    formatShownText(typed, sizeof typed, LastText, sizeof LastText, TypedColumns);
    Title = std::string("「") + typed + "」を含む項目: " + std::to_string(Hits.size()) + " 件";
    SearchHitsView.title = Title.c_str();
    setListEntries(SearchHitsView, HitTexts.data(), static_cast<int16_t>(HitTexts.size()));
}

void openHit(const SearchHit& hit) {
    switch (hit.place) {
    case SearchHit::Place::Menu: editMenuEntryAt(static_cast<int16_t>(hit.index), hit.item); break;
    case SearchHit::Place::Board: editBoardAt(static_cast<int16_t>(hit.index), hit.item); break;
    case SearchHit::Place::Path:
        PathMenu.cursor = PathMenu.shownCursor = hit.item;
        editPaths();
        break;
    case SearchHit::Place::BoardPath:
        BoardPathMenu.cursor = BoardPathMenu.shownCursor = hit.item;
        editBoardPaths();
        break;
    case SearchHit::Place::ModemCommand:
        ModemCommandMenu.cursor = ModemCommandMenu.shownCursor = hit.item;
        editModemCommands();
        break;
    case SearchHit::Place::Sysop: break;
    }
}

}  // namespace

void prepareSearchScreen() {
    static const char* const Nothing[] = {""};
    initListView(SearchHitsView, "", HitsHeader, Nothing, 1);
}

std::vector<SearchHit> findTexts(const SearchPattern& pattern) {
    Finder find{pattern, {}};
    using Place = SearchHit::Place;
    const char* pathMenu = PathMenu.title;
    struct HostPath {
        int16_t item;
        const char* field;
    };
    const HostPath paths[] = {{2, Host.mailPath}, {3, Host.dataPath}, {4, Host.memberDataFile}, {5, Host.workPath}};
    for (const HostPath& path : paths)
        find.look(Place::Path, 0, path.item, pathMenu, PathMenu.items[path.item], path.field, PathSize);
    for (int16_t k = 1; k <= MaxBoardPaths; ++k)
        find.look(Place::BoardPath, 0, k, pathMenu, BoardPathMenu.items[k], Host.boardPaths[k - 1], PathSize);
    for (int16_t k = 1; k <= MaxModemCommands; ++k)
        find.look(Place::ModemCommand, 0, k, ModemCommandMenu.title, ModemCommandMenu.items[k],
                  Host.modemCommands[k - 1], PathSize);
    find.look(Place::Sysop, 0, 0, "シスオペ", "ID", Host.sysopId, sizeof Host.sysopId);
    find.look(Place::Sysop, 0, 0, "シスオペ", "ハンドル", Host.sysopHandle, sizeof Host.sysopHandle);
    for (int i = 0; i < MaxMenus; ++i) {
        const MenuEntry& menu = Menus[i];
        std::string where = entryLabel(ReferenceTable::Menus, i + 1);
        find.look(Place::Menu, i, ItemName, where, EntryFormPlain.items[ItemName], menu.name, sizeof menu.name);
        find.look(Place::Menu, i, ItemJumpCode, where, EntryFormPlain.items[ItemJumpCode], menu.jumpCode,
                  sizeof menu.jumpCode);
        if (textParameterItem(menu.functionCode) != 0)
            find.look(Place::Menu, i, ItemParameter, where, textParameterLabel(menu.functionCode), menu.textParam,
                      sizeof menu.textParam);
    }
    for (int i = 0; i < MaxBoards; ++i) {
        const BoardEntry& board = Boards[i];
        std::string where = entryLabel(ReferenceTable::Boards, i + 1);
        find.look(Place::Board, i, BoardNameItem, where, BoardMenu.items[BoardNameItem], board.name, sizeof board.name);
        find.look(Place::Board, i, BoardFileNameItem, where, BoardMenu.items[BoardFileNameItem], board.fileName,
                  sizeof board.fileName);
    }
    return find.hits;
}

bool searchConfiguration() {
    char typed[SearchWidth + 1] = {};
    std::string hint = currentKeyHint();
    bool committed = askSearchText(typed);
    clearNote();
    setKeyHint(hint.c_str());
    if (!committed) return false;
    if (typed[0] != '\0') std::memcpy(LastText, typed, sizeof LastText);
    SearchPattern pattern = searchPatternOf(LastText);
    if (pattern.length == 0) return false;
    std::vector<SearchHit> hits = findTexts(pattern);
    if (hits.empty()) {
        showNote("見つかりません.");
        return false;
    }
    SearchHitsView.top = SearchHitsView.cursor = 0;
    bool draw = true;
    for (;;) {
        fillHits(hits);
        if (draw) drawListView(SearchHitsView);
        draw = true;
        int16_t chosen = selectFromList(SearchHitsView);
        if (chosen < 0) return true;
        const SearchHit& hit = Hits[static_cast<size_t>(chosen)];
        if (hit.place == SearchHit::Place::Sysop) {
            showListNote(SearchHitsView, NoScreenNote);
            draw = false;
            continue;
        }
        openHit(hit);
        // What the screen changed shows in the hits; a hit no longer there
        // is gone from them.
        hits = findTexts(pattern);
        if (hits.empty()) return true;
    }
}
