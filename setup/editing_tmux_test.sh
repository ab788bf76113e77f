#!/usr/bin/env bash
# setup's terminal face under tmux: the line editor (Home, Delete, typing
# inserts), a bracketed paste longer than the field, the number editor that
# starts from the present value, Ctrl-L after garbage written to the
# terminal, the marks of changed values, the list of changes in the exit
# dialogue, and "u" in the board list.
# Usage: bash setup/editing_tmux_test.sh <convert> <setup>
set -u

setup_program=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/../testing/tmux_session.sh"

mkdir "$scratch/work"
start_setup_in "$scratch/work"
keys() { tmx send-keys -t run "$@"; }

# Whether row $1 shows underlined text (the mark of a changed value) in
# the columns matching the glob $2 of its attribute-free text.
underlined() { tmx capture-pane -p -e -t run | sed -n "${1}p" | grep -qE $'\e''\[([0-9]+;)*4(;[0-9]+)*m'; }
wait_underlined() { retry underlined "$1" || fail "row $1 is not marked: '$(row "$1")'"; }
wait_plain() { retry eval '! underlined '"$1" || fail "row $1 is still marked: '$(row "$1")'"; }

MainTitle="    設定する項目を選択して下さい."
wait_row 3 "$MainTitle"
# The default paths as DOS shows them, upper-cased by the path editors.
work=$(cd "$scratch/work" && pwd -P | tr / '\\' | tr a-z A-Z)

# The mail path: Home, Delete and a typed letter change its drive, nothing
# retyped; the changed value is marked.
keys 1 Enter
wait_row 3 "    ホスト環境設定"
keys 1 Enter
wait_row 3 "    パス設定"
keys 2 Enter
wait_row_like 25 "*Home End 移動  BS Del ^U ^K ^W 削除*"
keys Home Delete D Enter
wait_row_like 7 "    \[  ２\] メールデータ格納パス         \[D:*"
wait_underlined 7
[[ "$(row 7)" == *"[D:${work:0:20}"* ]] || fail "mail path is '$(row 7)', wanted D: and the rest of Z:$work"

# A paste longer than the field: cut to its 32 bytes, and said.
keys 2 Enter
wait_row_like 25 "*Home End 移動*"
keys C-u
tmx set-buffer -b long "$(printf 'p%.0s' $(seq 303))"
tmx paste-buffer -p -b long -t run
wait_row 25 "    貼り付けた文字のうち271バイトは入りませんでした."
keys Enter
wait_row 7 "    [  ２] メールデータ格納パス         [$(printf 'P%.0s' $(seq 32))]"

# Ctrl-L draws the screen anew over whatever was written to the terminal.
tty=$(tmx display-message -p -t run '#{pane_tty}')
printf '\033[2J\033[HGARBAGE' >"$tty"
wait_row 1 "GARBAGE"
keys C-l
wait_row 3 "    パス設定"
wait_row_like 1 "軌道設定ユーティリティー*"

# The number editor starts with the present value; a digit replaces it.
keys Escape
wait_row 3 "    ホスト環境設定"
keys 2 Enter
wait_row 3 "    回線設定"
keys 1 Enter
wait_row_like 25 "0-9 数字(最初は置き換え)*"
wait_row 6 "    [  １] 回線数(1-9)                  [1]"
keys 3 Enter
wait_row 9 "    [  ４] チャンネル３                 [115200bps/モデム接続]"
wait_underlined 6

# The exit dialogue lists the changes, in the file's order. (The terminal
# shows "→" in one column; the screen's second column of it stays blank.)
keys Escape
wait_row 3 "    ホスト環境設定"
keys Escape
wait_row 3 "$MainTitle"
keys Escape
wait_row 3 "    設定を終了しますか？"
wait_row_like 12 "    変更 2 件 (読み込んだ時 → *今):"
wait_row_like 13 "    回線数: 1 → *3"
wait_row_like 14 "    メールデータ格納パス: 「Z:*>」 → *「PPPP*>」"

# The board list: a toggled flag marks the board; "u" and "はい" take it back.
keys 0 Enter
wait_row 3 "$MainTitle"
keys 3 Enter
wait_row 3 "    電子掲示板を選択して下さい."
keys Enter
wait_row 3 "    電子掲示板設定"
keys 4 Enter
wait_row 9 "    [  ４] 読み出し                     [不可能]"
wait_underlined 9
keys Escape
wait_row 3 "    電子掲示板を選択して下さい."
wait_underlined 5
keys u
wait_row 3 "    電子掲示板1「」を読み込んだ時に戻しますか？"
keys 1 Enter
wait_row 3 "    電子掲示板を選択して下さい."
wait_plain 5

keys Escape
wait_row 3 "$MainTitle"
keys Escape
wait_row 3 "    設定を終了しますか？"
keys 2 Enter
wait_end
[ "$status" = 0 ] || fail "setup ended with status $status"
[ ! -e "$scratch/work/ORBIT.CNF" ] || fail "ORBIT.CNF written without saving"

[ $failures = 0 ] && echo "editing under tmux: ok"
exit $((failures > 0))
