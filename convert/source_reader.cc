#include "convert/source_reader.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "console/console.h"
#include "store/dos.h"
#include "store/dos_names.h"

const char* const SourceMessages[SourceMessageCount] = {
    "メニュー番号が異常です。",
    "メニュー名が異常です。",
    "ジャンプ名が異常です。",
    "メニュー番号がありません。",
    "機能パラメータが多すぎます。",
    "機能パラメータが異常です。",
    "無効なパラメータがあります。",
    "ＢＢＳ番号が異常です。",
    nullptr,
    "ボードファイル指定パス群が多すぎます。",
    "ボードファイル指定パスの番号が異常です。",
    "ボードファイル指定パスの番号が重複しています。",
    "ボードファイル指定パスが異常です。",
    "ボード名が異常です。",
    "ボードファイル名が異常です。",
    "モデム初期化コマンドの番号が異常です。",
    "モデム初期化コマンドの番号が重複しています。",
    "モデム初期化コマンド指定が異常です。",
    "二重定義です。",
    "パス指定が異常です。",
    "回線設定番号が異常です。",
    "回線設定が異常です。",
    "ボーレートが異常です。",
    "接続状況指定が異常です。",
    "数値が大きすぎます。",
    "Shift-JISにない文字があります（UTF-8のファイル）。",
    "UTF-8として読めないバイトがあります。",
    "NULバイトがあります。",
};

namespace {

constexpr char Bell = '\x07';
constexpr char DosEndOfFile = 0x1A;
constexpr size_t FoundNameSize = 256;

void closeSource(SourceReader& reader) {
    closeTextFile(reader.file);
    if (reader.memory == nullptr) freeLineBuffer(reader.line);
    reader.line = nullptr;
}

// Sets the reader up on its text in memory, which ends at its first 0x1A
// as a file does.
void openText(SourceReader& reader) {
    MemorySources& memory = *reader.memory;
    const std::string& text = memory.texts.of(reader.fileName);
    reader.line = memory.line;
    // The file ended before it began: readTextLine gives nothing.
    reader.file.start = reader.file.end = reader.file.firstNul = 0;
    reader.file.ended = true;
    reader.file.failed = false;
    reader.file.encoding = TextEncoding::ShiftJis;
    reader.file.fault = TextFault::None;
    memory.next = text.data();
    const void* mark = std::memchr(text.data(), DosEndOfFile, text.size());
    memory.end = mark != nullptr ? static_cast<const char*>(mark) : text.data() + text.size();
}

// The next line of a text in memory, cut as readTextLine cuts a file's: at
// most LineBufferSize - 1 characters, ending after the first LF, with a CR
// directly before that LF dropped. False when nothing is left. Kept out of
// the readers' loops, which run on files in the program. A NUL byte in the
// piece is a fault of the text, as in a file.
[[gnu::noinline]] bool readTextLineInMemory(MemorySources& memory, TextFile& file) {
    constexpr size_t Longest = LineBufferSize - 1;
    char* line = memory.line;
    const char* at = memory.next;
    size_t left = static_cast<size_t>(memory.end - at);
    size_t span = left < Longest ? left : Longest;
    size_t length = span;
    const char* lf = static_cast<const char*>(std::memchr(at, '\n', span));
    if (std::memchr(at, '\0', lf != nullptr ? static_cast<size_t>(lf - at) : span) != nullptr) {
        file.fault = TextFault::NulByte;
        return false;
    }
    if (lf != nullptr) {
        length = static_cast<size_t>(lf - at);
        memory.next = lf + 1;
        if (length > 0 && lf[-1] == '\r') --length;
        std::memcpy(line, at, length);
        line[length++] = '\n';
    } else {
        std::memcpy(line, at, span);
        memory.next = at + span;
        // A piece that ends in a CR takes the LF right behind it.
        if (span > 0 && line[span - 1] == '\r' && memory.next < memory.end && *memory.next == '\n') {
            ++memory.next;
            line[span - 1] = '\n';
        }
    }
    line[length] = '\0';
    return length > 0;
}

// readSourceLine where the file gives no line: a line of the text in
// memory, or the end, where a line that a UTF-8 file could not give counts.
[[gnu::noinline]] bool readAfterTheFile(SourceReader& reader) {
    bool read = reader.memory != nullptr && reader.file.fault == TextFault::None &&
                readTextLineInMemory(*reader.memory, reader.file);
    if (read || reader.file.fault != TextFault::None) ++reader.lineNumber;
    return read;
}

}  // namespace

void reportLine(MemorySources* memory, const char* format, ...) {
    // The readers' lines name a source and hold a message: far shorter.
    char text[1024];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0) return;
    if (static_cast<size_t>(length) >= sizeof text) length = sizeof text - 1;
    if (memory != nullptr)
        memory->report.lines.append(text, static_cast<size_t>(length));
    else
        consoleDevice().write(text, static_cast<size_t>(length));  // as consolePrint writes
}

