#include "setup/field_help.h"

#include <iterator>

#include "setup/board_screens.h"
#include "setup/driver.h"
#include "setup/host_screens.h"
#include "setup/menu_screens.h"
#include "setup/question.h"
#include "setup/references_screen.h"
#include "setup/search_screen.h"

namespace {

// The way out of every settings screen.
constexpr FieldHelp Leave{"設定終了", 1, "", "この画面を閉じて、開いた画面に戻ります。Esc も同じです。",
                          nullptr, nullptr, nullptr, nullptr};

const FieldHelp MainHelp[] = {
    {"終了", 1, "", "設定を終えます。続けるか、保存して終わるか、保存せずに終わるかを聞く画面に進みます。",
     nullptr, nullptr, nullptr, nullptr},
    {"ホスト環境設定", 1, "",
     "パス (メール、各種データ、会員データ、作業用ファイル、電子掲示板)、回線、モデム初期化コマンド、拡張ボードの画面を開きます。",
     nullptr, nullptr, nullptr, "HOST.TXT と、BBS.TXT の PATH"},
    {"メニュー設定", 1, "",
     "500 のメニューの一覧を開きます。名前、ジャンプコード、機能、利用者制限、戻り先を設定し、c x v i d r で並べ替えます。",
     nullptr, nullptr, nullptr, "MENU.TXT"},
    {"電子掲示板設定", 1, "", "100 の電子掲示板の一覧を開きます。名前、ファイル、パス、許可を設定し、c x v i d r で並べ替えます。",
     nullptr, nullptr, nullptr, "BBS.TXT の BBSn"},
};

const FieldHelp ExitHelp[] = {
    {"継続", 1, "", "メインメニューに戻って設定を続けます。", nullptr, nullptr, nullptr, nullptr},
    {"設定を保存して終了", 1, "",
     "ORBIT.CNF に保存するかを確かめてから終わります。前のファイルは ORBIT.BAK に残ります。", nullptr, nullptr,
     nullptr, nullptr},
    {"設定を保存せず終了", 1, "", "この回の変更をすべて捨てて終わります。ORBIT.CNF は変わりません。", nullptr,
     nullptr, nullptr, nullptr},
};

const FieldHelp SaveHelp[] = {
    {"いいえ", 1, "", "保存せずに、終了の確認に戻ります。変更はそのまま残ります。Esc も同じです。", nullptr, nullptr,
     nullptr, nullptr},
    {"はい", 1, "", "設定のすべてを ORBIT.CNF (49706 バイト) に書き込んで終わります。", nullptr, nullptr, nullptr,
     nullptr},
};

const FieldHelp QuestionHelp[] = {
    {"いいえ", 1, "", "何もせずに戻ります。Esc も同じです。", nullptr, nullptr, nullptr, nullptr},
    {"はい", 1, "", "上に書いてある操作をします。外れる参照は、戻り先メニューなら 1、接続メニューと電子掲示板なら 0 (なし) になります。",
     nullptr, nullptr, nullptr, nullptr},
};

const FieldHelp HostHelp[] = {
    Leave,
    {"パス設定", 1, "", "メール、各種データ、会員データ、作業用ファイルの置き場所と、電子掲示板用パスの画面を開きます。",
     nullptr, nullptr, nullptr, "HOST.TXT の MAIL DATA SIGN WORK、BBS.TXT の PATH"},
    {"回線設定", 1, "", "使う回線の数と、回線ごとの速度、接続、モデム初期化コマンドの画面を開きます。", nullptr,
     nullptr, nullptr, "HOST.TXT の LINE"},
    {"モデム初期化コマンド", 1, "", "モデムに送る 16 の初期化コマンドの画面を開きます。", nullptr, nullptr, nullptr,
     "HOST.TXT の MODEM"},
    {"拡張ボード設定", 1, "", "RS-232C 拡張ボード RSA-98 の割り込み番号とベース I/O アドレスの画面を開きます。",
     nullptr, nullptr, nullptr, "なし (setup だけで設定します)"},
};

// What the path editors take.
#define PATH_RANGE "32 バイトまで入力します (ORBIT.CNF には 255 バイトまで入ります)。英字は大文字になります。"
#define PATH_EMPTY "未設定です。"

const FieldHelp PathHelp[] = {
    Leave,
    {"電子掲示板用パス", 1, "", "電子掲示板のファイルを置く 16 のパスの画面を開きます。", nullptr, nullptr, nullptr,
     "BBS.TXT の PATH1 から PATH16"},
    {"メールデータ格納パス", 1, "mailPath",
     "メールのデータを置くフォルダ。ホストが使うので、ホストから見た DOS のパス (A:\\KAMOME\\MAIL など) で書きます。",
     PATH_RANGE, PATH_EMPTY, "BBS フォルダ\\MAIL", "HOST.TXT の MAIL"},
    {"各種データ格納パス", 1, "dataPath", "ホストの各種データを置くフォルダ。DOS のパスで書きます。", PATH_RANGE,
     PATH_EMPTY, "BBS フォルダ\\DATA", "HOST.TXT の DATA"},
    {"会員データ出力ファイル名", 1, "memberDataFile",
     "会員データを書き出すファイルの、パスと名前。DOS のパスで書きます。", PATH_RANGE, PATH_EMPTY,
     "BBS フォルダ\\USERDAT.TXT", "HOST.TXT の SIGN"},
    {"作業用ファイル作成パス", 1, "workPath", "ホストが作業用のファイルを作るフォルダ。DOS のパスで書きます。",
     PATH_RANGE, PATH_EMPTY, "BBS フォルダ\\WORK", "HOST.TXT の WORK"},
};

const FieldHelp BoardPathHelp[] = {
    Leave,
    {"電子掲示板用パス１", MaxBoardPaths, "boardPaths",
     "電子掲示板のファイルを置くフォルダ。掲示板は「ボードファイル指定パス」でこの番号を選びます。掲示板の設定から開いたときは、Enter でその掲示板のパスを選びます。",
     PATH_RANGE, "未設定です。空のパスを選んだ掲示板は check が誤りとします。",
     "1 番は BBS フォルダ\\BBS1、2 番から 16 番は空", "BBS.TXT の PATHn"},
};

const FieldHelp LineHelp[] = {
    Leave,
    {"回線数(1-9)", 1, "lineCount", "ホストが使う回線の数。入れた数だけ、下にチャンネルが並びます。",
     "1 から 9。0 や空のままの Enter では変わりません。", nullptr, "1",
     "HOST.TXT にはありません (convert は設定した回線の数を入れます)"},
    {"チャンネル１", MaxLines, "lines",
     "この回線の速度、接続、モデム初期化コマンドの画面を開きます。右には速度と接続が出ます。", nullptr, nullptr,
     "1 回線目は 19200bps、2 回線目からは 115200bps、どれもモデム接続で初期化コマンド 1", "HOST.TXT の LINEn"},
};

const FieldHelp ChannelHelp[] = {
    Leave,
    {"ボーレート", 1, "baudIndex", "回線の速度。選ぶ画面を開きます。",
     "1200bps から 115200bps。1 回線目は 19200bps までです。300bps は表示するだけで、選べません。",
     "0 は未設定で、空で出ます。", "1 回線目は 19200bps、ほかは 115200bps", "LINEn の Bspeed"},
    {"接続状況", 1, "connection",
     "Enter でモデム接続とクロスケーブル接続を切り替えます。クロスケーブル接続では、モデム初期化コマンドの項目が隠れます。",
     "0 クロスケーブル接続、1 モデム接続", nullptr, "モデム接続", "LINEn の 'MODEM' か 'CROSS'"},
    {"モデム初期化コマンド", 1, "modemCommand",
     "この回線のモデムに送るコマンドの番号。選ぶ画面を開きます (ここではコマンドの文字は変えません)。", "1 から 16",
     "0 は未設定です。モデム接続で 0 か空のコマンドを選んでいると、check が誤りとします。", "1 (基本コマンド)",
     "LINEn の Mk"},
};

const FieldHelp BaudHelp[] = {
    {"設定終了", 1, "", "速度を変えずに戻ります。右に今の速度が出ます。", nullptr, nullptr, nullptr, nullptr},
    {"１２００ ｂｐｓ", 8, "", "この速度を選びます。", "1 回線目には 19200 bps までしか出ません。", nullptr, nullptr,
     "LINEn の B1200 から B115200"},
};

const FieldHelp ModemCommandHelp[] = {
    Leave,
    {"基本コマンド", 1, "modemCommands",
     "1 番のモデム初期化コマンド。回線の設定で 1 を選んだ回線のモデムに送ります。回線の設定から開いたときは、Enter でその回線のコマンドを選びます。",
     "32 バイトまで入力します (255 バイトまで入ります)。大文字にはしません。", PATH_EMPTY, "ATZ",
     "HOST.TXT の MODEM1"},
    {"初期化コマンド２", MaxModemCommands - 1, "modemCommands",
     "2 番から 16 番のモデム初期化コマンド。回線の設定でその番号を選んだ回線のモデムに送ります。",
     "32 バイトまで入力します (255 バイトまで入ります)。大文字にはしません。", PATH_EMPTY, "空",
     "HOST.TXT の MODEMn"},
};

const FieldHelp BoardIoHelp[] = {
    Leave,
    {"使用割り込み番号", 1, "interruptChoice", "拡張ボード RSA-98 の割り込み番号。選ぶ画面を開きます。",
     "INT0、INT1、INT2、INT3、INT41、INT5、INT6 (0 から 6)", nullptr, "INT0", "なし (setup だけで設定します)"},
    {"ベースI/Oアドレス", 1, "ioBase",
     "拡張ボードのベース I/O ポート。xxE0 の上の 2 桁を増やしたり減らしたりする画面を開きます。",
     "00E0 から FFE0 (上のバイト 0 から 255)", nullptr, "50E0", "なし (setup だけで設定します)"},
};

const FieldHelp InterruptHelp[] = {
    {"設定終了", 1, "", "変えずに戻ります。右に今の割り込み番号が出ます。", nullptr, nullptr, nullptr, nullptr},
    {"ＩＮＴ ０", InterruptCount, "", "この割り込み番号を選びます。", nullptr, nullptr, nullptr, nullptr},
};

const FieldHelp IoAddressHelp[] = {
    {"設定終了", 1, "", "戻ります。右に今のアドレスが出ます。", nullptr, nullptr, nullptr, nullptr},
    {"アドレス増", 1, "", "Enter を押すたびにアドレスを 0100 増やします。FFE0 の次は 00E0 です。", nullptr, nullptr,
     nullptr, nullptr},
    {"アドレス減", 1, "", "Enter を押すたびにアドレスを 0100 減らします。00E0 の次は FFE0 です。", nullptr, nullptr,
     nullptr, nullptr},
};

// What the keys of the two lists that reorganise their table do.
#define LIST_KEYS                                                                                            \
    "c でコピー、x で切り取り、v で貼り付け (切り取ったものは移動)、i で空の項目を挿入、d で削除、r でこの項目を指している所の一覧、u で読み込んだ時に戻します。番号が変わると、参照も付いていきます。"

const FieldHelp MenuListHelp[] = {
    {nullptr, EveryEntry, "",
     "メニュー 1 から 500。Enter でそのメニューの設定を開きます。" LIST_KEYS
     "接続メニューを選ぶときは、1 行目の「設定解除」で接続を空にします。",
     "1 から 500。接続メニューとして指せるのは 255 番までです。",
     "名前が空のメニューは未定義で、ホストは使いません。", nullptr, "MENU.TXT の MENUn"},
};

const FieldHelp BoardListHelp[] = {
    {nullptr, EveryEntry, "", "電子掲示板 1 から 100。Enter でその掲示板の設定を開きます。" LIST_KEYS,
     "1 から 100", "名前が空の掲示板は未定義です。", nullptr, "BBS.TXT の BBSn"},
};

#define NO_PARAMETER "パラメータはありません。"
#define FUNCTION(name, what) {name, 1, "", what, NO_PARAMETER, nullptr, nullptr, "MENU.TXT の Fn"}
#define NO_FUNCTION(count)                                                                               \
    {"", count, "", "この番号には機能がありません。一覧では選べません。", nullptr, nullptr, nullptr, nullptr}

const FieldHelp FunctionListHelp[] = {
    {"メニュー", 1, "", "下に最大 16 のメニューをつなぐメニューです。",
     "接続メニュー 1 から 16: つなぐメニューの番号 (1 から 255)、0 は空き (MENU.TXT の 'n)。", nullptr, nullptr,
     "MENU.TXT の F1"},
    {"電子掲示板", 1, "", "電子掲示板を 1 つ開きます。",
     "利用電子掲示板: 掲示板の番号 1 から 100 (MENU.TXT の最初の 'n)。0 は未設定で、check が誤りとします。", nullptr,
     nullptr, "MENU.TXT の F2"},
    {"ファイル表示", 1, "", "テキストファイルを表示します。",
     "表示ファイル名: 12 バイトまで (MENU.TXT の \"text\")。", nullptr, nullptr, "MENU.TXT の F3"},
    FUNCTION("ファイル編集", "ファイルを編集します。"),
    FUNCTION("メール受信", "届いたメールを読みます。"),
    FUNCTION("メール送信", "メールを送ります。"),
    {"メール送信(特定ID宛)", 1, "", "決まった ID (シスオペなど) にメールを送ります。",
     "送信先ID: 8 バイトまで (MENU.TXT の \"text\")。", nullptr, nullptr, "MENU.TXT の F7"},
    FUNCTION("送信メール確認", "送ったメールを確かめます。"),
    {"時差チャット", 1, "", "書き込みを記録して、時間をずらして話すチャットです。",
     "記録ファイル名: 12 バイトまで (MENU.TXT の \"text\")。", nullptr, nullptr, "MENU.TXT の F9"},
    FUNCTION("未読検索", "まだ読んでいない書き込みを探します。"),
    FUNCTION("未読自動処理", "未読の書き込みをまとめて処理します。"),
    NO_FUNCTION(3),
    FUNCTION("パスワードの変更", "利用者が自分のパスワードを変えます。"),
    FUNCTION("ログネーム変更", "利用者がログネームを変えます。"),
    NO_FUNCTION(9),
    FUNCTION("シスオペ呼び出し", "シスオペを呼び出します。"),
    FUNCTION("チャットルーム1", "チャットルーム 1 に入ります。"),
    FUNCTION("チャットルーム2", "チャットルーム 2 に入ります。"),
    NO_FUNCTION(3),
    FUNCTION("IDの一覧", "登録されている ID の一覧を出します。"),
    FUNCTION("IDの一覧(管理者用)", "管理者向けの ID の一覧を出します。"),
    FUNCTION("チャンネル状況", "回線 (チャンネル) ごとの使われ方を出します。"),
    NO_FUNCTION(1),
    FUNCTION("アクセス者一覧", "アクセスした人の一覧を出します。"),
    FUNCTION("メッセージ送信", "ほかの回線の利用者にメッセージを送ります。"),
    FUNCTION("非常ログアウト", "その場でログアウトします。"),
    FUNCTION("通常ログアウト", "いつもの手順でログアウトします。"),
    NO_FUNCTION(8),
    FUNCTION(" 会員登録", "新しい会員を登録します。"),
};

// Items 0 to 5 of the six entry forms.
constexpr FieldHelp FormLeave{"設定終了", 1, "", "メニューの一覧に戻ります。Esc も同じです。", nullptr, nullptr,
                              nullptr, nullptr};
constexpr FieldHelp MenuName{"メニュー名", 1, "name", "メニューの名前。一覧と接続メニューに出ます。",
                             "18 バイトまで (全角で 9 文字)",
                             "名前が空のメニューは未定義 (赤い「未定義」) で、ホストは使いません。", "空",
                             "MENU.TXT の最初の [text]"};
constexpr FieldHelp JumpCode{"ジャンプコード", 1, "jumpCode",
                             "利用者がこの名前でこのメニューへじかに移れます。ほかのメニューと同じにはできません。",
                             "8 バイトまで。英字は大文字になります。", "空ならジャンプできません。", "空",
                             "MENU.TXT の 2 番目の [text]"};
constexpr FieldHelp Function{"機能", 1, "functionCode",
                             "このメニューが何をするか。機能の一覧から選びます (一覧で ? を押すと機能ごとの説明)。別の機能に変えると、パラメータは消えます。",
                             "1 から 48 の、名前のある番号", "0 は「未使用」で、機能がありません。", "未使用",
                             "MENU.TXT の Fn"};
constexpr FieldHelp Restriction{"利用者制限", 1, "restriction", "このメニューを使える利用者。選ぶ画面を開きます。",
                                "1 制限なし、2 低レベル以上、3 一般レベル以上、4 高レベル以上、5 シスオペのみ、6 シスオペ/ゲストのみ",
                                nullptr, "1 (制限なし)", "MENU.TXT の Ln"};
constexpr FieldHelp ReturnMenu{"戻り先メニュー番号", 1, "returnMenu",
                               "このメニューから戻るときに行くメニューの番号。メニューが並べ替えで動くと、番号も付いていきます。",
                               "4 桁まで。1 から 500 のメニューを指します。",
                               "0 は範囲の外で、check が誤りとします。空のまま Enter を押すと 0 になります。", "1",
                               "MENU.TXT の Rn"};

const FieldHelp PlainFormHelp[] = {FormLeave, MenuName, JumpCode, Function, Restriction, ReturnMenu};
const FieldHelp MenuFormHelp[] = {
    FormLeave, MenuName, JumpCode, Function, Restriction, ReturnMenu,
    {"接続メニュー", 1, "params", "このメニューの下につなぐ 16 のメニューの画面を開きます。",
     "1 から 255 番のメニュー (1 バイトなので 256 番から上はつなげません)", "0 は空きです。", "空",
     "MENU.TXT の 'n (16 個まで)"},
};
const FieldHelp BoardFormHelp[] = {
    FormLeave, MenuName, JumpCode, Function, Restriction, ReturnMenu,
    {"利用電子掲示板", 1, "params[0]", "この機能が開く電子掲示板。掲示板の一覧から選びます。", "1 から 100",
     "0 は「未設定」で、check が誤りとします。", "未設定", "MENU.TXT の最初の 'n"},
};
const FieldHelp ShowFileFormHelp[] = {
    FormLeave, MenuName, JumpCode, Function, Restriction, ReturnMenu,
    {"表示ファイル名", 1, "textParam", "表示するファイルの名前。", "12 バイトまで。英字は大文字になります。",
     "空では表示できず、check が誤りとします。", "空", "MENU.TXT の \"text\""},
};
const FieldHelp MailToFormHelp[] = {
    FormLeave, MenuName, JumpCode, Function, Restriction, ReturnMenu,
    {"送信先ID", 1, "textParam", "メールを送る相手の ID。", "8 バイトまで。英字は大文字になります。",
     "空では送れず、check が誤りとします。", "空", "MENU.TXT の \"text\""},
};
const FieldHelp LogFileFormHelp[] = {
    FormLeave, MenuName, JumpCode, Function, Restriction, ReturnMenu,
    {"記録ファイル名", 1, "textParam", "チャットを記録するファイルの名前。", "12 バイトまで。英字は大文字になります。",
     "空では記録できず、check が誤りとします。", "空", "MENU.TXT の \"text\""},
};

const FieldHelp RestrictionHelp[] = {
    {"設定終了", 1, "", "変えずに戻ります。", nullptr, nullptr, nullptr, nullptr},
    {"制限なし", 1, "", "だれでも使えます。", nullptr, nullptr, nullptr, "MENU.TXT の L1"},
    {"低レベル以上", 1, "", "低レベルから上の利用者が使えます。", nullptr, nullptr, nullptr, "MENU.TXT の L2"},
    {"一般レベル以上", 1, "", "一般レベルから上の利用者が使えます。", nullptr, nullptr, nullptr, "MENU.TXT の L3"},
    {"高レベル以上", 1, "", "高レベルから上の利用者が使えます。", nullptr, nullptr, nullptr, "MENU.TXT の L4"},
    {"シスオペのみ", 1, "", "シスオペだけが使えます。", nullptr, nullptr, nullptr, "MENU.TXT の L5"},
    {"シスオペ/ゲストのみ", 1, "", "シスオペとゲストだけが使えます。", nullptr, nullptr, nullptr, "MENU.TXT の L6"},
};

const FieldHelp ConnectedMenusHelp[] = {
    {"設定終了", 1, "", "メニューの設定に戻ります。", nullptr, nullptr, nullptr, nullptr},
    {"接続メニュー1", MenuParamCount, "params",
     "このメニューの下につなぐメニュー。Enter でメニューの一覧から選び、一覧の 1 行目「設定解除」で空にします。",
     "1 から 255 番のメニュー", "空きには 0 が入っていて、0001 と赤い「未定義」が出ます。", "空",
     "MENU.TXT の n 番目の 'n"},
};

const FieldHelp BoardFormItemsHelp[] = {
    {"設定終了", 1, "", "電子掲示板の一覧に戻ります。Esc も同じです。", nullptr, nullptr, nullptr, nullptr},
    {"ボード名", 1, "name", "電子掲示板の名前。", "18 バイトまで入力します (ORBIT.CNF には 38 バイトまで入ります)。",
     "名前のない掲示板は未定義です。", "空", "BBS.TXT の最初の [text]"},
    {"ボードファイル名", 1, "fileName",
     "掲示板のファイルの名前。置くフォルダは「ボードファイル指定パス」で選びます。",
     "8 バイトまで。英字は大文字になります。同じパスに同じ名前の掲示板があると、check が誤りとします。",
     "空は check が誤りとします。", "空", "BBS.TXT の 2 番目の [text]"},
    {"ボードファイル指定パス", 1, "pathNumber",
     "ボードファイルを置くパスを、16 の電子掲示板用パスから選びます。右にはそのパスが出ます。", "1 から 16", nullptr,
     "1", "BBS.TXT の Pk"},
    {"読み出し", 1, "flags 0x8000", "Enter で可能と不可能を切り替えます。可能なら、掲示板を読めます。", nullptr,
     nullptr, "可能 (convert では、書かれていなければ不可能)", "BBS.TXT の許可の 1 文字目 R"},
    {"書き込み", 1, "flags 0x4000", "Enter で可能と不可能を切り替えます。可能なら、掲示板に書き込めます。", nullptr,
     nullptr, "可能 (convert では、書かれていなければ不可能)", "BBS.TXT の許可の 2 文字目 W"},
    {"バイナリ登録", 1, "flags 0x2000", "Enter で可能と不可能を切り替えます。可能なら、バイナリを登録できます。",
     nullptr, nullptr, "可能 (convert では、書かれていなければ不可能)", "BBS.TXT の許可の 3 文字目 B"},
    {"自動未読処理", 1, "flags 0x1000", "Enter で可能と不可能を切り替えます。可能なら、未読を自動で処理します。",
     nullptr, nullptr, "可能 (convert では、書かれていなければ不可能)", "BBS.TXT の許可の 4 文字目 A"},
};

const FieldHelp ReferenceListHelp[] = {
    {nullptr, EveryEntry, "",
     "一覧で選んだ項目を番号で指している所です。Enter でそのメニューの設定を、その項目で開きます。Esc で一覧に戻ります。",
     nullptr, nullptr, nullptr, nullptr},
};

const FieldHelp SearchHitsHelp[] = {
    {nullptr, EveryEntry, "",
     "探した文字を含む項目です (英字は大文字と小文字を区別しません)。Enter でその項目の画面を開き、Esc でここに戻ります。",
     nullptr, nullptr, nullptr, nullptr},
};

#define MENU_SCREEN(menu, name, rows) {&menu, nullptr, {name, rows, static_cast<int16_t>(std::size(rows))}}
#define LIST_SCREEN(list, name, rows) {nullptr, &list, {name, rows, static_cast<int16_t>(std::size(rows))}}

}  // namespace

