#include "terminal/key_decoder.h"

#include <algorithm>

#include "console/key_codes.h"
#include "text/utf8.h"

namespace {

constexpr unsigned char Escape = 0x1B;
constexpr unsigned char Delete = 0x7F;
constexpr unsigned char Interrupt = 0x03;  // Ctrl-C
constexpr unsigned char CarriageReturn = 0x0D;
constexpr unsigned char LineFeed = 0x0A;
constexpr unsigned char ControlK = 0x0B;  // the PC-98's Up
constexpr unsigned char ControlL = 0x0C;  // the PC-98's Right
// ESC [ 200 ~ begins a bracketed paste, ESC [ 201 ~ ends it.
constexpr int PasteBegins = 200;
constexpr int16_t PasteStart = -1;  // the key of ESC [ 200 ~, taken by the decoder
constexpr const char* PasteEnd = "\x1b[201~";
// Longer than any key sequence worth decoding; a longer one is dropped up
// to its final byte.
constexpr size_t MaxKeySequence = 32;

bool isFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isParameterByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }

void emit(KeyDecoder& decoder, int16_t code) { decoder.codes.push_back(code); }

// The key of ESC [ <number> ~ (VT220 and xterm; rxvt's 7 and 8 for Home
// and End); other numbers are function keys, which setup does not use.
int16_t keyOfNumber(int number) {
    switch (number) {
        case 1: case 7: return KeyHome;
        case 3: return KeyDelete;
        case 4: case 8: return KeyEnd;
        case 5: return KeyPageUp;
        case 6: return KeyPageDown;
        case PasteBegins: return PasteStart;
        default: return 0;
    }
}

// The key of a whole ESC [ ... or ESC O ... sequence ending at `final`,
// or 0 for keys without a use (function keys, Insert, Delete, ...).
// Modifiers (ESC [ 1 ; 5 A, ESC O 2 A) do not change which key it is.
int16_t keyOfSequence(const std::string& held, size_t final) {
    switch (held[final]) {
        case 'A': return KeyUp;
        case 'B': return KeyDown;
        case 'C': return KeyRight;
        case 'D': return KeyLeft;
        case 'H': return KeyHome;
        case 'F': return KeyEnd;
        case '~': {
            int number = 0;
            for (size_t i = 2; i < final && held[i] >= '0' && held[i] <= '9' && number < 1000; ++i)
                number = number * 10 + (held[i] - '0');
            return keyOfNumber(number);
        }
        default: return 0;
    }
}

// Alt with a printable character or Backspace: Escape and the byte at once.
bool isAltKey(unsigned char second) { return second >= 0x20 && second <= Delete; }

// Decides a held key that begins with Escape. False while it must wait.
bool decideEscape(KeyDecoder& decoder, bool quiet) {
    std::string& held = decoder.held;
    if (held.size() == 1) {
        if (!quiet) return false;
        emit(decoder, KeyEscape);
        held.clear();
        return true;
    }
    auto second = static_cast<unsigned char>(held[1]);
    if (second == '[' || second == 'O') {
        for (size_t i = 2; i < held.size(); ++i) {
            auto byte = static_cast<unsigned char>(held[i]);
            // The Linux console's F1 to F5: ESC [ [ and one letter more.
            // Any other byte there breaks the sequence off and is taken
            // anew, so that a Return or a Ctrl-C is never swallowed.
            if (i == 2 && second == '[' && byte == '[') {
                if (held.size() < 4) break;
                auto last = static_cast<unsigned char>(held[3]);
                held.erase(0, isFinalByte(last) ? 4 : 3);
                return true;
            }
            if (isFinalByte(byte)) {
                int16_t key = keyOfSequence(held, i);
                if (key == PasteStart) decoder.pasting = true;
                else if (key != 0) emit(decoder, key);
                held.erase(0, i + 1);
                return true;
            }
            if (!isParameterByte(byte)) {
                held.erase(0, i);  // broken off: dropped, the byte taken anew
                return true;
            }
        }
        if (!quiet && held.size() < MaxKeySequence) return false;
        // Alt with "[" or "O" when nothing followed, or a sequence left
        // unfinished: dropped; one longer than any key, with the rest of it.
        decoder.droppingSequence = !quiet;
        held.clear();
        return true;
    }
    if (isAltKey(second)) {
        held.erase(0, 2);
        return true;
    }
    // Escape followed at once by a control key or a character: both count.
    emit(decoder, KeyEscape);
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
    // A character without a CP932 form is refused; the face tells the operator.
    std::string converted;
    if (convertText(decoder.toCp932, held.data(), length, converted, MissingCharacter::Refuse)) {
        for (char byte : converted) emit(decoder, static_cast<unsigned char>(byte));
    } else {
        ++decoder.refused;
    }
    held.erase(0, length);
    return true;
}

void decideSingle(KeyDecoder& decoder, unsigned char byte, bool afterReturn) {
    switch (byte) {
        case Interrupt: decoder.breakTyped = true; break;
        case 0: break;
        case Delete: emit(decoder, KeyBackspace); break;
        case CarriageReturn:
            emit(decoder, KeyReturn);
            decoder.afterReturn = true;
            break;
        case LineFeed:
            if (!afterReturn) emit(decoder, KeyReturn);
            break;
        case ControlK: emit(decoder, KeyControlK); break;
        case ControlL: emit(decoder, KeyRedraw); break;
        default: emit(decoder, static_cast<int16_t>(byte)); break;
    }
}

