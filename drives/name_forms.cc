#include "drives/name_forms.h"

#include "text/sjis.h"
#include "text/text_converter.h"
#include "text/utf8.h"

namespace {

bool plainAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool validUtf8(const std::string& text) {
    Utf8Scan scan;
    scanUtf8(scan, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return scan.valid && scan.pending == 0;
}

// One conversion, opened at its first use and kept for the run: the names
// of a whole folder cost one opening.
TextConverter& converterTo(bool cp932) {
    struct Opened {
        TextConverter converter;
        bool tried = false;
    };
    static Opened toCp932, toUtf8;
    Opened& opened = cp932 ? toCp932 : toUtf8;
    if (!opened.tried) {
        opened.tried = true;
        openConverter(opened.converter, cp932 ? "CP932" : "UTF-8", cp932 ? "UTF-8" : "CP932");
    }
    return opened.converter;
}

}  // namespace

bool cp932FormOf(const std::string& linuxName, std::string& cp932) {
    // ASCII needs no converter, and the static convert loads none for it.
    if (plainAscii(linuxName) || !validUtf8(linuxName)) {
        cp932 = linuxName;
        return true;
    }
    cp932.clear();
    return convertText(converterTo(true), linuxName.data(), linuxName.size(), cp932, MissingCharacter::Substitute);
}

std::string shownLinuxName(const std::string& linuxName) {
    std::string shown;
    cp932FormOf(linuxName, shown);
    return shown;
}

std::string utf8FormOf(const std::string& cp932) {
    if (plainAscii(cp932)) return cp932;
    std::string out;
    if (convertText(converterTo(false), cp932.data(), cp932.size(), out, MissingCharacter::Refuse)) return out;
    return cp932;
}

std::string upperDosName(const std::string& text) {
    std::string upper = text;
    for (size_t at = 0; at < upper.size();) {
        size_t width = characterWidthAt(upper, at);
        if (width == 1 && upper[at] >= 'a' && upper[at] <= 'z') upper[at] = static_cast<char>(upper[at] - 'a' + 'A');
        at += width;
    }
    return upper;
}
