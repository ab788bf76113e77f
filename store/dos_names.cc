#include "store/dos_names.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void copyName(const std::string& name, char* found, size_t size) {
    std::snprintf(found, size, "%s", name.c_str());
}

}  // namespace

int16_t findDosName(const char* upperName, char* found, size_t size) {
    std::string whole = upperName;
    size_t slash = whole.rfind('/');
    std::string folder = slash == std::string::npos ? "." : whole.substr(0, slash + 1);
    std::string prefix = slash == std::string::npos ? "" : folder;
    std::string base = slash == std::string::npos ? whole : whole.substr(slash + 1);

    struct stat st;
    if (::lstat(upperName, &st) == 0) {
        copyName(whole, found, size);
        return 0;
    }
    std::string match;
    int matches = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            if (strcasecmp(entry->d_name, base.c_str()) != 0) continue;
            match = entry->d_name;
            ++matches;
        }
        ::closedir(dir);
    }
    if (matches > 1) return -1;
    copyName(matches == 1 ? prefix + match : whole, found, size);
    return 0;
}
