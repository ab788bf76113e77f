// The RS-232C extension board: interrupt line and base I/O address.
#include "setup/change_marks.h"
#include "setup/host_screens.h"
#include "setup/setup_config.h"
#include "setup/undo.h"
#include "setup/value_texts.h"

namespace {

constexpr int16_t InterruptItem = 1;
constexpr int16_t AddressItem = 2;
constexpr int16_t AddressUpItem = 1;
constexpr int16_t AddressDownItem = 2;
// Item c of InterruptMenu stands for interruptChoice c - 1.
constexpr int16_t InterruptItemOffset = 1;
// ioBase is the port's high byte and steps modulo 256.
constexpr int16_t IoBaseMask = 0xFF;

// "%02XE0" and its terminator.
char AddressText[8];

void chooseInterrupt() {
    InterruptMenu.values[0] = interruptNameOf(BoardIo.interruptChoice);
    markField(InterruptMenu, 0, &BoardIo.interruptChoice, sizeof BoardIo.interruptChoice);
    drawSelectionMenu(InterruptMenu);
    int16_t choice = selectFromMenu(InterruptMenu);
    if (choice != 0) BoardIo.interruptChoice = static_cast<int16_t>(choice - InterruptItemOffset);
}

// Return on "アドレス増" or "アドレス減" steps once; the operator repeats it
// and leaves with item 0 or Escape.
void stepAddress() {
    IoAddressMenu.values[0] = AddressText;
    markField(IoAddressMenu, 0, &BoardIo.ioBase, sizeof BoardIo.ioBase);
    drawSelectionMenu(IoAddressMenu);
    for (;;) {
        int16_t choice = selectFromMenu(IoAddressMenu);
        if (choice == 0) return;
        int16_t base = BoardIo.ioBase;
        if (choice == AddressUpItem) ++base;
        else if (choice == AddressDownItem) --base;
        BoardIo.ioBase = static_cast<int16_t>(base & IoBaseMask);
        formatAddressText(AddressText, sizeof AddressText, BoardIo.ioBase);
        markField(IoAddressMenu, 0, &BoardIo.ioBase, sizeof BoardIo.ioBase);
        drawSelectionMenu(IoAddressMenu);
    }
}

void pointBoardIoValues() {
    BoardIoMenu.values[InterruptItem] = interruptNameOf(BoardIo.interruptChoice);
    formatAddressText(AddressText, sizeof AddressText, BoardIo.ioBase);
    BoardIoMenu.values[AddressItem] = AddressText;
    markField(BoardIoMenu, InterruptItem, &BoardIo.interruptChoice, sizeof BoardIo.interruptChoice);
    markField(BoardIoMenu, AddressItem, &BoardIo.ioBase, sizeof BoardIo.ioBase);
}

}  // namespace

void editBoardIo() {
    pointBoardIoValues();
    drawSelectionMenu(BoardIoMenu);
    for (;;) {
        int16_t choice = selectFromMenu(BoardIoMenu);
        if (choice == UndoChosen) {
            int16_t item = BoardIoMenu.cursor;
            UndoSpan span{nullptr, 0};
            if (item == InterruptItem) span = {&BoardIo.interruptChoice, sizeof BoardIo.interruptChoice};
            else if (item == AddressItem) span = {&BoardIo.ioBase, sizeof BoardIo.ioBase};
            if (span.field != nullptr && undoValue(BoardIoMenu.items[item], &span, 1)) {
                pointBoardIoValues();
                drawSelectionMenu(BoardIoMenu);
            }
            continue;
        }
        if (choice == 0) return;
        if (choice == InterruptItem) chooseInterrupt();
        else if (choice == AddressItem) stepAddress();
        pointBoardIoValues();
        drawSelectionMenu(BoardIoMenu);
    }
}
