#!/usr/bin/env bash
# ORBIT.CNF's safety with the built programs: one run at a time, a save that
# another program's change stops once, messages that cannot be written, and
# (through setpriv) the files and folders of other users.
# Usage: bash store/safety_program_test.sh CONVERT SETUP
set -u
# The programs' own CP932 bytes, whatever the caller's locale.
export LC_ALL=C
source "$(dirname "$0")/../testing/program_harness.sh"
chmod 755 "$work"
holder=
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
# Copies everyone may run.
cp "$1" "$work/convert"
cp "$2" "$work/setup"
convert="$work/convert"
setup="$work/setup"

sources() { sampleSources "$1"; }

# Starts setup in the current folder with its keys from the FIFO `keys`,
# held open on descriptor 3.
startSetup() {
    rm -f keys
    mkfifo keys
    "$setup" <keys >screen.out 2>screen.err &
    holder=$!
    exec 3>keys
}

# --- One run at a time --------------------------------------------------
sources "$work/lock"
cd "$work/lock" || exit 1
startSetup
waitFor '[ -s ORBIT.LCK ]' || fail "setup took no lock"
[ "$(cat ORBIT.LCK 2>/dev/null)" = "$holder" ] || fail "the lock file does not hold setup's process id"
status=0
"$convert" >out.bin || status=$?
[ "$status" -eq 1 ] || fail "convert beside a running setup: exit status $status"
grep -q "$(printf 'プロセス番号 %s' "$holder" | iconv -f UTF-8 -t CP932)" out.bin ||
    fail "convert's refusal does not name the holder"
grep -q 'HOST.TXT' out.bin && fail "convert read a source although it was refused"
[ ! -e ORBIT.CNF ] || fail "the refused convert wrote ORBIT.CNF"
status=0
"$setup" </dev/null >out2 2>err2 || status=$?
[ "$status" -eq 1 ] || fail "a second setup: exit status $status"
[ ! -s out2 ] || fail "a second setup drew its screen"
grep -q "$holder" err2 || fail "a second setup does not name the holder"

# Another program writes ORBIT.CNF meanwhile: the first save is not done.
printf 'written by another program' >ORBIT.CNF
printf '\x1b1\r1\r' >&3
changed=$(printf '他のプログラム' | iconv -f UTF-8 -t CP932)
waitFor 'grep -q "$changed" screen.out' || fail "no note of the changed file"
[ "$(cat ORBIT.CNF)" = 'written by another program' ] || fail "setup saved over the changed file"
# Saving again writes it.
printf '\x1b1\r1\r' >&3
exec 3>&-
wait "$holder"
status=$?
holder=
[ "$status" -eq 0 ] || fail "setup after the second save: exit status $status"
[ "$(stat -c %s ORBIT.CNF)" = 49706 ] || fail "the second save did not write ORBIT.CNF"
[ "$(cat ORBIT.BAK)" = 'written by another program' ] || fail "the other program's file is not the backup"
[ ! -e ORBIT.LCK ] || fail "setup left its lock file"
# A signal that ends setup (keys and screen on pipes) takes the lock file
# with it; ORBIT.CNF stays.
cp ORBIT.CNF saved.cnf
for signal in TERM HUP QUIT USR1; do
    startSetup
    waitFor '[ -s ORBIT.LCK ]' || fail "SIG$signal: setup took no lock"
    kill -s "$signal" "$holder"
    wait "$holder" 2>/dev/null
    holder=
    exec 3>&-
    [ ! -e ORBIT.LCK ] || fail "SIG$signal: setup left its lock file"
    cmp -s ORBIT.CNF saved.cnf || fail "SIG$signal: ORBIT.CNF changed"
