#!/usr/bin/env bash
# decompile --update on the sample BBS: convert then --update leaves the
# sources byte for byte; an edit made through setup's raw face changes only
# the line of that item, the old source kept as its backup; encodings, line
# ends and the names on disk are kept; --update with --utf8 or --crlf is
# refused; a fresh --utf8 writes LF and --crlf CR LF; -o makes a folder
# whose parent is there.
# Run from the project root: bash decompile/update_program_test.sh CONVERT SETUP
set -euo pipefail
convert=$(realpath "$1")
setup=$(realpath "$2")
decompile=$(dirname "$convert")/decompile
export LC_ALL=C
source "$(dirname "$0")/../testing/program_harness.sh"

runIn() { runProgramIn "$decompile" "$@"; }
convertIn() { (cd "$1" && "$convert" > /dev/null) || fail "convert failed in $1"; }
# Runs setup in folder $1 on the PC-98 key codes $2, through its raw face.
setupIn() { (cd "$1" && printf '%s' "$2" | "$setup" > /dev/null) || fail "setup failed in $1"; }
# The lines of file $2 that differ from file $1, both read from CP932.
changedLines() {
    diff <(iconv -f CP932 -t UTF-8 "$1" | tr -d '\r') <(iconv -f CP932 -t UTF-8 "$2" | tr -d '\r') | grep '^[<>]' || true
}
Save=$'\x1b\x1b\x1b1\r1\r'  # out of the form, the list and the main menu; save

# convert, then --update: nothing changes, no backup.
sampleSources "$work/bbs"
convertIn "$work/bbs"
runIn "$work/bbs" --update
expectStatus "$work/bbs" 0 "--update of the sources convert read"
[ "$(cat "$work/bbs/out")" = "ソースはすでに ORBIT.CNF のとおりです。どれも書き換えていません。" ] ||
    fail "--update of the sources convert read says: $(cat "$work/bbs/out")"
for source in HOST.TXT MENU.TXT BBS.TXT; do
    cmp -s "$work/bbs/$source" "$sampleFolder/$source" || fail "--update changed $source"
done
[ -z "$(ls "$work/bbs" | grep -i '\.bak$')" ] || fail "--update of unchanged sources made a backup"

# Menu 2's return menu set to 3 in setup: only MENU2's line changes.
cp "$work/bbs/MENU.TXT" "$work/menu.before"
setupIn "$work/bbs" $'2\r\n\r5\r3\r'"$Save"
runIn "$work/bbs" --update
expectStatus "$work/bbs" 0 "--update after a setup edit"
[ "$(cat "$work/bbs/out")" = "MENU.TXT を書き換えました（元のソースは MENU.BAK に残しました）。" ] ||
    fail "--update after a setup edit says: $(cat "$work/bbs/out")"
expected=$'< MENU2 [電子掲示板] [BBS] F1 R1 \'10 \'11 \'12 \'13 \'14 \'15 \'16 \'17 \'18 \'19 \'20 \'21\n'
expected+=$'> MENU2 [電子掲示板] [BBS] F1 R3 \'10 \'11 \'12 \'13 \'14 \'15 \'16 \'17 \'18 \'19 \'20 \'21'
[ "$(changedLines "$work/menu.before" "$work/bbs/MENU.TXT")" = "$expected" ] ||
    fail "the return menu changed: $(changedLines "$work/menu.before" "$work/bbs/MENU.TXT")"
cmp -s "$work/bbs/MENU.BAK" "$work/menu.before" || fail "MENU.BAK is not the old MENU.TXT"
cmp -s "$work/bbs/HOST.TXT" "$sampleFolder/HOST.TXT" && cmp -s "$work/bbs/BBS.TXT" "$sampleFolder/BBS.TXT" ||
    fail "--update touched a source it did not change"
cp "$work/bbs/ORBIT.CNF" "$work/edited.cnf"
convertIn "$work/bbs"
cmp -s "$work/bbs/ORBIT.CNF" "$work/edited.cnf" || fail "the updated sources convert to another ORBIT.CNF"

