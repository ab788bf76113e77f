/*
 * Ties the small numbers stored in the configuration records to their display texts, and gives the
 * records their start values. The tables work by position, so reordering entries changes what an
 * already saved number means. The reset works only on the caller's records in memory. As a load
 * leaves alone what a short file does not cover, start values set before it survive there.
 */
#include "store/config.h"

#include <cstring>

const int32_t BaudTable[BaudCount] = {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// One entry longer than BaudTable, so the two are indexed differently: baudIndex 6 is
// BaudNames[6], "19200bps", but BaudTable[5], 19200.
const char* const BaudNames[BaudCount + 1] = {
    "", "300bps", "1200bps", "2400bps", "4800bps", "9600bps",
    "19200bps", "38400bps", "57600bps", "115200bps"};

const char* const ConnectionNames[2] = {"クロスケーブル接続", "モデム接続"};

const char* const InterruptNames[InterruptCount] = {"INT0", "INT1", "INT2", "INT3",
                                                    "INT41", "INT5", "INT6"};

const char* const RestrictionNames[RestrictionCount + 1] = {
    "", "制限なし", "低レベル以上", "一般レベル以上", "高レベル以上", "シスオペのみ",
    "シスオペ/ゲストのみ"};

// The empty strings hold the places of unnamed codes. Without one, every later name would move
// down a code and the last entry would be a null pointer.
const char* const FunctionNames[FunctionCount] = {
    "メニュー",            // 1
    "電子掲示板",          // 2
    "ファイル表示",        // 3
    "ファイル編集",        // 4
    "メール受信",          // 5
    "メール送信",          // 6
    "メール送信(特定ID宛)", // 7
    "送信メール確認",      // 8
    "時差チャット",        // 9
    "未読検索",            // 10
    "未読自動処理",        // 11
    "", "", "",            // 12-14
    "パスワードの変更",    // 15
    "ログネーム変更",      // 16
    "", "", "", "", "", "", "", "", "",  // 17-25
    "シスオペ呼び出し",    // 26
    "チャットルーム1",     // 27
    "チャットルーム2",     // 28
    "", "", "",            // 29-31
    "IDの一覧",            // 32
    "IDの一覧(管理者用)",  // 33
    "チャンネル状況",      // 34
    "",                    // 35
    "アクセス者一覧",      // 36
    "メッセージ送信",      // 37
    "非常ログアウト",      // 38
    "通常ログアウト",      // 39
    "", "", "", "", "", "", "", "",  // 40-47
    " 会員登録",           // 48
};

const char* const DefaultSysopId = "ZELKO";
const char* const DefaultSysopHandle = "Ｚ－ＥＬＫＯ";

// The array lengths are not checked: `menus` must hold MaxMenus entries and `boards` MaxBoards.
void resetConvertState(HostConfig& host, BoardIoConfig& boardIo, MenuEntry* menus,
                       BoardEntry* boards) {
    std::strcpy(host.sysopId, DefaultSysopId);
    // strcpy checks no bound, so the default must fit the field's 20 bytes: six full-width
    // characters take 18 in UTF-8, 19 with the terminator.
    std::strcpy(host.sysopHandle, DefaultSysopHandle);
    // Only the first byte of each text is cleared; the bytes behind it stay as they were.
    host.mailPath[0] = host.dataPath[0] = host.workPath[0] = host.memberDataFile[0] = '\0';
    for (int i = 0; i < MaxBoardPaths; ++i) host.boardPaths[i][0] = '\0';
    for (int i = 0; i < MaxModemCommands; ++i) host.modemCommands[i][0] = '\0';
    for (LineConfig& line : host.lines) {
        line.baudIndex = 0;
        line.connection = CrossCable;
        line.lineReserved = 0;
        line.modemCommand = 0;
    }
    host.lineCount = 0;
    boardIo.interruptChoice = 0;
    boardIo.ioBase = 0x50;
    for (int i = 0; i < MaxMenus; ++i) {
        MenuEntry& menu = menus[i];
        menu.name[0] = menu.jumpCode[0] = menu.textParam[0] = '\0';
        // Restrictions count from 1, so 0 would show as an empty name.
        menu.restriction = 1;
        menu.functionCode = 0;
        menu.returnMenu = 1;
        std::memset(menu.params, 0, sizeof menu.params);
    }
    for (int i = 0; i < MaxBoards; ++i) {
        BoardEntry& board = boards[i];
        board.name[0] = board.fileName[0] = '\0';
        board.flags = 0;
        // Path numbers count from 1 too: this selects boardPaths[0], emptied above.
        board.pathNumber = 1;
    }
}
