#!/usr/bin/env bash
# Writes a maximal source set into FOLDER: 16 modem commands, the four paths
# and 9 lines in HOST.TXT; 500 menus, each with name, jump code, function,
# restriction, return menu, 16 numeric parameters and a text parameter, in
# MENU.TXT; 16 board paths and 100 boards in BBS.TXT. Comments throughout,
# and many lines close to the 80-character piece length. Shift-JIS, CR LF.
# Needs bash, iconv and sed (Debian: libc-bin, sed).
set -euo pipefail
folder=${1:?usage: make_max_sources.sh FOLDER}
mkdir -p "$folder"

write() {
    iconv -f UTF-8 -t CP932 | sed 's/$/\r/' > "$folder/$1"
}

{
    echo "# 最大構成のホスト環境：モデム初期化コマンド 16 本、回線 9 本"
    for n in $(seq 1 16); do
        # 68 bytes of command: the line is 79 characters long.
        printf 'MODEM%d "AT&F&C1&D2\\Q3\\N3%%C1S0=1X4E0V1&K3B8M1L2S7=60S10=20%02d"\n' "$n" "$n" |
            cut -c1-79
        echo "# コマンド $n の説明：高速モデム用の初期化、応答は 1 回目の呼び出しで"
    done
    echo 'MAIL "A:\ORBIT\MAIL\DATA\STORE\MESSAGES\INCOMING\AND\OUTGOING\MAIL\BOXES"'
    echo 'DATA "A:\ORBIT\DATA\GENERAL\STORAGE\FOR\EVERYTHING\ELSE\THE\HOST\KEEPS\ON"'
    echo 'SIGN "A:\ORBIT\DATA\MEMBERS\REGISTERED\USERS\OF\THE\HOST\USERDAT.TXT"'
    echo 'WORK "B:\WORK\TEMPORARY\FILES\OF\THE\HOST\PROGRAM\WHILE\IT\IS\RUNNING"'
    echo "LINE1 B19200 'MODEM' M1"
    speeds=(0 38400 57600 115200 9600 38400 57600 115200 2400)
    for n in $(seq 2 9); do
        echo "LINE$n B${speeds[$((n - 1))]} 'MODEM' M$n    # 回線 $n 番の設定"
    done
} | write HOST.TXT

{
    echo "# 最大構成のメニュー：500 個、どれも全部の項目つき"
    for n in $(seq 1 500); do
        echo "# メニュー $n ────────────────────────────"
        printf 'MENU%d [第%03d番メニュー] [JUMP%04d] F%d L%d R%d "TEXTPARAM%05d.T"\n' \
            "$n" "$n" "$n" $(( (n % 48) + 1 )) $(( (n % 6) + 1 )) $(( (n + 1) / 2 )) "$n"
        line=""
        for slot in $(seq 1 16); do
            line+="'$(( (n + slot) % 256 )) "
        done
        echo "${line% }"  # at most 16 x 5 - 1 = 79 characters
    done
} | write MENU.TXT

{
    echo "# 最大構成の電子掲示板：パス 16 本、ボード 100 枚"
    for k in $(seq 1 16); do
        printf 'PATH%d "C:\\ORBIT\\BOARDS\\GROUP%02d\\MESSAGES\\STORED\\FOR\\THE\\BOARDS\\OF\\PATH"\n' "$k" "$k"
    done
    flags=(RWBA RW-- R--- RW-A -W-- R-B- RWB- ----)
    for n in $(seq 1 100); do
        printf 'BBS%d [第%03d番掲示板：話題ごとの長い名前] [BRD%05d] P%d %s   # 掲示板 %d\n' \
            "$n" "$n" "$n" $(( (n % 16) + 1 )) "${flags[$((n % 8))]}" "$n"
    done
} | write BBS.TXT
