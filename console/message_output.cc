#include "console/message_output.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/locale_encoding.h"
#include "console/standard_output.h"
#include "text/text_converter.h"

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

// One conversion from CP932, opened at its first use and kept for the run.
struct MessageConversion {
    std::string to;
    TextConverter converter;
};
MessageConversion conversions[2];

// The conversion to `to`, or null when iconv has none. The slots fill in
// order, so a slot after an empty one is empty too.
TextConverter* conversionTo(const char* to) {
    for (MessageConversion& conversion : conversions) {
        if (conversion.to.empty()) {
            conversion.to = to;
            openConverter(conversion.converter, to, "CP932");
        }
        if (conversion.to == to) return converterOpen(conversion.converter) ? &conversion.converter : nullptr;
    }
    return nullptr;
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

void writeMessageLine(FILE* stream, const char* cp932Text, bool flush) {
    const char* to = messageEncoding(stream);
    TextConverter* converter = to != nullptr ? conversionTo(to) : nullptr;
    bool written;
    if (converter == nullptr) {
        written = std::fputs(cp932Text, stream) != EOF;
    } else {
        // A character that the target lacks, or a broken one, becomes "?".
        std::string converted;
        convertText(*converter, cp932Text, std::strlen(cp932Text), converted, MissingCharacter::Substitute);
        written = std::fwrite(converted.data(), 1, converted.size(), stream) == converted.size();
    }
    // A failed write to standard output is noted, so that the run ends failed.
    if (!written && stream == stdout) noteStandardOutputFault(errno);
    if (std::fputc('\n', stream) == EOF && stream == stdout) noteStandardOutputFault(errno);
    if (flush && std::fflush(stream) != 0 && stream == stdout) noteStandardOutputFault(errno);
}

std::string formatTextList(const char* format, va_list arguments) {
    va_list again;
    va_copy(again, arguments);
    int length = std::vsnprintf(nullptr, 0, format, arguments);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

std::string formatText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = formatTextList(format, arguments);
    va_end(arguments);
    return text;
}
