#!/usr/bin/env bash
# setup on a real terminal, with an ORBIT.CNF it cannot read or a lock that
# another run holds: one line in the terminal's encoding, exit status 1,
# nothing drawn and the terminal's modes as they were.
# Usage: bash store/refusal_tmux_test.sh <convert> <setup>
set -u

setup_program=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/../testing/tmux_session.sh"

cat >"$scratch/run.sh" <<SCRIPT
cd "$scratch/work"
clear
stty -g >"$scratch/modes.before"
"$setup_program"
echo \$? >"$scratch/status.new"
stty -g >"$scratch/modes.after"
mv "$scratch/status.new" "$scratch/status"
exec sleep 600
SCRIPT

# Runs setup in a fresh pane; waits for its end and checks what it left.
refused() {  # what, the line expected on row 1
    tmx kill-session -t run 2>/dev/null
    rm -f "$scratch/status"
    tmx new-session -d -s run -x 80 -y 25 "bash --norc --noprofile $scratch/run.sh"
    wait_end "$1"
    [ "$status" = 1 ] || fail "$1: exit status $status"
    [ "$(row 1)" = "$2" ] || fail "$1: row 1 is '$(row 1)'"
    [ -z "$(row 2)" ] || fail "$1: more than one line: '$(row 2)'"
    cmp -s "$scratch/modes.before" "$scratch/modes.after" || fail "$1: terminal modes changed"
}

tmx -f /dev/null start-server \; set-option -g exit-empty off
mkdir -p "$scratch/work/ORBIT.CNF"
refused "a folder" "setup: ORBIT.CNFを読み込めません(フォルダです)."
rmdir "$scratch/work/ORBIT.CNF"

# The lock of another run: a process holding ORBIT.LCK with flock.
echo 4242 >"$scratch/work/ORBIT.LCK"
(
    exec 9>>"$scratch/work/ORBIT.LCK"
    flock 9
    exec sleep 30
) &
locker=$!
lock_held() { ! flock -n "$scratch/work/ORBIT.LCK" true; }
retry lock_held || fail "the other run did not take the lock"
refused "a held lock" "setup: ORBIT.CNFは他のプログラム(プロセス番号 4242)が使用中です."
kill "$locker" 2>/dev/null

[ "$failures" -eq 0 ] && echo "refusal on a terminal: all passed"
exit "$failures"
