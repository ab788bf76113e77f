// ORBIT.CNF back into its sources and through convert's readers again: the
// sources, as the files decompile writes (Shift-JIS, or UTF-8 converted back
// to CP932 as decompile's round trip reads them), must convert, and give back
// every byte that no loss names; an image that convert made from sources
// comes back exact.
//
// Input: a flags byte (bit 0: UTF-8 sources; bit 1: the rest is sources,
// else ORBIT.CNF). ORBIT.CNF: up to 49706 bytes, the rest zero. Sources: the
// sizes of HOST.TXT and MENU.TXT (two bytes each, low first), their bytes,
// then BBS.TXT.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "convert/convert_texts.h"
#include "decompile/decompiler.h"
#include "decompile/source_text.h"
#include "fuzz/fuzz_support.h"
#include "store/config_image.h"

namespace {

// Stops with what convert said, for the finding's log.
void checkConverted(int16_t result, const ConvertReport& report) {
    if (result != 0) std::fprintf(stderr, "convert of the sources failed:\n%s", report.lines.c_str());
    FUZZ_CHECK(result == 0);
}

// A written source as convert reads it: UTF-8 converted back to CP932.
std::string asRead(const std::string& cp932, SourceEncoding encoding) {
    std::string written, read;
    FUZZ_CHECK(encodeSource(cp932, encoding, written));
    if (encoding == SourceEncoding::ShiftJis) return written;
    FUZZ_CHECK(decodeUtf8Source(written, read));
    return read;
}

// Whether every character of the CP932 texts comes back the same through UTF-8.
bool survivesUtf8(const DecompiledSources& sources) {
    for (const std::string* text : {&sources.hostText, &sources.menuText, &sources.boardText}) {
        std::string utf8, back;
        if (!encodeSource(*text, SourceEncoding::Utf8, utf8) || !decodeUtf8Source(utf8, back) ||
            back != *text)
            return false;
    }
    return true;
}

// Decompiles `original`, converts the sources back, and checks the bytes.
void roundTrip(const ConfigurationRecords& original, SourceEncoding encoding, bool exact) {
    DecompiledSources sources = decompileConfiguration(original, encoding);
    SourceTexts files{asRead(sources.hostText, encoding), asRead(sources.menuText, encoding),
                      asRead(sources.boardText, encoding)};
    auto back = std::make_unique<ConfigurationRecords>();
    ConvertReport report;
    checkConverted(convertTexts(files, *back, report), report);

    std::string named(ConfigFileSize, '\0');
    for (const Loss& loss : sources.losses) {
        FUZZ_CHECK(loss.offset >= 0 && loss.size > 0 && loss.offset + loss.size <= ConfigFileSize);
        FUZZ_CHECK(!loss.text.empty() && loss.text.find('\n') == std::string::npos);
        std::memset(&named[loss.offset], 1, loss.size);
    }
    auto a = reinterpret_cast<const unsigned char*>(&original);
    auto b = reinterpret_cast<const unsigned char*>(back.get());
    for (long at = 0; at < ConfigFileSize; ++at) {
        if (a[at] != b[at] && named[at] == 0)
            std::fprintf(stderr, "byte %ld: %02x came back as %02x, no loss named\n", at, a[at], b[at]);
        FUZZ_CHECK(a[at] == b[at] || named[at] != 0);
    }
    if (exact) {
        for (const Loss& loss : sources.losses) std::fprintf(stderr, "loss: %s\n", loss.text.c_str());
        FUZZ_CHECK(sources.losses.empty());
        FUZZ_CHECK(std::memcmp(a, b, ConfigFileSize) == 0);
    }
}

size_t takeSize(const uint8_t*& data, size_t& size) {
    if (size < 2) return 0;
    size_t value = data[0] | data[1] << 8;
    data += 2;
    size -= 2;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t flags = data[0];
    ++data;
    --size;
    SourceEncoding encoding = flags & 1 ? SourceEncoding::Utf8 : SourceEncoding::ShiftJis;
    auto records = std::make_unique<ConfigurationRecords>();
    if ((flags & 2) == 0) {
        std::memcpy(records.get(), data, std::min<size_t>(size, ConfigFileSize));
        roundTrip(*records, encoding, false);
        return 0;
    }

    // Sources: what convert makes of them must come back exact.
    size_t hostSize = takeSize(data, size), menuSize = takeSize(data, size);
    auto take = [&](size_t wanted) {
        size_t count = std::min(wanted, size);
        std::string text(reinterpret_cast<const char*>(data), count);
        data += count;
        size -= count;
        return text;
    };
    SourceTexts sources;
    sources.hostText = take(hostSize);
    sources.menuText = take(menuSize);
    sources.boardText = take(size);
    ConvertReport report;
    if (convertTexts(sources, *records, report) != 0) return 0;
    bool exact = encoding == SourceEncoding::ShiftJis ||
                 survivesUtf8(decompileConfiguration(*records, SourceEncoding::ShiftJis));
    roundTrip(*records, encoding, exact);
    return 0;
}