const HelpedScreen HelpedScreens[] = {
    MENU_SCREEN(MainMenu, "メインメニュー", MainHelp),
    MENU_SCREEN(ExitMenu, "終了", ExitHelp),
    MENU_SCREEN(SaveMenu, "保存", SaveHelp),
    MENU_SCREEN(QuestionMenu, "確認", QuestionHelp),
    LIST_SCREEN(SearchHitsView, "検索結果", SearchHitsHelp),
    MENU_SCREEN(HostMenu, "ホスト環境設定", HostHelp),
    MENU_SCREEN(PathMenu, "パス設定", PathHelp),
    MENU_SCREEN(BoardPathMenu, "電子掲示板用パス設定", BoardPathHelp),
    MENU_SCREEN(LineMenu, "回線設定", LineHelp),
    MENU_SCREEN(ChannelMenu, "チャンネル設定", ChannelHelp),
    MENU_SCREEN(BaudMenu, "ボーレート設定", BaudHelp),
    MENU_SCREEN(ModemCommandMenu, "モデム初期化コマンド", ModemCommandHelp),
    MENU_SCREEN(BoardIoMenu, "拡張ボードRSA-98設定", BoardIoHelp),
    MENU_SCREEN(InterruptMenu, "割り込み番号", InterruptHelp),
    MENU_SCREEN(IoAddressMenu, "ベースI/Oアドレス", IoAddressHelp),
    LIST_SCREEN(MenuListView, "メニュー一覧", MenuListHelp),
    LIST_SCREEN(ReferenceListView, "参照の一覧", ReferenceListHelp),
    MENU_SCREEN(EntryFormPlain, "メニュー設計", PlainFormHelp),
    MENU_SCREEN(EntryFormMenu, "メニュー設計 (メニュー)", MenuFormHelp),
    MENU_SCREEN(EntryFormBoard, "メニュー設計 (電子掲示板)", BoardFormHelp),
    MENU_SCREEN(EntryFormShowFile, "メニュー設計 (ファイル表示)", ShowFileFormHelp),
    MENU_SCREEN(EntryFormMailTo, "メニュー設計 (メール送信(特定ID宛))", MailToFormHelp),
    MENU_SCREEN(EntryFormLogFile, "メニュー設計 (時差チャット)", LogFileFormHelp),
    LIST_SCREEN(FunctionListView, "機能一覧", FunctionListHelp),
    MENU_SCREEN(RestrictionMenu, "ユーザーレベル設定", RestrictionHelp),
    MENU_SCREEN(ConnectedMenusMenu, "接続メニュー設定", ConnectedMenusHelp),
    LIST_SCREEN(BoardListView, "電子掲示板一覧", BoardListHelp),
    MENU_SCREEN(BoardMenu, "電子掲示板設定", BoardFormItemsHelp),
};

const size_t HelpedScreenCount = std::size(HelpedScreens);

void attachFieldHelp() {
    for (const HelpedScreen& screen : HelpedScreens) {
        if (screen.menu != nullptr) screen.menu->help = &screen.help;
        if (screen.list != nullptr) screen.list->help = &screen.help;
    }
}
