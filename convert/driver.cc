#include "convert/driver.h"

#include <cstring>

#include "console/console.h"
#include "convert/board_text.h"
#include "convert/host_text.h"
#include "convert/menu_text.h"
#include "store/config_file.h"
#include "store/dos.h"

HostConfig Host;
BoardIoConfig BoardIo;
MenuEntry* Menus = nullptr;
BoardEntry* Boards = nullptr;

namespace {

// What completeLines gives a line that the sources left unconfigured.
constexpr int16_t DefaultBaudIndex = 6;  // 19200 bps
constexpr uint8_t DefaultModemCommand = 1;

constexpr uint16_t MenuTableSize = MaxMenus * sizeof(MenuEntry);
constexpr uint16_t BoardTableSize = MaxBoards * sizeof(BoardEntry);

void* allocateZeroed(uint16_t size) {
    void* block = allocateMemory(size);
    if (block != nullptr) std::memset(block, 0, size);
    return block;
}

// Tells the user why the run ended without writing anything.
void reportNotUpdated() { consolePrint("ORBIT.CNFは更新されませんでした。\n"); }

}  // namespace

int16_t allocateTables() {
    Menus = static_cast<MenuEntry*>(allocateZeroed(MenuTableSize));
    Boards = static_cast<BoardEntry*>(allocateZeroed(BoardTableSize));
    return Menus == nullptr || Boards == nullptr ? -1 : 0;
}

void releaseTables() {
    if (Menus != nullptr) freeMemory(Menus);
    if (Boards != nullptr) freeMemory(Boards);
    Menus = nullptr;
    Boards = nullptr;
}

int16_t loadTextSources() {
    resetConvertState(Host, BoardIo, Menus, Boards);
    consolePrint("HOST.TXT読み込み\n");
    if (readHostText(Host) != 0) return -1;
    consolePrint("MENU.TXT読み込み\n");
    if (readMenuText(Menus, MaxMenus) != 0) return -1;
    consolePrint("BBS.TXT読み込み\n");
    if (readBoardText(Host, Boards, MaxBoards) != 0) return -1;
    return 0;
}

void completeLines(HostConfig& host) {
    for (LineConfig& line : host.lines) {
        if (line.baudIndex != 0 && line.modemCommand != 0) {
            ++host.lineCount;
        } else {
            line.baudIndex = DefaultBaudIndex;
            line.connection = Modem;
            line.modemCommand = DefaultModemCommand;
            line.lineReserved = 0;
        }
    }
}

int runConvert() {
    // Each run starts from zeroed records, as a freshly loaded program does.
    Host = HostConfig{};
    BoardIo = BoardIoConfig{};
    consolePrint("ホストプログラム「軌道」設定ファイルコンバーター\n");

    int status = ConvertFailed;
    if (allocateTables() != 0) {
        consolePrint("メモリが足りません.\n");
        reportNotUpdated();
    } else if (loadTextSources() != 0) {
        consolePrint("設定ファイル読み込み失敗\n");
        reportNotUpdated();
    } else {
        completeLines(Host);
        if (saveConfiguration(ConfigFileName, Host, Menus, Boards, BoardIo) != 0) {
            consolePrint("コンバートファイル書き込み失敗\n");
        } else {
            consolePrint("コンバート終了\n");
            status = ConvertSucceeded;
        }
    }
    releaseTables();
    return status;
}
