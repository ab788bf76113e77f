// The sixteen modem initialisation commands.
#include "setup/change_marks.h"
#include "setup/field_edit.h"
#include "setup/host_screens.h"
#include "setup/setup_config.h"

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
    drawSelectionMenu(ModemCommandMenu);
    for (;;) {
        int16_t choice = selectFromMenu(ModemCommandMenu);
        if (choice == 0) return;
        // A command is kept exactly as typed: modems may care about case.
        editTextField(choice, Host.modemCommands[choice - 1], CommandEditWidth);
        pointModemCommandValues();
        drawSelectionMenu(ModemCommandMenu);
    }
}
