#include "convert/host_text.h"

#include <cstring>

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

}  // namespace

int16_t readHostText(HostConfig& host, MemorySources* memory) {
    SourceReader reader;
    if (openSource(reader, HostFileName, memory) != 0) return -1;
    while (readSourceLine(reader)) {
        char* cursor = reader.line;
        unsigned char first = skipBlanks(cursor);
        if (first == 0 || first == '#') continue;
        int16_t fault = readHostItem(host, cursor);
        if (fault != NoFault) return failSource(reader, fault);
    }
    return finishSource(reader);
}
