// A whole convert run on any three sources, over an existing ORBIT.CNF or
// none: it must end with exit status 0 only after writing a whole ORBIT.CNF
// that the host can read (every line completed, every text terminated), and
// with 1 leaving ORBIT.CNF as it was; nothing else is left behind.
#include <map>
#include <string>

#include "convert/board_text.h"
#include "convert/driver.h"
#include "convert/host_text.h"
#include "convert/menu_text.h"
#include "fuzz/fuzz_support.h"
#include "store/config_file.h"

namespace {

// Input: a flags byte, the sizes of HOST.TXT and MENU.TXT (2 bytes each,
// little-endian), their bytes, then BBS.TXT.
constexpr uint8_t HostPresent = 1;
constexpr uint8_t MenuPresent = 2;
constexpr uint8_t BoardsPresent = 4;
constexpr uint8_t OldFilePresent = 8;  // an ORBIT.CNF of an earlier run is there
constexpr size_t HeaderSize = 5;
const std::string BackupName = "ORBIT.BAK";

size_t takeSize(const uint8_t* bytes, size_t left) {
    return std::min<size_t>(size_t{bytes[0]} | size_t{bytes[1]} << 8, left);
}

template <typename Record>
const Record* recordAt(const std::string& image, long offset) {
    return reinterpret_cast<const Record*>(image.data() + offset);
}

// What the host program relies on in a file that convert wrote.
void checkWrittenFile(const std::string& image) {
    FUZZ_CHECK(image.size() == static_cast<size_t>(ConfigFileSize));
    const HostConfig& host = *recordAt<HostConfig>(image, HostOffset);
    for (const LineConfig& line : host.lines) {
        FUZZ_CHECK(line.baudIndex >= 1 && line.baudIndex <= BaudCount);
        FUZZ_CHECK(line.modemCommand >= 1 && line.modemCommand <= MaxModemCommands);
        FUZZ_CHECK(line.connection == CrossCable || line.connection == Modem);
    }
    FUZZ_CHECK(host.lineCount >= 0 && host.lineCount <= MaxLines);
    FUZZ_CHECK(FIELD_TERMINATED(host.mailPath) && FIELD_TERMINATED(host.dataPath));
    FUZZ_CHECK(FIELD_TERMINATED(host.workPath) && FIELD_TERMINATED(host.memberDataFile));
    for (const char* path : host.boardPaths) FUZZ_CHECK(terminated(path, PathSize));
    for (const char* command : host.modemCommands) FUZZ_CHECK(terminated(command, PathSize));
    FUZZ_CHECK(FIELD_TERMINATED(host.sysopId) && FIELD_TERMINATED(host.sysopHandle));
    const MenuEntry* menus = recordAt<MenuEntry>(image, MenusOffset);
    for (int i = 0; i < MaxMenus; ++i) {
        FUZZ_CHECK(FIELD_TERMINATED(menus[i].name) && FIELD_TERMINATED(menus[i].jumpCode));
        FUZZ_CHECK(FIELD_TERMINATED(menus[i].textParam));
    }
    const BoardEntry* boards = recordAt<BoardEntry>(image, BoardsOffset);
    for (int i = 0; i < MaxBoards; ++i) {
        FUZZ_CHECK(FIELD_TERMINATED(boards[i].name) && FIELD_TERMINATED(boards[i].fileName));
        FUZZ_CHECK(boards[i].pathNumber >= 1 && boards[i].pathNumber <= MaxBoardPaths);
    }
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HeaderSize) return 0;
    uint8_t flags = data[0];
    size_t left = size - HeaderSize;
    size_t hostSize = takeSize(data + 1, left);
    size_t menuSize = takeSize(data + 3, left - hostSize);
    const char* text = reinterpret_cast<const char*>(data + HeaderSize);

    FuzzRun run;
    if ((flags & HostPresent) != 0) run.dos.files[HostFileName].assign(text, hostSize);
    if ((flags & MenuPresent) != 0) run.dos.files[MenuFileName].assign(text + hostSize, menuSize);
    if ((flags & BoardsPresent) != 0)
        run.dos.files[BoardFileName].assign(text + hostSize + menuSize, left - hostSize - menuSize);
    // An earlier file of the right size, recognisable in every byte.
    if ((flags & OldFilePresent) != 0) run.dos.files[ConfigFileName] = std::string(ConfigFileSize, '\x5A');
    const std::map<std::string, std::string> before = run.dos.files;

    int status = runConvert();
    const std::string& output = run.console.output;
    FUZZ_CHECK(run.dos.handles.empty() && run.dos.liveBlocks == 0);

    if (status == ConvertSucceeded) {
        FUZZ_CHECK(endsWith(output, "コンバート終了\n"));
        FUZZ_CHECK(run.dos.files.count(ConfigFileName) == 1);
        checkWrittenFile(run.dos.files[ConfigFileName]);
    } else {
        FUZZ_CHECK(status == ConvertFailed);
        FUZZ_CHECK(endsWith(output, "ORBIT.CNFは更新されませんでした。\n"));
        if (before.count(ConfigFileName) == 1)
            FUZZ_CHECK(run.dos.files[ConfigFileName] == before.at(ConfigFileName));
        else
            FUZZ_CHECK(run.dos.files.count(ConfigFileName) == 0);
    }
    // The sources are only read; nothing is left but ORBIT.CNF and the
    // backup of the file a save replaced.
    for (const auto& [name, contents] : run.dos.files) {
        if (name == ConfigFileName) continue;
        if (before.count(name) == 1) {
            FUZZ_CHECK(contents == before.at(name));
            continue;
        }
        FUZZ_CHECK(name == BackupName && status == ConvertSucceeded);
        FUZZ_CHECK(contents == before.at(ConfigFileName));
    }
    return 0;
}
