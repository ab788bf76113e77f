#include "convert/source_reader.h"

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
constexpr size_t FoundNameSize = 256;

void closeSource(SourceReader& reader) {
    closeTextFile(reader.file);
    freeLineBuffer(reader.line);
    reader.line = nullptr;
}

}  // namespace

char* allocateLineBuffer() {
    char* buffer = static_cast<char*>(allocateMemory(LineBufferSize));
    if (buffer == nullptr) consolePrint("メモリが足りません。\n");
    return buffer;
}

void freeLineBuffer(char* buffer) {
    if (buffer != nullptr) freeMemory(buffer);
}

int16_t openSource(SourceReader& reader, const char* fileName) {
    reader.fileName = fileName;
    reader.lineNumber = 0;
    reader.file.handle = NoHandle;
    reader.file.conversion = TextConverter{};  // closeSource may run before the file is opened
    reader.line = allocateLineBuffer();
    if (reader.line == nullptr) return -1;
    char name[FoundNameSize];
    if (findDosName(fileName, name, sizeof name) != 0) {
        consolePrint("%s と大文字・小文字だけが違うファイルが複数あります: %s\n", fileName, name);
        closeSource(reader);
        return -1;
    }
    int16_t opened = openTextFile(reader.file, name);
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
    bool read = readTextLine(reader.file, reader.line, LineBufferSize);
    if (read || reader.file.fault != TextFault::None) ++reader.lineNumber;
    return read;
}

int16_t finishSource(SourceReader& reader) {
    int16_t result = 0;
    if (reader.file.fault != TextFault::None) {
        int16_t message = reader.file.fault == TextFault::NulByte       ? NulInSource
                          : reader.file.fault == TextFault::NoCp932Form ? NoCp932Character
                                                                        : BrokenUtf8;
        reportSourceError(reader.fileName, reader.lineNumber, message);
        result = -1;
    } else if (reader.file.failed) {
        // A source that could not be read to its end is not taken as read,
        // and the user is told which file failed.
        consolePrint("%s が読み込めません。\n", reader.fileName);
        result = -1;
    } else if (reader.lineNumber == 0) {
        consolePrint("データがありません。\n");
        result = -1;
    }
    closeSource(reader);
    return result;
}

int16_t failSource(SourceReader& reader, int16_t message) {
    reportSourceError(reader.fileName, reader.lineNumber, message);
    closeSource(reader);
    return -1;
}

void reportSourceError(const char* fileName, int32_t lineNumber, int16_t message) {
    const char* text = message >= 0 && message < SourceMessageCount ? SourceMessages[message] : nullptr;
    consolePrint("%c%s\n", Bell, fileName);
    consolePrint("Line %ld:%s\n", static_cast<long>(lineNumber), text != nullptr ? text : "");
}
