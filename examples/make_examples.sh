#!/usr/bin/env bash
# Writes the sample sources HOST.TXT, MENU.TXT and BBS.TXT of this folder:
# the texts below are UTF-8, the files are Shift-JIS (CP932) with CR LF
# line ends, as an editor on the PC-98 writes them.
set -euo pipefail
cd "$(dirname "$0")"

write() {
    iconv -f UTF-8 -t CP932 | sed 's/$/\r/' > "$1"
}

write HOST.TXT <<'EOF'
# ホスト環境設定　草の根ネット「かもめ」
#
# モデム初期化コマンド（番号は LINE の M で選ぶ）
MODEM1 "ATZ"
MODEM2 "AT&F&C1&D2\Q3\N3%C1S0=1"
MODEM3 "AT&FX4E0V1S0=2"
MODEM4 "ATB8&K3\N2S0=1"

# データの置き場所
MAIL "A:\KAMOME\MAIL"
DATA "A:\KAMOME\DATA"
SIGN "A:\KAMOME\DATA\USERDAT.TXT"
WORK "B:\WORK"

# 回線設定：回線番号、速度、接続、初期化コマンド
LINE1 B19200 'MODEM' M1
LINE2 B38400 'MODEM' M2
LINE3 B38400 'MODEM' M2
LINE4 B9600 'MODEM' M3
LINE5 B9600 'MODEM' M3
LINE6 B2400 'MODEM' M4
LINE7 B57600 'MODEM' M2
# 8 番はシスオペ用の直結
LINE8 B115200 'CROSS' M1
LINE9　B1200　'MODEM'　M4
EOF

write MENU.TXT <<'EOF'
# メニュー構成　草の根ネット「かもめ」
#   [名前] [ジャンプ名] F機能 L制限 R戻り先 '接続先 "ファイル"

# トップ
MENU1 [メインメニュー] [MAIN] F1 L1 R1
      '2 '3 '4 '5 '6 '7 '8 '9

# 分類メニュー
MENU2 [電子掲示板] [BBS] F1 R1 '10 '11 '12 '13 '14 '15 '16 '17 '18 '19 '20 '21
MENU3 [メール] [MAIL] F1 R1 '22 '23 '24 '25 '26
MENU4 [チャット] [CHAT] F1 R1 '27 '28 '29 '30
MENU5 [お知らせ] [INFO] F1 R1 '31 '32 '33
MENU6 [ユーザー設定] [USER] F1 R1 '34 '35 '36
MENU7 [シスオペ専用] [SYSOP] F1 L5 R1 '37 '38 '39 '40
MENU8 [入会案内] [JOIN] F48 L6 R1
MENU9 [ログアウト] [BYE] F39 R1

# 掲示板（'ボード番号）
MENU10 [雑談ボード] [ZATSU] F2 R2 '1
MENU11 [お知らせ] [NOTICE] F2 R2 '2
MENU12 [初心者質問箱] [BEGIN] F2 R2 '3
MENU13 [パソコン通信] [PC98] F2 R2 '4
MENU14 [フリーソフト] [FREE] F2 R2 '5
MENU15 [ゲーム] [GAME] F2 R2 '6
MENU16 [鉄道] [TRAIN] F2 R2 '7
MENU17 [音楽] [MUSIC] F2 R2 '8
MENU18 [アニメ・漫画] [ANIME] F2 R2 '9
MENU19 [料理] [COOK] F2 R2 '10
MENU20 [売ります買います] [MARKET] F2 R2 '11
MENU21 [未読検索] [UNREAD] F10 R2

# メール
MENU22 [メール受信] [RMAIL] F5 R3
MENU23 [メール送信] [SMAIL] F6 R3
MENU24 [シスオペへメール] [TOSYSOP]
       F7 R3 "SYSOP"
MENU25 [送信メール確認] [CMAIL] F8 R3
MENU26 [未読自動処理] [AUTO] F11 R3

# チャット
MENU27 [時差チャット] [TCHAT] F9 R4 "CHAT.LOG"
MENU28 [チャットルーム１] [ROOM1] F27 R4
MENU29 [チャットルーム２] [ROOM2] F28 R4
MENU30 [シスオペ呼び出し] [CALL] F26 R4

# お知らせ（表示するファイル）
MENU31 [ＢＢＳ案内] [GUIDE] F3 R5 "GUIDE.TXT"
MENU32 [利用規約] [RULE] F3 R5 "RULE.TXT"
MENU33 [今月のニュース] [NEWS] F3 R5 "NEWS.TXT"

# ユーザー設定
MENU34 [パスワード変更] [PASSWD] F15 R6
MENU35 [ログネーム変更] [HANDLE] F16 R6
MENU36 [アクセス者一覧] [WHO] F36 R6

# シスオペ専用
MENU37 [ＩＤ一覧(管理)] [IDLIST] F33 L5 R7
MENU38 [チャンネル状況] [CHANNEL] F34 L5 R7
MENU39 [メッセージ送信] [MESSAGE] F37 L5 R7
MENU40 [非常ログアウト] [EMERG] F38 L5 R7
EOF

write BBS.TXT <<'EOF'
# 電子掲示板　草の根ネット「かもめ」
#   PATHn "ボードファイルの置き場所"
PATH1 "A:\KAMOME\BBS"
PATH2 "B:\BBS"
PATH3 "C:\BBS\HOBBY"

#   BBSn [ボード名] [ファイル名] P置き場所 読書バ未（R W B A または -）
BBS1 [雑談ボード] [ZATSU] P1 RW--
BBS2 [お知らせ] [NOTICE] P1 R---
BBS3 [初心者質問箱] [BEGIN] P1 RW-A
BBS4 [パソコン通信] [PC98] P2 RWB-
BBS5 [フリーソフト] [FREESOFT] P2 RWBA
BBS6 [ゲーム] [GAME] P2 RW--

# 趣味の掲示板は C: に
BBS7 [鉄道] [TRAIN] P3 RW--
BBS8 [音楽] [MUSIC] P3 RW-A
BBS9 [アニメ・漫画] [ANIME]
     P3 RW--
BBS10 [料理] [COOK] P3 RW--
BBS11 [売ります買います] [MARKET] P2 RW--
BBS12 [シスオペ会議室] [SYSOP] P1 RWBA
EOF
