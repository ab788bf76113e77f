// The sixteen modem initialisation commands.
#include "setup/change_marks.h"
#include "setup/field_edit.h"
#include "setup/host_screens.h"
#include "setup/setup_config.h"
#include "setup/undo.h"

namespace {

// Bytes the command editor accepts.
constexpr int16_t CommandEditWidth = 32;

}  // namespace

void pointModemCommandValues() {
    for (int16_t k = 1; k <= MaxModemCommands; ++k) {
        pointValueAtField(ModemCommandMenu, k, Host.modemCommands[k - 1], PathSize);
        markField(ModemCommandMenu, k, Host.modemCommands[k - 1], PathSize);
    }
}

void editModemCommands() {
    pointModemCommandValues();
    // Here the menu sets the commands; a line's screen only chooses one.
    ModemCommandMenu.undoKey = true;
    drawSelectionMenu(ModemCommandMenu);
    for (;;) {
        int16_t choice = selectFromMenu(ModemCommandMenu);
        if (choice == UndoChosen) {
            int16_t item = ModemCommandMenu.cursor;
            UndoSpan command{item > 0 ? Host.modemCommands[item - 1] : nullptr, PathSize};
            if (command.field != nullptr && undoValue(ModemCommandMenu.items[item], &command, 1)) {
                pointModemCommandValues();
                drawSelectionMenu(ModemCommandMenu);
            }
            continue;
        }
        if (choice == 0) {
            ModemCommandMenu.undoKey = false;
            return;
        }
        // A command is kept exactly as typed: modems may care about case.
        editTextField(choice, Host.modemCommands[choice - 1], CommandEditWidth);
        pointModemCommandValues();
        drawSelectionMenu(ModemCommandMenu);
    }
}
