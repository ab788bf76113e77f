// Console output as any bytes in any writes: the translator must hold no
// more than a sequence's worth, give the same text whatever the sizes of
// the writes, send a UTF-8 terminal well-formed UTF-8 only, and let no
// escape through raw when it translates sequences.
#include <string>

#include "console/output_translator.h"
#include "console/text_encoding.h"
#include "fuzz/fuzz_support.h"

namespace {

// Capabilities without escapes, so that any escape in the output is one
// that came through from the input.
TerminalCaps markedCaps() {
    TerminalCaps caps;
    caps.clearScreen = "<clear>";
    caps.cursorAddress = "<%p1%d,%p2%d>";
    caps.eraseBelow = "<erase>";
    caps.normal = "<normal>";
    caps.hideCursor = "<hide>";
    caps.showCursor = "<show>";
    caps.reverseGreen = "<green>";
    caps.reverseWhite = "<white>";
    caps.redText = "<red>";
    return caps;
}

// Longer than any sequence the translator waits for the end of.
constexpr size_t MostHeld = 32;

std::string translate(const TerminalCaps& caps, const char* encoding, bool sequences,
                      const uint8_t* data, size_t size, size_t bytesAtOnce) {
    OutputTranslator translator;
    FUZZ_CHECK(openOutputTranslator(translator, caps, encoding, sequences) == 0);
    std::string out;
    forEachRead(data, size, [&](const DeviceRead& write) {
        size_t step = bytesAtOnce == 0 ? write.count : bytesAtOnce;
        for (size_t at = 0; at < write.count; at += step) {
            translateOutput(translator, write.bytes + at, std::min(step, write.count - at), out);
            FUZZ_CHECK(translator.sequence.size() <= MostHeld);
        }
    });
    closeOutputTranslator(translator);
    return out;
}

bool wellFormedUtf8(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        size_t length = utf8Length(static_cast<unsigned char>(text[at]));
        if (length == 0 || at + length > text.size()) return false;
        if (length > 1 && decodeUtf8(text.data() + at, length) < 0) return false;
        at += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t choice = data[0];
    bool marked = (choice & 1) != 0;
    TerminalCaps caps = marked ? markedCaps() : ansiTerminalCaps();
    bool utf8 = (choice & 2) == 0;
    const char* encoding = utf8 ? "UTF-8" : "CP932";
    bool sequences = (choice & 4) == 0;

    std::string whole = translate(caps, encoding, sequences, data + 1, size - 1, 0);
    std::string byByte = translate(caps, encoding, sequences, data + 1, size - 1, 1);
    FUZZ_CHECK(whole == byByte);
    if (utf8) FUZZ_CHECK(wellFormedUtf8(whole));
    if (marked && sequences) FUZZ_CHECK(whole.find('\x1b') == std::string::npos);
    return 0;
}
