#!/usr/bin/env bash
# setup's screen on a real terminal through resizing and suspending: under
# tmux the window shrinks below 80 x 24 and grows back, setup is stopped by
# Ctrl-Z and taken back with fg (or ended with kill), stopped by SIGTSTP and
# SIGSTOP and continued; each time the screen comes back as it was and the
# keys work, and while stopped the shell has its screen and its terminal
# modes.
# Usage: bash terminal/screen_tmux_test.sh <convert> <setup>
set -u

setup_program=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/../testing/tmux_session.sh"
mkdir "$scratch/work"
MainTitle="    設定する項目を選択して下さい."

alternate() { tmx display-message -p -t run '#{alternate_on}'; }
pane_modes() { stty -a <"$(tmx display-message -p -t run '#{pane_tty}')"; }
# Whether process $1 is stopped (or, with "running", not).
in_state() {
    local state
    state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)
    if [ "$2" = stopped ]; then [ "$state" = T ]; else [ "$state" != T ]; fi
}
# Waits up to 5 s for the process to be stopped (or, with "running", not).
wait_state() {
    retry in_state "$1" "$2" ||
        { fail "setup not $2 (state '$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)')"; return 1; }
}
pane_has_line() { tmx capture-pane -p -t run | grep -qx "$1"; }
# Whether process $1 has read at least $2 bytes (/proc/PID/io) since it began.
has_read() { [ "$(awk '$1 == "rchar:" { print $2 }' "/proc/$1/io")" -ge "$2" ]; }
# Waits up to 5 s for a line of the pane to match $1 (a grep pattern, whole
# line); else fails with $2 and the pane.
wait_line() {
    retry pane_has_line "$1" || { fail "$2: $(tmx capture-pane -p -t run | tr -s '\n' '|')"; return 1; }
}
# The main menu with item $1 current, drawn in full.
check_menu() {
    wait_row 3 "$MainTitle"
    wait_row 11 "    選択番号[  $1]"
    [ "$(alternate)" = 1 ] || fail "$2: not on the alternate screen"
    [[ "$(row 1)" == 軌道設定* ]] || fail "$2: banner not drawn again: '$(row 1)'"
}

tmx -f /dev/null start-server \; set-option -g exit-empty off

# A pane whose shell runs setup as a job of its own (set -m), so that a stop
# signal stops it; the signals come from the test. While setup is stopped
# the shell waits for the file "go", then takes it back with fg.
cat >"$scratch/run.sh" <<SCRIPT
set -m
cd "$scratch/work"
echo "shell line before setup"
sh -c 'echo \$\$ >"$scratch/setup.pid"; exec "$setup_program"'
status=\$?
while [ \$status = 147 ] || [ \$status = 148 ]; do
    until [ -e "$scratch/go" ]; do sleep 0.05; done
    rm -f "$scratch/go"
    fg >/dev/null
    status=\$?
done
echo "status \$status"
exec sleep 600
SCRIPT
tmx new-session -d -s run -x 80 -y 25 "bash --norc --noprofile $scratch/run.sh"
wait_row 3 "$MainTitle"
pid=$(cat "$scratch/setup.pid")
tmx send-keys -t run Down
check_menu "１" "start"

# Smaller than 80 x 24: one line asking for more, and no key taken but
# Ctrl-C; large enough again: the screen as it was.
tmx resize-window -t run -x 70 -y 20
wait_row 1 "端末の画面が小さすぎます (70桁 x 20行). 80桁 x 24行以上に広げて下さい."
[ -z "$(row 3)" ] || fail "small: more than the one line: '$(row 3)'"
# The Down (three bytes) read and dropped before the window grows.
before=$(awk '$1 == "rchar:" { print $2 }' "/proc/$pid/io")
tmx send-keys -t run Down
retry has_read "$pid" $((before + 3)) || fail "small: the key was not read"
tmx resize-window -t run -x 79 -y 30
wait_row 1 "端末の画面が小さすぎます (79桁 x 30行). 80桁 x 24行以上に広げて下さい."
tmx resize-window -t run -x 100 -y 30
check_menu "１" "grown again"
tmx send-keys -t run Down
check_menu "２" "keys after the resize"
tmx resize-window -t run -x 80 -y 24
check_menu "２" "80 x 24"
[ -z "$(row 24)" ] || fail "80 x 24: row 24 is '$(row 24)'"
tmx resize-window -t run -x 80 -y 25
check_menu "２" "back to 80 x 25"
wait_row_like 25 "ORBIT.CNFがないので初期値で始めます. 保存先: *"