char* allocateLineBuffer() {
    char* buffer = static_cast<char*>(allocateMemory(LineBufferSize));
    if (buffer == nullptr) consolePrint("メモリが足りません。\n");
    return buffer;
}

void freeLineBuffer(char* buffer) {
    if (buffer != nullptr) freeMemory(buffer);
}

int16_t openSource(SourceReader& reader, const char* fileName, MemorySources* memory) {
    reader.fileName = fileName;
    reader.lineNumber = 0;
    reader.file.handle = NoHandle;
    reader.file.conversion = TextConverter{};  // closeSource may run before the file is opened
    reader.memory = memory;
    if (memory != nullptr) {
        openText(reader);
        return 0;
    }
    reader.line = allocateLineBuffer();
    if (reader.line == nullptr) return -1;
    // The name as it stands is the usual case, and costs one look-up; the
    // folder is searched for it in another case only when it is missing.
    char name[FoundNameSize];
    std::snprintf(name, sizeof name, "%s", fileName);
    int16_t opened = openTextFile(reader.file, name);
    if (opened == -1 && errno == ENOENT) {
        if (findDosName(fileName, name, sizeof name) != 0) {
            consolePrint("%s と大文字・小文字だけが違うファイルが複数あります: %s\n", fileName, name);
            closeSource(reader);
            return -1;
        }
        opened = openTextFile(reader.file, name);
    }
    if (opened != 0) {
        if (opened == NotARegularSource)
            consolePrint("%s は通常のファイルではありません。\n", name);
        else
            consolePrint("%s がオープンできません。\n", fileName);
        closeSource(reader);
        return -1;
    }
    return 0;
}

bool readSourceLine(SourceReader& reader) {
    // A text in memory stands behind a file that has already ended, so that
    // reading files costs nothing more per line.
    if (readTextLine(reader.file, reader.line, LineBufferSize)) {
        ++reader.lineNumber;
        return true;
    }
    return readAfterTheFile(reader);
}

int16_t finishSource(SourceReader& reader) {
    // An unsettled file is known only now; one that proved Shift-JIS after
    // characters were taken as UTF-8 is read anew, so that nothing of its
    // reading as UTF-8 is said.
    if (settleEncoding(reader.file) == SettledEncoding::ReadAgain) {
        reader.lineNumber = 0;
        return ReadAgain;
    }
    int16_t result = 0;
    if (reader.file.fault != TextFault::None) {
        int16_t message = reader.file.fault == TextFault::NulByte       ? NulInSource
                          : reader.file.fault == TextFault::NoCp932Form ? NoCp932Character
                                                                        : BrokenUtf8;
        reportSourceError(reader.fileName, reader.lineNumber, message, reader.memory);
        result = -1;
    } else if (reader.file.failed) {
        // A source that could not be read to its end is not taken as read,
        // and the user is told which file failed.
        consolePrint("%s が読み込めません。\n", reader.fileName);
        result = -1;
    } else if (reader.lineNumber == 0) {
        reportLine(reader.memory, "データがありません。\n");
        if (reader.memory != nullptr) reader.memory->report.file = reader.fileName;
        result = -1;
    }
    closeSource(reader);
    return result;
}

int16_t failSource(SourceReader& reader, int16_t message) {
    SettledEncoding settled = settleEncoding(reader.file);
    if (settled == SettledEncoding::ReadAgain) {
        reader.lineNumber = 0;
        return ReadAgain;
    }
    // A read failed before the encoding was known: the file was not read.
    if (settled == SettledEncoding::Failed) return finishSource(reader);
    reportSourceError(reader.fileName, reader.lineNumber, message, reader.memory);
    closeSource(reader);
    return -1;
}

KeptRecords::KeptRecords(SourceReader& reader, FilledRecord first, FilledRecord second) : spans{first, second} {
    if (reader.file.encoding != TextEncoding::Unsettled) return;
    copy = new (std::nothrow) char[first.size + second.size];
    if (copy == nullptr) {
        settleBeforeReading(reader.file);
        return;
    }
    char* at = copy;
    for (const FilledRecord& span : spans) {
        if (span.size > 0) std::memcpy(at, span.at, span.size);
        at += span.size;
    }
}

KeptRecords::~KeptRecords() { delete[] copy; }

bool KeptRecords::readAgain(int16_t result) {
    if (result != ReadAgain) return false;
    const char* at = copy;
    for (const FilledRecord& span : spans) {
        if (span.size > 0) std::memcpy(span.at, at, span.size);
        at += span.size;
    }
    return true;
}

void reportSourceError(const char* fileName, int32_t lineNumber, int16_t message, MemorySources* memory) {
    const char* text = message >= 0 && message < SourceMessageCount ? SourceMessages[message] : nullptr;
    reportLine(memory, "%c%s\n", Bell, fileName);
    reportLine(memory, "Line %ld:%s\n", static_cast<long>(lineNumber), text != nullptr ? text : "");
    if (memory != nullptr) {
        memory->report.file = fileName;
        memory->report.line = lineNumber;
        memory->report.message = message;
    }
}
