// Terminal key bytes as any reads with any pauses between them: the decoder
// must hold no more than a key's worth, decide everything at a pause, give
// only PC-98 key codes (never 0) and the terminal's own keys, never swallow a
// Ctrl-C or a Return, and decide the same whatever the reads' sizes between
// two pauses.
#include <string>

#include "console/key_codes.h"
#include "fuzz/fuzz_support.h"
#include "terminal/key_decoder.h"

namespace {

// The terminals' key strings tried: ANSI arrows, application-mode arrows
// with a Backspace of ^H, LF for Down (as some terminfo entries say), none.
TerminalCaps capsOfChoice(uint8_t choice) {
    TerminalCaps caps = ansiTerminalCaps();
    switch (choice % 4) {
        case 1:
            caps.keyUp = "\x1bOA";
            caps.keyDown = "\x1bOB";
            caps.keyRight = "\x1bOC";
            caps.keyLeft = "\x1bOD";
            caps.keyBackspace = "\x08";
            break;
        case 2:
            caps.keyDown = "\n";
            caps.keyLeft = "\x08";
            break;
        case 3: caps = TerminalCaps{}; break;
        default: break;
    }
    return caps;
}

// Longer than any key string or character the decoder waits for.
constexpr size_t MostHeld = 64;

struct Decoded {
    std::u16string codes;
    bool breakTyped = false;
};

// Feeds every read `bytesAtOnce` bytes at a time (0: whole) and pauses
// where the input says, then once at the end.
Decoded decode(const TerminalCaps& caps, const char* encoding, const uint8_t* data, size_t size,
               size_t bytesAtOnce) {
    KeyDecoder decoder;
    FUZZ_CHECK(openKeyDecoder(decoder, caps, encoding) == 0);
    Decoded result;
    auto collect = [&] {
        while (keyCodeReady(decoder)) result.codes += static_cast<char16_t>(takeKeyCode(decoder));
    };
    forEachRead(data, size, [&](const DeviceRead& read) {
        size_t step = bytesAtOnce == 0 ? read.count : bytesAtOnce;
        for (size_t at = 0; at < read.count; at += step) {
            feedKeyBytes(decoder, read.bytes + at, std::min(step, read.count - at));
            FUZZ_CHECK(decoder.held.size() <= MostHeld);
            collect();
        }
        if (read.pauseAfter) {
            endKeyBytes(decoder);
            FUZZ_CHECK(!keyBytesHeld(decoder));
            collect();
        }
    });
    endKeyBytes(decoder);
    FUZZ_CHECK(!keyBytesHeld(decoder));
    collect();
    FUZZ_CHECK(!keyCodeReady(decoder) && takeKeyCode(decoder) == 0);
    result.breakTyped = decoder.breakTyped;
    closeKeyDecoder(decoder);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t choice = data[0];
    TerminalCaps caps = capsOfChoice(choice);
    const char* encoding = (choice & 0x10) != 0 ? "CP932" : "UTF-8";
    Decoded whole = decode(caps, encoding, data + 1, size - 1, 0);
    Decoded byByte = decode(caps, encoding, data + 1, size - 1, 1);
    FUZZ_CHECK(whole.codes == byByte.codes && whole.breakTyped == byByte.breakTyped);

    // A PC-98 key code 1 to 255, or one of the terminal's own keys.
    for (char16_t code : whole.codes)
        FUZZ_CHECK((code >= 1 && code <= 0xFF) || (code >= KeyHome && code <= KeyRedraw));
    size_t returnsTyped = 0;
    bool interruptTyped = false;
    forEachRead(data + 1, size - 1, [&](const DeviceRead& read) {
        for (size_t i = 0; i < read.count; ++i) {
            returnsTyped += read.bytes[i] == '\r';
            interruptTyped |= read.bytes[i] == '\x03';
        }
    });
    FUZZ_CHECK(whole.breakTyped == interruptTyped);
    size_t returnsDecoded = 0;
    for (char16_t code : whole.codes) returnsDecoded += code == u'\r';
    FUZZ_CHECK(returnsDecoded >= returnsTyped);
    return 0;
}
