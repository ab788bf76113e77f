#include "drives/dos_path.h"

#include <cstdio>
#include <cstring>

#include "text/sjis.h"

namespace {

constexpr size_t BaseLength = 8;
constexpr size_t ExtensionLength = 3;

// Characters that no DOS name holds, besides the control characters.
constexpr const char* RefusedCharacters = " \"*+,/:;<=>?[\\]|";

std::string refused(unsigned char byte) {
    if (byte < 0x20 || byte == 0x7F) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", byte);
        return std::string("DOS の名前に使えない文字 ") + code + " があります";
    }
    if (byte == ' ') return "DOS の名前に使えない空白があります";
    return std::string("DOS の名前に使えない文字「") + static_cast<char>(byte) + "」があります";
}

}  // namespace

std::string dosNameFault(const std::string& name, bool withExtension) {
    if (name == "." || name == "..") return "";
    if (name.empty()) return "名前が空です";
    size_t base = 0, extension = 0;
    bool inExtension = false;
    for (size_t at = 0; at < name.size();) {
        size_t width = characterWidthAt(name, at);
        unsigned char byte = static_cast<unsigned char>(name[at]);
        if (width == 1 && byte == '.') {
            if (!withExtension) return "DOS の名前に使えない文字「.」があります";
            if (inExtension) return "「.」が二つ以上あります";
            if (base == 0) return "「.」の前に名前がありません";
            inExtension = true;
        } else if (width == 1 && (byte < 0x20 || byte == 0x7F || std::strchr(RefusedCharacters, byte))) {
            return refused(byte);
        } else {
            (inExtension ? extension : base) += width;
        }
        at += width;
    }
    if (base > BaseLength) return "「" + name + "」は 8 文字を超えます";
    if (extension > ExtensionLength) return "「" + name + "」の拡張子は 3 文字を超えます";
    return "";
}

std::string dosPathFault(const std::string& path) {
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        char drive = rest[0];
        if (!((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')))
            return "ドライブ名「" + rest.substr(0, 2) + "」が異常です";
        rest.erase(0, 2);
    }
    if (!rest.empty() && rest[0] == '\\') rest.erase(0, 1);
    // The parts between backslashes; the byte of a backslash that is the
    // second byte of a double-byte character does not divide.
    std::string part;
    for (size_t at = 0; at <= rest.size();) {
        size_t width = at < rest.size() ? characterWidthAt(rest, at) : 1;
        if (at == rest.size() || (width == 1 && rest[at] == '\\')) {
            if (part.empty() && at < rest.size()) return "「\\」が続いています";
            if (!part.empty()) {
                std::string fault = dosNameFault(part);
                if (!fault.empty()) return fault;
            }
            part.clear();
        } else {
            part.append(rest, at, width);
        }
        at += width;
    }
    return "";
}
