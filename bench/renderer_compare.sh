#!/usr/bin/env bash
# Bytes per key of the terminal face's renderer and of ncurses on the same
# screens: setup's raw output for a key script is cut key by key and replayed
# through both (bench/ncurses_replay.cc; needs g++ and libncurses-dev).
# Usage: bash bench/renderer_compare.sh <convert> <setup> [TERM]   (from the project root)
set -eu

convert=$(realpath "$1")
setup=$(realpath "$2")
term=${3:-xterm-256color}
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8

g++ -std=c++20 -O1 -finput-charset=UTF-8 -fexec-charset=CP932 -I"$root" -o "$work/replay" \
    "$root/bench/ncurses_replay.cc" "$root"/terminal/{pc98_screen,screen_renderer,output_translator,terminal_caps}.cc "$root"/text/{text_converter,utf8}.cc \
    -lncursesw -ltinfo

cp examples/*.TXT "$work"
cd "$work"
"$convert" >/dev/null

# Keys as the raw face reads them, with what each one is.
Down='\x0a' Up='\x0b' Right='\x0c' Left='\x08' Return='\r'
keys=() names=()
add() { keys+=("$1"); names+=("$2"); }
add "" "main menu drawn"
add "$Down" "menu move (Down)"
add "$Up" "menu move (Up)"
add "3$Return" "board list drawn"
add "$Down" "list move within a page"
for i in $(seq 2 19); do add "$Down" "-"; done
add "$Down" "list scroll by one line (Down on line 20)"
add "$Up" "list move back up"
add "$Right" "page turn (Right)"
add "$Left" "page turn (Left)"

script="" previous=0
: >frames
for i in "${!keys[@]}"; do
    script+=${keys[$i]}
    printf "$script" | "$setup" >out.bin 2>/dev/null || true
    size=$(stat -c %s out.bin)
    echo $((size - previous)) >>frames
    tail -c +$((previous + 1)) out.bin >>frames
    previous=$size
done
"$work/replay" "$term" frames >figures
echo "| Key | PC-98 stream | our renderer | ncurses |"
echo "|---|---|---|---|"
i=0
while read -r raw ours curses; do
    [ "${names[$i]}" = "-" ] || echo "| ${names[$i]} | $raw | $ours | $curses |"
    i=$((i + 1))
done <figures
