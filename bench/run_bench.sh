#!/usr/bin/env bash
# Speed and memory of convert and setup against common tools, each pair of
# sides measured in one run:
#   1. convert / cat of the same maximal sources (whole processes, both run
#      alike by hyperfine without a shell, stdout to a file, in a tmpfs
#      folder, C locale);
#   2. the same with about 100 MB of comment-padded sources, once with
#      Japanese comments and once with ASCII ones;
#   3. peak memory (maximum resident set) of convert / cat;
#   4. UTF-8 sources in a UTF-8 locale (iconv's module loaded at run time)
#      against the Shift-JIS sources in the C locale;
#   5. the save on this machine's disk against the save in tmpfs;
#   6. time from start to the first whole screen on a pseudo-terminal,
#      setup / whiptail (bench/first_screen.py), five rounds.
#
# Usage, from the project root:
#   bash bench/run_bench.sh [CONVERT] [SETUP] [RUNS]
# CONVERT and SETUP default to build/convert and build/setup (a Release
# build is fairest); RUNS (default 300) is the hyperfine runs of the small
# cases. Tools: hyperfine, whiptail, python3, iconv, GNU time
# (apt-get install hyperfine whiptail time).
set -euo pipefail
convert=$(realpath "${1:-build/convert}")
setup=$(realpath "${2:-build/setup}")
runs=${3:-300}
here=$(dirname "$(realpath "$0")")
for tool in hyperfine whiptail python3 iconv /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install hyperfine whiptail time)"; exit 1; }
done
tmpfs=/dev/shm
[ "$(stat -f -c %T "$tmpfs" 2>/dev/null)" = tmpfs ] || tmpfs=${TMPDIR:-/tmp}
work=$(mktemp -d "$tmpfs/orbit-bench.XXXXXX")
disk=$(mktemp -d "$here/../bench-disk.XXXXXX")
trap 'rm -rf "$work" "$disk"' EXIT
export LC_ALL=C

# Median seconds of the commands hyperfine measured, from its JSON export
# (the median, not the mean: a moment of load elsewhere on the machine
# should not decide).
means() {
    python3 -c 'import json,sys; print(" ".join("%.6f" % r["median"] for r in json.load(open(sys.argv[1]))["results"]))' "$1"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v t="$1" 'BEGIN { printf "%.3f", t * 1000 }'; }
# Compares two commands in five hyperfine runs of both, one after the
# other: "name: a ms / b ms = ratio", the round with the median ratio.
compare() {
    local name=$1 warmup=$2 count=$3 round
    shift 3
    for round in 1 2 3 4 5; do
        hyperfine -N -w "$warmup" -r "$count" --output=./out.txt --export-json "$work/h.json" "$@" >/dev/null 2>&1
        read -r a b < <(means "$work/h.json")
        echo "$(ratio "$a" "$b") $(ms "$a") $(ms "$b")"
    done | sort -n | sed -n 3p | { read -r r a b; echo "$name: $a ms / $b ms = $r (median of 5 rounds)"; }
}
# Largest resident set in KiB over 5 runs of a command.
peak() {
    local best=0 kib
    for _ in 1 2 3 4 5; do
        /usr/bin/time -o "$work/time.txt" -f %M "$@" >/dev/null 2>&1
        kib=$(tail -n 1 "$work/time.txt")
        [ "$kib" -gt "$best" ] && best=$kib
    done
    echo "$best"
}

bash "$here/make_max_sources.sh" "$work/max" >/dev/null
cd "$work/max"
echo "maximal sources: $(cat HOST.TXT MENU.TXT BBS.TXT | wc -c) bytes, $(cat HOST.TXT MENU.TXT BBS.TXT | grep -c '') lines, in $tmpfs"
"$convert" >/dev/null || { echo "convert failed on the maximal set"; exit 1; }
compare "1. convert / cat, maximal sources" 50 "$runs" "$convert" "cat HOST.TXT MENU.TXT BBS.TXT"
cp ORBIT.CNF "$work/max.cnf"

