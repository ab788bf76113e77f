// Texts of ORBIT.CNF as the source formats can carry them: between a pair
// of delimiters on one line, read back byte for byte by convert's readers.
#pragma once

#include <cstddef>
#include <string>

enum class SourceEncoding { ShiftJis, Utf8 };

// The longest part of a text field that a source can give back.
struct WritableText {
    std::string text;    // what to write between the delimiters (CP932)
    std::string reason;  // why it is not the whole text; empty when it is
};

// The text held in `field` (`size` bytes, up to its NUL) as it can be
// written before `delimiter` in at most `longest` bytes: characters that the
// reader would take for the delimiter, a line end or the end of the file,
// halves of double-byte characters that would swallow the delimiter, and
// (for UTF-8 sources) characters without a UTF-8 form are left out; a text
// still too long is cut at a character boundary.
WritableText writableText(const char* field, size_t size, char delimiter, size_t longest,
                          SourceEncoding encoding);

// The usual field, which goes into a Shift-JIS source as it stands: its
// length, when writableText would give its whole text with no reason;
// otherwise NotPlain, and writableText says what can be written.
constexpr size_t NotPlain = static_cast<size_t>(-1);
size_t plainTextLength(const char* field, size_t size, char delimiter, size_t longest,
                       SourceEncoding encoding);

// Whether a byte other than NUL stands after the NUL that ends the text of
// `field` (the bytes that carry no meaning and that convert leaves zero).
bool bytesAfterText(const char* field, size_t size);

// The source text in the encoding asked for: CP932 unchanged, or UTF-8.
// False when a character has no UTF-8 form.
bool encodeSource(const std::string& cp932, SourceEncoding encoding, std::string& out);

// The CP932 text of a UTF-8 source, as convert reads it. False when a
// character has no CP932 form.
bool decodeUtf8Source(const std::string& utf8, std::string& cp932);
