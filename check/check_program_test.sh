#!/usr/bin/env bash
# Runs the built check on the ORBIT.CNF of the sample BBS (clean), on one
# with a faulty entry, and with --tree and --dot; trouble ends with status 2.
# It takes the lock for a moment, and reads on beside a run that holds it.
# Run from the project root: bash check/check_program_test.sh CONVERT SETUP
set -euo pipefail
convert=$(realpath "$1")
setup=$(realpath "$2")
check=$(dirname "$convert")/check
examples=$(realpath examples)
# In the C locale the messages are the programs' CP932 bytes; they are read
# here in UTF-8.
export LC_ALL=C
source "$(dirname "$0")/../testing/program_harness.sh"

# Runs check with the arguments given in folder $1; leaves out, err and status there.
runIn() { runProgramIn "$check" "$@"; }

mkdir "$work/bbs"
cp "$examples"/*.TXT "$work/bbs/"
(cd "$work/bbs" && "$convert" > /dev/null)

runIn "$work/bbs"
expectStatus "$work/bbs" 0 "check of the sample"
[ "$(cat "$work/bbs/out")" = "誤り 0 件、注意 0 件" ] || fail "the sample does not check clean: $(cat "$work/bbs/out")"

runIn "$work/bbs" --tree
expectStatus "$work/bbs" 0 "--tree"
[ "$(head -n 1 "$work/bbs/out")" = "MENU1 [メインメニュー] MAIN F1 メニュー L1 制限なし" ] ||
    fail "--tree begins with $(head -n 1 "$work/bbs/out")"
grep -q "^    MENU10 \[雑談ボード\] ZATSU F2 電子掲示板 L1 制限なし → BBS1 \[雑談ボード\] A:\\\\KAMOME\\\\BBS\\\\ZATSU$" \
    "$work/bbs/out" || fail "--tree does not show the board of menu 10"

# DOT is UTF-8 whatever the locale.
(cd "$work/bbs" && LC_ALL=C "$check" --dot > dot) || fail "--dot failed"
iconv -f UTF-8 -t UTF-8 "$work/bbs/dot" > /dev/null || fail "--dot is not UTF-8"
grep -q "メインメニュー" "$work/bbs/dot" || fail "--dot lacks the menu names"
[ "$(head -n 1 "$work/bbs/dot")" = "digraph menus {" ] || fail "--dot is no digraph"

# Menu 2 returning to menu 600: one fault, status 1.
printf '\x58\x02' | dd of="$work/bbs/ORBIT.CNF" bs=1 seek=$((9306 + 70 + 34)) conv=notrunc status=none
runIn "$work/bbs"
expectStatus "$work/bbs" 1 "check of a fault"
printf '%s\n' "MENU2 [電子掲示板]: 戻り先メニュー 600 は範囲外です（1-500）。" "誤り 1 件、注意 0 件" > "$work/expected"
cmp -s "$work/bbs/out" "$work/expected" || fail "the fault report is $(cat "$work/bbs/out")"

# A name holding terminal controls is shown with them made visible.
printf 'A\x1b[2J\x7fB\0' | dd of="$work/bbs/ORBIT.CNF" bs=1 seek=$((9306 + 70)) conv=notrunc status=none
runIn "$work/bbs"
grep -qxF "MENU2 [A^[[2J^?B]: 戻り先メニュー 600 は範囲外です（1-500）。" "$work/bbs/out" ||
    fail "control bytes of a name: $(od -c "$work/bbs/out" | head -n 3)"
runIn "$work/bbs" --tree
grep -qF "MENU2 [A^[[2J^?B]" "$work/bbs/out" || fail "control bytes of a name in --tree"

# Beside a setup that holds the lock, check reads on; a lock file that is
# no plain file is said, with status 2.
mkfifo "$work/keys"
(cd "$work/bbs" && exec "$setup" < "$work/keys" > /dev/null 2>&1) &
holder=$!
exec 3> "$work/keys"
for _ in $(seq 50); do [ -s "$work/bbs/ORBIT.LCK" ] && break; sleep 0.1; done
runIn "$work/bbs"
expectStatus "$work/bbs" 1 "check beside a setup"
[ ! -s "$work/bbs/err" ] || fail "check beside a setup: $(cat "$work/bbs/err")"
[ "$(cat "$work/bbs/ORBIT.LCK")" = "$holder" ] || fail "check beside a setup touched its lock file"
exec 3>&-
wait "$holder" || true
mkfifo "$work/bbs/ORBIT.LCK"
runIn "$work/bbs"
expectStatus "$work/bbs" 2 "check with a FIFO as ORBIT.LCK"
grep -q "^check: ORBIT.LCKはロックファイルに使えません" "$work/bbs/err" || fail "the FIFO as ORBIT.LCK: $(cat "$work/bbs/err")"
[ ! -s "$work/bbs/out" ] || fail "check with a FIFO as ORBIT.LCK read on"
rm "$work/bbs/ORBIT.LCK"
runIn "$work/bbs"
[ -z "$(ls "$work/bbs" | grep -v -x -e ORBIT.CNF -e '.*\.TXT' -e out -e err -e status -e dot -e expected)" ] ||
    fail "check left $(ls "$work/bbs")"

mkdir "$work/trouble"
runIn "$work/trouble"
expectStatus "$work/trouble" 2 "no ORBIT.CNF"
head -c 49705 "$work/bbs/ORBIT.CNF" > "$work/trouble/ORBIT.CNF"
runIn "$work/trouble"
expectStatus "$work/trouble" 2 "a short ORBIT.CNF"
cp "$work/bbs/ORBIT.CNF" "$work/trouble/Orbit.cnf" && mv "$work/trouble/ORBIT.CNF" "$work/trouble/orbit.cnf"
runIn "$work/trouble"
expectStatus "$work/trouble" 2 "two names of ORBIT.CNF"
[ "$(cat "$work/trouble/err")" = "ORBIT.CNF と大文字・小文字だけが違うファイルが複数あります: Orbit.cnf, orbit.cnf" ] ||
    fail "two names of ORBIT.CNF: $(cat "$work/trouble/err")"
rm "$work/trouble/Orbit.cnf"
mkfifo "$work/trouble/fifo"
rm "$work/trouble/orbit.cnf" && mv "$work/trouble/fifo" "$work/trouble/ORBIT.CNF"
runIn "$work/trouble"
expectStatus "$work/trouble" 2 "a FIFO as ORBIT.CNF"
runIn "$work/bbs" --tree --dot
expectStatus "$work/bbs" 2 "two outputs at once"
runIn "$work/bbs" --help
expectStatus "$work/bbs" 0 "--help"

finish "check program test"
