#include "setup/board_screens.h"

#include <cstdio>

#include "setup/change_marks.h"
#include "setup/entry_list_screen.h"
#include "setup/field_edit.h"
#include "setup/loaded_state.h"
#include "setup/host_screens.h"
#include "setup/setup_config.h"
#include "setup/undo.h"
#include "setup/value_texts.h"

ListView BoardListView;
SelectionMenu BoardMenu;

namespace {

constexpr int16_t NameItem = 1;
constexpr int16_t FileNameItem = 2;
constexpr int16_t PathItem = 3;
constexpr int16_t FirstFlagItem = 4;
constexpr int FlagItemCount = 4;

// Bytes the editors accept: the name stays short enough for one list line,
// the file name is a DOS base name.
constexpr int16_t NameEditWidth = 18;
constexpr int16_t FileNameEditWidth = 8;

// The bits of the flag items 4 to 7, in item order.
constexpr uint16_t FlagBits[FlagItemCount] = {BoardRead, BoardWrite, BoardBinary,
                                              BoardAutoUnread};

const char* const AllowedText = "可能";
const char* const RefusedText = "不可能";

const char* const BoardItems[] = {"設定終了", "ボード名",  "ボードファイル名", "ボードファイル指定パス",
                                  "読み出し", "書き込み",  "バイナリ登録",     "自動未読処理",
                                  nullptr};

// The names the board list shows, one pointer per board into the table.
const char* BoardNames[MaxBoards];

void showBoard(const BoardEntry& board) {
    pointValueAtField(BoardMenu, NameItem, board.name, sizeof board.name);
    pointValueAtField(BoardMenu, FileNameItem, board.fileName, sizeof board.fileName);
    pointValueAtField(BoardMenu, PathItem, boardPathOf(board.pathNumber), PathSize);
    for (int f = 0; f < FlagItemCount; ++f) {
        BoardMenu.values[FirstFlagItem + f] = (board.flags & FlagBits[f]) ? AllowedText : RefusedText;
        markBits(BoardMenu, static_cast<int16_t>(FirstFlagItem + f), &board.flags, FlagBits[f]);
    }
    markField(BoardMenu, NameItem, board.name, sizeof board.name);
    markField(BoardMenu, FileNameItem, board.fileName, sizeof board.fileName);
    markField(BoardMenu, PathItem, &board.pathNumber, sizeof board.pathNumber);
}

void choosePath(BoardEntry& board) {
    BoardPathMenu.undoKey = false;  // here it only chooses a path
    pointBoardPathValues();
    drawSelectionMenu(BoardPathMenu);
    int16_t choice = selectFromMenu(BoardPathMenu);
    if (choice != 0) board.pathNumber = choice;
}

// "u" on a value of the board form: the name, the file name, the path, a flag.
bool undoBoardValue(BoardEntry& board, int16_t item) {
    UndoSpan span{nullptr, 0};
    if (item == NameItem) span = {board.name, sizeof board.name};
    else if (item == FileNameItem) span = {board.fileName, sizeof board.fileName};
    else if (item == PathItem) span = {&board.pathNumber, sizeof board.pathNumber};
    else if (item >= FirstFlagItem) span = {&board.flags, sizeof board.flags, FlagBits[item - FirstFlagItem]};
    return span.field != nullptr && undoValue(BoardMenu.items[item], &span, 1);
}

// Runs the board form until the operator leaves it.
void editBoard(BoardEntry& board) {
    bool draw = true;
    for (;;) {
        showBoard(board);
        if (draw) drawSelectionMenu(BoardMenu);
        draw = true;
        int16_t choice = selectFromMenu(BoardMenu);
        if (choice == UndoChosen) {
            draw = undoBoardValue(board, BoardMenu.cursor);
            continue;
        }
        if (choice == 0) return;
        if (choice == NameItem) {
            editTextField(NameItem, board.name, NameEditWidth);
        } else if (choice == FileNameItem) {
            editTextField(FileNameItem, board.fileName, FileNameEditWidth);
            // File names are upper-case whether the edit was committed or not.
            upperCaseField(board.fileName);
        } else if (choice == PathItem) {
            choosePath(board);
        } else {
            board.flags = static_cast<uint16_t>(board.flags ^ FlagBits[choice - FirstFlagItem]);
        }
    }
}

bool undoBoard(int16_t at) {
    char what[32];
    std::snprintf(what, sizeof what, "電子掲示板%d", at + 1);
    return undoEntry(BoardListView, what, Boards[at].name, sizeof Boards[at].name, &Boards[at], sizeof(BoardEntry));
}

}  // namespace

void prepareBoardMenus() {
    initSelectionMenu(BoardMenu, "電子掲示板設定", BoardItems);
    BoardMenu.undoKey = true;
    initListView(BoardListView, "電子掲示板を選択して下さい.",
                 "Num. ----<電子掲示板名>--------------------------------------------------------",
                 BoardNames, MaxBoards);
    BoardListView.itemSize = sizeof(BoardEntry::name);
    BoardListView.records = Boards;
    BoardListView.loadedRecords = loadedImage() + BoardsOffset;
    BoardListView.recordSize = sizeof(BoardEntry);
    for (int i = 0; i < MaxBoards; ++i) BoardNames[i] = Boards[i].name;
}

void editBoards() {
    // Here the list edits and reorganises the boards; a board function
    // only chooses one.
    runEntryList(BoardListView, ReferenceTable::Boards, undoBoard, [](int16_t index) { editBoard(Boards[index]); });
}

void editBoardAt(int16_t index, int16_t item) {
    BoardMenu.cursor = BoardMenu.shownCursor = item;
    editBoard(Boards[index]);
}
