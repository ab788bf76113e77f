#!/usr/bin/env bash
# Bytes that setup's terminal face sends for whole-screen changes, each
# beside a fresh draw of the screen that results, under the four TERMs the
# face is judged on. setup runs in a tmux pane of 80 x 25 with LANG=C.UTF-8
# and TERM exported inside the pane (tmux replaces a TERM given when it
# starts the pane); `tmux pipe-pane` records every byte. A fresh draw is
# what SIGCONT makes the face send (it redraws the whole screen after a
# resume) less the alternate-screen string it sends first.
# Usage: bash bench/whole_screen_bytes.sh <convert> <setup>   (from the project root)
# Tools: tmux, tput.
set -eu

convert=$(realpath "$1")
setup=$(realpath "$2")
examples=$(realpath examples)
work=$(mktemp -d)
socket="$work/tmux.socket"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
tmx() { tmux -S "$socket" "$@"; }

size() { stat -c %s "$work/pane.bytes" 2>/dev/null || echo 0; }
settle() {
    local last=-1
    while [ "$last" != "$(size)" ]; do last=$(size); sleep 0.3; done
}
# Bytes the keys add, once nothing more comes for 0.3 s.
key_bytes() {
    local start
    start=$(size)
    tmx send-keys -t run "$@"
    settle
    echo $(( $(size) - start ))
}
# Bytes of a fresh draw of the screen shown now.
fresh_bytes() {
    local start
    start=$(size)
    kill -CONT "$(cat "$work/pid")"
    settle
    echo $(( $(size) - start - smcup ))
}

mkdir "$work/bbs"
cp "$examples"/*.TXT "$work/bbs"
(cd "$work/bbs" && "$convert" >/dev/null)
tmx -f /dev/null start-server \; set-option -g exit-empty off

echo "| TERM | step | bytes sent | fresh draw of the result |"
echo "|---|---|---|---|"
for term in xterm-256color tmux-256color linux vt100; do
    smcup=$(tput -T "$term" smcup 2>/dev/null | wc -c)
    tmx kill-session -t run 2>/dev/null || true
    rm -f "$work/pane.bytes"
    tmx new-session -d -s run -x 80 -y 25 \
        "export TERM=$term LANG=C.UTF-8 LC_ALL=C.UTF-8; sleep 0.5; cd $work/bbs && exec '$setup'"
    tmx pipe-pane -t run -o "cat >>$work/pane.bytes"
    tmx display-message -p -t run '#{pane_pid}' > "$work/pid"
    sleep 1
    settle
    step() {  # name, keys...
        local name=$1 sent fresh
        shift
        sent=$(key_bytes "$@")
        fresh=$(fresh_bytes)
        echo "| $term | $name | $sent | $fresh |"
    }
    echo "| $term | main menu at the start (with the terminal's modes) | $(size) | $(fresh_bytes) |"
    step "host settings menu (1 Enter)" 1 Enter
    step "path settings form (1 Enter)" 1 Enter
    step "back to the host settings menu (Esc)" Escape
    step "back to the main menu (Esc)" Escape
    step "board list (3 Enter)" 3 Enter
    step "page turn (Right)" Right
    step "back to the main menu (Esc)" Escape
done
