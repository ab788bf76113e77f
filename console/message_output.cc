#include "console/message_output.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

#include <string>

#include "console/text_encoding.h"

namespace {

// The encoding the lines are written in: CP932 for the C locale and for
// Shift-JIS locales (the bytes pass unchanged), else the locale's codeset.
std::string targetEncoding(FILE* stream) {
    const char* codeset = localeCodeset();
    bool plain = codeset == nullptr || strcasecmp(codeset, "ANSI_X3.4-1968") == 0 ||
                 strcasecmp(codeset, "ASCII") == 0;
    if (isatty(fileno(stream))) return plain ? "UTF-8" : terminalEncoding(codeset);
    if (plain) return "CP932";
    return terminalEncoding(codeset) == std::string("CP932") ? "CP932" : codeset;
}

}  // namespace

void writeMessageLine(FILE* stream, const char* cp932Text) {
    std::string encoding = targetEncoding(stream);
    std::string text = cp932Text;
    if (encoding != "CP932") {
        TextConversion conversion;
        if (openConversion(conversion, encoding.c_str(), "CP932") == 0) {
            std::string converted;
            for (size_t i = 0; i < text.size();) {
                unsigned char byte = static_cast<unsigned char>(text[i]);
                size_t width = ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) &&
                                       i + 1 < text.size()
                                   ? 2
                                   : 1;
                if (!convertCharacter(conversion, text.data() + i, width, converted)) converted += '?';
                i += width;
            }
            closeConversion(conversion);
            text.swap(converted);
        }
    }
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stream);
}
