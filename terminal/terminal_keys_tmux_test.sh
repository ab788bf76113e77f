#!/usr/bin/env bash
# setup under tmux at 80 x 25 and 80 x 24: the key line on row 25, notes
# on 24 rows, keys typed before setup started, the terminal's own keys
# (Home, End, PageUp, PageDown, Alt with a letter, a character without a
# CP932 form) and the exit status of a hang-up, also of a closed window.
# Usage: bash terminal/terminal_keys_tmux_test.sh <convert> <setup>
set -u

setup_program=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/../testing/tmux_session.sh"

# A pane that runs setup in the work folder (with "typeahead", once the file
# "go" is there) and notes its exit status; the raw output goes to a file.
cat >"$scratch/run.sh" <<SCRIPT
cd "$scratch/work"
if [ "\$1" = typeahead ]; then
    until [ -e "$scratch/go" ]; do sleep 0.05; done
fi
sh -c 'echo \$\$ >"$scratch/setup.pid"; exec "$setup_program"'
echo \$? >"$scratch/status.new"
mv "$scratch/status.new" "$scratch/status"
exec sleep 600
SCRIPT
# start_run COLUMNS ROWS [typeahead|now] [unsavable], in an empty work folder;
# "unsavable" makes every save fail: ORBIT.CNF leads into a folder that does
# not exist (nothing to load, and nowhere to save, even for the superuser).
start_run() {
    tmx kill-session -t run 2>/dev/null
    rm -f "$scratch/status" "$scratch/setup.pid" "$scratch/pane.bytes" "$scratch/go"
    rm -rf "$scratch/work"
    mkdir "$scratch/work"
    [ "${4:-}" = unsavable ] && ln -s missing/ORBIT.CNF "$scratch/work/ORBIT.CNF"
    tmx new-session -d -s run -x "$1" -y "$2" "bash --norc --noprofile $scratch/run.sh ${3:-now}"
    tmx pipe-pane -t run -o "cat >>$scratch/pane.bytes"
}
# Keys go out at once: a key after Escape waits for the screen that the
# Escape brings (sent with it, Escape and a digit would be Alt with the digit).
keys() { tmx send-keys -t run "$@"; }

tmx -f /dev/null start-server \; set-option -g exit-empty off
Banner="軌道設定ユーティリティー 「蒼嶺」Ver 0.1 *"
MainTitle="    設定する項目を選択して下さい."
ExitTitle="    設定を終了しますか？"
BoardTitle="    電子掲示板を選択して下さい."
MainHint="*移動  0-3 項目  Home End 先頭 末尾  Enter 決定  Esc 終了"
# Where every save fails (see start_run), setup says so at the start, with
# the cause, and a failed save names it in convert's words.
Unsaveable="    ORBIT.CNFに保存できません(ファイルがありません)."
SaveFailed="    設定を保存できませんでした(ファイルがありません)."

# 80 x 25: the key line names the keys of what is on screen; the first one
# says that there is no ORBIT.CNF yet.
start_run 80 25
wait_row 3 "$MainTitle"
wait_row_like 25 "ORBIT.CNFがないので初期値で始めます. 保存先: *"
keys Escape
wait_row 3 "$ExitTitle"
wait_row 25 "変更はありません.  0 続ける  1 保存して終了  2 保存せず終了"
keys Escape
wait_row 3 "$MainTitle"
wait_row_like 25 "$MainHint"
keys Escape
wait_row 3 "$ExitTitle"
keys 1 Enter
wait_row 3 "    設定を保存します."
wait_row_like 25 "1 はい: 保存して終了  0 いいえ: 戻る  Esc 戻る"
# Escape in the save question goes back to the dialogue, its cursor on
# "設定を保存して終了"; only "設定を保存せず終了" leaves unsaved.
keys Escape
wait_row 3 "$ExitTitle"
wait_row 10 "    選択番号[  １]"
keys 2 Enter
wait_end
[ "$status" = 0 ] || fail "key line run: status $status"
[ -z "$(row 25)" ] || fail "key line left on row 25 after the run: '$(row 25)'"

