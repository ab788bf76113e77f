#include "check/menu_reach.h"

namespace {

constexpr int MenuFunction = 1;

bool defined(const ConfigurationRecords& records, int n) {
    return n >= 1 && n <= MaxMenus && records.menus[n - 1].name[0] != '\0';
}

}  // namespace

std::vector<int> connectedMenus(const ConfigurationRecords& records, int n) {
    std::vector<int> targets;
    const MenuEntry& menu = records.menus[n - 1];
    if (menu.functionCode != MenuFunction) return targets;
    for (uint8_t target : menu.params)
        if (target != 0) targets.push_back(target);
    return targets;
}

std::vector<bool> reachableMenus(const ConfigurationRecords& records) {
    std::vector<bool> reached(MaxMenus + 1, false);
    std::vector<int> pending;
    auto reach = [&](int n) {
        if (defined(records, n) && !reached[n]) {
            reached[n] = true;
            pending.push_back(n);
        }
    };
    reach(1);
    for (int n = 1; n <= MaxMenus; ++n)
        if (records.menus[n - 1].jumpCode[0] != '\0') reach(n);
    while (!pending.empty()) {
        int n = pending.back();
        pending.pop_back();
        for (int target : connectedMenus(records, n)) reach(target);
    }
    return reached;
}
