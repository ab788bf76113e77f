// The storage paths and the board paths.
#include "setup/change_marks.h"
#include "setup/field_edit.h"
#include "setup/host_screens.h"
#include "setup/setup_config.h"
#include "setup/undo.h"

namespace {

// Bytes the path editors accept.
constexpr int16_t PathEditWidth = 32;

constexpr int16_t BoardPathsItem = 1;
constexpr int16_t FirstPathItem = 2;
constexpr int16_t PathItemCount = 4;

// The fields of PathMenu items 2 to 5, in item order (not field order).
char* pathOfItem(int16_t item) {
    char* const fields[PathItemCount] = {Host.mailPath, Host.dataPath, Host.memberDataFile,
                                         Host.workPath};
    return fields[item - FirstPathItem];
}

}  // namespace

void pointBoardPathValues() {
    for (int16_t k = 1; k <= MaxBoardPaths; ++k) {
        pointValueAtField(BoardPathMenu, k, Host.boardPaths[k - 1], PathSize);
        markField(BoardPathMenu, k, Host.boardPaths[k - 1], PathSize);
    }
}

namespace {

void pointPathValues() {
    for (int16_t item = FirstPathItem; item < FirstPathItem + PathItemCount; ++item) {
        pointValueAtField(PathMenu, item, pathOfItem(item), PathSize);
        markField(PathMenu, item, pathOfItem(item), PathSize);
    }
}

}  // namespace

void editPaths() {
    pointPathValues();
    drawSelectionMenu(PathMenu);
    for (;;) {
        int16_t choice = selectFromMenu(PathMenu);
        if (choice == UndoChosen) {
            int16_t item = PathMenu.cursor;
            UndoSpan path{item >= FirstPathItem ? pathOfItem(item) : nullptr, PathSize};
            if (path.field != nullptr && undoValue(PathMenu.items[item], &path, 1)) {
                pointPathValues();
                drawSelectionMenu(PathMenu);
            }
            continue;
        }
        if (choice == 0) return;
        if (choice == BoardPathsItem) {
            editBoardPaths();
        } else {
            char* field = pathOfItem(choice);
            editTextField(choice, field, PathSize, PathEditWidth);
            // Paths are upper-case whether the edit was committed or not.
            upperCaseAscii(field, PathSize);
        }
        pointPathValues();
        drawSelectionMenu(PathMenu);
    }
}

void editBoardPaths() {
    pointBoardPathValues();
    // Here the menu sets the paths; the board form only chooses one.
    BoardPathMenu.undoKey = true;
    drawSelectionMenu(BoardPathMenu);
    for (;;) {
        int16_t choice = selectFromMenu(BoardPathMenu);
        if (choice == UndoChosen) {
            int16_t item = BoardPathMenu.cursor;
            UndoSpan path{item > 0 ? Host.boardPaths[item - 1] : nullptr, PathSize};
            if (path.field != nullptr && undoValue(BoardPathMenu.items[item], &path, 1)) {
                pointBoardPathValues();
                drawSelectionMenu(BoardPathMenu);
            }
            continue;
        }
        if (choice == 0) {
            BoardPathMenu.undoKey = false;
            return;
        }
        char* field = Host.boardPaths[choice - 1];
        editTextField(choice, field, PathSize, PathEditWidth);
        upperCaseAscii(field, PathSize);
        pointBoardPathValues();
        drawSelectionMenu(BoardPathMenu);
    }
}
