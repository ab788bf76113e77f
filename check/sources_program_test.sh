#!/usr/bin/env bash
# check --sources on the sample BBS (clean, no ORBIT.CNF needed), on sources
# with a fault on several lines (every one reported in the form compilers
# use, exit status 1), with slips only (notes, exit status 0), and on
# sources it cannot read (exit status 2, without waiting on a FIFO).
# Run from the project root: bash check/sources_program_test.sh CONVERT [SETUP]
set -euo pipefail
convert=$(realpath "$1")
check=$(dirname "$convert")/check
export LC_ALL=C
source "$(dirname "$0")/../testing/program_harness.sh"

runIn() { runProgramIn "$check" "$@"; }
# Sources in CP932 from the UTF-8 text given, each line ended with CR LF.
writeSource() { printf '%s' "$2" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' > "$1"; }

sampleSources "$work/bbs"
runIn "$work/bbs" --sources
expectStatus "$work/bbs" 0 "check --sources of the sample"
[ "$(cat "$work/bbs/out")" = "誤り 0 件、注意 0 件" ] || fail "the sample's sources: $(cat "$work/bbs/out")"
[ ! -e "$work/bbs/ORBIT.CNF" ] || fail "check --sources wrote ORBIT.CNF"

# Eight mistakes, one run; the half-written LINE3 is a note.
sampleSources "$work/faulty"
writeSource "$work/faulty/HOST.TXT" "$(printf '%s\n' \
    'MODEM1 "ATZ"' 'LINE1 B38400 '"'"'MODEM'"'"' M1' 'LINE2 B2400 '"'"'MODEM'"'"' M1' \
    'LINE3 B38400 '"'"'MODEM'"'"'' 'MAIL "A:\MAIL' 'DATA "A:\DATA"' 'DATA "B:\DATA"')"
printf 'MENU600 [X] F1\r\nMENU450 [Y]] F1\r\nMENU451 f1\r\n' >> "$work/faulty/MENU.TXT"
printf 'BBS90 [A] P17\r\nBBS91 [B] [C] RWXA\r\n' >> "$work/faulty/BBS.TXT"
runIn "$work/faulty" --sources
expectStatus "$work/faulty" 1 "check --sources of eight mistakes"
menuLines=$(grep -c '' "$work/bbs/MENU.TXT")
bbsLines=$(grep -c '' "$work/bbs/BBS.TXT")
expected="HOST.TXT:2:7: エラー: ボーレートが異常です。 (回線1 は 19200bps まで: 300、1200、2400、4800、9600、19200)
HOST.TXT:4:1: 注意: LINE3 に初期化コマンドの番号（M1 など）がないため、この回線は使われません（19200bps、モデム接続、M1 になります）
HOST.TXT:5:6: エラー: パス指定が異常です。 (閉じる「\"」が同じ行にありません)
HOST.TXT:7:1: エラー: 二重定義です。 (DATA はすでに 6 行目にあります)
MENU.TXT:$((menuLines + 1)):1: エラー: メニュー番号が異常です。 (MENU1-MENU500)
MENU.TXT:$((menuLines + 2)):12: エラー: 無効なパラメータがあります。 (項目は MENU、[、\"、'、F、L、R のどれかで始めます（大文字）)
MENU.TXT:$((menuLines + 3)):9: エラー: 無効なパラメータがあります。 (項目は MENU、[、\"、'、F、L、R のどれかで始めます（大文字）)
BBS.TXT:$((bbsLines + 1)):11: エラー: ボードファイル指定パスの番号が異常です。 (P1-P16（ボードファイルの置き場所の番号）)
BBS.TXT:$((bbsLines + 2)):17: エラー: 無効なパラメータがあります。 (許可は 4 文字: R、W、B、A をこの順に、使わないところは -（RW-- など）)
誤り 8 件、注意 1 件"
[ "$(cat "$work/faulty/out")" = "$expected" ] || fail "the report of eight mistakes: $(diff <(echo "$expected") "$work/faulty/out")"
# Each line but the count in the form editors jump to.
[ -z "$(head -n -1 "$work/faulty/out" | grep -v -E '^[A-Z]+\.TXT:[0-9]+:[0-9]+: (エラー|注意): ')" ] ||
    fail "a line not in the form FILE:LINE:COLUMN:"

# The same in UTF-8 under a lower-case name: the name as it is, the columns
# in the file's bytes.
mkdir "$work/utf8"
sampleSources "$work/utf8"
rm "$work/utf8/MENU.TXT"
printf 'MENU1 [メイン] [MAIN] F0\nMENU2 [二番目] L, F0 MENU501\n' > "$work/utf8/menu.txt"
runIn "$work/utf8" --sources
expectStatus "$work/utf8" 1 "check --sources of a UTF-8 menu.txt"
grep -qxF "menu.txt:2:25: エラー: メニュー番号が異常です。 (MENU1-MENU500)" "$work/utf8/out" ||
    fail "the UTF-8 menu.txt: $(cat "$work/utf8/out")"
grep -qxF "menu.txt:2:19: 注意: 「L」の後に数字がありません（0 になります）" "$work/utf8/out" ||
    fail "the slip in the UTF-8 menu.txt: $(cat "$work/utf8/out")"

# Sources it cannot read: trouble, at once.
mkdir "$work/trouble"
sampleSources "$work/trouble"
rm "$work/trouble/MENU.TXT"
runIn "$work/trouble" --sources
expectStatus "$work/trouble" 2 "check --sources without MENU.TXT"
[ "$(cat "$work/trouble/err")" = "MENU.TXT がありません。" ] || fail "MENU.TXT missing: $(cat "$work/trouble/err")"
mkfifo "$work/trouble/MENU.TXT"
status=0
(cd "$work/trouble" && timeout 10 "$check" --sources > /dev/null 2>&1) || status=$?
[ "$status" = 2 ] || fail "a FIFO as MENU.TXT: exit status $status"
runIn "$work/trouble" --sources --tree
expectStatus "$work/trouble" 2 "--sources with --tree"

finish "check --sources program test"
