#include "store/dos_names.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "store/dos.h"

namespace {

void copyName(const char* name, char* found, size_t size) {
    size_t length = std::strlen(name);
    if (length >= size) length = size - 1;
    std::memcpy(found, name, length);
    found[length] = '\0';
}

// Whether two names are equal apart from the case of ASCII letters.
bool sameDosName(const std::string& a, const char* b) {
    auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (upper(static_cast<unsigned char>(a[i])) != upper(static_cast<unsigned char>(b[i]))) return false;
    return i == a.size() && b[i] == '\0';
}

}  // namespace

int16_t findDosName(const char* upperName, char* found, size_t size) {
    // The usual case costs one look-up, not a search of the folder.
    if (dosServices().fileExists(upperName)) {
        copyName(upperName, found, size);
        return 0;
    }
    // A folder before the name is searched as it stands; only the last part
    // is found as DOS finds it.
    std::string whole = upperName;
    size_t slash = whole.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : whole.substr(0, slash + 1);
    const char* base = upperName + folder.size();
    std::vector<std::string> names;
    std::vector<std::string> alike;
    if (dosServices().listFolder(folder.empty() ? "." : folder.c_str(), names) == 0)
        for (const std::string& name : names)
            if (sameDosName(name, base)) alike.push_back(folder + name);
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
