#include "check/menu_reach.h"

#include "store/references.h"

namespace {

bool defined(const ConfigurationRecords& records, int n) {
    return n >= 1 && n <= MaxMenus && records.menus[n - 1].name[0] != '\0';
}

}  // namespace

std::vector<int> connectedMenus(const ConfigurationRecords& records, int n) {
    std::vector<int> targets;
    for (const MenuReference& reference : referencesOf(records.menus[n - 1]))
        if (reference.field == ReferenceField::ConnectedMenu) targets.push_back(reference.target);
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
