#!/usr/bin/env bash
# Every signal that ends setup or convert on a real terminal leaves it as it
# was: setup runs under tmux, gets each signal, and the modes (`stty -a`)
# after the run equal those before, the cursor is shown and the exit status
# is the one the signal gives, and its folder holds nothing new. SIGPIPE
# and SIGXFSZ do not end the programs.
# Usage: bash terminal/signal_tmux_test.sh <convert> <setup>
set -u

convert_program=$(realpath "$1")
setup_program=$(realpath "$2")
examples=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../examples")
source "$(dirname "${BASH_SOURCE[0]}")/../testing/tmux_session.sh"

# A pane that runs the command in $scratch/command.sh once in the work
# folder, noting its pid, exit status and the terminal's modes around it.
cat >"$scratch/run.sh" <<SCRIPT
cd "$scratch/work"
ulimit -c 0
stty -a >"$scratch/modes.before"
sh -c 'echo \$\$ >"$scratch/program.pid"; exec sh "$scratch/command.sh"'
echo \$? >"$scratch/status.new"
stty -a >"$scratch/modes.after"
mv "$scratch/status.new" "$scratch/status"
exec sleep 600
SCRIPT
start_run() {  # command text
    tmx kill-session -t run 2>/dev/null
    rm -f "$scratch/status" "$scratch/program.pid"
    rm -rf "$scratch/work"
    mkdir "$scratch/work"
    printf '%s\n' "$1" >"$scratch/command.sh"
    tmx new-session -d -s run -x 80 -y 25 "bash --norc --noprofile $scratch/run.sh"
}
check_terminal() {
    cmp -s "$scratch/modes.before" "$scratch/modes.after" ||
        fail "$1: terminal modes not restored: $(diff "$scratch/modes.before" "$scratch/modes.after" | tr '\n' ' ')"
    [ "$(tmx display-message -p -t run '#{cursor_flag}')" = 1 ] || fail "$1: cursor left hidden"
}
# setup also gave the shell its screen back and said that nothing was saved.
check_screen_back() {
    [ "$(tmx display-message -p -t run '#{alternate_on}')" = 0 ] || fail "$1: alternate screen left on"
    tmx capture-pane -p -t run | grep -qx "setup: 中断しました. ORBIT.CNFは保存していません." ||
        fail "$1: no line after the run: $(tmx capture-pane -p -t run | tr -s '\n' '|')"
}

tmx -f /dev/null start-server \; set-option -g exit-empty off
MainTitle="    設定する項目を選択して下さい."

# Signals that end setup: the status is 128 plus the signal's number.
for entry in INT:130 HUP:129 TERM:143 QUIT:131 ABRT:134 SEGV:139 BUS:135 FPE:136 \
             ILL:132 USR1:138 USR2:140 ALRM:142; do
    signal=${entry%%:*}
    start_run "exec '$setup_program'"
    wait_row 3 "$MainTitle" || continue
    kill -s "$signal" "$(cat "$scratch/program.pid")"
    wait_end "SIG$signal" || continue
    [ "$status" = "${entry##*:}" ] || fail "SIG$signal: status $status, wanted ${entry##*:}"
    check_terminal "SIG$signal"
    check_screen_back "SIG$signal"
    # Its lock file went with it.
    [ -z "$(ls -A "$scratch/work")" ] || fail "SIG$signal: left in the folder: $(ls -A "$scratch/work")"
done

# SIGPIPE and SIGXFSZ are ignored: setup goes on taking keys (a key taken
# after the signal shows that it is still there).
for signal in PIPE XFSZ; do
    start_run "exec '$setup_program'"
    wait_row 3 "$MainTitle" || continue
    kill -s "$signal" "$(cat "$scratch/program.pid")"
    tmx send-keys -t run Down
    wait_row 11 "    選択番号[  １]"
    [ ! -s "$scratch/status" ] || fail "SIG$signal ended setup: status $(cat "$scratch/status")"
    tmx send-keys -t run C-c
    wait_end "SIG$signal" && [ "$status" = 130 ] || fail "SIG$signal: Ctrl-C then gave status $status"
    check_terminal "SIG$signal"
done

# setup with no room to write a file (ulimit -f 0): not killed by SIGXFSZ,
# not even where it writes its lock file; the save fails with its note and
# leaves nothing behind.
start_run "ulimit -f 0 && exec '$setup_program'"
if wait_row 3 "$MainTitle"; then
    tmx send-keys -t run Escape; wait_row 3 "    設定を終了しますか？"
    tmx send-keys -t run 1 Enter; wait_row 3 "    設定を保存します."
    tmx send-keys -t run 1 Enter; wait_row 25 "    設定を保存できませんでした(ファイルの大きさの上限を超えます)."
    tmx send-keys -t run C-c
    wait_end "setup, ulimit -f 0" && [ "$status" = 130 ] || fail "setup, ulimit -f 0: status $status, wanted 130"
    check_terminal "setup, ulimit -f 0"
    [ -z "$(ls -A "$scratch/work")" ] || fail "setup, ulimit -f 0: left in the folder: $(ls -A "$scratch/work")"
fi

# convert with no room to write ORBIT.CNF (ulimit -f 0): not killed by
# SIGXFSZ; it says the write failed, and every message before it is shown.
start_run "cp '$examples'/*.TXT . && ulimit -f 0 && exec '$convert_program'"
wait_end "convert, ulimit -f 0"
[ "$status" = 1 ] || fail "convert, ulimit -f 0: status $status, wanted 1"
screen=$(tmx capture-pane -p -t run)
for line in "HOST.TXT読み込み" "BBS.TXT読み込み" "コンバートファイル書き込み失敗"; do
    grep -qx "$line" <<<"$screen" || fail "convert, ulimit -f 0: no line '$line'"
done
[ ! -e "$scratch/work/ORBIT.CNF" ] || [ ! -s "$scratch/work/ORBIT.CNF" ] ||
    fail "convert, ulimit -f 0: ORBIT.CNF written"

# convert into a pipe whose reading end is closed before it starts (and
# with SIGPIPE as the shell leaves it, not as Python sets it): ended by no
# signal.
closed_pipe="import os, signal, sys; signal.signal(signal.SIGPIPE, signal.SIG_DFL); r, w = os.pipe(); os.close(r); os.dup2(w, 1); os.execv(sys.argv[1], sys.argv[1:])"
start_run "cp '$examples'/*.TXT . && exec python3 -c '$closed_pipe' '$convert_program'"
wait_end "convert into a closed pipe"
case "$status" in 0 | 1) ;; *) fail "convert into a closed pipe: status $status" ;; esac

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "signal checks passed"
