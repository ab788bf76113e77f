#include "console/locale_encoding.h"

#include <langinfo.h>
#include <strings.h>

namespace {

// Codeset names under which a locale means Shift-JIS.
const char* const ShiftJisCodesets[] = {
    "SJIS", "SHIFT_JIS", "SHIFT-JIS", "SHIFTJIS", "CP932", "WINDOWS-31J", "MS_KANJI", "PCK",
};

}  // namespace

const char* terminalEncoding(const char* codeset) {
    if (codeset != nullptr)
        for (const char* name : ShiftJisCodesets)
            if (strcasecmp(codeset, name) == 0) return "CP932";
    return "UTF-8";
}

const char* localeCodeset() { return nl_langinfo(CODESET); }
