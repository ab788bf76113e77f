#!/usr/bin/env bash
# The board form on a real terminal and through the raw face: a Japanese
# board name typed as UTF-8 under tmux, and the same edit piped in as PC-98
# key codes, both reach ORBIT.CNF as CP932 bytes.
# Usage: bash setup/board_name_tmux_test.sh <convert> <setup>
set -u

setup_program=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/../testing/tmux_session.sh"

# Board 3 begins at 44306 + 2 * 54; its name is the first 40 bytes.
board3_name_bytes() { od -An -tx1 -j 44414 -N 5 "$1" | tr -d ' \n'; }
board3_file_bytes() { od -An -c -j 44454 -N 5 "$1" | tr -s ' ' | sed 's/^ //'; }
Expected=8e47926b00  # "雑談" in CP932 and its terminator

# Terminal face.
mkdir "$scratch/tty"
start_setup_in "$scratch/tty"
# Each step waits for the screen it brings; a key after Escape would
# otherwise be taken with it as Alt and that key.
FieldHint="*Home End 移動  BS Del ^U ^K ^W 削除  Enter 確定  Esc 取消"
wait_row 3 "    設定する項目を選択して下さい."
tmx send-keys -t run 3 Enter
wait_row 3 "    電子掲示板を選択して下さい."
tmx send-keys -t run Down Down Enter
wait_row 3 "    電子掲示板設定"
tmx send-keys -t run 1 Enter
wait_row_like 25 "$FieldHint"
tmx send-keys -t run -l "雑談"
tmx send-keys -t run Enter
wait_row 6 "    [  １] ボード名                     [雑談]"
tmx send-keys -t run 2 Enter
wait_row_like 25 "$FieldHint"
tmx send-keys -t run -l "chat"
tmx send-keys -t run Escape
wait_row 7 "    [  ２] ボードファイル名             []"
tmx send-keys -t run Escape
wait_row 3 "    電子掲示板を選択して下さい."
tmx send-keys -t run Escape
wait_row 3 "    設定する項目を選択して下さい."
tmx send-keys -t run Escape
wait_row 3 "    設定を終了しますか？"
tmx send-keys -t run 1 Enter
wait_row 3 "    設定を保存します."
tmx send-keys -t run 1 Enter
wait_end "terminal run"
[ "$status" = 0 ] || fail "terminal run did not end through the save"
if [ -f "$scratch/tty/ORBIT.CNF" ]; then
    got=$(board3_name_bytes "$scratch/tty/ORBIT.CNF")
    [ "$got" = "$Expected" ] || fail "terminal face: board 3 name bytes $got, wanted $Expected"
else
    fail "terminal face: no ORBIT.CNF"
fi

# Raw face: the same board name as CP932 key codes, and a file name typed in
# lower case.
mkdir "$scratch/raw"
keys=$(printf '3\r\n\n\r1\r\x8e\x47\x92\x6b\r2\rchat\r\x1b\x1b\x1b1\r1\r')
(cd "$scratch/raw" && printf '%s' "$keys" | "$setup_program" >/dev/null)
status=$?
[ "$status" = 0 ] || fail "raw face: status $status"
if [ -f "$scratch/raw/ORBIT.CNF" ]; then
    got=$(board3_name_bytes "$scratch/raw/ORBIT.CNF")
    [ "$got" = "$Expected" ] || fail "raw face: board 3 name bytes $got, wanted $Expected"
    got=$(board3_file_bytes "$scratch/raw/ORBIT.CNF")
    [ "$got" = 'C H A T \0' ] || fail "raw face: board 3 file name '$got', wanted CHAT"
    [ "$(stat -c %s "$scratch/raw/ORBIT.CNF")" = 49706 ] || fail "raw face: ORBIT.CNF size"
else
    fail "raw face: no ORBIT.CNF"
fi

[ $failures = 0 ] && echo "board name end to end: ok"
exit $((failures > 0))
