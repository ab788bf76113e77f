// A text source as its file holds it, for the tools that point into the
// sysop's own text or keep it through a rewrite: the file's bytes, its
// encoding and line ends, and each physical line as the readers take it
// (CP932, its line end dropped), with the way back to the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class SourceForm : uint8_t { ShiftJis, Utf8, Utf8WithMark };

// No fault in a line.
constexpr int16_t LineReadable = -1;

struct SourceLine {
    size_t start = 0;     // its first byte in the file
    size_t length = 0;    // its bytes, the line end left out
    std::string end;      // its line end as the file has it: "\r\n", "\n", or "" for a last line without one
    std::string cp932;    // the line as the readers take it
    // For a UTF-8 line: the file byte (from `start`) of each CP932 byte, and
    // one past the last. Empty for Shift-JIS, where the two are the same.
    std::vector<uint32_t> fileColumn;
    int16_t fault = LineReadable;  // NulInSource, NoCp932Character or BrokenUtf8 of the readers
    size_t faultColumn = 0;        // its byte in the line, from 0
};

struct SourceDocument {
    std::string name;   // the file's name as it is on disk
    std::string bytes;  // the whole file
    SourceForm form = SourceForm::ShiftJis;
    bool crlf = true;   // the line end that new lines take: that of most lines (CR LF when none has one)
    std::vector<SourceLine> lines;  // up to the byte 0x1A that ends the text, or to the end
    size_t textEnd = 0;             // where the text ends: at that 0x1A, or at the end of the file
};

// Splits `bytes` into lines, with the encoding found as convert finds it (the
// mark, or well-formed UTF-8 with a character of three or four bytes, up to
// the first 0x1A); each UTF-8 line converted to CP932. A line that the
// readers cannot take (a NUL byte, a character without a CP932 form, bytes
// that are no UTF-8) notes its fault.
SourceDocument splitSource(const std::string& name, const std::string& bytes);

// The text that the readers read from the document: each line in CP932 with
// LF, a faulty line left empty.
std::string readerText(const SourceDocument& document);

// The file byte, in the line, of its CP932 byte `column` (from 0).
size_t fileColumnOf(const SourceLine& line, size_t column);

// Where a line of the readers (a piece of at most 80 bytes, counted from 1)
// lies in the document: the physical line (from 0) and the CP932 byte in it
// where the piece begins.
struct PiecePlace {
    size_t line = 0;
    size_t column = 0;
};
std::vector<PiecePlace> piecePlaces(const SourceDocument& document);

// `cp932` in the document's encoding: false when a character has no form in
// it (only UTF-8 can lack one).
bool encodeForDocument(const SourceDocument& document, const std::string& cp932, std::string& out);

// Reads the file that DOS would take for `upperName` in the current
// directory. 0; SourceMissing, SourceAmbiguous (`found` names the names),
// SourceNotRegular or SourceUnreadable.
constexpr int16_t SourceMissing = -1;
constexpr int16_t SourceAmbiguous = -2;
constexpr int16_t SourceNotRegular = -3;
constexpr int16_t SourceUnreadable = -4;
int16_t readSourceDocument(const char* upperName, SourceDocument& document, std::string& found);
