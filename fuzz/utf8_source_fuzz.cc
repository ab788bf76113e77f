// Any bytes as a source, read line by line through the source reader: a
// source taken for UTF-8 (the mark, or valid UTF-8 with a character of three
// or four bytes) gives the CP932 bytes that iconv gives for it, up to a fault
// reported on the line that holds it; any other source gives its bytes
// unchanged. A NUL byte is no text: the line that holds the first one is a
// fault, whatever comes after it. The same lines and report whatever sizes
// the reads bring.
//
// Input: a count byte n (low 3 bits), n read sizes, then the file.
#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

#include "convert/source_reader.h"
#include "fuzz/fuzz_support.h"

namespace {

const char* const Name = "HOST.TXT";

// Length of the well-formed UTF-8 character at `at`, 0 when there is none;
// `code` receives its code point. Written out by the rules (no overlong
// forms, no surrogates, nothing past U+10FFFF), apart from the code under test.
size_t utf8Character(const std::string& text, size_t at, unsigned long& code) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    size_t length = lead < 0x80 ? 1 : lead >= 0xC0 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                  : lead >= 0xF0 && lead < 0xF8 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    static const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Whether the text reads as UTF-8: the mark, or well-formed UTF-8 through
// its end with a character of U+0800 or beyond.
bool takenForUtf8(const std::string& file, const std::string& text) {
    if (file.compare(0, 3, "\xEF\xBB\xBF") == 0) return true;
    bool wide = false;
    unsigned long code;
    for (size_t at = 0; at < text.size();) {
        size_t length = utf8Character(text, at, code);
        if (length == 0) return false;
        wide = wide || code >= 0x800;
        at += length;
    }
    return wide;
}

// The lines of `text` as the reader takes them: pieces of at most 80 bytes
// ending after an LF, a CR directly before an LF dropped.
std::vector<std::string> pieces(const std::string& text) {
    std::string joined;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
        joined += text[at];
    }
    std::vector<std::string> lines;
    for (size_t at = 0; at < joined.size();) {
        size_t lf = joined.find('\n', at);
        size_t length = std::min<size_t>(lf == std::string::npos ? joined.size() - at : lf + 1 - at,
                                         LineBufferSize - 1);
        lines.push_back(joined.substr(at, length));
        at += length;
    }
    return lines;
}

bool holdsNul(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (line.find('\0') != std::string::npos) return true;
    return false;
}

struct Expected {
    std::vector<std::string> lines;  // as given
    std::string output;              // what the reader prints
    int16_t result;
};

Expected expect(const std::string& file) {
    Expected expected;
    std::string text = file.substr(0, file.find('\x1A'));
    std::vector<std::string> lines;
    int16_t fault = -1;
    if (!takenForUtf8(file, text)) {
        lines = pieces(text);
    } else {
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
        // All of it in one call: how the reads cut it must not matter.
        iconv_t conversion = iconv_open("CP932", "UTF-8");
        FUZZ_CHECK(conversion != reinterpret_cast<iconv_t>(-1));
        std::string out(text.size() + 1, '\0');
        char* in = text.data();
        size_t inLeft = text.size();
        char* to = out.data();
        size_t outLeft = out.size();
        size_t done = iconv(conversion, &in, &inLeft, &to, &outLeft);
        int cause = errno;
        iconv_close(conversion);
        out.resize(out.size() - outLeft);
        lines = pieces(out);
        if (done == static_cast<size_t>(-1) && !holdsNul(lines)) {
            FUZZ_CHECK(cause == EILSEQ || cause == EINVAL);
            unsigned long code;
            bool character = utf8Character(text, static_cast<size_t>(in - text.data()), code) != 0;
            fault = character ? NoCp932Character : BrokenUtf8;
            // The piece that holds the fault is not given: the last one,
            // unless its LF or its length ended it before the fault.
            if (!lines.empty() && lines.back().back() != '\n' &&
                lines.back().size() < LineBufferSize - 1)
                lines.pop_back();
        }
    }
    // The first NUL of the text read ends it, before any later fault.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find('\0') != std::string::npos) {
            lines.resize(i);
            fault = NulInSource;
            break;
        }
    expected.lines = lines;
    if (fault >= 0) {
        expected.output = std::string("\x07") + Name + "\nLine " + std::to_string(lines.size() + 1) +
                          ":" + SourceMessages[fault] + "\n";
        expected.result = -1;
    } else if (lines.empty()) {
        expected.output = "データがありません。\n";
        expected.result = -1;
    } else {
        expected.result = 0;
    }
    return expected;
}

// Reads the file with reads of at most the given sizes: its lines and what
// the reader printed.
struct Read {
    std::vector<std::string> lines;
    std::string output;
    int16_t result;
};

Read readAll(const std::string& file, const std::vector<uint16_t>& sizes) {
    FuzzRun run;
    run.dos.files[Name] = file;
    run.dos.readPieces = sizes;
    Read read;
    SourceReader reader;
    FUZZ_CHECK(openSource(reader, Name) == 0);
    // A source that proves Shift-JIS late is read anew from its first line.
    do {
        read.lines.clear();
        while (readSourceLine(reader)) read.lines.emplace_back(reader.line);
        read.result = finishSource(reader);
    } while (read.result == ReadAgain);
    read.output = run.console.output;
    FUZZ_CHECK(run.dos.liveBlocks == 0 && run.dos.handles.empty());
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t count = std::min<size_t>(data[0] & 7, size - 1);
    std::vector<uint16_t> sizes;
    for (size_t i = 1; i <= count; ++i)  // 1 to 128 bytes, or whole kilobytes
        sizes.push_back(data[i] < 128 ? data[i] + 1 : (data[i] - 127) * 1024);
    std::string file(reinterpret_cast<const char*>(data) + 1 + count, size - 1 - count);

    Expected expected = expect(file);
    for (const std::vector<uint16_t>& reads : {std::vector<uint16_t>{}, sizes}) {
        Read read = readAll(file, reads);
        FUZZ_CHECK(read.lines == expected.lines);
        FUZZ_CHECK(read.output == expected.output);
        FUZZ_CHECK(read.result == expected.result);
    }
    return 0;
}
