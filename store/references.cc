#include "store/references.h"

namespace {

constexpr int LargestSlotNumber = 255;
constexpr int LargestReturnMenu = INT16_MAX;
constexpr int FirstMenu = 1;

}  // namespace

ReferenceTable tableOf(ReferenceField field) {
    return field == ReferenceField::FunctionBoard ? ReferenceTable::Boards : ReferenceTable::Menus;
}

int largestNumberOf(ReferenceField field) {
    return field == ReferenceField::ReturnMenu ? LargestReturnMenu : LargestSlotNumber;
}

int clearedNumberOf(ReferenceField field) { return field == ReferenceField::ReturnMenu ? FirstMenu : 0; }

std::vector<MenuReference> referencesOf(const MenuEntry& menu) {
    std::vector<MenuReference> references;
    if (menu.name[0] == '\0') return references;
    if (menu.functionCode == MenuFunctionCode) {
        for (int slot = 0; slot < MenuParamCount; ++slot)
            if (menu.params[slot] != 0) references.push_back({ReferenceField::ConnectedMenu, slot, menu.params[slot]});
    } else if (menu.functionCode == BoardFunctionCode && menu.params[0] != 0) {
        references.push_back({ReferenceField::FunctionBoard, 0, menu.params[0]});
    }
    references.push_back({ReferenceField::ReturnMenu, 0, menu.returnMenu});
    return references;
}

const void* fieldOf(const MenuEntry& menu, const MenuReference& reference) {
    if (reference.field == ReferenceField::ReturnMenu) return &menu.returnMenu;
    return &menu.params[reference.slot];
}

void setReference(MenuEntry& menu, const MenuReference& reference, int number) {
    if (reference.field == ReferenceField::ReturnMenu) {
        menu.returnMenu = static_cast<int16_t>(number);
    } else {
        menu.params[reference.slot] = static_cast<uint8_t>(number);
    }
}
