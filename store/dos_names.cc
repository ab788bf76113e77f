#include "store/dos_names.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "store/dos.h"

namespace {

constexpr size_t NameListSize = 4096;

void copyName(const char* name, char* found, size_t size) {
    size_t length = std::strlen(name);
    if (length >= size) length = size - 1;
    std::memcpy(found, name, length);
    found[length] = '\0';
}

}  // namespace

int16_t findDosName(const char* upperName, char* found, size_t size) {
    // The usual case costs one look-up, not a search of the folder.
    if (dosServices().fileExists(upperName)) {
        copyName(upperName, found, size);
        return 0;
    }
    char names[NameListSize];
    int16_t count = dosServices().findNamesLike(upperName, names, sizeof names);
    std::vector<std::string> alike;
    const char* name = names;
    for (int16_t i = 0; i < count; ++i, name += std::strlen(name) + 1) {
        if (std::strcmp(name, upperName) == 0) {
            copyName(upperName, found, size);
            return 0;
        }
        alike.push_back(name);
    }
    if (alike.size() <= 1) {
        copyName(alike.empty() ? upperName : alike[0].c_str(), found, size);
        return 0;
    }
    std::sort(alike.begin(), alike.end());
    std::string list;
    for (const std::string& each : alike) list += (list.empty() ? "" : ", ") + each;
    copyName(list.c_str(), found, size);
    return -1;
}
