#include "setup/host_screens.h"

SelectionMenu HostMenu;
SelectionMenu PathMenu;
SelectionMenu BoardPathMenu;
SelectionMenu LineMenu;
SelectionMenu ChannelMenu;
SelectionMenu BaudMenu;
SelectionMenu ModemCommandMenu;
SelectionMenu BoardIoMenu;
SelectionMenu InterruptMenu;
SelectionMenu IoAddressMenu;

namespace {

// Items of HostMenu.
constexpr int16_t PathsItem = 1;
constexpr int16_t LinesItem = 2;
constexpr int16_t ModemCommandsItem = 3;
constexpr int16_t BoardIoItem = 4;

const char* const HostItems[] = {"設定終了", "パス設定", "回線設定", "モデム初期化コマンド",
                                 "拡張ボード設定", nullptr};
const char* const PathItems[] = {"設定終了",
                                 "電子掲示板用パス",
                                 "メールデータ格納パス",
                                 "各種データ格納パス",
                                 "会員データ出力ファイル名",
                                 "作業用ファイル作成パス",
                                 nullptr};
const char* const BoardPathItems[] = {
    "設定終了",           "電子掲示板用パス１",   "電子掲示板用パス２",   "電子掲示板用パス３",
    "電子掲示板用パス４", "電子掲示板用パス５",   "電子掲示板用パス６",   "電子掲示板用パス７",
    "電子掲示板用パス８", "電子掲示板用パス９",   "電子掲示板用パス１０", "電子掲示板用パス１１",
    "電子掲示板用パス１２", "電子掲示板用パス１３", "電子掲示板用パス１４", "電子掲示板用パス１５",
    "電子掲示板用パス１６"};
const char* const LineItems[] = {"設定終了",     "回線数(1-9)",  "チャンネル１", "チャンネル２",
                                 "チャンネル３", "チャンネル４", "チャンネル５", "チャンネル６",
                                 "チャンネル７", "チャンネル８", "チャンネル９", nullptr};
const char* const ChannelItems[] = {"設定終了", "ボーレート", "接続状況", "モデム初期化コマンド",
                                    nullptr};
const char* const BaudItems[] = {"設定終了",          "１２００ ｂｐｓ",  "２４００ ｂｐｓ",
                                 "４８００ ｂｐｓ",   "９６００ ｂｐｓ",  "１９２００ ｂｐｓ",
                                 "３８４００ ｂｐｓ", "５７６００ ｂｐｓ", "１１５２００ ｂｐｓ",
                                 nullptr};
const char* const ModemCommandItems[] = {
    "設定終了",         "基本コマンド",     "初期化コマンド２",   "初期化コマンド３",
    "初期化コマンド４", "初期化コマンド５", "初期化コマンド６",   "初期化コマンド７",
    "初期化コマンド８", "初期化コマンド９", "初期化コマンド１０", "初期化コマンド１１",
    "初期化コマンド１２", "初期化コマンド１３", "初期化コマンド１４", "初期化コマンド１５",
    "初期化コマンド１６"};
const char* const BoardIoItems[] = {"設定終了", "使用割り込み番号", "ベースI/Oアドレス", nullptr};
const char* const InterruptItems[] = {"設定終了",  "ＩＮＴ ０",  "ＩＮＴ １", "ＩＮＴ ２",
                                      "ＩＮＴ ３", "ＩＮＴ ４１", "ＩＮＴ ５", "ＩＮＴ ６",
                                      nullptr};
const char* const IoAddressItems[] = {"設定終了", "アドレス増", "アドレス減", nullptr};

static_assert(sizeof BoardPathItems / sizeof BoardPathItems[0] == MaxMenuItems);
static_assert(sizeof ModemCommandItems / sizeof ModemCommandItems[0] == MaxMenuItems);

}  // namespace

void prepareHostMenus() {
    initSelectionMenu(HostMenu, "ホスト環境設定", HostItems);
    initSelectionMenu(PathMenu, "パス設定", PathItems);
    initSelectionMenu(LineMenu, "回線設定", LineItems);
    initSelectionMenu(ChannelMenu, "チャンネル設定", ChannelItems);
    initSelectionMenu(BaudMenu, "ボーレート設定", BaudItems);
    initSelectionMenu(ModemCommandMenu, "モデム初期化コマンド", ModemCommandItems);
    initSelectionMenu(BoardIoMenu, "拡張ボードRSA-98設定", BoardIoItems);
    initSelectionMenu(InterruptMenu, "割り込み番号", InterruptItems);
    initSelectionMenu(IoAddressMenu, "ベースI/Oアドレス", IoAddressItems);
    initSelectionMenu(BoardPathMenu, "電子掲示板用パス設定", BoardPathItems);
    // Where a menu sets values, "u" takes the one under the cursor back.
    for (SelectionMenu* settings : {&PathMenu, &LineMenu, &ChannelMenu, &BoardIoMenu}) settings->undoKey = true;
}

void editHostEnvironment() {
    drawSelectionMenu(HostMenu);
    for (;;) {
        int16_t choice = selectFromMenu(HostMenu);
        if (choice == 0) return;
        if (choice == PathsItem) editPaths();
        else if (choice == LinesItem) editLines();
        else if (choice == ModemCommandsItem) editModemCommands();
        else if (choice == BoardIoItem) editBoardIo();
        drawSelectionMenu(HostMenu);
    }
}