# About 100 MB: each source padded with comment lines of 78 characters.
pad() {  # folder, comment line (UTF-8), megabytes per source
    mkdir -p "$1"
    local line
    line=$(printf '%s' "$2" | iconv -f UTF-8 -t CP932)
    for source in HOST.TXT MENU.TXT BBS.TXT; do
        { cat "$work/max/$source"; (yes "$line"$'\r' || true) | head -c $(($3 * 1000000)); } > "$1/$source"
    done
}
pad "$work/big-ja" "# 長い説明のコメント：この行は読み飛ばされるだけで、設定には何も書かない。ＡＢＣ" 33
pad "$work/big-ascii" "# a long comment line that the converter skips; it sets nothing at all. abcdefg" 33
for kind in ja ascii; do
    cd "$work/big-$kind"
    "$convert" >/dev/null || { echo "convert failed on the padded set"; exit 1; }
    cmp -s ORBIT.CNF "$work/max.cnf" || { echo "the padded set gives another ORBIT.CNF"; exit 1; }
    compare "2. convert / cat, $(($(cat ./*.TXT | wc -c) / 1000000)) MB padded with $kind comments" 2 10 \
        "$convert" "cat HOST.TXT MENU.TXT BBS.TXT"
done

cd "$work/max"
a=$(peak "$convert")
b=$(peak cat HOST.TXT MENU.TXT BBS.TXT)
echo "3. peak memory convert / cat, maximal sources: $a KiB / $b KiB = $(ratio "$a" "$b")"
cd "$work/big-ja"
a=$(peak "$convert")
b=$(peak cat HOST.TXT MENU.TXT BBS.TXT)
echo "3. peak memory convert / cat, 100 MB: $a KiB / $b KiB = $(ratio "$a" "$b")"

mkdir "$work/utf8"
for source in HOST.TXT MENU.TXT BBS.TXT; do iconv -f CP932 -t UTF-8 "$work/max/$source" > "$work/utf8/$source"; done
cd "$work/utf8"
LC_ALL=C.UTF-8 "$convert" >/dev/null || true
cmp -s ORBIT.CNF "$work/max.cnf" || echo "4. (this convert does not read UTF-8 sources: timed all the same)"
hyperfine -i -w 20 -r "$runs" --export-json "$work/h.json" \
    "cd '$work/utf8' && LC_ALL=C.UTF-8 '$convert' > out.txt" "cd '$work/utf8' && '$convert' > out.txt" \
    "cd '$work/max' && LC_ALL=C.UTF-8 '$convert' > out.txt" "cd '$work/max' && '$convert' > out.txt" >/dev/null 2>&1
read -r a b c d < <(means "$work/h.json")
echo "4. against Shift-JIS sources in C ($(ms "$d") ms): UTF-8 sources in C.UTF-8 $(ms "$a") ms = $(ratio "$a" "$d"), UTF-8 sources in C $(ms "$b") ms = $(ratio "$b" "$d"), Shift-JIS sources in C.UTF-8 $(ms "$c") ms = $(ratio "$c" "$d") (all through sh)"

cp "$work/max/"*.TXT "$disk/"
hyperfine -i -w 20 -r "$runs" --export-json "$work/h.json" \
    "cd '$disk' && '$convert' > out.txt" "cd '$work/max' && '$convert' > out.txt" >/dev/null 2>&1
read -r a b < <(means "$work/h.json")
echo "5. save on disk ($(stat -f -c %T "$disk")) / in tmpfs: $(ms "$a") ms / $(ms "$b") ms, $(ms "$(awk -v a="$a" -v b="$b" 'BEGIN { print a - b }')") ms more (both through sh)"

cd "$work/max"
export TERM=xterm-256color LC_ALL=C.UTF-8
# Five rounds of 30 starts of each, one after the other, as in compare: a
# start through Python's fork wanders by a tenth from one round to the next.
for round in 1 2 3 4 5; do
    a=$(python3 "$here/first_screen.py" 30 "$setup")
    b=$(python3 "$here/first_screen.py" 30 whiptail --title "軌道設定ユーティリティー" --menu "メインメニュー" 25 80 4 \
        1 "ホスト環境設定" 2 "メニュー設計" 3 "電子掲示板設定" 0 "終了")
    echo "$(ratio "$a" "$b") $a $b"
done | sort -n | sed -n 3p | { read -r r a b
    echo "6. first whole screen on a pty, setup / whiptail (median of 30 starts): $a ms / $b ms = $r (median of 5 rounds)"; }