# SIGTSTP: the shell's screen and modes while stopped; fg: all back.
kill -s TSTP "$pid"
wait_state "$pid" stopped
[ "$(alternate)" = 0 ] || fail "stopped: alternate screen still on"
[ "$(row 1)" = "shell line before setup" ] || fail "stopped: shell's screen not shown: '$(row 1)'"
[ "$(tmx display-message -p -t run '#{cursor_flag}')" = 1 ] || fail "stopped: cursor hidden"
pane_modes | grep -q ' icanon ' || fail "stopped: terminal still raw: $(pane_modes | tr '\n' ' ')"
touch "$scratch/go"
wait_state "$pid" running
check_menu "２" "continued after SIGTSTP"
tmx send-keys -t run Up
check_menu "１" "keys after SIGCONT"

# SIGSTOP, which setup cannot see, and fg after the modes were changed: the
# screen and the raw modes are taken again.
kill -s STOP "$pid"
wait_state "$pid" stopped
stty -F "$(tmx display-message -p -t run '#{pane_tty}')" sane
touch "$scratch/go"
wait_state "$pid" running
check_menu "１" "continued after SIGSTOP"
pane_modes | grep -q -- ' -icanon ' || fail "after SIGSTOP: raw modes not taken again"
tmx send-keys -t run Down
check_menu "２" "keys after SIGSTOP"

# Leaving: the shell's screen as it was, then the line on ORBIT.CNF.
tmx send-keys -t run Escape; wait_row 3 "    設定を終了しますか？"
tmx send-keys -t run 2
wait_row 10 "    選択番号[  ２]"
tmx send-keys -t run Enter
wait_row 3 "status 0"
[ "$(row 1)" = "shell line before setup" ] || fail "end: shell's screen not back: '$(row 1)'"
[ "$(row 2)" = "setup: ORBIT.CNFは保存せずに終了しました." ] || fail "end: line '$(row 2)'"

# Ctrl-Z typed and fg, in an interactive shell with job control.
tmx kill-session -t run
tmx new-session -d -s run -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile -i"
wait_row_like 1 '$*'
tmx send-keys -t run "cd '$scratch/work' && clear && echo typed line" Enter
wait_row 1 "typed line"
tmx send-keys -t run "'$setup_program'" Enter
wait_row 3 "$MainTitle"
tmx send-keys -t run Down
check_menu "１" "interactive start"
tmx send-keys -t run C-z
wait_line ".*Stopped.*" "Ctrl-Z: the shell does not report the job stopped"
[ "$(alternate)" = 0 ] || fail "Ctrl-Z: alternate screen still on"
[ "$(row 1)" = "typed line" ] || fail "Ctrl-Z: shell's screen not back: '$(row 1)'"
tmx send-keys -t run "fg" Enter
check_menu "１" "fg"
tmx send-keys -t run Down
check_menu "２" "keys after fg"
tmx send-keys -t run C-c
wait_line "setup: 中断しました. ORBIT.CNFは保存していません." "Ctrl-C after fg: no line on ORBIT.CNF"
tmx send-keys -t run 'echo "after $?"' Enter
wait_line "after 130" "Ctrl-C after fg: status not 130"

# A stopped setup ended with `kill %1` (SIGTERM, then SIGCONT from the
# shell): it ends at once, leaving the shell's screen and modes alone.
modes=$(pane_modes)
tmx send-keys -t run "clear; '$setup_program'" Enter
wait_row 3 "$MainTitle"
tmx send-keys -t run C-z
wait_line ".*Stopped.*" "Ctrl-Z before kill: the shell does not report the job stopped"
tmx send-keys -t run "kill %1" Enter
# (The line comes as a background job's, after the shell's prompt.)
wait_line ".*setup: 中断しました. ORBIT.CNFは保存していません." "kill %1: no line on ORBIT.CNF"
# The shell reports the job's end at its next prompt, which must come after
# the job has ended: a slow build may still be at its exit. A new prompt is
# asked for until the report is there.
ask_for_end() {
    pane_has_line ".*Exit 143.*" && return 0
    tmx send-keys -t run "" Enter
    return 1
}
retry ask_for_end ||
    fail "kill %1: the job did not end with status 143: $(tmx capture-pane -p -t run | tr -s '\n' '|')"
[ "$(alternate)" = 0 ] || fail "kill %1: alternate screen on"
[ "$(pane_modes)" = "$modes" ] || fail "kill %1: the shell's modes changed"
[ -z "$(ls -A "$scratch/work")" ] || fail "kill %1: left in the folder: $(ls -A "$scratch/work")"

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "resize and suspend checks passed"
