// BBS.TXT as any bytes, read into the converter's start state: readBoardText
// must end, report a fault exactly when it fails, release what it took and
// store only well-formed values.
#include "convert/board_text.h"
#include "fuzz/reader_checks.h"

namespace {

constexpr uint16_t AllFlags = BoardRead | BoardWrite | BoardBinary | BoardAutoUnread;

HostConfig host;
BoardIoConfig boardIo;
MenuEntry menus[MaxMenus];
BoardEntry boards[MaxBoards];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRun run;
    run.dos.files[BoardFileName].assign(reinterpret_cast<const char*>(data), size);
    host = HostConfig{};
    std::memset(boards, 0, sizeof boards);
    resetConvertState(host, boardIo, menus, boards);
    int16_t result = readBoardText(host, boards, MaxBoards);
    checkReaderEnd(run, BoardFileName, result, size);

    for (const char* path : host.boardPaths) FUZZ_CHECK(terminated(path, PathSize));
    for (const BoardEntry& board : boards) {
        FUZZ_CHECK(FIELD_TERMINATED(board.name) && FIELD_TERMINATED(board.fileName));
        FUZZ_CHECK((board.flags & ~AllFlags) == 0);
        FUZZ_CHECK(board.pathNumber >= 1 && board.pathNumber <= MaxBoardPaths);
    }
    return 0;
}
