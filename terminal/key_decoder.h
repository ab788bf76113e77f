// Keys of the terminal face: the bytes a terminal sends for its keys turned
// into the key codes of the PC-98 console.
//
// Bytes are fed as they come; a key split across reads is held until the
// rest comes or until the caller reports that no more bytes came in a short
// wait (which tells a lone Escape from the start of a sequence).
//
// Return (CR) is 0x0D; a LF right after a CR is the second half of the same
// Return; another LF is the Down key when terminfo says the terminal sends
// LF for Down (kcud1), else the Return of a terminal that ends lines with LF.
// NUL is dropped (it would begin a two-code key), Ctrl-C is the break key.
// Home, End, PageUp, PageDown, Left and Delete become the terminal keys of
// key_codes.h, and so do the typed Ctrl-K and Ctrl-L, whose bytes are the
// PC-98's Up and Right (KeyControlK, KeyRedraw). A bracketed paste (ESC [
// 200 ~ to ESC [ 201 ~) is taken whole, its bytes never read as keys (a
// Ctrl-C among them still breaks off): it becomes KeyPaste, its text
// (CP932) waiting in `pasted`; characters without a CP932 form are left
// out and told as refused;
// Alt with a character (Escape and the character at once) is ignored whole,
// so that it cannot cancel a field as a lone Escape would. A sequence longer
// than any key (32 bytes) is dropped up to and including its final byte
// (0x40 to 0x7E): none of it is typed. As in every sequence, a control
// byte or a byte above 0x7E breaks it off and counts anew, and so does the
// first byte after a quiet pause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/terminal_caps.h"
#include "text/text_converter.h"

struct KeyString {
    std::string bytes;  // what the terminal sends
    int16_t code;       // the PC-98 key code or terminal key it stands for
};

// Keys whose strings terminfo gives: arrows, Backspace, Home, End, PageUp,
// PageDown, Delete.
constexpr size_t TerminfoKeys = 10;
// The most of a paste that is kept; the rest is dropped.
constexpr size_t PasteLimit = 1 << 20;

struct KeyDecoder {
    KeyString keys[TerminfoKeys];
    TextConverter toCp932;      // typed characters to CP932
    bool utf8 = true;           // characters above ASCII arrive as UTF-8
    std::string held;           // bytes of a key begun, not yet decided
    std::vector<int16_t> codes; // decoded keys not yet taken
    bool afterReturn = false;   // the last byte decided was a CR
    bool droppingSequence = false;  // the rest of an over-long sequence is being dropped
    bool breakTyped = false;    // Ctrl-C came
    int refused = 0;            // typed characters without a CP932 form, not yet told
    bool pasting = false;       // the bytes of a bracketed paste are coming
    std::string pasteBytes;     // what came of it so far, as the terminal sent it
    std::vector<std::string> pasted;  // texts of the pastes decoded, one per KeyPaste
};

// Prepares `decoder` for a terminal with `caps` whose encoding is the iconv
// name `encoding`. 0, or -1 when that encoding cannot be converted to CP932.
int16_t openKeyDecoder(KeyDecoder& decoder, const TerminalCaps& caps, const char* encoding);
void closeKeyDecoder(KeyDecoder& decoder);

// Takes `count` bytes from the terminal.
void feedKeyBytes(KeyDecoder& decoder, const char* bytes, size_t count);

// No more bytes came within the short wait: whatever is held is decided now
// (a held Escape alone is the Escape key; an unfinished sequence is dropped).
void endKeyBytes(KeyDecoder& decoder);

// Whether bytes of an undecided key are held (or an over-long sequence is
// being dropped), so that the caller reports a quiet pause.
bool keyBytesHeld(const KeyDecoder& decoder);

// Whether a decoded key is waiting, and the next one (0 when none): a PC-98
// key code or a terminal key.
bool keyCodeReady(const KeyDecoder& decoder);
int16_t takeKeyCode(KeyDecoder& decoder);

// The text of the paste that the KeyPaste taken last stands for, once.
std::string takePaste(KeyDecoder& decoder);
