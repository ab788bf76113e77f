#!/usr/bin/env bash
# Runs the built decompile on the ORBIT.CNF of the sample BBS: the sources
# it writes convert back to the same bytes (Shift-JIS and UTF-8), it never
# writes over a source unless told, a setup-only value is listed with exit
# status 1, and trouble ends with status 2 and nothing written.
# Run from the project root: bash decompile/decompile_program_test.sh CONVERT [SETUP]
set -euo pipefail
convert=$(realpath "$1")
decompile=$(dirname "$convert")/decompile
examples=$(realpath examples)
# In the C locale the messages are the programs' CP932 bytes; they are read
# here in UTF-8.
export LC_ALL=C
source "$(dirname "$0")/../testing/program_test.sh"

# Runs decompile with the arguments given in folder $1; leaves out, err and status there.
runIn() { runProgramIn "$decompile" "$@"; }

convertIn() {
    (cd "$1" && "$convert" > /dev/null) || fail "convert failed in $1"
}

mkdir "$work/bbs"
cp "$examples"/*.TXT "$work/bbs/"
convertIn "$work/bbs"
mv "$work/bbs/ORBIT.CNF" "$work/original.cnf"
rm "$work/bbs"/*.TXT
cp "$work/original.cnf" "$work/bbs/ORBIT.CNF"

# Shift-JIS sources into another folder, and back to the same bytes.
mkdir "$work/sjis"
runIn "$work/bbs" -o "$work/sjis"
expectStatus "$work/bbs" 0 "decompile of the sample"
grep -q "HOST.TXT、MENU.TXT、BBS.TXT を書き出しました。" "$work/bbs/out" || fail "no word of the sources written"
convertIn "$work/sjis"
cmp -s "$work/sjis/ORBIT.CNF" "$work/original.cnf" || fail "the decompiled sample converts to another ORBIT.CNF"
if LC_ALL=C grep -q $'[^\r]$' "$work/sjis/MENU.TXT"; then fail "MENU.TXT has a line without CR LF"; fi
[ -z "$(ls "$work/bbs" | grep -v -x -e ORBIT.CNF -e out -e err -e status)" ] || fail "files left in the folder read"

# UTF-8 sources: convert reads them as the same text in CP932. A convert
# that reads UTF-8 itself (its usage says so) is given them as they are.
mkdir "$work/utf8"
runIn "$work/bbs" --utf8 -o"$work/utf8"  # the folder joined to -o, as getopt takes it
expectStatus "$work/bbs" 0 "decompile --utf8"
if (mkdir "$work/probe" && cd "$work/probe" && "$convert" --help 2>/dev/null) | iconv -f CP932 -t UTF-8 2>/dev/null | grep -q "UTF-8"; then
    mkdir "$work/utf8-direct"
    cp "$work/utf8"/*.TXT "$work/utf8-direct/"
    convertIn "$work/utf8-direct"
    cmp -s "$work/utf8-direct/ORBIT.CNF" "$work/original.cnf" ||
        fail "convert reads the UTF-8 sources into another ORBIT.CNF"
fi
for source in HOST.TXT MENU.TXT BBS.TXT; do
    iconv -f UTF-8 -t CP932 "$work/utf8/$source" > "$work/utf8/$source.cp932" || fail "$source is not UTF-8"
    mv "$work/utf8/$source.cp932" "$work/utf8/$source"
done
convertIn "$work/utf8"
cmp -s "$work/utf8/ORBIT.CNF" "$work/original.cnf" || fail "the UTF-8 sources convert to another ORBIT.CNF"

# A source already there, also in lower case, is refused; --force writes
# over it under its own name.
before=$(cat "$work/sjis"/*.TXT | cksum)
runIn "$work/bbs" -o "$work/sjis"
expectStatus "$work/bbs" 2 "decompile over sources"
grep -q "HOST.TXT がすでにあります" "$work/bbs/err" || fail "the source in the way is not named: $(cat "$work/bbs/err")"
[ "$(cat "$work/sjis"/*.TXT | cksum)" = "$before" ] || fail "a refused run changed the sources"
mkdir "$work/lower"
echo old > "$work/lower/bbs.txt"
chmod 600 "$work/lower/bbs.txt"
runIn "$work/bbs" -o "$work/lower"
expectStatus "$work/bbs" 2 "decompile over bbs.txt"
grep -q "bbs.txt がすでにあります" "$work/bbs/err" || fail "bbs.txt is not named: $(cat "$work/bbs/err")"
[ "$(ls "$work/lower")" = bbs.txt ] || fail "a refused run wrote: $(ls "$work/lower")"
runIn "$work/bbs" --force -o "$work/lower"
expectStatus "$work/bbs" 0 "decompile --force"
[ "$(ls "$work/lower" | tr '\n' ' ')" = "HOST.TXT MENU.TXT bbs.txt " ] || fail "--force wrote: $(ls "$work/lower")"
cmp -s "$work/lower/bbs.txt" "$work/sjis/BBS.TXT" || fail "--force did not replace bbs.txt"
[ "$(stat -c %a "$work/lower/bbs.txt")" = 600 ] || fail "the replaced bbs.txt lost its permission bits"
[ "$(stat -c %a "$work/lower/HOST.TXT")" = "$(printf '%o' $((0666 & ~$(umask))))" ] ||
    fail "a new source has the permission bits $(stat -c %a "$work/lower/HOST.TXT")"

# A value that only setup sets: the sources are written, the loss is listed.
mkdir "$work/setup"
cp "$work/original.cnf" "$work/setup/orbit.cnf"
printf 'TARO\0' | dd of="$work/setup/orbit.cnf" bs=1 seek=9272 conv=notrunc status=none
runIn "$work/setup"
expectStatus "$work/setup" 1 "decompile of a setup edit"
grep -q "^シスオペID: ソースに項目がないため書き出せません（ZELKO になります）。$" "$work/setup/out" ||
    fail "the sysop ID is not listed: $(cat "$work/setup/out")"
[ -s "$work/setup/MENU.TXT" ] || fail "no sources written beside orbit.cnf"

# Trouble: nothing is written.
mkdir "$work/trouble"
runIn "$work/trouble"
expectStatus "$work/trouble" 2 "no ORBIT.CNF"
head -c 100 "$work/original.cnf" > "$work/trouble/ORBIT.CNF"
runIn "$work/trouble"
expectStatus "$work/trouble" 2 "a short ORBIT.CNF"
grep -q "100 バイト" "$work/trouble/err" || fail "the size is not named: $(cat "$work/trouble/err")"
rm "$work/trouble/ORBIT.CNF"
mkdir "$work/trouble/ORBIT.CNF"
runIn "$work/trouble"
expectStatus "$work/trouble" 2 "a folder as ORBIT.CNF"
grep -q "ORBIT.CNF はファイルではありません。" "$work/trouble/err" || fail "the folder is not said: $(cat "$work/trouble/err")"
rmdir "$work/trouble/ORBIT.CNF"
cp "$work/original.cnf" "$work/trouble/ORBIT.CNF"
runIn "$work/trouble" --sources
expectStatus "$work/trouble" 2 "an unknown option"
grep -q "使い方: orbit-decompile" "$work/trouble/err" || fail "no usage after an unknown option"
runIn "$work/trouble" -o /proc
expectStatus "$work/trouble" 2 "a folder that takes no file"
[ -z "$(ls "$work/trouble" | grep TXT)" ] || fail "trouble left sources: $(ls "$work/trouble")"

# A write that the file size limit refuses fails as any other, leaving nothing.
mkdir "$work/limit"
cp "$work/original.cnf" "$work/limit/ORBIT.CNF"
status=0
(cd "$work/limit" && ulimit -f 0 && "$decompile" > /dev/null 2>&1) || status=$?
[ "$status" = 2 ] || fail "under ulimit -f 0: exit status $status, want 2"
[ "$(ls "$work/limit")" = ORBIT.CNF ] || fail "under ulimit -f 0 left $(ls "$work/limit" | tr '\n' ' ')"

runIn "$work/trouble" --help
expectStatus "$work/trouble" 0 "--help"
grep -q "終了状態" "$work/trouble/out" || fail "--help does not tell the exit statuses"
runIn "$work/trouble" --version
[ "$(cat "$work/trouble/out")" = "orbit-decompile 0.1" ] || fail "--version printed $(cat "$work/trouble/out")"

finish "decompile program test"
