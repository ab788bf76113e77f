// The number of lines in use and the list of lines.
#include <cstdio>

#include "setup/change_marks.h"
#include "setup/field_edit.h"
#include "setup/host_screens.h"
#include "setup/setup_config.h"
#include "setup/undo.h"
#include "setup/value_texts.h"

char LineTexts[MaxLines][LineTextSize];

namespace {

constexpr int16_t LineCountItem = 1;
constexpr int16_t FirstLineItem = 2;
// One digit: 1 to 9.
constexpr int16_t LineCountWidth = 1;
constexpr int16_t MinLineCount = 1;

// Holds "%d" of any int16 a loaded file may hold, and the editor's digit.
char LineCountText[8];

void formatLineCountText() {
    std::snprintf(LineCountText, sizeof LineCountText, "%d", Host.lineCount);
}

// "設定終了", "回線数(1-9)" and one item per line in use; a count outside
// 0 to 9 from a loaded file never hides the first two or shows more than 9.
void showLinesInUse() {
    int16_t lines = Host.lineCount;
    if (lines < 0) lines = 0;
    if (lines > MaxLines) lines = MaxLines;
    LineMenu.count = static_cast<int16_t>(FirstLineItem + lines);
}

void markLines() {
    markField(LineMenu, LineCountItem, &Host.lineCount, sizeof Host.lineCount);
    for (int16_t i = 0; i < MaxLines; ++i) markField(LineMenu, FirstLineItem + i, &Host.lines[i], sizeof Host.lines[i]);
}

// "u" on the line count or on a line (its speed, connection and command).
// Whether the menu is to be drawn anew.
bool undoLine(int16_t item) {
    if (item == LineCountItem) {
        UndoSpan count{&Host.lineCount, sizeof Host.lineCount};
        return undoValue(LineMenu.items[item], &count, 1);
    }
    if (item < FirstLineItem) return false;
    UndoSpan line{&Host.lines[item - FirstLineItem], sizeof(LineConfig)};
    return undoValue(LineMenu.items[item], &line, 1);
}

void pointLineValues() {
    for (int16_t i = 0; i < MaxLines; ++i) {
        formatLineText(LineTexts[i], LineTextSize, Host.lines[i]);
        LineMenu.values[FirstLineItem + i] = LineTexts[i];
    }
    formatLineCountText();
    LineMenu.values[LineCountItem] = LineCountText;
    showLinesInUse();
    markLines();
}

}  // namespace

void editLines() {
    pointLineValues();
    drawSelectionMenu(LineMenu);
    for (;;) {
        int16_t choice = selectFromMenu(LineMenu);
        if (choice == UndoChosen) {
            if (undoLine(LineMenu.cursor)) {
                pointLineValues();
                drawSelectionMenu(LineMenu);
            }
            continue;
        }
        if (choice == 0) return;
        if (choice == LineCountItem) {
            formatLineCountText();
            editNumberField(LineCountItem, LineCountText, LineCountWidth);
            int16_t typed = parseDecimal16(LineCountText);
            if (typed >= MinLineCount && typed <= MaxLines) Host.lineCount = typed;
            showLinesInUse();
            formatLineCountText();
        } else {
            editChannel(static_cast<int16_t>(choice - FirstLineItem));
        }
        markLines();
        drawSelectionMenu(LineMenu);
    }
}
