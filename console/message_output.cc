#include "console/message_output.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/standard_output.h"
#include "console/text_encoding.h"
#include "store/sjis.h"

namespace {

// What the locale says about the character type, found once per run.
struct LocaleCodeset {
    bool known = false;
    std::string codeset;  // empty: the C or POSIX locale, or none installed
};
LocaleCodeset locale;

// The locale that names the character type: LC_ALL, else LC_CTYPE, else LANG.
const char* ctypeLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "";
}

// Takes the character-type part of the user's locale, and only when the
// environment names one: the C locale needs no loading.
const std::string& userCodeset() {
    if (locale.known) return locale.codeset;
    locale.known = true;
    const char* name = ctypeLocaleName();
    if (name[0] == '\0' || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0)
        return locale.codeset;
    const char* taken = std::setlocale(LC_CTYPE, "");
    if (taken == nullptr || std::strcmp(taken, "C") == 0 || std::strcmp(taken, "POSIX") == 0)
        return locale.codeset;
    locale.codeset = nl_langinfo(CODESET);
    return locale.codeset;
}

// One open conversion from CP932, kept for the run.
struct MessageConversion {
    std::string to;
    iconv_t handle = reinterpret_cast<iconv_t>(-1);
};
MessageConversion conversions[2];

iconv_t conversionTo(const char* to) {
    for (MessageConversion& conversion : conversions)
        if (conversion.to == to) return conversion.handle;
    for (MessageConversion& conversion : conversions)
        if (conversion.to.empty()) {
            conversion.to = to;
            conversion.handle = iconv_open(to, "CP932");
            return conversion.handle;
        }
    return reinterpret_cast<iconv_t>(-1);
}

// Converts `text` character by character where it must; a character that
// the target lacks, or a broken one, becomes "?".
std::string convertText(iconv_t handle, const char* text) {
    std::string out;
    size_t length = std::strlen(text);
    out.reserve(length * 2);
    char* in = const_cast<char*>(text);
    size_t inLeft = length;
    while (inLeft > 0) {
        char buffer[256];
        char* put = buffer;
        size_t putLeft = sizeof buffer;
        size_t done = iconv(handle, &in, &inLeft, &put, &putLeft);
        out.append(buffer, static_cast<size_t>(put - buffer));
        if (done != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // Unconvertible or broken: one character becomes "?".
        size_t width = inLeft >= 2 && isLeadByte(static_cast<unsigned char>(in[0])) ? 2 : 1;
        in += width;
        inLeft -= width;
        out += '?';
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

// Whether `stream` is a terminal, asked once per descriptor of the three
// standard ones.
bool onTerminal(FILE* stream) {
    static signed char known[3] = {-1, -1, -1};
    int fd = fileno(stream);
    if (fd < 0 || fd > 2) return isatty(fd) != 0;
    if (known[fd] < 0) known[fd] = isatty(fd) ? 1 : 0;
    return known[fd] == 1;
}

}  // namespace

const char* messageEncoding(FILE* stream) {
    const std::string& codeset = userCodeset();
    if (onTerminal(stream)) {
        // A terminal shows UTF-8 unless the locale names Shift-JIS.
        const char* shown = terminalEncoding(codeset.empty() ? nullptr : codeset.c_str());
        return std::strcmp(shown, "CP932") == 0 ? nullptr : shown;
    }
    if (codeset.empty() || std::strcmp(terminalEncoding(codeset.c_str()), "CP932") == 0)
        return nullptr;
    return codeset.c_str();
}

void writeMessageLine(FILE* stream, const char* cp932Text) {
    const char* to = messageEncoding(stream);
    iconv_t handle = to != nullptr ? conversionTo(to) : reinterpret_cast<iconv_t>(-1);
    bool written;
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        written = std::fputs(cp932Text, stream) != EOF;
    } else {
        std::string converted = convertText(handle, cp932Text);
        written = std::fwrite(converted.data(), 1, converted.size(), stream) == converted.size();
    }
    // A failed write to standard output is noted, so that the run ends failed.
    if (!written && stream == stdout) noteStandardOutputFault(errno);
    if (std::fputc('\n', stream) == EOF && stream == stdout) noteStandardOutputFault(errno);
    if (std::fflush(stream) != 0 && stream == stdout) noteStandardOutputFault(errno);
}
