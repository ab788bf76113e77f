#!/usr/bin/env bash
# Bytes that reach the terminal for each key of setup's terminal face, beside
# the same moves in whiptail and dialog where they are installed. Each
# program runs in a tmux pane of 80 x 25 with TERM=xterm-256color and
# LANG=C.UTF-8; `tmux pipe-pane` records every byte it writes, and the
# figure of a key is what it adds once the output has stopped.
# Usage: bash bench/terminal_bytes.sh <convert> <setup>   (from the project root)
set -eu

convert=$(realpath "$1")
setup=$(realpath "$2")
examples=$(realpath examples)
work=$(mktemp -d)
socket="$work/tmux.socket"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8
tmx() { tmux -S "$socket" "$@"; }

size() { stat -c %s "$work/pane.bytes" 2>/dev/null || echo 0; }
# Bytes the keys add, once nothing more comes for 0.3 s.
key_bytes() {
    local start
    start=$(size)
    tmx send-keys -t run "$@"
    local last=-1
    while [ "$last" != "$(size)" ]; do last=$(size); sleep 0.3; done
    echo $(( $(size) - start ))
}
# Runs a command in a fresh pane that records its output.
start_pane() {
    tmx kill-session -t run 2>/dev/null || true
    rm -f "$work/pane.bytes"
    tmx new-session -d -s run -x 80 -y 25 -e TERM=xterm-256color "cd $work/bbs && $1; sleep 600"
    tmx pipe-pane -t run -o "cat >>$work/pane.bytes"
    sleep 1
}

mkdir "$work/bbs"
cp "$examples"/*.TXT "$work/bbs"
(cd "$work/bbs" && "$convert" >/dev/null)
tmx -f /dev/null start-server \; set-option -g exit-empty off

echo "| Key | setup |"
echo "|---|---|"
start_pane "'$setup'"
menu=$(key_bytes Down)
menu_up=$(key_bytes Up)
key_bytes 3 Enter >/dev/null
list=$(key_bytes Down)
for ((i = 0; i < 18; i++)); do tmx send-keys -t run Down; sleep 0.05; done
sleep 0.5
scroll=$(key_bytes Down)
scroll_back=$(key_bytes Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up)
page=$(key_bytes Right)
page_back=$(key_bytes Left)
echo "| menu move (Down, then Up) | $menu, $menu_up |"
echo "| list move within a page | $list |"
echo "| list scroll by one line (Down on line 20) | $scroll |"
echo "| 20 times Up from line 21 (scrolling back) | $scroll_back |"
echo "| page turn (Right, then Left) | $page, $page_back |"
echo

items=()
for i in 1 2 3 4 5 6 7 8; do items+=("$i" "Item number $i"); done
for tool in whiptail dialog; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool: not installed"
        continue
    fi
    start_pane "$tool --menu 'Choose an item' 20 60 10 ${items[*]}"
    echo "$tool: menu move (Down, then Up): $(key_bytes Down), $(key_bytes Up) bytes"
done
