#!/usr/bin/env bash
# Runs the built decompile on the ORBIT.CNF of the sample BBS: the sources
# it writes convert back to the same bytes (Shift-JIS and UTF-8), it never
# writes over a source unless told, a setup-only value is listed with exit
# status 1, and trouble ends with status 2 and nothing written.
# It takes the lock of the folder it writes to, and a run killed among its
# renames is completed by the next run of any program there.
# Run from the project root: bash decompile/decompile_program_test.sh CONVERT SETUP
set -euo pipefail
convert=$(realpath "$1")
setup=$(realpath "$2")
decompile=$(dirname "$convert")/decompile
check=$(dirname "$convert")/check
examples=$(realpath examples)
# In the C locale the messages are the programs' CP932 bytes; they are read
# here in UTF-8.
export LC_ALL=C
source "$(dirname "$0")/../testing/program_harness.sh"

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

# --- The lock, and the renames as one step --------------------------------
# Image B: the sample with one more menu; its sources, written clean.
mkdir "$work/b"
cp "$examples"/*.TXT "$work/b/"
printf 'MENU41 [X] F1\r\n' >> "$work/b/MENU.TXT"
convertIn "$work/b"
mv "$work/b/ORBIT.CNF" "$work/b.cnf"
rm "$work/b"/*.TXT
cp "$work/b.cnf" "$work/b/ORBIT.CNF"
runIn "$work/b"
expectStatus "$work/b" 0 "decompile of image B"
newSet=$(cat "$work/b"/HOST.TXT "$work/b"/MENU.TXT "$work/b"/BBS.TXT | cksum)

# A folder of the sample's sources and image B's ORBIT.CNF.
layOut() {
    rm -rf "$1"
    mkdir "$1"
    cp "$work/sjis"/HOST.TXT "$work/sjis"/MENU.TXT "$work/sjis"/BBS.TXT "$1/"
    cp "$work/b.cnf" "$1/ORBIT.CNF"
}
oldSet=$(cat "$work/sjis"/HOST.TXT "$work/sjis"/MENU.TXT "$work/sjis"/BBS.TXT | cksum)
sourceSet() { cat "$1"/HOST.TXT "$1"/MENU.TXT "$1"/BBS.TXT 2>/dev/null | cksum; }
# Files in the folder besides the sources, ORBIT.CNF and its backup, and
# the runner's out, err and status.
othersIn() {
    ls "$1" | grep -v -x -e HOST.TXT -e MENU.TXT -e BBS.TXT -e ORBIT.CNF -e ORBIT.BAK -e out -e err -e status |
        tr '\n' ' ' || true
}

# Beside a setup that holds the lock: refused, and said, nothing written.
layOut "$work/held"
rm -f "$work/keys"
mkfifo "$work/keys"
(cd "$work/held" && exec "$setup" < "$work/keys" > /dev/null 2>&1) &
holder=$!
exec 3> "$work/keys"
for _ in $(seq 50); do [ -s "$work/held/ORBIT.LCK" ] && break; sleep 0.1; done
runIn "$work/held" --force
expectStatus "$work/held" 2 "decompile beside a setup"
grep -q "ORBIT.CNFは他のプログラム(プロセス番号 $holder)が使用中です。ソースは書き出していません。" "$work/held/err" ||
    fail "decompile beside a setup: $(cat "$work/held/err")"
[ "$(sourceSet "$work/held")" = "$oldSet" ] || fail "decompile beside a setup wrote sources"
exec 3>&-
wait "$holder" || true
# A lock file that is no plain file: refused.
rm -f "$work/held/ORBIT.LCK"
mkfifo "$work/held/ORBIT.LCK"
runIn "$work/held" --force
expectStatus "$work/held" 2 "decompile with a FIFO as ORBIT.LCK"
grep -q "ロックファイルに使えません" "$work/held/err" || fail "the FIFO as ORBIT.LCK: $(cat "$work/held/err")"
[ "$(sourceSet "$work/held")" = "$oldSet" ] || fail "decompile with a FIFO as ORBIT.LCK wrote sources"

# The sources and the folder are synced before the renames.
if strace -o /dev/null true 2>/dev/null; then
    # The leak checker of a sanitizers' build cannot work under ptrace.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
    layOut "$work/sync"
    (cd "$work/sync" && strace -f -o ../sync.log -e trace=fsync,fdatasync "$decompile" --force > /dev/null)
    [ "$(grep -c 'fsync(' "$work/sync.log")" -ge 5 ] || fail "decompile synced $(grep -c 'fsync(' "$work/sync.log") times"

    # Killed (SIGKILL) at its second or fifth rename, in the old files'
    # stepping aside or the new ones' taking their names: the next run of
    # any program completes the renames (and says so), leaving no file of
    # the killed run's behind.
    for next in convert setup check decompile; do
        for when in 2 5; do
            what="decompile killed at rename $when, then $next"
            layOut "$work/killed"
            (cd "$work/killed" && strace -f -o /dev/null -e trace=rename,renameat,renameat2 \
                -e inject=rename,renameat,renameat2:signal=KILL:when=$when "$decompile" --force > /dev/null 2>&1) 2>/dev/null || true
            [ -e "$work/killed/ORBIT.LCK" ] || fail "$what: no record left"
            case $next in
            convert) runProgramIn "$convert" "$work/killed" ;;
            setup) printf '\x1b2\r' > "$work/keys.bin" && runProgramIn "$setup" "$work/killed" < "$work/keys.bin" ;;
            check) runProgramIn "$check" "$work/killed" ;;
            decompile) runIn "$work/killed" ;;
            esac
            [ "$(sourceSet "$work/killed")" = "$newSet" ] || fail "$what: the sources are not the new set"
            [ -z "$(othersIn "$work/killed")" ] || fail "$what: left $(othersIn "$work/killed")"
            [ "$next" = setup ] || grep -q "^$next: 前の実行が途中で終わったソースの書き出しを完了しました([1-3] ファイル)。$" \
                "$work/killed/err" || fail "$what: not said: $(cat "$work/killed/err")"
        done
    done
    [ "$(cmp "$work/killed/ORBIT.CNF" "$work/b.cnf" && echo same)" = same ] || fail "decompile's next run changed ORBIT.CNF"

    # SIGTERM among the renames waits for them: all new, nothing left.
    for when in 1 4; do
        layOut "$work/term"
        status=0
        (cd "$work/term" && strace -f -o /dev/null -e trace=rename,renameat,renameat2 \
            -e inject=rename,renameat,renameat2:signal=TERM:when=$when "$decompile" --force > /dev/null 2>&1) 2>/dev/null || status=$?
        [ "$status" = 143 ] || fail "SIGTERM at rename $when: exit status $status"
        [ "$(sourceSet "$work/term")" = "$newSet" ] || fail "SIGTERM at rename $when cut the renames"
        [ -z "$(othersIn "$work/term")" ] && [ ! -e "$work/term/ORBIT.LCK" ] ||
            fail "SIGTERM at rename $when left $(othersIn "$work/term")"
    done
else
    echo "skipped: the syncs and the kills among the renames need strace"
fi

runIn "$work/trouble" --help
expectStatus "$work/trouble" 0 "--help"
grep -q "終了状態" "$work/trouble/out" || fail "--help does not tell the exit statuses"
runIn "$work/trouble" --version
[ "$(cat "$work/trouble/out")" = "orbit-decompile 0.1" ] || fail "--version printed $(cat "$work/trouble/out")"

finish "decompile program test"
