#include "convert/driver.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/message_output.h"
#include "convert/board_text.h"
#include "convert/host_text.h"
#include "convert/menu_text.h"
#include "convert/source_reader.h"
#include "drives/image_folder.h"
#include "store/config_file.h"
#include "store/config_lock.h"
#include "store/dos.h"
#include "store/dos_names.h"
#include "store/file_fault.h"
#include "store/file_names.h"
#include "store/lock_report.h"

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

// The name ORBIT.CNF has in this folder, found as DOS finds it.
char configName[PathLimit];

// Finds ORBIT.CNF's name, or says why there is none to use.
bool findConfigName() {
    if (findDosName(ConfigFileName, configName, sizeof configName) == 0) return true;
    consolePrint("%s と大文字・小文字だけが違うファイルが複数あります: %s\n", ConfigFileName, configName);
    reportNotUpdated();
    return false;
}

// Takes the lock of ORBIT.CNF for the run, or says why not; says what was
// finished for a killed run.
bool lockForTheRun() {
    LockOutcome outcome;
    int16_t locked = lockConfiguration(configName, outcome);
    for (const std::string& done : {restoredText(outcome.recovery, ConfigFileName), renamesCompletedText(outcome.recovery)})
        if (!done.empty()) writeMessageLine(stderr, ("convert: " + done + "。").c_str());
    if (locked == 0) return true;
    consolePrint("%s。\n", lockRefusalText(outcome, ConfigFileName).c_str());
    reportNotUpdated();
    return false;
}

// Saves the configuration and reports the result. Whether it was saved.
bool saveAndReport() {
    SaveOutcome outcome;
    int16_t result = saveConfiguration(configName, Host, Menus, Boards, BoardIo, outcome);
    if (outcome.backupFault != 0) {
        char backup[PathLimit];
        if (siblingName(configName, "BAK", backup, sizeof backup) != 0) std::strcpy(backup, "BAK");
        consolePrint("%sを作れませんでした(%s)。\n", backup, faultText(outcome.backupFault));
    }
    // A BBS folder on a disk image: the image takes the new files, or stays as it was.
    std::string why;
    if (result == 0 && saveBbsFolderIntoImage(why) != 0) {
        consolePrint("コンバートファイル書き込み失敗\n");
        consolePrint("%s。\n", why.c_str());
        reportNotUpdated();
        return false;
    }
    if (result == 0) {
        consolePrint("コンバート終了\n");
        return true;
    }
    consolePrint("コンバートファイル書き込み失敗\n");
    consolePrint("%sを書き込めません(%s)。\n", ConfigFileName, faultText(outcome.fault));
    if (outcome.replaced)
        consolePrint("%sは書き込みましたが, ディスクへの反映を確かめられませんでした。\n", ConfigFileName);
    else if (outcome.damaged)
        consolePrint("%sは書き込みの途中で失敗し, 元に戻せませんでした。次に実行したときに元に戻します。\n",
                     ConfigFileName);
    else
        reportNotUpdated();
    return false;
}

// Obtains both tables zero-filled; both requests are made even when the
// first fails. 0, or -1 when either is missing.
int16_t allocateTables() {
    Menus = static_cast<MenuEntry*>(allocateZeroed(MenuTableSize));
    Boards = static_cast<BoardEntry*>(allocateZeroed(BoardTableSize));
    return Menus == nullptr || Boards == nullptr ? -1 : 0;
}

// Releases whatever allocateTables obtained.
void releaseTables() {
    if (Menus != nullptr) freeMemory(Menus);
    if (Boards != nullptr) freeMemory(Boards);
    Menus = nullptr;
    Boards = nullptr;
}

}  // namespace

int16_t loadTextSources(HostConfig& host, BoardIoConfig& boardIo, MenuEntry* menus, BoardEntry* boards,
                        MemorySources* memory) {
    resetConvertState(host, boardIo, menus, boards);
    reportLine(memory, "HOST.TXT読み込み\n");
    if (readHostText(host, memory) != 0) return -1;
    reportLine(memory, "MENU.TXT読み込み\n");
    if (readMenuText(menus, MaxMenus, memory) != 0) return -1;
    reportLine(memory, "BBS.TXT読み込み\n");
    if (readBoardText(host, boards, MaxBoards, memory) != 0) return -1;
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
    if (!findConfigName() || !lockForTheRun()) return status;
    if (allocateTables() != 0) {
        consolePrint("メモリが足りません.\n");
        reportNotUpdated();
    } else if (loadTextSources(Host, BoardIo, Menus, Boards) != 0) {
        consolePrint("設定ファイル読み込み失敗\n");
        reportNotUpdated();
    } else {
        completeLines(Host);
        if (saveAndReport()) status = ConvertSucceeded;
    }
    releaseTables();
    unlockConfiguration();
    return status;
}
