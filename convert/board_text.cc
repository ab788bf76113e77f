#include "convert/board_text.h"

#include <cstring>

#include "convert/reading_mode.h"
#include "convert/source_reader.h"
#include "convert/tokens.h"

const char* const BoardFileName = "BBS.TXT";

namespace {

constexpr int16_t NoFault = -1;
// A PATH item ends its line; the reader goes on with the next one.
constexpr int16_t LineDone = -2;
constexpr int NoBoard = -1;
constexpr int LongestBoardPath = PathSize - 1;
constexpr int LongestBoardName = sizeof(BoardEntry::name) - 2;          // 38
constexpr int LongestBoardFileName = sizeof(BoardEntry::fileName) - 2;  // 8
constexpr int FlagCount = 4;

// The letters of a flags item by position, and the bits they set.
constexpr char FlagLetters[FlagCount] = {'R', 'W', 'B', 'A'};
constexpr uint16_t FlagBits[FlagCount] = {BoardRead, BoardWrite, BoardBinary, BoardAutoUnread};

// Where the reader stands between items: the selected board and the PATH
// items seen in the file.
struct BoardCursor {
    int current = NoBoard;
    int pathItems = 0;
};

int16_t readPathItem(HostConfig& host, BoardCursor& at, char*& cursor) {
    if (++at.pathItems > MaxBoardPaths) return TooManyBoardPaths;
    int k = takeNumber(cursor) - 1;
    if (k < 0 || k >= MaxBoardPaths) return BadBoardPathNumber;
    char* path = host.boardPaths[k];
    if (path[0] != '\0') return DuplicateBoardPath;
    if (skipBlanks(cursor) == 0 || *cursor++ != '"') return BadBoardPath;
    if (*cursor == '"') return LineDone;  // empty value: the path stays empty
    if (takeDelimited(path, cursor, '"', LongestBoardPath) != 0) return BadBoardPath;
    return LineDone;
}

int16_t readBracketText(BoardEntry& board, char*& cursor) {
    if (board.name[0] == '\0')
        return takeDelimited(board.name, cursor, ']', LongestBoardName) == 0 ? NoFault : BadBoardName;
    if (board.fileName[0] == '\0')
        return takeDelimited(board.fileName, cursor, ']', LongestBoardFileName) == 0 ? NoFault
                                                                                     : BadBoardFileName;
    return InvalidItem;
}

// Four characters in fixed positions, each its letter or "-". The bits of
// the characters before a faulty one stay set.
int16_t readFlags(BoardEntry& board, char*& cursor) {
    for (int i = 0; i < FlagCount; ++i) {
        char c = *cursor;
        if (c == FlagLetters[i])
            board.flags = static_cast<uint16_t>(board.flags | FlagBits[i]);
        else if (c != '-')
            return InvalidItem;
        ++cursor;
    }
    return NoFault;
}

// Reads one item at the cursor. NoFault, LineDone, or the message number.
int16_t readBoardItem(HostConfig& host, BoardEntry* boards, int16_t count, BoardCursor& at,
                      char*& cursor) {
    if (takeKeyword(cursor, "BBS")) {
        at.current = takeNumber(cursor) - 1;
        return at.current < 0 || at.current >= count ? BadBoardNumber : NoFault;
    }
    if (takeKeyword(cursor, "PATH")) return readPathItem(host, at, cursor);
    if (at.current == NoBoard) return InvalidItem;

    BoardEntry& board = boards[at.current];
    if (*cursor == 'P') {
        ++cursor;
        int path = takeNumber(cursor);
        if (path < 1 || path > MaxBoardPaths) return BadBoardPathNumber;
        board.pathNumber = static_cast<int16_t>(path);
        return NoFault;
    }
    if (*cursor == '[') {
        ++cursor;
        return readBracketText(board, cursor);
    }
    return readFlags(board, cursor);
}

// What a good item at `text` is, read for the board `at` stands at.
ItemKind boardItemKind(const BoardEntry* boards, const BoardCursor& at, const char* text) {
    if (std::strncmp(text, "BBS", 3) == 0) return ItemKind::BoardSelection;
    if (std::strncmp(text, "PATH", 4) == 0) return ItemKind::BoardPath;
    if (at.current == NoBoard) return ItemKind::BoardSelection;  // a fault: not noted
    if (text[0] == 'P') return ItemKind::PathChoice;
    if (text[0] == '[') return boards[at.current].name[0] == '\0' ? ItemKind::BoardName : ItemKind::BoardFile;
    return ItemKind::Flags;
}

// Where a noted reading stands beyond convert's: after a fault in a BBS
// number, or a board item before the first BBS, the board items up to the
// next BBS are passed over (PATH items are read), read into a scratch entry
// only to find where each ends.
struct SkippedBoard {
    bool skipping = false;
    alignas(int16_t) BoardEntry scratch{};  // as the table's entries are: its fields are read in place
};

// Reads one item, noting it or its fault. NoFault to go on on the line.
int16_t readNotedBoardItem(NotedReading& reading, const SourceReader& reader, HostConfig& host,
                           BoardEntry* boards, int16_t count, BoardCursor& at, SkippedBoard& skipped,
                           char*& cursor) {
    char* start = cursor;
    bool keyword = std::strncmp(cursor, "BBS", 3) == 0 || std::strncmp(cursor, "PATH", 4) == 0;
    if (skipped.skipping && !keyword) {
        BoardCursor scratchAt{0, 0};
        return readBoardItem(host, &skipped.scratch, 1, scratchAt, cursor) == NoFault ? NoFault : LineDone;
    }
    bool beforeAnyBoard = !keyword && at.current == NoBoard;
    ItemKind kind = boardItemKind(boards, at, cursor);
    int16_t result = readBoardItem(host, boards, count, at, cursor);
    if (result != NoFault && result != LineDone) {
        reading.fault(reader, start, result);
        if (result == BadBoardNumber || beforeAnyBoard) {
            at.current = NoBoard;
            skipped = SkippedBoard{};
            skipped.skipping = true;
        }
        return LineDone;
    }
    if (kind == ItemKind::BoardSelection) skipped.skipping = false;
    int entry = at.current;
    if (kind == ItemKind::BoardPath) {
        char* number = start + 4;  // its digits stand whole before the NUL that cut them
        entry = takeNumber(number) - 1;
    }
    reading.item(reader, kind, entry, -1, start, cursor);
    return result;
}

template <typename Reading>
int16_t readBoardLines(SourceReader& reader, HostConfig& host, BoardEntry* boards, int16_t count,
                       Reading reading) {
    BoardCursor at;
    [[maybe_unused]] SkippedBoard skipped;
    while (readSourceLine(reader)) {
        char* cursor = reader.line;
        for (;;) {
            unsigned char first = skipBlanks(cursor);
            if (first == 0 || first == '#') break;
            int16_t result;
            if constexpr (Reading::Noting)
                result = readNotedBoardItem(reading, reader, host, boards, count, at, skipped, cursor);
            else
                result = readBoardItem(host, boards, count, at, cursor);
            if (result == LineDone) break;
            if constexpr (!Reading::Noting)
                if (result != NoFault) return failSource(reader, result);
        }
    }
    if constexpr (Reading::Noting) return reading.finish(reader);
    return finishSource(reader);
}

// A tool's reading, kept out of convert's.
[[gnu::noinline]] int16_t readNotedBoardLines(SourceReader& reader, HostConfig& host, BoardEntry* boards, int16_t count, SourceNotes& notes) {
    return readBoardLines(reader, host, boards, count, NotedReading{notes, BoardSource});
}

}  // namespace

[[gnu::flatten]] int16_t readBoardText(HostConfig& host, BoardEntry* boards, int16_t count, MemorySources* memory) {
    SourceReader reader;
    if (openSource(reader, BoardFileName, memory) != 0) return -1;
    if (SourceNotes* notes = notesOf(reader)) return readNotedBoardLines(reader, host, boards, count, *notes);
    // A file that proves Shift-JIS after lines were taken as UTF-8 is read anew.
    KeptRecords kept(reader, {host.boardPaths, sizeof host.boardPaths}, {boards, static_cast<size_t>(count > 0 ? count : 0) * sizeof(BoardEntry)});
    int16_t result;
    do result = readBoardLines(reader, host, boards, count, PlainReading{});
    while (kept.readAgain(result));
    return result;
}
