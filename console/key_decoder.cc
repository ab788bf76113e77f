#include "console/key_decoder.h"

namespace {

constexpr unsigned char Escape = 0x1B;
constexpr unsigned char Delete = 0x7F;
constexpr unsigned char Interrupt = 0x03;  // Ctrl-C
constexpr unsigned char CarriageReturn = 0x0D;
constexpr unsigned char LineFeed = 0x0A;
// PC-98 key codes.
constexpr uint8_t CodeBackspace = 0x08;
constexpr uint8_t CodeDown = 0x0A;
constexpr uint8_t CodeUp = 0x0B;
constexpr uint8_t CodeRight = 0x0C;
constexpr uint8_t CodeReturn = 0x0D;
constexpr uint8_t CodeEscape = 0x1B;
// Longer than any key sequence worth decoding; a longer one is dropped.
constexpr size_t MaxKeySequence = 32;

void emit(KeyDecoder& decoder, uint8_t code) { decoder.codes += static_cast<char>(code); }

// The arrow of the final byte of ESC [ ... or ESC O ...; other keys
// (Home, function keys, ...) have no PC-98 code and are swallowed.
void emitArrow(KeyDecoder& decoder, unsigned char final) {
    switch (final) {
        case 'A': emit(decoder, CodeUp); break;
        case 'B': emit(decoder, CodeDown); break;
        case 'C': emit(decoder, CodeRight); break;
        case 'D': emit(decoder, CodeBackspace); break;
        default: break;
    }
}

// Decides a held key that begins with Escape. False while it must wait.
bool decideEscape(KeyDecoder& decoder, bool quiet) {
    std::string& held = decoder.held;
    if (held.size() == 1) {
        if (!quiet) return false;
        emit(decoder, CodeEscape);
        held.clear();
        return true;
    }
    auto second = static_cast<unsigned char>(held[1]);
    if (second == '[' || second == 'O') {
        for (size_t i = 2; i < held.size(); ++i) {
            auto byte = static_cast<unsigned char>(held[i]);
            if (byte >= 0x40 && byte <= 0x7E) {
                // Modifiers (ESC [ 1 ; 5 A, ESC O 2 A) do not change which arrow it is.
                emitArrow(decoder, byte);
                held.erase(0, i + 1);
                return true;
            }
            if (byte < 0x20 || byte > 0x3F) {
                held.erase(0, i);  // broken off: dropped, the byte taken anew
                return true;
            }
        }
        if (!quiet && held.size() < MaxKeySequence) return false;
        if (held.size() == 2) {
            emit(decoder, CodeEscape);  // Escape, then "[" or "O" typed
            held.erase(0, 1);
        } else {
            held.clear();
        }
        return true;
    }
    // Escape followed at once by another key: both count.
    emit(decoder, CodeEscape);
    held.erase(0, 1);
    return true;
}

// Decides a held UTF-8 character. False while it must wait.
bool decideUtf8(KeyDecoder& decoder, bool quiet) {
    std::string& held = decoder.held;
    size_t length = utf8Length(static_cast<unsigned char>(held[0]));
    if (length < 2) {
        held.erase(0, 1);  // cannot begin a character: ignored
        return true;
    }
    for (size_t i = 1; i < length && i < held.size(); ++i) {
        if ((static_cast<unsigned char>(held[i]) & 0xC0) != 0x80) {
            held.erase(0, i);
            return true;
        }
    }
    if (held.size() < length) {
        if (!quiet) return false;
        held.clear();
        return true;
    }
    // A character without a CP932 form is ignored.
    convertCharacter(decoder.toCp932, held.data(), length, decoder.codes);
    held.erase(0, length);
    return true;
}

void decideSingle(KeyDecoder& decoder, unsigned char byte, bool afterReturn) {
    switch (byte) {
        case Interrupt: decoder.breakTyped = true; break;
        case 0: break;
        case Delete: emit(decoder, CodeBackspace); break;
        case CarriageReturn:
            emit(decoder, CodeReturn);
            decoder.afterReturn = true;
            break;
        case LineFeed:
            if (!afterReturn) emit(decoder, CodeReturn);
            break;
        default: emit(decoder, byte); break;
    }
}

// Decides the front of the held bytes. False when they wait for more.
bool decideHeld(KeyDecoder& decoder, bool quiet) {
    std::string& held = decoder.held;
    bool afterReturn = decoder.afterReturn;
    bool prefixOfKey = false;
    for (const KeyString& key : decoder.keys) {
        if (key.bytes.empty()) continue;
        if (held == key.bytes) {
            decoder.afterReturn = false;
            emit(decoder, key.code);
            held.clear();
            return true;
        }
        if (key.bytes.size() > held.size() && key.bytes.compare(0, held.size(), held) == 0)
            prefixOfKey = true;
    }
    if (prefixOfKey && !quiet) return false;
    auto first = static_cast<unsigned char>(held[0]);
    if (first == Escape) {
        if (!decideEscape(decoder, quiet)) return false;
    } else if (decoder.utf8 && first >= 0x80) {
        if (!decideUtf8(decoder, quiet)) return false;
    } else {
        held.erase(0, 1);
        decoder.afterReturn = false;
        decideSingle(decoder, first, afterReturn);
        return true;
    }
    decoder.afterReturn = false;
    return true;
}

void decideAll(KeyDecoder& decoder, bool quiet) {
    while (!decoder.held.empty() && decideHeld(decoder, quiet)) {}
}

}  // namespace

int16_t openKeyDecoder(KeyDecoder& decoder, const TerminalCaps& caps, const char* encoding) {
    decoder.keys[0] = {caps.keyUp, CodeUp};
    decoder.keys[1] = {caps.keyDown, CodeDown};
    decoder.keys[2] = {caps.keyRight, CodeRight};
    decoder.keys[3] = {caps.keyLeft, CodeBackspace};
    decoder.keys[4] = {caps.keyBackspace, CodeBackspace};
    decoder.held.clear();
    decoder.codes.clear();
    decoder.afterReturn = false;
    decoder.breakTyped = false;
    if (openConversion(decoder.toCp932, "CP932", encoding) != 0) return -1;
    decoder.utf8 = !decoder.toCp932.identity;
    return 0;
}

void closeKeyDecoder(KeyDecoder& decoder) { closeConversion(decoder.toCp932); }

void feedKeyBytes(KeyDecoder& decoder, const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        decoder.held += bytes[i];
        decideAll(decoder, false);
    }
}

void endKeyBytes(KeyDecoder& decoder) {
    if (decoder.held.empty()) decoder.afterReturn = false;
    decideAll(decoder, true);
    decoder.afterReturn = false;
}

bool keyBytesHeld(const KeyDecoder& decoder) { return !decoder.held.empty(); }

bool keyCodeReady(const KeyDecoder& decoder) { return !decoder.codes.empty(); }

uint8_t takeKeyCode(KeyDecoder& decoder) {
    if (decoder.codes.empty()) return 0;
    auto code = static_cast<uint8_t>(decoder.codes[0]);
    decoder.codes.erase(0, 1);
    return code;
}