# Board 3's name in setup, "です" typed behind it as CP932 key codes: only
# BBS3's line.
cp "$work/bbs/BBS.TXT" "$work/bbs.before"
setupIn "$work/bbs" $'3\r\n\n\r1\r\x82\xc5\x82\xb7\r'"$Save"
runIn "$work/bbs" --update
expectStatus "$work/bbs" 0 "--update after a board name"
[ "$(changedLines "$work/bbs.before" "$work/bbs/BBS.TXT")" = $'< BBS3 [初心者質問箱] [BEGIN] P1 RW-A\n> BBS3 [初心者質問箱です] [BEGIN] P1 RW-A' ] ||
    fail "the board name changed: $(changedLines "$work/bbs.before" "$work/bbs/BBS.TXT")"
cmp -s "$work/bbs/MENU.BAK" "$work/menu.before" || fail "an update that left MENU.TXT replaced MENU.BAK"

# UTF-8 sources with LF under lower-case names: kept so; one generation of
# backup, in lower case.
mkdir "$work/utf8"
for source in HOST MENU BBS; do
    lower=$(echo "$source" | tr A-Z a-z)
    iconv -f CP932 -t UTF-8 "$sampleFolder/$source.TXT" | tr -d '\r' > "$work/utf8/$lower.txt"
done
convertIn "$work/utf8"
cp "$work/utf8/menu.txt" "$work/utf8.before"
setupIn "$work/utf8" $'2\r\n\r5\r3\r'"$Save"
runIn "$work/utf8" --update
expectStatus "$work/utf8" 0 "--update of UTF-8 sources"
[ "$(cat "$work/utf8/out")" = "menu.txt を書き換えました（元のソースは menu.bak に残しました）。" ] ||
    fail "--update of UTF-8 sources says: $(cat "$work/utf8/out")"
[ "$(diff "$work/utf8.before" "$work/utf8/menu.txt" | grep -c '^[<>]')" = 2 ] || fail "UTF-8 menu.txt: more than one line changed"
iconv -f UTF-8 -t UTF-8 "$work/utf8/menu.txt" > /dev/null || fail "menu.txt is no longer UTF-8"
if grep -q $'\r' "$work/utf8/menu.txt"; then fail "menu.txt got CR LF"; fi
[ "$(ls "$work/utf8" | grep -v -x -e out -e err -e status | tr '\n' ' ')" = "ORBIT.BAK ORBIT.CNF bbs.txt host.txt menu.bak menu.txt " ] ||
    fail "the UTF-8 folder holds: $(ls "$work/utf8" | tr '\n' ' ')"

# A missing source is written as a fresh decompile writes it.
rm "$work/utf8/bbs.txt"
runIn "$work/utf8" --update
expectStatus "$work/utf8" 0 "--update with bbs.txt missing"
[ -s "$work/utf8/BBS.TXT" ] && grep -q $'\r$' "$work/utf8/BBS.TXT" || fail "the missing BBS.TXT is not written fresh"

# Refusals: --update keeps each file's encoding and line ends.
for option in --utf8 --crlf; do
    runIn "$work/bbs" --update "$option"
    expectStatus "$work/bbs" 2 "--update $option"
done
# Sources that convert cannot read are not touched.
printf 'MENU1 [X\r\n' >> "$work/bbs/MENU.TXT"
cp "$work/bbs/MENU.TXT" "$work/faulty"
runIn "$work/bbs" --update
expectStatus "$work/bbs" 2 "--update of a faulty MENU.TXT"
grep -q "MENU.TXT には convert が読めないところがあります。check --sources で確かめてください" "$work/bbs/err" ||
    fail "the faulty source is not named: $(cat "$work/bbs/err")"
cmp -s "$work/bbs/MENU.TXT" "$work/faulty" || fail "--update wrote over a faulty MENU.TXT"

# Fresh sources: --utf8 ends lines with LF, --crlf with CR LF; -o makes the
# folder when only its last part is missing.
runIn "$work/bbs" --utf8 -o "$work/fresh-lf"
expectStatus "$work/bbs" 0 "decompile --utf8 -o into a new folder"
if grep -q $'\r' "$work/fresh-lf/MENU.TXT"; then fail "--utf8 wrote CR LF"; fi
runIn "$work/bbs" --utf8 --crlf -o "$work/fresh-crlf"
expectStatus "$work/bbs" 0 "decompile --utf8 --crlf"
if grep -q $'[^\r]$' "$work/fresh-crlf/MENU.TXT"; then fail "--utf8 --crlf wrote a line without CR LF"; fi
runIn "$work/bbs" -o "$work/no/such/folder"
expectStatus "$work/bbs" 2 "-o into a folder whose parent is missing"
[ ! -e "$work/no" ] || fail "-o made more than the last folder"

finish "decompile update program test"