done
# A signal that comes while the lock is being taken (sent by strace at the
# lock's flock) leaves no lock file and no temporary file, whichever
# program it ends: setup on pipes, convert, check, decompile.
if strace -o /dev/null true 2>/dev/null; then
    # The leak checker of a sanitizers' build cannot work under ptrace.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
    check=$(dirname "$1")/check
    decompile=$(dirname "$1")/decompile
    printf '\x1b1\r1\r' > ../save.keys
    before=$(ls | tr '\n' ' ')
    for signal in HUP INT TERM; do
        for program in "$setup" "$convert" "$check" "$decompile --force"; do
            (strace -f -o /dev/null -e trace=flock -e inject=flock:signal=$signal:when=1 $program \
                < ../save.keys > /dev/null 2>&1 || true) 2>/dev/null
            [ "$(ls | tr '\n' ' ')" = "$before" ] ||
                fail "SIG$signal while $(basename "${program% *}") took the lock: left $(ls | tr '\n' ' ')"
            cmp -s ORBIT.CNF saved.cnf || fail "SIG$signal while $(basename "${program% *}") took the lock: ORBIT.CNF changed"
        done
    done
else
    echo "skipped: the signals while the lock is taken need strace"
fi
# Started with SIGHUP ignored (nohup), it stays ignored.
rm -f keys
mkfifo keys
nohup "$setup" <keys >screen.out 2>screen.err &
holder=$!
exec 3>keys
waitFor '[ -s ORBIT.LCK ]' || fail "setup under nohup took no lock"
kill -s HUP "$holder"
sleep 0.2
kill -0 "$holder" 2>/dev/null || fail "setup under nohup ended on SIGHUP"
kill -s TERM "$holder"
wait "$holder" 2>/dev/null
holder=
exec 3>&-
cd "$work" || exit 1

# --- Messages that cannot be written ------------------------------------
if [ -w /dev/full ]; then
    sources "$work/full"
    cd "$work/full" || exit 1
    status=0
    "$convert" >/dev/full || status=$?
    [ "$status" -eq 1 ] || fail "convert into a full disk: exit status $status"
    [ "$(stat -c %s ORBIT.CNF 2>/dev/null)" = 49706 ] || fail "convert into a full disk did not save ORBIT.CNF"
    cd "$work" || exit 1
fi

