#include "screen/list_view.h"
#include "setup/board_screens.h"
#include "setup/field_edit.h"
#include "setup/menu_design.h"
#include "setup/menu_screens.h"
#include "setup/setup_config.h"

namespace {

constexpr int16_t FileNameWidth = 12;
constexpr int16_t UserIdWidth = 8;

}  // namespace

void editFunctionParameter(MenuEntry& entry) {
    switch (entry.functionCode) {
        case FunctionMenu:
            editConnectedMenus(entry);
            break;
        case FunctionBoard: {
            // Every board can be chosen, also one without a name.
            drawListView(BoardListView);
            int16_t board = selectFromList(BoardListView);
            if (board >= 0) entry.params[0] = static_cast<uint8_t>(board + 1);
            break;
        }
        case FunctionShowFile:
        case FunctionLogFile:
            editTextField(ItemParameter, entry.textParam, FileNameWidth);
            upperCaseField(entry.textParam);
            break;
        case FunctionMailTo:
            editTextField(ItemParameter, entry.textParam, UserIdWidth);
            upperCaseField(entry.textParam);
            break;
        default:
            break;
    }
}
