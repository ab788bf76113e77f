// One line: its speed, its connection and its modem command.
#include "setup/change_marks.h"
#include "setup/host_screens.h"
#include "setup/setup_config.h"
#include "setup/undo.h"
#include "setup/value_texts.h"

namespace {

constexpr int16_t BaudItem = 1;
constexpr int16_t ConnectionItem = 2;
constexpr int16_t ModemCommandItem = 3;

// Items shown: the modem command only for a modem line.
constexpr int16_t ModemLineItems = 4;
constexpr int16_t CrossCableLineItems = 3;

// BaudMenu items shown: line 1 runs at most 19200 bps (index 6), the others
// at up to 115200 bps (index 9).
constexpr int16_t FirstLineBaudItems = 6;
constexpr int16_t OtherLineBaudItems = 9;
// Item b of BaudMenu stands for baudIndex b + 1.
constexpr int16_t BaudItemOffset = 1;

void showChannel(const LineConfig& line) {
    ChannelMenu.values[BaudItem] = baudNameOf(line.baudIndex);
    ChannelMenu.values[ConnectionItem] = connectionNameOf(line.connection);
    pointValueAtField(ChannelMenu, ModemCommandItem, modemCommandOf(line.modemCommand), PathSize);
    ChannelMenu.count = line.connection == Modem ? ModemLineItems : CrossCableLineItems;
    markField(ChannelMenu, BaudItem, &line.baudIndex, sizeof line.baudIndex);
    markField(ChannelMenu, ConnectionItem, &line.connection, sizeof line.connection);
    markField(ChannelMenu, ModemCommandItem, &line.modemCommand, sizeof line.modemCommand);
}

void chooseBaud(int16_t lineNumber, LineConfig& line) {
    BaudMenu.values[0] = baudNameOf(line.baudIndex);
    markField(BaudMenu, 0, &line.baudIndex, sizeof line.baudIndex);
    BaudMenu.count = lineNumber == 0 ? FirstLineBaudItems : OtherLineBaudItems;
    // A faster speed last chosen for another line must be neither
    // highlighted nor chosen here.
    if (BaudMenu.cursor >= BaudMenu.count) BaudMenu.cursor = BaudMenu.shownCursor = 0;
    drawSelectionMenu(BaudMenu);
    int16_t choice = selectFromMenu(BaudMenu);
    if (choice != 0) line.baudIndex = static_cast<int16_t>(choice + BaudItemOffset);
}

// "u" on the speed, the connection or the modem command of the line.
bool undoChannelValue(LineConfig& line, int16_t item) {
    UndoSpan span{nullptr, 0};
    if (item == BaudItem) span = {&line.baudIndex, sizeof line.baudIndex};
    else if (item == ConnectionItem) span = {&line.connection, sizeof line.connection};
    else if (item == ModemCommandItem) span = {&line.modemCommand, sizeof line.modemCommand};
    return span.field != nullptr && undoValue(ChannelMenu.items[item], &span, 1);
}

void chooseModemCommand(LineConfig& line) {
    ModemCommandMenu.undoKey = false;  // here it only chooses a command
    pointModemCommandValues();
    drawSelectionMenu(ModemCommandMenu);
    int16_t choice = selectFromMenu(ModemCommandMenu);
    if (choice != 0) line.modemCommand = static_cast<uint8_t>(choice);
}

}  // namespace

void editChannel(int16_t lineNumber) {
    LineConfig& line = Host.lines[lineNumber];
    showChannel(line);
    drawSelectionMenu(ChannelMenu);
    for (;;) {
        int16_t choice = selectFromMenu(ChannelMenu);
        if (choice == UndoChosen) {
            if (undoChannelValue(line, ChannelMenu.cursor)) {
                showChannel(line);
                drawSelectionMenu(ChannelMenu);
            }
            continue;
        }
        if (choice == 0) {
            formatLineText(LineTexts[lineNumber], LineTextSize, line);
            return;
        }
        if (choice == BaudItem) {
            chooseBaud(lineNumber, line);
        } else if (choice == ConnectionItem) {
            // Any connection but Modem, an unknown one included, becomes Modem.
            line.connection = line.connection == Modem ? CrossCable : Modem;
        } else if (choice == ModemCommandItem) {
            chooseModemCommand(line);
        }
        showChannel(line);
        drawSelectionMenu(ChannelMenu);
    }
}