# --- Other users' files and folders -------------------------------------
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    echo "skipped: other users' cases need the superuser and setpriv"
else
    user=54321
    # The user's own home, for the journals of saves in place.
    mkdir -p "$work/home"
    chown "$user:$user" "$work/home"
    chmod 700 "$work/home"
    as() { HOME="$work/home" XDG_STATE_HOME= setpriv --reuid "$user" --regid "$user" --clear-groups "$@"; }

    # A root-owned ORBIT.CNF that the user may write, in the user's folder:
    # written in place, owner and mode kept, the old bytes kept as a copy.
    sources "$work/root-file"
    cd "$work/root-file" || exit 1
    "$convert" >/dev/null
    cp ORBIT.CNF old.cnf
    printf 'MENU41 [X] F1\r\n' >>MENU.TXT
    chmod 666 ORBIT.CNF
    chown "$user:$user" .
    inode=$(stat -c %i ORBIT.CNF)
    status=0
    as "$convert" >out.bin || status=$?
    [ "$status" -eq 0 ] || fail "root's file saved by a user: exit status $status"
    [ "$(stat -c %u:%g:%a:%i ORBIT.CNF)" = "0:0:666:$inode" ] ||
        fail "root's file saved by a user is now $(stat -c %u:%g:%a:%i ORBIT.CNF)"
    cmp -s ORBIT.CNF old.cnf && fail "root's file saved by a user was not written"
    cmp -s ORBIT.BAK old.cnf || fail "root's file saved by a user: no backup of the old bytes"
    [ -z "$(ls | grep -E '^ORBIT\.(CNF\.|LCK)')" ] || fail "root's file saved by a user: files left: $(ls)"
    cd "$work" || exit 1

    # A folder that refuses new files, a file the user may write: in place,
    # no backup (said), the file itself locked.
    sources "$work/closed-folder"
    cd "$work/closed-folder" || exit 1
    "$convert" >/dev/null
    cp ORBIT.CNF old.cnf
    printf 'MENU41 [X] F1\r\n' >>MENU.TXT
    chown "$user:$user" ORBIT.CNF
    chmod 755 .
    status=0
    as "$convert" >out.bin || status=$?
    [ "$status" -eq 0 ] || fail "a closed folder: exit status $status"
    cmp -s ORBIT.CNF old.cnf && fail "a closed folder: ORBIT.CNF was not written"
    [ "$(stat -c %u ORBIT.CNF)" = "$user" ] || fail "a closed folder: ORBIT.CNF changed owner"
    grep -q 'ORBIT.BAK' out.bin || fail "a closed folder: the missing backup is not said"
    [ ! -e ORBIT.BAK ] && [ ! -e ORBIT.LCK ] || fail "a closed folder: a file was made"
    [ -z "$(ls "$work/home/.local/state/orbit")" ] || fail "a closed folder: the journal was left"
    # Without a home for the journal the save in place is refused, and said.
    cp ORBIT.CNF before.cnf
    printf 'MENU42 [Y] F1\r\n' >>MENU.TXT
    status=0
    HOME=/nonexistent XDG_STATE_HOME= setpriv --reuid "$user" --regid "$user" --clear-groups "$convert" >out.bin ||
        status=$?
    [ "$status" -eq 1 ] || fail "a closed folder without a home: exit status $status"
    cmp -s ORBIT.CNF before.cnf || fail "a closed folder without a home: ORBIT.CNF was written"
    grep -q "$(printf '控えを置ける場所がありません' | iconv -f UTF-8 -t CP932)" out.bin ||
        fail "a closed folder without a home: the refusal does not say why"
    grep -q "$(printf '更新されませんでした' | iconv -f UTF-8 -t CP932)" out.bin ||
        fail "a closed folder without a home: not said that ORBIT.CNF is as it was"
    # setup's save there: the missing backup said once the screen is gone.
    status=0
    printf '\x1b1\r1\r' | as "$setup" >out.bin 2>err.txt || status=$?
    [ "$status" -eq 0 ] || fail "setup in a closed folder: exit status $status"
    grep -q 'ORBIT.BAK' err.txt || fail "setup in a closed folder: the missing backup is not said"
    [ ! -e ORBIT.BAK ] && [ ! -e ORBIT.LCK ] || fail "setup in a closed folder: a file was made"
    # While a setup holds ORBIT.CNF itself, convert names its process id.
    rm -f keys
    mkfifo keys
    # Not through the function `as`, so that $! is setup's process id.
    setpriv --reuid "$user" --regid "$user" --clear-groups "$setup" <keys >screen.out 2>screen.err &
    holder=$!
    exec 3>keys
    waitFor '[ -s screen.out ]' || fail "setup in a closed folder did not start"
    status=0
    as "$convert" >out.bin || status=$?
    [ "$status" -eq 1 ] || fail "convert beside a setup in a closed folder: exit status $status"
    grep -q "$(printf 'プロセス番号 %s' "$holder" | iconv -f UTF-8 -t CP932)" out.bin ||
        fail "convert's refusal in a closed folder does not name the holder"
    # The superuser may make the lock file there, and is refused all the same.
    status=0
    "$convert" >out.bin || status=$?
    [ "$status" -eq 1 ] || fail "root's convert beside a user's setup: exit status $status"
    [ ! -e ORBIT.LCK ] || fail "root's refused convert left its lock file"
    exec 3>&-
    wait "$holder"
    holder=
    cd "$work" || exit 1

    # A file that the user may not write is refused, byte for byte kept.
    sources "$work/read-only"
    cd "$work/read-only" || exit 1
    "$convert" >/dev/null
    cp ORBIT.CNF old.cnf
    printf 'MENU41 [X] F1\r\n' >>MENU.TXT
    chown "$user:$user" .
    status=0
    as "$convert" >out.bin || status=$?
    [ "$status" -eq 1 ] || fail "a read-only file: exit status $status"
    cmp -s ORBIT.CNF old.cnf || fail "a read-only file was changed"

    # setup on a file the user may not read does not start.
    chmod 600 ORBIT.CNF
    status=0
    as "$setup" </dev/null >out.bin 2>err.txt || status=$?
    [ "$status" -eq 1 ] || fail "setup on an unreadable file: exit status $status"
    [ ! -s out.bin ] || fail "setup on an unreadable file drew its screen"
    [ "$(grep -c '' err.txt)" = 1 ] && grep -q ORBIT.CNF err.txt || fail "setup on an unreadable file: no one-line reason"
    cmp -s ORBIT.CNF old.cnf || fail "setup on an unreadable file changed it"
    [ ! -e ORBIT.LCK ] || fail "setup on an unreadable file left its lock"
    cd "$work" || exit 1
fi

finish "safety program test"