# The board list: its hint; Home, End and the page keys; a field's hint.
start_run 80 25
wait_row 3 "$MainTitle"
keys End
wait_row 11 "    選択番号[  ３]"
keys Home
wait_row 11 "    選択番号[  ０]"
keys End Enter
wait_row 3 "$BoardTitle"
wait_row_like 25 "*移動  *PgUp PgDn 頁  0-9 番号  / 検索  u 戻す  Enter 決定  Esc 戻る"
keys End
wait_row 5 "  81 ----<未定義>----"
wait_row 24 " 100 ----<未定義>----"
keys Home
wait_row 5 "   1 ----<未定義>----"
keys PageDown
wait_row 5 "  21 ----<未定義>----"
keys PageDown PageUp
wait_row 5 "  21 ----<未定義>----"
keys Enter
wait_row 3 "    電子掲示板設定"
keys 1 Enter
wait_row_like 25 "*Home End 移動  BS Del ^U ^K ^W 削除  Enter 確定  Esc 取消"
# Alt with a letter is ignored whole; it does not cancel the field as
# Escape does.
tmx send-keys -t run -l "ab"
keys M-x
tmx send-keys -t run -l "c"
keys Enter
wait_row 6 "    [  １] ボード名                     [abc]"
# A character without a CP932 form is refused with the bell.
keys 1 Enter
tmx send-keys -t run -l "😀"
bell_rung() { grep -q $'\a' "$scratch/pane.bytes"; }
retry bell_rung || fail "no bell for a character without a CP932 form"
keys Enter
wait_row 6 "    [  １] ボード名                     [abc]"
keys C-c
wait_end
[ "$status" = 130 ] || fail "Ctrl-C: status $status, wanted 130"

# A note takes the key line's place on row 25 until the next full redraw.
start_run 80 25 now unsavable
wait_row 3 "$MainTitle"
wait_row 25 "$Unsaveable"
keys Escape
wait_row 3 "$ExitTitle"
keys 1 Enter 1 Enter
wait_row 25 "$SaveFailed"
keys Down
wait_row 11 "    選択番号[  １]"
wait_row 25 "$SaveFailed"
keys 3 Enter
wait_row 3 "$BoardTitle"
wait_row_like 25 "*PgUp PgDn 頁*"

# Keys typed before setup starts are taken: "3" moves the main menu's cursor.
# setup starts once the shell's terminal has echoed the key.
start_run 80 25 typeahead
keys 3
wait_row 1 "3"
touch "$scratch/go"
wait_row 3 "$MainTitle"
wait_row 11 "    選択番号[  ３]"
keys C-c
wait_end

# 80 x 24: accepted, no key line, nothing scrolled away by the list's last
# line, and a note below the menu's items.
start_run 80 24 now unsavable
wait_row 3 "$MainTitle"
wait_row 11 "    選択番号[  ０]"
wait_row 9 "$Unsaveable"
[ -z "$(row 24)" ] || fail "24 rows: row 24 is '$(row 24)'"
keys 3 Enter
wait_row 3 "$BoardTitle"
wait_row 24 "  20 ----<未定義>----"
wait_row_like 1 "$Banner"
keys Down
wait_row 24 "  20 ----<未定義>----"
wait_row_like 1 "$Banner"
keys Escape
wait_row 3 "$MainTitle"
keys Escape
wait_row 3 "$ExitTitle"
keys 1 Enter 1 Enter
wait_row 9 "$SaveFailed"
wait_row 11 "    選択番号[  ０]"
wait_row_like 1 "$Banner"

# A hang-up ends the run as 128 plus its number, nothing saved.
start_run 80 25
wait_row 3 "$MainTitle"
kill -s HUP "$(cat "$scratch/setup.pid")"
wait_end
[ "$status" = 129 ] || fail "SIGHUP: status $status, wanted 129"

# The window closed while SIGHUP is ignored (as under nohup): the terminal
# is gone all the same, and the run ends as on a hang-up.
tmx kill-session -t run 2>/dev/null
rm -f "$scratch/status"
rm -rf "$scratch/work"
mkdir "$scratch/work"
tmx new-session -d -s run -x 80 -y 25 "trap '' HUP; bash --norc --noprofile $scratch/run.sh now"
wait_row 3 "$MainTitle"
tmx kill-session -t run
wait_end
[ "$status" = 129 ] || fail "window closed, SIGHUP ignored: status $status, wanted 129"

# Smaller than 80 x 24 is refused.
start_run 80 23
wait_end
[ "$status" != 0 ] || fail "80 x 23: status 0"
tmx capture-pane -p -t run | grep -q "80桁 x 24行以上" || fail "80 x 23: no message"

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "terminal key checks passed"
