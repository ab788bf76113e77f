#!/usr/bin/env bash
# Speed and memory of the four programs against their floors, each figure
# measured as pairs run in turn (A then B, then B then A) so that a load
# that comes and goes on a shared machine falls on both sides alike:
#   1. convert on the maximal sources in UTF-8 / the same in Shift-JIS;
#   2. convert on the maximal sources padded to about 99 MB with comment
#      lines (UTF-8 sources, UTF-8 Japanese comments; Shift-JIS sources,
#      Shift-JIS comments) / cat of them to a file;
#   3. convert / bench/save_floor.c (the same save in the fewest system
#      calls) on the maximal set, with the system calls of each (strace -c)
#      and their instructions (callgrind, where valgrind is installed);
#   4. decompile / convert on the maximal ORBIT.CNF, check / convert;
#   5. peak memory (largest resident set over 5 runs, GNU time) of convert,
#      decompile and check;
#   6. first whole screen on an 80 x 25 pseudo-terminal, setup / whiptail's
#      menu of the same four items, and setup / bench/first_screen_floor.c
#      writing setup's own first screen (bench/first_screen.py --pairs);
#   7. whole-screen changes of the terminal face beside a fresh draw, under
#      four TERMs (bench/whole_screen_bytes.sh), where tmux is installed.
# Each ratio is the median over 5 rounds of each round's median pair ratio,
# with the lowest and highest round beside it (the spread). Conditions:
# tmpfs (/dev/shm), LC_ALL=C (a UTF-8 locale only for the first screen),
# TERM=xterm-256color for the first screen.
#
# Usage, from the project root:
#   bash bench/run_bench.sh [BUILD] [PAIRS]
# BUILD holds convert, setup, decompile and check (default build-release:
# cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release); PAIRS (default
# 1000) is the pairs of a round of the small cases. Tools: gcc (the floors
# and bench/pair_timer.c, built static), python3, iconv, GNU time, strace,
# whiptail, tmux, valgrind (optional):
#   apt-get install gcc python3 whiptail time strace tmux valgrind
set -euo pipefail
build=$(realpath "${1:-build-release}")
pairs=${2:-1000}
here=$(dirname "$(realpath "$0")")
root=$(dirname "$here")
for tool in gcc python3 iconv /usr/bin/time strace whiptail; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install gcc whiptail time strace)"; exit 1; }
done
tmpfs=/dev/shm
[ "$(stat -f -c %T "$tmpfs" 2>/dev/null)" = tmpfs ] || tmpfs=${TMPDIR:-/tmp}
work=$(mktemp -d "$tmpfs/orbit-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
for tool in pair_timer save_floor first_screen_floor; do
    gcc -O2 -static -o "$work/$tool" "$here/$tool.c" 2>/dev/null
done
timer=$work/pair_timer
convert=$build/convert

# "name: RATIO (LOW to HIGH), A ms / B ms" from pair_timer's line.
say() {
    local name=$1 ratio low high a b rest
    read -r ratio low high a b rest
    echo "$name: $ratio ($low to $high over 5 rounds), $a ms / $b ms"
}
peak() {
    local best=0 kib
    for _ in 1 2 3 4 5; do
        /usr/bin/time -o "$work/time.txt" -f %M "$@" >/dev/null 2>&1 || true
        kib=$(tail -n 1 "$work/time.txt")
        [ "$kib" -gt "$best" ] && best=$kib
    done
    echo "$best"
}
calls() { strace -f -c -o "$work/strace.txt" "$@" >/dev/null 2>&1 || true; awk '/total/ { print $4 }' "$work/strace.txt"; }
instructions() {
    command -v valgrind >/dev/null || { echo "-"; return; }
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" 2>&1 >/dev/null |
        awk '/Collected/ { print $4 }'
}

bash "$here/make_max_sources.sh" "$work/max" >/dev/null
(cd "$work/max" && "$convert" >/dev/null) || { echo "convert failed on the maximal set"; exit 1; }
mkdir "$work/utf8"
for source in HOST.TXT MENU.TXT BBS.TXT; do iconv -f CP932 -t UTF-8 "$work/max/$source" > "$work/utf8/$source"; done
(cd "$work/utf8" && "$convert" >/dev/null && cmp -s ORBIT.CNF ../max/ORBIT.CNF) ||
    { echo "the UTF-8 sources give another ORBIT.CNF"; exit 1; }
echo "maximal sources: $(cat "$work"/max/*.TXT | wc -c) bytes Shift-JIS, $(cat "$work"/utf8/*.TXT | wc -c) bytes UTF-8, in $tmpfs, LC_ALL=C"

"$timer" -p "$pairs" -C "$work/utf8" "$convert" -- -C "$work/max" "$convert" |
    say "1. convert, maximal sources in UTF-8 / in Shift-JIS"

# About 99 MB: each source padded with whole comment lines of 78 CP932 bytes.
pad() {  # folder, sources, comment line (UTF-8), encoding of the padding
    mkdir -p "$1"
    local line count
    line=$(printf '%s' "$3" | iconv -f UTF-8 -t "$4")
    count=$((33000000 / ($(printf '%s\r\n' "$line" | wc -c))))
    for source in HOST.TXT MENU.TXT BBS.TXT; do
        { cat "$2/$source"; (yes "$line"$'\r' || true) | head -n "$count"; } > "$1/$source"
    done
    (cd "$1" && "$convert" >/dev/null && cmp -s ORBIT.CNF "$work/max/ORBIT.CNF") ||
        { echo "the padded set $1 gives another ORBIT.CNF"; exit 1; }
}
comment="# 長い説明のコメント：この行は読み飛ばされるだけで、設定には何も書かない。ＡＢＣ"
pad "$work/big-utf8" "$work/utf8" "$comment" UTF-8
pad "$work/big-sjis" "$work/max" "$comment" CP932
for kind in utf8 sjis; do
    "$timer" -r 5 -p 10 -w 2 -o "$work/out.txt" -C "$work/big-$kind" "$convert" -- -C "$work/big-$kind" cat HOST.TXT MENU.TXT BBS.TXT |
        say "2. convert / cat to a file, $(($(cat "$work/big-$kind"/*.TXT | wc -c) / 1000000)) MB, $kind"
done

cp -r "$work/max" "$work/floor"
"$timer" -p "$pairs" -C "$work/max" "$convert" -- -C "$work/floor" "$work/save_floor" |
    say "3. convert / save_floor, maximal set"
echo "3. system calls, convert: $(cd "$work/max" && calls "$convert"), save_floor: $(cd "$work/floor" && calls "$work/save_floor"); on the sample sources, convert: $(mkdir "$work/sample" && cp "$root"/examples/*.TXT "$work/sample" && cd "$work/sample" && "$convert" >/dev/null && calls "$convert") (C.UTF-8: $(cd "$work/sample" && LC_ALL=C.UTF-8 calls "$convert"))"
echo "3. instructions, convert: $(cd "$work/max" && instructions "$convert"), save_floor: $(cd "$work/floor" && instructions "$work/save_floor")"

mkdir "$work/decompile" "$work/check"
cp "$work/max/ORBIT.CNF" "$work/decompile/"
cp "$work/max/ORBIT.CNF" "$work/check/"
"$timer" -p "$pairs" -C "$work/decompile" "$build/decompile" --force -- -C "$work/max" "$convert" |
    say "4. decompile / convert, maximal ORBIT.CNF"
"$timer" -i -p "$pairs" -C "$work/check" "$build/check" -- -C "$work/max" "$convert" |
    say "4. check / convert, maximal ORBIT.CNF"
echo "4. instructions, decompile: $(cd "$work/decompile" && instructions "$build/decompile" --force), check: $(cd "$work/check" && instructions "$build/check"), convert: $(cd "$work/max" && instructions "$convert")"

echo "5. peak memory (KiB): convert $(cd "$work/max" && peak "$convert"), decompile $(cd "$work/decompile" && peak "$build/decompile" --force), check $(cd "$work/check" && peak "$build/check")"

cd "$work/max"
export TERM=xterm-256color LC_ALL=C.UTF-8
python3 "$here/first_screen.py" --dump "$work/screen.bin" "$build/setup"
python3 "$here/first_screen.py" --pairs 5 30 "$build/setup" -- whiptail --title "軌道設定ユーティリティー" \
    --menu "メインメニュー" 25 80 4 1 "ホスト環境設定" 2 "メニュー設計" 3 "電子掲示板設定" 0 "終了" |
    say "6. first whole screen on a pty, setup / whiptail"
python3 "$here/first_screen.py" --pairs 5 30 "$build/setup" -- "$work/first_screen_floor" "$work/screen.bin" |
    say "6. first whole screen on a pty, setup / first_screen_floor ($(wc -c < "$work/screen.bin") bytes)"
cd "$root"
if command -v tmux >/dev/null; then
    echo "7. whole-screen changes:"
    bash "$here/whole_screen_bytes.sh" "$convert" "$build/setup"
fi
