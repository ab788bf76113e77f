#include "convert/host_text.h"

#include <cstring>

#include "convert/reading_mode.h"
#include "convert/source_reader.h"
#include "convert/tokens.h"

const char* const HostFileName = "HOST.TXT";

namespace {

constexpr int16_t NoFault = -1;
constexpr int LongestHostText = PathSize - 1;
constexpr int ConnectionWordLength = 7;  // 'MODEM' and 'CROSS' with their apostrophes

// The four path items, in the order their keywords are tried.
struct PathItem {
    const char* keyword;
    char (HostConfig::*field)[PathSize];
};

int16_t readModemItem(HostConfig& host, char*& cursor) {
    int n = takeNumber(cursor) - 1;
    if (n < 0 || n >= MaxModemCommands) return BadModemNumber;
    if (host.modemCommands[n][0] != '\0') return DuplicateModemNumber;
    if (takeQuoted(host.modemCommands[n], cursor, LongestHostText) != 0) return BadModemCommand;
    return NoFault;
}

int16_t readPathItem(char* field, char*& cursor) {
    if (field[0] != '\0') return DuplicateDefinition;
    if (takeQuoted(field, cursor, LongestHostText) != 0) return BadPath;
    return NoFault;
}

int16_t readLineItem(HostConfig& host, char*& cursor) {
    int n = takeNumber(cursor) - 1;
    if (n < 0 || n >= MaxLines) return BadLineNumber;
    LineConfig& line = host.lines[n];

    if (skipBlanks(cursor) == 0 || *cursor++ != 'B') return BadLineSetting;
    line.baudIndex = takeBaudRate(cursor, n);
    if (line.baudIndex == 0) return BadBaudRate;

    if (skipBlanks(cursor) == 0) return BadLineSetting;
    if (std::strncmp(cursor, "'MODEM'", ConnectionWordLength) == 0)
        line.connection = Modem;
    else if (std::strncmp(cursor, "'CROSS'", ConnectionWordLength) == 0)
        line.connection = CrossCable;
    else
        return BadConnection;
    cursor += ConnectionWordLength;

    if (skipBlanks(cursor) == 0) return NoFault;
    if (*cursor++ != 'M') return BadLineSetting;
    int command = takeNumber(cursor);
    if (command < 1 || command > MaxModemCommands) return BadModemCommand;
    line.modemCommand = static_cast<uint8_t>(command);
    return NoFault;
}

// Reads the one item of a line at the cursor. NoFault, or the message number.
int16_t readHostItem(HostConfig& host, char*& cursor) {
    static const PathItem PathItems[] = {
        {"MAIL", &HostConfig::mailPath},
        {"DATA", &HostConfig::dataPath},
        {"SIGN", &HostConfig::memberDataFile},
        {"WORK", &HostConfig::workPath},
    };
    if (takeKeyword(cursor, "MODEM")) return readModemItem(host, cursor);
    for (const PathItem& item : PathItems)
        if (takeKeyword(cursor, item.keyword)) return readPathItem(host.*item.field, cursor);
    if (takeKeyword(cursor, "LINE")) return readLineItem(host, cursor);
    return InvalidItem;
}

// What a good item at `text` is, and its number (from 0) for MODEM and LINE.
ItemKind hostItemKind(char* at, int& entry) {
    static const ItemKind PathKinds[] = {ItemKind::MailPath, ItemKind::DataPath, ItemKind::MemberFile,
                                         ItemKind::WorkPath};
    static const char* const PathKeywords[] = {"MAIL", "DATA", "SIGN", "WORK"};
    entry = -1;
    if (takeKeyword(at, "MODEM")) {
        entry = takeNumber(at) - 1;
        return ItemKind::ModemCommand;
    }
    for (int i = 0; i < 4; ++i)
        if (takeKeyword(at, PathKeywords[i])) return PathKinds[i];
    entry = takeNumber(at += 4) - 1;  // LINE
    return ItemKind::Line;
}

template <typename Reading>
int16_t readHostLines(SourceReader& reader, HostConfig& host, Reading reading) {
    while (readSourceLine(reader)) {
        char* cursor = reader.line;
        unsigned char first = skipBlanks(cursor);
        if (first == 0 || first == '#') continue;
        char* start = cursor;
        int16_t fault = readHostItem(host, cursor);
        if constexpr (Reading::Noting) {
            // A good item's number still stands whole before the NUL that
            // cut it, so that reading it again changes nothing.
            if (fault != NoFault) {
                reading.fault(reader, start, fault);
            } else {
                int entry;
                ItemKind kind = hostItemKind(start, entry);
                reading.item(reader, kind, entry, -1, start, cursor);
            }
            continue;
        }
        if (fault != NoFault) return failSource(reader, fault);
    }
    if constexpr (Reading::Noting) return reading.finish(reader);
    return finishSource(reader);
}

// A tool's reading, kept out of convert's.
[[gnu::noinline]] int16_t readNotedHostLines(SourceReader& reader, HostConfig& host, SourceNotes& notes) {
    return readHostLines(reader, host, NotedReading{notes, HostSource});
}

}  // namespace

[[gnu::flatten]] int16_t readHostText(HostConfig& host, MemorySources* memory) {
    SourceReader reader;
    if (openSource(reader, HostFileName, memory) != 0) return -1;
    if (SourceNotes* notes = notesOf(reader)) return readNotedHostLines(reader, host, *notes);
    // A file that proves Shift-JIS after lines were taken as UTF-8 is read anew.
    KeptRecords kept(reader, {&host, sizeof host});
    int16_t result;
    do result = readHostLines(reader, host, PlainReading{});
    while (kept.readAgain(result));
    return result;
}
