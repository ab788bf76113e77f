#include "store/file_names.h"

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "store/dos.h"

namespace {

bool isLowerName(const char* text) {
    bool lower = false;
    for (; *text; ++text) {
        if (*text >= 'A' && *text <= 'Z') return false;
        lower = lower || (*text >= 'a' && *text <= 'z');
    }
    return lower;
}

int16_t copyOut(const std::string& text, char* out, size_t size) {
    if (text.size() >= size) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}

}  // namespace

const char* baseNameOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? path : slash + 1;
}

void folderOf(const char* path, char* folder, size_t size) {
    const char* slash = std::strrchr(path, '/');
    std::string part = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
    if (copyOut(part, folder, size) != 0) folder[0] = '\0';
}

int16_t siblingName(const char* fileName, const char* upperExtension, char* name, size_t size) {
    const char* base = baseNameOf(fileName);
    const char* dot = std::strrchr(base, '.');
    std::string extension = upperExtension;
    bool lower = isLowerName(dot != nullptr && dot != base ? dot + 1 : base);
    if (lower)
        for (char& c : extension) c = static_cast<char>(c - 'A' + 'a');
    std::string result;
    if (dot == nullptr || dot == base || strcasecmp(dot + 1, upperExtension) == 0)
        result = std::string(fileName) + "." + extension;
    else
        result = std::string(fileName, dot + 1) + extension;
    return copyOut(result, name, size);
}
