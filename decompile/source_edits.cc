#include "decompile/source_edits.h"

#include <algorithm>

namespace {

std::vector<const SourceEdits::Replace*> replacesOf(const SourceEdits& edits, size_t line) {
    std::vector<const SourceEdits::Replace*> found;
    for (const SourceEdits::Replace& replace : edits.replaces)
        if (replace.line == line) found.push_back(&replace);
    // An insertion (no bytes replaced) comes before a replacement at the same
    // byte; two insertions there in the order they were made.
    std::stable_sort(found.begin(), found.end(),
                     [](auto a, auto b) { return a->start != b->start ? a->start < b->start : a->end < b->end; });
    return found;
}

bool isBlank(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == ' ' || byte == '\t') continue;
        if (byte == 0x81 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x40) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// A replacement that breaks its line takes the file's line end.
std::string withLineEnds(const std::string& text, const std::string& lineEnd) {
    if (lineEnd == "\n") return text;
    std::string out;
    for (char c : text) {
        if (c == '\n') out += lineEnd;
        else out += c;
    }
    return out;
}

}  // namespace

std::string editedLine(const SourceDocument& document, const SourceEdits& edits, size_t line) {
    const std::string& text = document.lines[line].cp932;
    std::string out;
    size_t at = 0;
    for (const SourceEdits::Replace* replace : replacesOf(edits, line)) {
        out.append(text, at, replace->start - at);
        out += replace->text;
        at = replace->end;
    }
    out.append(text, at, std::string::npos);
    return out;
}

bool applyEdits(const SourceDocument& document, const SourceEdits& edits, std::string& bytes) {
    const std::string lineEnd = document.crlf ? "\r\n" : "\n";
    bytes.clear();
    size_t first = document.lines.empty() ? document.textEnd : document.lines[0].start;
    bytes.append(document.bytes, 0, first);
    auto insertBefore = [&](size_t line) {
        for (bool continuing : {true, false})
            for (const SourceEdits::Insert& insert : edits.inserts) {
                if (insert.before != line || insert.continuing != continuing) continue;
                for (const std::string& text : insert.lines) {
                    std::string encoded;
                    if (!encodeForDocument(document, text, encoded)) return false;
                    bytes += encoded + lineEnd;
                }
            }
        return true;
    };
    bool insertsAtEnd = std::any_of(edits.inserts.begin(), edits.inserts.end(), [&](const SourceEdits::Insert& i) {
        return i.before >= document.lines.size() && !i.lines.empty();
    });
    for (size_t i = 0; i < document.lines.size(); ++i) {
        if (!insertBefore(i)) return false;
        const SourceLine& line = document.lines[i];
        std::vector<const SourceEdits::Replace*> replaces = replacesOf(edits, i);
        bool drop = i < edits.dropIfBlank.size() && edits.dropIfBlank[i] && isBlank(editedLine(document, edits, i));
        if (drop) continue;
        size_t at = line.start;
        for (const SourceEdits::Replace* replace : replaces) {
            size_t from = line.start + fileColumnOf(line, replace->start);
            size_t to = line.start + fileColumnOf(line, replace->end);
            bytes.append(document.bytes, at, from - at);
            std::string encoded;
            if (!encodeForDocument(document, withLineEnds(replace->text, lineEnd), encoded)) return false;
            bytes += encoded;
            at = to;
        }
        bytes.append(document.bytes, at, line.start + line.length - at);
        // A last line without its end gets one when lines follow it.
        bytes += line.end.empty() && i + 1 == document.lines.size() && insertsAtEnd ? lineEnd : line.end;
    }
    if (!insertBefore(document.lines.size())) return false;
    bytes.append(document.bytes, document.textEnd, std::string::npos);
    return true;
}
