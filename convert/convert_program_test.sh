#!/usr/bin/env bash
# Converts a copy of the sample sources in examples/ with the built convert
# and checks its output bytes, its exit status and ORBIT.CNF at key offsets.
# Run from the project root: bash convert/convert_program_test.sh CONVERT [SETUP]
set -euo pipefail
convert=$(realpath "$1")
examples=$(realpath examples)
source "$(dirname "$0")/../testing/program_harness.sh"

# Hex of LEN bytes at OFFSET of FILE.
bytesAt() {
    od -A n -t x1 -j "$2" -N "$3" "$1" | tr -d ' \n'
}

# Hex of a text given in UTF-8, as CP932 bytes.
cp932() {
    printf '%s' "$1" | iconv -f UTF-8 -t CP932 | od -A n -t x1 | tr -d ' \n'
}

expectBytes() {  # name file offset hex
    local length=$(( ${#4} / 2 ))
    local got
    got=$(bytesAt "$2" "$3" "$length")
    [ "$got" = "$4" ] || fail "$1: at $3 got $got, want $4"
}

runIn() {  # folder: runs convert there in the C locale (the exact bytes), leaving stdout in
          # out.bin and the status in status
    local status=0
    (cd "$1" && LC_ALL=C "$convert" > out.bin) || status=$?
    echo "$status" > "$1/status"
}

# A good run.
mkdir "$work/good"
cp "$examples"/HOST.TXT "$examples"/MENU.TXT "$examples"/BBS.TXT "$work/good/"
runIn "$work/good"
cnf="$work/good/ORBIT.CNF"
[ "$(cat "$work/good/status")" = 0 ] || fail "good run: exit status $(cat "$work/good/status")"
printf '%s\n' "ホストプログラム「軌道」設定ファイルコンバーター" "HOST.TXT読み込み" "MENU.TXT読み込み" \
    "BBS.TXT読み込み" "コンバート終了" | iconv -f UTF-8 -t CP932 > "$work/expected.bin"
cmp -s "$work/good/out.bin" "$work/expected.bin" || fail "good run: stdout differs"
[ "$(stat -c %s "$cnf")" = 49706 ] || fail "ORBIT.CNF is $(stat -c %s "$cnf") bytes"

expectBytes "line 1" "$cnf" 0 060001000100
expectBytes "line 2" "$cnf" 6 070001000200
expectBytes "line 8" "$cnf" 42 090000000100
expectBytes "line count" "$cnf" 54 0900
expectBytes "board path 3" "$cnf" $((1080 + 2 * 256)) "$(cp932 'C:\BBS\HOBBY')00"
expectBytes "sysop handle" "$cnf" 9282 "$(cp932 'Ｚ－ＥＬＫＯ')00"
expectBytes "board I/O" "$cnf" 9302 00005000
expectBytes "menu 1 name" "$cnf" 9306 "$(cp932 'メインメニュー')00"
expectBytes "menu 1 params" "$cnf" $((9306 + 36)) 0203040506070809
expectBytes "menu 24 text" "$cnf" $((9306 + 23 * 70 + 52)) "$(cp932 SYSOP)00"
expectBytes "menu 24 function" "$cnf" $((9306 + 23 * 70 + 32)) 07000300
expectBytes "board 5 file name" "$cnf" $((44306 + 4 * 54 + 40)) "$(cp932 FREESOFT)00"
expectBytes "board 5 flags and path" "$cnf" $((44306 + 4 * 54 + 50)) 00f00200

# The same sources with LF line ends give the same file.
mkdir "$work/lf"
for source in HOST.TXT MENU.TXT BBS.TXT; do tr -d '\r' < "$examples/$source" > "$work/lf/$source"; done
runIn "$work/lf"
cmp -s "$work/lf/ORBIT.CNF" "$cnf" || fail "LF line ends give another ORBIT.CNF"

# A typo in MENU.TXT: the report, exit status 1, and the old file untouched.
mkdir "$work/typo"
cp "$work/good/HOST.TXT" "$work/good/BBS.TXT" "$work/typo/"
{ cat "$examples/MENU.TXT"; printf 'MENU41 [X] f1\r\n'; } > "$work/typo/MENU.TXT"
lines=$(grep -c '' "$work/typo/MENU.TXT")
printf 'old' > "$work/typo/ORBIT.CNF"
chmod 640 "$work/typo/ORBIT.CNF"
runIn "$work/typo"
[ "$(cat "$work/typo/status")" = 1 ] || fail "faulty run: exit status $(cat "$work/typo/status")"
{
    printf '%s\n' "ホストプログラム「軌道」設定ファイルコンバーター" "HOST.TXT読み込み" "MENU.TXT読み込み"
    printf '\aMENU.TXT\nLine %d:%s\n' "$lines" "無効なパラメータがあります。"
    printf '%s\n' "設定ファイル読み込み失敗" "ORBIT.CNFは更新されませんでした。"
} | iconv -f UTF-8 -t CP932 > "$work/expected.bin"
cmp -s "$work/typo/out.bin" "$work/expected.bin" || fail "faulty run: stdout differs"
[ "$(cat "$work/typo/ORBIT.CNF")" = old ] || fail "faulty run changed ORBIT.CNF"
[ "$(ls "$work/typo" | wc -l)" = 6 ] || fail "faulty run left files: $(ls "$work/typo")"

# A replaced ORBIT.CNF keeps its permission bits.
cp "$examples/MENU.TXT" "$work/typo/MENU.TXT"
runIn "$work/typo"
[ "$(stat -c %s "$work/typo/ORBIT.CNF")" = 49706 ] || fail "repaired run did not write ORBIT.CNF"
[ "$(stat -c %a "$work/typo/ORBIT.CNF")" = 640 ] || fail "ORBIT.CNF lost its permission bits"

finish "convert program test"
