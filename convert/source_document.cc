#include "convert/source_document.h"

#include <cstring>

#include "convert/source_encoding.h"
#include "convert/source_reader.h"
#include "store/dos.h"
#include "store/dos_names.h"
#include "text/text_converter.h"
#include "text/utf8.h"

namespace {

constexpr char DosEndOfFile = 0x1A;
constexpr size_t Piece = LineBufferSize - 1;
constexpr uint16_t ReadChunk = 32768;
constexpr size_t FoundNameSize = 256;

SourceForm formOf(const std::string& bytes, size_t textEnd) {
    if (bytes.size() >= sizeof Utf8Mark && std::memcmp(bytes.data(), Utf8Mark, sizeof Utf8Mark) == 0)
        return SourceForm::Utf8WithMark;
    Utf8Scan scan;
    scanUtf8(scan, reinterpret_cast<const unsigned char*>(bytes.data()), textEnd);
    return isUtf8Text(scan) ? SourceForm::Utf8 : SourceForm::ShiftJis;
}

void takeShiftJis(SourceLine& line, const char* raw) {
    line.cp932.assign(raw, line.length);
    const void* nul = std::memchr(raw, '\0', line.length);
    if (nul != nullptr) {
        line.fault = NulInSource;
        line.faultColumn = static_cast<size_t>(static_cast<const char*>(nul) - raw);
    }
}

// Converts the line a character at a time, so that every CP932 byte knows
// the file byte it came from.
void takeUtf8(SourceLine& line, const char* raw, TextConverter& converter) {
    line.fileColumn.reserve(line.length + 1);
    for (size_t at = 0; at < line.length;) {
        auto byte = static_cast<unsigned char>(raw[at]);
        size_t width = byte < 0x80 ? 1 : utf8Length(byte);
        bool whole = width > 0 && at + width <= line.length &&
                     startsWithUtf8Character(reinterpret_cast<const unsigned char*>(raw + at), width);
        size_t before = line.cp932.size();
        int16_t fault = LineReadable;
        if (byte == '\0')
            fault = NulInSource;
        else if (!whole)
            fault = BrokenUtf8;
        else if (byte < 0x80)
            line.cp932 += static_cast<char>(byte);
        else if (!convertText(converter, raw + at, width, line.cp932, MissingCharacter::Refuse))
            fault = NoCp932Character;
        if (fault != LineReadable) {
            line.cp932.resize(before);
            if (line.fault == LineReadable) {
                line.fault = fault;
                line.faultColumn = at;
            }
            width = whole ? width : 1;
        }
        for (size_t i = before; i < line.cp932.size(); ++i) line.fileColumn.push_back(static_cast<uint32_t>(at));
        at += width;
    }
    line.fileColumn.push_back(static_cast<uint32_t>(line.length));
}

}  // namespace

SourceDocument splitSource(const std::string& name, const std::string& bytes) {
    SourceDocument document;
    document.name = name;
    document.bytes = bytes;
    const void* mark = std::memchr(bytes.data(), DosEndOfFile, bytes.size());
    document.textEnd = mark != nullptr ? static_cast<size_t>(static_cast<const char*>(mark) - bytes.data())
                                       : bytes.size();
    document.form = formOf(bytes, document.textEnd);
    TextConverter converter;
    if (document.form != SourceForm::ShiftJis) openConverter(converter, "CP932", "UTF-8");

    size_t at = document.form == SourceForm::Utf8WithMark ? sizeof Utf8Mark : 0;
    if (at > document.textEnd) at = document.textEnd;
    int crlfEnds = 0, lfEnds = 0;
    while (at < document.textEnd) {
        SourceLine line;
        line.start = at;
        const void* lf = std::memchr(bytes.data() + at, '\n', document.textEnd - at);
        size_t stop = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - bytes.data())
                                    : document.textEnd;
        line.length = stop - at;
        if (lf != nullptr) {
            bool cr = line.length > 0 && bytes[stop - 1] == '\r';
            if (cr) --line.length;
            line.end = cr ? "\r\n" : "\n";
            ++(cr ? crlfEnds : lfEnds);
        }
        if (document.form == SourceForm::ShiftJis)
            takeShiftJis(line, bytes.data() + at);
        else
            takeUtf8(line, bytes.data() + at, converter);
        document.lines.push_back(std::move(line));
        at = lf != nullptr ? stop + 1 : document.textEnd;
    }
    closeConverter(converter);
    document.crlf = crlfEnds >= lfEnds;
    return document;
}

std::string readerText(const SourceDocument& document) {
    std::string text;
    for (const SourceLine& line : document.lines) {
        if (line.fault == LineReadable) text += line.cp932;
        if (!line.end.empty()) text += '\n';
    }
    return text;
}

size_t fileColumnOf(const SourceLine& line, size_t column) {
    if (line.fileColumn.empty()) return column;
    return line.fileColumn[column < line.fileColumn.size() ? column : line.fileColumn.size() - 1];
}

std::vector<PiecePlace> piecePlaces(const SourceDocument& document) {
    std::vector<PiecePlace> places;
    for (size_t i = 0; i < document.lines.size(); ++i) {
        const SourceLine& line = document.lines[i];
        size_t length = line.fault == LineReadable ? line.cp932.size() : 0;
        // A line with its end gives one piece more when its length is a
        // multiple of the piece: the line end alone.
        size_t pieces = line.end.empty() ? (length + Piece - 1) / Piece : length / Piece + 1;
        for (size_t k = 0; k < pieces; ++k) places.push_back({i, k * Piece});
    }
    return places;
}

bool encodeForDocument(const SourceDocument& document, const std::string& cp932, std::string& out) {
    out.clear();
    if (document.form == SourceForm::ShiftJis) {
        out = cp932;
        return true;
    }
    TextConverter converter;
    if (openConverter(converter, "UTF-8", "CP932") != 0) return false;
    bool whole = convertText(converter, cp932.data(), cp932.size(), out, MissingCharacter::Refuse);
    closeConverter(converter);
    return whole;
}

int16_t readSourceDocument(const char* upperName, SourceDocument& document, std::string& found) {
    char name[FoundNameSize];
    if (findDosName(upperName, name, sizeof name) != 0) {
        found = name;
        return SourceAmbiguous;
    }
    found = name;
    DosServices& dos = dosServices();
    // Opened without waiting, so that a FIFO cannot hold the run up.
    int16_t handle = dos.openFileNoWait(name, AccessRead);
    if (handle == NoHandle) return dos.fileExists(name) ? SourceUnreadable : SourceMissing;
    FileStatus status;
    int16_t result = 0;
    std::string bytes;
    if (dos.handleStatus(handle, status) != 0) {
        result = SourceUnreadable;
    } else if (status.kind != FileKind::Regular) {
        result = SourceNotRegular;
    } else {
        char chunk[ReadChunk];
        for (;;) {
            int32_t got = dos.readBlock(handle, chunk, ReadChunk);
            if (got < 0) result = SourceUnreadable;
            if (got <= 0) break;
            bytes.append(chunk, static_cast<size_t>(got));
        }
    }
    dos.closeFile(handle);
    if (result == 0) document = splitSource(name, bytes);
    return result;
}
