#!/usr/bin/env bash
# Times convert on the maximal source set against cat of the same sources
# into a file, as a ratio over repeated rounds, and counts the system calls
# and heap allocations of one conversion.
#
# Usage, from the project root: bash bench/run_bench.sh [CONVERT] [RUNS] [ROUNDS]
#   CONVERT  the program (default build/convert; a release build is fairest)
#   RUNS     runs of each command per round (default 200)
#   ROUNDS   rounds (default 5); the median round is reported
# Tools: bash, date, iconv, sed, cat (always there on Debian); strace and
# valgrind for the counts: apt-get install strace valgrind
set -euo pipefail
convert=$(realpath "${1:-build/convert}")
runs=${2:-200}
rounds=${3:-5}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$here/make_max_sources.sh" "$work/max" >/dev/null
cd "$work/max"
echo "sources: $(cat HOST.TXT MENU.TXT BBS.TXT | wc -c) bytes in $(cat HOST.TXT MENU.TXT BBS.TXT | grep -c '') lines"
"$convert" >/dev/null || { echo "convert failed on the maximal set"; exit 1; }

nanoseconds() { date +%s%N; }

# Nanoseconds that RUNS runs of the command take.
timeRuns() {
    local start end
    start=$(nanoseconds)
    for ((i = 0; i < runs; ++i)); do "$@"; done
    end=$(nanoseconds)
    echo $((end - start))
}

runConvert() { "$convert" >/dev/null; }
runCat() { cat HOST.TXT MENU.TXT BBS.TXT > joined.txt; }

ratios=()
for ((round = 1; round <= rounds; ++round)); do
    convertTime=$(timeRuns runConvert)
    catTime=$(timeRuns runCat)
    ratio=$(awk -v a="$convertTime" -v b="$catTime" 'BEGIN { printf "%.2f", a / b }')
    ratios+=("$ratio")
    printf 'round %d: convert %.1f us/run, cat %.1f us/run, ratio %s\n' "$round" \
        "$(awk -v t="$convertTime" -v n="$runs" 'BEGIN { print t / n / 1000 }')" \
        "$(awk -v t="$catTime" -v n="$runs" 'BEGIN { print t / n / 1000 }')" "$ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "median ratio convert/cat over $rounds rounds of $runs runs: $median"

if command -v strace >/dev/null; then
    echo
    echo "system calls of one conversion (strace -c):"
    strace -f -c -o "$work/strace.txt" "$convert" >/dev/null
    grep -E 'syscall|openat|read|write|close|rename|brk|mmap|total' "$work/strace.txt" || true
    strace -f -e trace=write,pwrite64,writev -o "$work/writes.txt" "$convert" >/dev/null
    echo "writes to ORBIT.CNF's temporary file: $(grep -c '49706) = 49706' "$work/writes.txt") of 49706 bytes"
else
    echo "strace missing: apt-get install strace"
fi

if command -v valgrind >/dev/null; then
    echo
    cp "$here/../examples/HOST.TXT" "$here/../examples/MENU.TXT" "$here/../examples/BBS.TXT" "$work/"
    for set in "$work/max" "$work"; do
        (cd "$set" && valgrind "$convert" 2>&1 >/dev/null | grep 'total heap usage' |
            sed "s|^==[0-9]*== *|heap of one conversion, $(cat "$set"/*.TXT | grep -c '') source lines: |")
    done
else
    echo "valgrind missing: apt-get install valgrind"
fi
