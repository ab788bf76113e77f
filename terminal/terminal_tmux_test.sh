#!/usr/bin/env bash
# setup on a real terminal: runs it under tmux at 80 x 25 and checks what the
# operator sees, that the keys work, and that the terminal is back in its
# normal mode on every way out (exit dialogue, Ctrl-C, SIGTERM, SIGHUP).
# Usage: bash terminal/terminal_tmux_test.sh <convert> <setup>
set -u

setup_program=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/../testing/tmux_session.sh"

# The terminal's modes after the run equal those before it.
check_modes() {
    if ! cmp -s "$scratch/modes.before" "$scratch/modes.after"; then
        fail "$1: terminal modes not restored: $(cat "$scratch/modes.before") -> $(cat "$scratch/modes.after")"
    fi
}

# A pane of the given size that runs setup once in the work folder, noting its
# pid, exit status and the terminal modes before and after.
cat >"$scratch/run.sh" <<SCRIPT
cd "$scratch/work"
stty -g >"$scratch/modes.before"
echo "shell line before setup"
sh -c 'echo \$\$ >"$scratch/setup.pid"; exec "$setup_program"'
echo \$? >"$scratch/status.new"
stty -g >"$scratch/modes.after"
mv "$scratch/status.new" "$scratch/status"
exec sleep 600
SCRIPT
start_run() {
    tmx kill-session -t run 2>/dev/null
    rm -f "$scratch/status" "$scratch/setup.pid"
    rm -rf "$scratch/work"
    mkdir "$scratch/work"
    tmx new-session -d -s run -x "${1:-80}" -y "${2:-25}" "bash --norc --noprofile $scratch/run.sh"
}

tmx -f /dev/null start-server \; set-option -g exit-empty off
MainTitle="    設定する項目を選択して下さい."
ExitTitle="    設定を終了しますか？"

# The banner and the main menu, where they belong, in Japanese.
start_run
wait_row 3 "$MainTitle"
case "$(row 1)" in
    "軌道設定ユーティリティー 「蒼嶺」Ver 0.1 "*) ;;
    *) fail "banner: '$(row 1)'" ;;
esac
wait_row 5 "    [  ０] 終了"
wait_row 8 "    [  ３] 電子掲示板設定"
wait_row 11 "    選択番号[  ０]"
[ "$(tmx display-message -p -t run '#{cursor_flag}')" = 0 ] || fail "cursor shown in the menu"

# The arrows move the highlight and the prompt.
tmx send-keys -t run Down
wait_row 11 "    選択番号[  １]"
tmx send-keys -t run Down
wait_row 11 "    選択番号[  ２]"
highlighted=$(tmx capture-pane -p -e -t run | sed -n 7p)
plain=$(tmx capture-pane -p -e -t run | sed -n 5p)
[[ "$highlighted" == *$'\e['*'42m'* ]] || fail "row 7 not highlighted: $(printf %q "$highlighted")"
[[ "$plain" != *$'\e['*'42m'* ]] || fail "row 5 still highlighted"
tmx send-keys -t run Up
wait_row 11 "    選択番号[  １]"

# Escape opens the exit dialogue, Escape there goes back, "2" and Return end
# without saving.
tmx send-keys -t run Escape
wait_row 3 "$ExitTitle"
wait_row 7 "    [  ２] 設定を保存せず終了"
tmx send-keys -t run Escape
wait_row 3 "$MainTitle"
tmx send-keys -t run Escape
wait_row 3 "$ExitTitle"
tmx send-keys -t run 2
wait_row 10 "    選択番号[  ２]"
tmx send-keys -t run Enter
wait_end
[ "$status" = 0 ] || fail "exit dialogue: status $status"
check_modes "exit dialogue"
[ ! -e "$scratch/work/ORBIT.CNF" ] || fail "ORBIT.CNF written without saving"
# The shell's screen comes back as it was, then one line on ORBIT.CNF.
check_after() {  # what, line expected below the shell's line
    [ "$(row 1)" = "shell line before setup" ] || fail "$1: shell's screen not back: '$(row 1)'"
    [ "$(row 2)" = "$2" ] || fail "$1: line after the run is '$(row 2)', wanted '$2'"
    [ -z "$(row 3)" ] || fail "$1: more after the run: '$(row 3)'"
    [ "$(tmx display-message -p -t run '#{cursor_flag}')" = 1 ] || fail "$1: cursor hidden after the run"
    [ "$(tmx display-message -p -t run '#{alternate_on}')" = 0 ] || fail "$1: alternate screen still on"
}
check_after "exit dialogue" "setup: ORBIT.CNFは保存せずに終了しました."

# Saving through the dialogue writes ORBIT.CNF.
start_run
wait_row 3 "$MainTitle"
tmx send-keys -t run Escape; wait_row 3 "$ExitTitle"
tmx send-keys -t run 1 Enter; wait_row 3 "    設定を保存します."
tmx send-keys -t run 1 Enter
wait_end
[ "$status" = 0 ] || fail "save: status $status"
[ "$(stat -c %s "$scratch/work/ORBIT.CNF" 2>/dev/null)" = 49706 ] || fail "save: no ORBIT.CNF of 49706 bytes"
check_modes "save"
check_after "save" "setup: ORBIT.CNFを保存しました: $(cd "$scratch/work" && pwd -P)/ORBIT.CNF"

# Ctrl-C and the signals end the run without saving and restore the terminal.
start_run
wait_row 3 "$MainTitle"
tmx send-keys -t run C-c
wait_end
[ "$status" != 0 ] || fail "Ctrl-C: status 0"
check_modes "Ctrl-C"
[ ! -e "$scratch/work/ORBIT.CNF" ] || fail "Ctrl-C saved"
check_after "Ctrl-C" "setup: 中断しました. ORBIT.CNFは保存していません."

for signal in TERM HUP; do
    start_run
    wait_row 3 "$MainTitle"
    kill -s "$signal" "$(cat "$scratch/setup.pid")"
    wait_end
    [ "$status" != 0 ] || fail "SIG$signal: status 0"
    check_modes "SIG$signal"
    check_after "SIG$signal" "setup: 中断しました. ORBIT.CNFは保存していません."
done

# Keys piped in as PC-98 key codes, the screen a terminal: the screen is
# still shown in Japanese, and the end of the keys (once the file "go" is
# there) ends the run unsaved.
cat >"$scratch/piped.sh" <<SCRIPT
cd "$scratch/work"
stty -g >"$scratch/modes.before"
{ printf '\\x1b'; until [ -e "$scratch/go" ]; do sleep 0.05; done; } | "$setup_program"
echo \$? >"$scratch/status.new"
stty -g >"$scratch/modes.after"
mv "$scratch/status.new" "$scratch/status"
exec sleep 600
SCRIPT
tmx kill-session -t run 2>/dev/null
rm -f "$scratch/status"
tmx new-session -d -s run -x 80 -y 25 "bash --norc --noprofile $scratch/piped.sh"
wait_row 3 "$ExitTitle"
touch "$scratch/go"
wait_end
[ "$status" != 0 ] || fail "piped keys: status 0 at the end of the keys"
check_modes "piped keys"

# A terminal smaller than 80 x 24 is refused with a message.
start_run 79 25
wait_end
[ "$status" != 0 ] || fail "small terminal: status 0"
tmx capture-pane -p -t run | grep -q "80桁 x 24行以上" || fail "small terminal: no message"
check_modes "small terminal"

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "terminal checks passed"
