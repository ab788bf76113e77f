#!/usr/bin/env bash
# Figures for setup: the bytes it writes per key, its processor time while
# idle, and the time of whole scripted sessions. Public tools only: wc,
# strace, /usr/bin/time, tmux, /proc.
# Usage: bash bench/measure_setup.sh <setup> [idle seconds] [session runs]
set -eu

setup=$(realpath "$1")
idle=${2:-5}
runs=${3:-50}
work=$(mktemp -d)
socket="$work/tmux.socket"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Keys of the PC-98 console, as the raw face reads them.
Down='\x0a' Up='\x0b' Right='\x0c' Return='\r' Escape='\x1b'
BoardList="3$Return"  # main menu item 3 opens the board list
# Key $1 (as printf escapes) $2 times.
repeat() { local keys="" i; for ((i = 0; i < $2; i++)); do keys+=$1; done; printf '%s' "$keys"; }

# Bytes written through the raw face for a key script (then end of input).
bytes_for() { printf "$1" | "$setup" 2>/dev/null | wc -c; }
# Bytes the last key of a script adds.
key_bytes() { echo $(( $(bytes_for "$1$2") - $(bytes_for "$1") )); }
# Sizes of the write(2) calls to standard output for a key script.
write_sizes() {
    printf "$1" | strace -o trace.txt -s 0 -e trace=write "$setup" >/dev/null 2>&1 || true
    grep '^write(1,' trace.txt | sed 's/.*= //' | tr '\n' ' '
}

echo "## Bytes per key, raw face (the PC-98 byte stream)"
echo "- selection menu, one Down in the main menu: $(key_bytes "" "$Down") bytes"
echo "- writes to standard output for start, Down, Down: $(write_sizes "$Down$Down")"
has_list=no
printf "$BoardList" | "$setup" 2>/dev/null | grep -q 'Num\.' && has_list=yes
if [ $has_list = yes ]; then
    echo "- list view, one Down within the page: $(key_bytes "$BoardList" "$Down") bytes"
    echo "- list view, Right (page turn): $(key_bytes "$BoardList" "$Right") bytes"
    echo "- list view, Down on line 20 (scroll by one line): $(key_bytes "$BoardList$(repeat "$Down" 19)" "$Down") bytes"
    echo "- writes for list, Right, Right, Down: $(write_sizes "$BoardList$Right$Right$Down")"
else
    echo "- list view: not reachable from the main menu in this build"
fi

echo
echo "## Processor time while idle for $idle s"
/usr/bin/time -f "%U %S" -o time.txt bash -c "sleep $idle | '$setup' >/dev/null 2>&1" || true
read -r user sys < <(tail -n 1 time.txt)
echo "- raw face, input pipe held open: user ${user} s, system ${sys} s"

if command -v tmux >/dev/null; then
    tmx() { tmux -S "$socket" "$@"; }
    mkdir term && cd term
    tmx -f /dev/null new-session -d -s run -x 80 -y 25 \
        "sh -c 'echo \$\$ >$work/setup.pid; exec $setup'"
    tmx pipe-pane -t run -o "cat >>$work/pane.bytes"
    sleep 1
    pid=$(cat "$work/setup.pid")
    ticks=$(getconf CLK_TCK)
    read -r -a before <"/proc/$pid/stat"
    sleep "$idle"
    read -r -a after <"/proc/$pid/stat"
    # Fields 14 and 15 of /proc/<pid>/stat: user and system time in ticks.
    used=$(( (after[13] + after[14]) - (before[13] + before[14]) ))
    echo "- terminal face under tmux: $used ticks of 1/$ticks s (user + system)"
    echo
    echo "## Bytes per key, terminal face under tmux (TERM=$(tmx show-options -gv default-terminal))"
    size() { stat -c %s "$work/pane.bytes" 2>/dev/null || echo 0; }
    # Bytes that reach the terminal for a key, once they stopped coming.
    term_key() {
        local start=$(size)
        tmx send-keys -t run "$@"
        sleep 0.3
        echo $(( $(size) - start ))
    }
    echo "- selection menu, one Down: $(term_key Down) bytes"
    if [ $has_list = yes ]; then
        term_key 3 Enter >/dev/null
        echo "- list view, one Down: $(term_key Down) bytes"
        echo "- list view, Right (page turn): $(term_key Right) bytes"
    fi
    tmx send-keys -t run C-c
    cd "$work"
fi

echo
echo "## Whole scripted sessions through the raw face ($runs runs each)"
session() {
    local name=$1 keys=$2
    rm -f ORBIT.CNF
    local TIMEFORMAT=%R
    local total
    total=$( { time (for ((i = 0; i < runs; i++)); do printf "$keys" | "$setup" >/dev/null 2>&1 || true; done) ; } 2>&1 )
    echo "- $name: $total s for $runs runs, $(awk -v t="$total" -v n="$runs" 'BEGIN { printf "%.2f", t * 1000 / n }') ms a run"
}
session "menu moves, exit dialogue, leave without saving" \
    "$Down$Down$Up$Escape$Escape$Escape"2"$Return"
session "exit dialogue, save (writes ORBIT.CNF)" "$Escape"1"$Return"1"$Return"
if [ $has_list = yes ]; then
    session "board list: 5 page turns, 10 line moves, back, leave" \
        "$BoardList$(repeat "$Right" 5)$(repeat "$Down" 10)$Escape$Escape"2"$Return"
fi
