#include "store/file_names.h"

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "store/dos.h"

namespace {

constexpr int MostLinks = 40;  // as the kernel allows on one path
constexpr size_t TemporarySuffix = 6;

bool isAsciiLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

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

int16_t resolveLinks(const char* fileName, char* target, size_t size) {
    std::string path = fileName;
    for (int hops = 0;; ++hops) {
        FileStatus status;
        if (dosServices().fileStatus(path.c_str(), false, status) != 0) {
            if (errno != ENOENT) return -1;
            return copyOut(path, target, size);  // a new file goes here
        }
        if (status.kind != FileKind::SymbolicLink) return copyOut(path, target, size);
        if (hops == MostLinks) {
            errno = ELOOP;
            return -1;
        }
        char text[PathLimit];
        if (dosServices().readLink(path.c_str(), text, sizeof text) != 0) return -1;
        if (text[0] == '/') {
            path = text;
        } else {
            char folder[PathLimit];
            folderOf(path.c_str(), folder, sizeof folder);
            path = std::strcmp(folder, ".") == 0 ? std::string(text) : std::string(folder) + "/" + text;
        }
    }
}

bool isTemporaryName(const char* entry, const char* baseName) {
    size_t length = std::strlen(baseName);
    if (std::strncmp(entry, baseName, length) != 0 || entry[length] != '.') return false;
    const char* suffix = entry + length + 1;
    if (std::strlen(suffix) != TemporarySuffix) return false;
    for (const char* p = suffix; *p; ++p)
        if (!isAsciiLetterOrDigit(*p)) return false;
    return true;
}