// Decides the front of the held bytes. False when they wait for more.
bool decideHeld(KeyDecoder& decoder, bool quiet) {
    std::string& held = decoder.held;
    bool afterReturn = decoder.afterReturn;
    // The second half of a CR LF Return, before the key strings: on a
    // terminal that sends LF for Down it is not Down.
    if (afterReturn && static_cast<unsigned char>(held[0]) == LineFeed) {
        held.erase(0, 1);
        decoder.afterReturn = false;
        return true;
    }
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

// Takes `byte` while the rest of an over-long sequence is dropped: true
// when it is dropped (a parameter byte, or the final byte that ends the
// dropping); any other byte ends it and is to be taken anew.
bool dropsWithSequence(KeyDecoder& decoder, unsigned char byte) {
    if (isParameterByte(byte)) return true;
    decoder.droppingSequence = false;
    return isFinalByte(byte);
}

// The paste's bytes as CP932, character by character: one without a CP932
// form is left out and counted as refused, a byte that begins no
// character is dropped.
void finishPaste(KeyDecoder& decoder) {
    decoder.pasting = false;
    std::string& bytes = decoder.pasteBytes;
    std::string text;
    if (!decoder.utf8) {
        text = bytes;
    } else {
        for (size_t at = 0; at < bytes.size();) {
            size_t length = utf8Length(static_cast<unsigned char>(bytes[at]));
            if (length == 0 || at + length > bytes.size()) {
                ++at;
                continue;
            }
            std::string converted;
            if (length == 1) text += bytes[at];
            else if (convertText(decoder.toCp932, bytes.data() + at, length, converted, MissingCharacter::Refuse))
                text += converted;
            else
                ++decoder.refused;
            at += length;
        }
    }
    bytes.clear();
    decoder.pasted.push_back(text);
    emit(decoder, KeyPaste);
}

// Takes one byte of a paste, until the sequence that ends it.
void takePasteByte(KeyDecoder& decoder, char byte) {
    if (static_cast<unsigned char>(byte) == Interrupt) decoder.breakTyped = true;
    std::string& bytes = decoder.pasteBytes;
    static const size_t endLength = std::char_traits<char>::length(PasteEnd);
    bytes += byte;
    if (bytes.size() >= endLength && bytes.compare(bytes.size() - endLength, endLength, PasteEnd) == 0) {
        bytes.resize(std::min(bytes.size() - endLength, PasteLimit));
        finishPaste(decoder);
        return;
    }
    // Beyond the limit only the end is looked for.
    if (bytes.size() > PasteLimit + endLength) bytes.erase(PasteLimit, 1);
}

}  // namespace

int16_t openKeyDecoder(KeyDecoder& decoder, const TerminalCaps& caps, const char* encoding) {
    decoder.keys[0] = {caps.keyUp, KeyUp};
    decoder.keys[1] = {caps.keyDown, KeyDown};
    decoder.keys[2] = {caps.keyRight, KeyRight};
    decoder.keys[3] = {caps.keyLeft, KeyLeft};
    decoder.keys[4] = {caps.keyBackspace, KeyBackspace};
    decoder.keys[5] = {caps.keyHome, KeyHome};
    decoder.keys[6] = {caps.keyEnd, KeyEnd};
    decoder.keys[7] = {caps.keyPageUp, KeyPageUp};
    decoder.keys[8] = {caps.keyPageDown, KeyPageDown};
    decoder.keys[9] = {caps.keyDelete, KeyDelete};
    decoder.held.clear();
    decoder.codes.clear();
    decoder.afterReturn = false;
    decoder.droppingSequence = false;
    decoder.breakTyped = false;
    decoder.refused = 0;
    decoder.pasting = false;
    decoder.pasteBytes.clear();
    decoder.pasted.clear();
    if (openConverter(decoder.toCp932, "CP932", encoding) != 0) return -1;
    decoder.utf8 = !decoder.toCp932.identity;
    return 0;
}

void closeKeyDecoder(KeyDecoder& decoder) { closeConverter(decoder.toCp932); }

void feedKeyBytes(KeyDecoder& decoder, const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (decoder.pasting) {
            takePasteByte(decoder, bytes[i]);
            continue;
        }
        if (decoder.droppingSequence && dropsWithSequence(decoder, static_cast<unsigned char>(bytes[i])))
            continue;
        decoder.held += bytes[i];
        decideAll(decoder, false);
    }
}

void endKeyBytes(KeyDecoder& decoder) {
    decoder.droppingSequence = false;
    if (decoder.held.empty()) decoder.afterReturn = false;
    decideAll(decoder, true);
    decoder.afterReturn = false;
}

bool keyBytesHeld(const KeyDecoder& decoder) {
    return !decoder.held.empty() || decoder.droppingSequence;
}

bool keyCodeReady(const KeyDecoder& decoder) { return !decoder.codes.empty(); }

int16_t takeKeyCode(KeyDecoder& decoder) {
    if (decoder.codes.empty()) return 0;
    int16_t code = decoder.codes.front();
    decoder.codes.erase(decoder.codes.begin());
    return code;
}

std::string takePaste(KeyDecoder& decoder) {
    if (decoder.pasted.empty()) return {};
    std::string text = std::move(decoder.pasted.front());
    decoder.pasted.erase(decoder.pasted.begin());
    return text;
}
