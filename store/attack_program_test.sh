#!/usr/bin/env bash
# What an unlucky user or another user on the machine can do to ORBIT.CNF's
# folder, with the built programs: files that look like ours, a full disk
# under a save in place, signals during it, links of other users in a shared
# folder, and whatever stands as ORBIT.LCK.
# Usage: bash store/attack_program_test.sh CONVERT SETUP
set -u
export LC_ALL=C
source "$(dirname "$0")/../testing/program_harness.sh"
chmod 755 "$work"
examples=$(realpath "$(dirname "$0")/../examples")
holders=()
mounted=
cleanup() {
    for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cp "$1" "$work/convert"
cp "$2" "$work/setup"
convert="$work/convert"
setup="$work/setup"

sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
sources() { sampleSources "$1"; }

# A setup holding the lock in the current folder, its keys from FIFO $1 held
# open on the descriptor that `exec` gives; its process id in $started.
startSetup() {
    rm -f "$1"
    mkfifo "$1"
    "$setup" <"$1" >"$1.out" 2>"$1.err" 4>&- 5>&- &
    started=$!
    holders+=("$started")
}

# --- 1. Files that look like temporary files of ours are the user's ---------
sources "$work/names/real"
mkdir -p "$work/names/link"
cd "$work/names/real" || exit 1
"$convert" >/dev/null
for name in ORBIT.CNF.backup ORBIT.CNF.201224 ORBIT.BAK.before; do
    echo mine >"$name"
    echo mine >"../link/$name"
done
printf 'MENU41 [X] F1\r\n' >>MENU.TXT
"$convert" >/dev/null || fail "names: convert failed"
printf '\x1b1\r1\r' | "$setup" >/dev/null || fail "names: setup's save failed"
cd "$work/names/link" || exit 1
cp ../real/*.TXT .
ln -s ../real/ORBIT.CNF ORBIT.CNF
"$convert" >/dev/null || fail "names: convert through a link failed"
for folder in real link; do
    for name in ORBIT.CNF.backup ORBIT.CNF.201224 ORBIT.BAK.before; do
        [ "$(cat "$work/names/$folder/$name" 2>/dev/null)" = mine ] || fail "names: $folder/$name was removed or changed"
    done
done
cd "$work" || exit 1

# --- 2. A save in place on a full disk leaves the old file and says so ------
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the full disk needs a small tmpfs, which only the superuser may mount"
else
    mounted="$work/small"
    mkdir -p "$mounted"
    if ! mount -t tmpfs -o size=512k tmpfs "$mounted" 2>/dev/null; then
        echo "skipped: no tmpfs could be mounted here for the full disk"
        mounted=
    fi
fi
if [ -n "$mounted" ]; then
    sources "$mounted/bbs"
    cd "$mounted/bbs" || exit 1
    "$convert" >/dev/null
    # A short old file: the save must grow it, which a full disk refuses.
    head -c 20000 ORBIT.CNF >"$work/old.cnf"
    cat "$work/old.cnf" >ORBIT.CNF
    ln ORBIT.CNF "$mounted/USERS.CNF"  # the user's own second name: a save in place
    # The journal's home on the same small disk.
    export XDG_STATE_HOME="$mounted/state"
    printf 'MENU41 [X] F1\r\n' >>MENU.TXT
    saved=0
    refused=0
    # Free space from none to more than a save needs, in steps.
    for free in 0 8 16 24 40 56 80 120; do
        rm -f "$mounted/fill" ORBIT.BAK
        cat "$work/old.cnf" >ORBIT.CNF
        avail=$(df -k --output=avail "$mounted" | tail -1)
        fill=$((avail - free))
        [ "$fill" -gt 0 ] && dd if=/dev/zero of="$mounted/fill" bs=1k count="$fill" 2>/dev/null
        status=0
        "$convert" >"$work/out.bin" 2>"$work/err.bin" || status=$?
        if [ "$status" -eq 0 ]; then
            saved=$((saved + 1))
            [ "$(stat -c %s ORBIT.CNF)" = 49706 ] || fail "full disk ($free KiB): success but ORBIT.CNF is not whole"
        else
            refused=$((refused + 1))
            [ "$status" -eq 1 ] || fail "full disk ($free KiB): exit status $status"
            cmp -s ORBIT.CNF "$work/old.cnf" || fail "full disk ($free KiB): the failed save changed ORBIT.CNF"
            grep -qF "$(sjis 'ORBIT.CNFは更新されませんでした')" "$work/out.bin" ||
                fail "full disk ($free KiB): not said that ORBIT.CNF was not updated"
        fi
        [ "$(stat -c %i ORBIT.CNF)" = "$(stat -c %i "$mounted/USERS.CNF")" ] ||
            fail "full disk ($free KiB): the user's link was broken"
        [ ! -e ORBIT.LCK ] || fail "full disk ($free KiB): the lock file was left"
    done
    [ "$refused" -gt 0 ] && [ "$saved" -gt 0 ] ||
        fail "full disk: the fill levels did not cover both a refused and a done save ($refused refused, $saved saved)"
    # setup on the full disk: its own failed save is not another program's change.
    rm -f "$mounted/fill" ORBIT.BAK
    cat "$work/old.cnf" >ORBIT.CNF
    avail=$(df -k --output=avail "$mounted" | tail -1)
    dd if=/dev/zero of="$mounted/fill" bs=1k count="$avail" 2>/dev/null
    printf '\x1b1\r1\r\x1b1\r1\r\x1b2\r' | "$setup" >"$work/screen.bin" 2>/dev/null
    cmp -s ORBIT.CNF "$work/old.cnf" || fail "full disk: setup's failed saves changed ORBIT.CNF"
    grep -qF "$(sjis '他のプログラムがORBIT.CNFを変更しました')" "$work/screen.bin" &&
        fail "full disk: setup took its own failed save for another program's change"
    rm -f "$mounted/fill"
    unset XDG_STATE_HOME
    cd "$work" || exit 1
    umount "$mounted" && mounted=
fi

# --- 2. Signals and kills during a save in place -----------------------------
# TERM and INT are held back while the file is written over: it is old or new.
sources "$work/signals"
cd "$work/signals" || exit 1
"$convert" >/dev/null
cp ORBIT.CNF old.cnf
ln ORBIT.CNF USERS.CNF
printf 'MENU41 [X] F1\r\n' >>MENU.TXT
"$convert" >/dev/null
cp ORBIT.CNF new.cnf
killed=0
# timeout sends the signal to its own child, which no other process can
# have taken the number of meanwhile.
for run in $(seq 200); do
    cat old.cnf >ORBIT.CNF || { fail "run $run: ORBIT.CNF cannot be set back ($(pwd): $(ls -la | tr '\n' ' '))"; break; }
    status=0
    timeout --preserve-status -s "$([ $((run % 2)) -eq 0 ] && echo TERM || echo INT)" "0.00$((RANDOM % 4 + 1))" \
        "$convert" >/dev/null 2>&1 || status=$?
    [ "$status" -gt 128 ] && killed=$((killed + 1))
    cmp -s ORBIT.CNF old.cnf || cmp -s ORBIT.CNF new.cnf || fail "a signal in run $run left ORBIT.CNF mixed"
    [ -z "$(ls | grep -v -x -E 'HOST.TXT|MENU.TXT|BBS.TXT|ORBIT.CNF|ORBIT.BAK|old.cnf|new.cnf|USERS.CNF')" ] ||
        fail "a signal in run $run left $(ls | tr '\n' ' ')"
done
[ "$killed" -ge 20 ] || fail "signals during a save in place: only $killed of 200 runs were ended by their signal"
cd "$work" || exit 1

# --- 3. Another user's link in a shared sticky folder is not followed --------
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    echo "skipped: the shared folder's cases need the superuser and setpriv"
else
    victim=54321
    attacker=54322
    mkdir -p "$work/shared" "$work/private"
    chmod 1777 "$work/shared"
    chown "$victim:$victim" "$work/private"
    chmod 700 "$work/private"
    echo "my thesis" >"$work/private/thesis"
    echo "its backup" >"$work/private/thesis.backup"
    chown "$victim:$victim" "$work/private/thesis" "$work/private/thesis.backup"
    setpriv --reuid "$attacker" --regid "$attacker" --clear-groups ln -s "$work/private/thesis" "$work/shared/ORBIT.CNF"
    cd "$work/shared" || exit 1
    for name in HOST.TXT MENU.TXT BBS.TXT; do
        setpriv --reuid "$victim" --regid "$victim" --clear-groups cp "$examples/$name" .
    done
    for program in convert setup; do
        status=0
        if [ "$program" = convert ]; then
            setpriv --reuid "$victim" --regid "$victim" --clear-groups "$convert" >out.bin 2>&1 || status=$?
        else
            printf '\x1b1\r1\r' | setpriv --reuid "$victim" --regid "$victim" --clear-groups "$setup" >out.bin 2>&1 ||
                status=$?
        fi
        [ "$status" -eq 1 ] || fail "another user's link, $program: exit status $status"
        grep -qF "$(sjis '他のユーザーのシンボリックリンク')" out.bin || fail "another user's link, $program: not said why"
        [ "$(cat "$work/private/thesis")" = "my thesis" ] || fail "another user's link, $program: the thesis was written"
        [ "$(cat "$work/private/thesis.backup")" = "its backup" ] || fail "another user's link, $program: thesis.backup changed"
        [ ! -e "$work/private/thesis.BAK" ] && [ ! -e "$work/private/thesis.LCK" ] ||
            fail "another user's link, $program: a file was made beside the thesis"
    done
    # The victim's own link there is followed.
    rm -f ORBIT.CNF
    setpriv --reuid "$victim" --regid "$victim" --clear-groups ln -s "$work/private/thesis" ORBIT.CNF
    setpriv --reuid "$victim" --regid "$victim" --clear-groups "$convert" >/dev/null ||
        fail "the user's own link in a shared folder: refused"
    [ "$(stat -c %s "$work/private/thesis")" = 49706 ] || fail "the user's own link in a shared folder: not written"
    cd "$work" || exit 1
fi

# --- 4, 5, 6. What stands as ORBIT.LCK ---------------------------------------
sources "$work/lockfile"
cd "$work/lockfile" || exit 1
"$convert" >/dev/null
cp ORBIT.CNF old.cnf
printf 'MENU41 [X] F1\r\n' >>MENU.TXT
echo "my notes" >../notes.txt
prepare() {
    rm -rf ORBIT.LCK
    case "$1" in
    fifo) mkfifo ORBIT.LCK ;;
    "hard link") ln ../notes.txt ORBIT.LCK ;;
    "symbolic link") ln -s ../notes.txt ORBIT.LCK ;;
    "dangling link") ln -s ../nowhere ORBIT.LCK ;;
    folder) mkdir ORBIT.LCK ;;
    esac
}
for kind in fifo "hard link" "symbolic link" "dangling link" folder; do
    for program in convert setup; do
        prepare "$kind"
        # A holder of the FIFO's other end, as another user's run would be.
        [ "$kind" = fifo ] && { sleep 30 >ORBIT.LCK & holders+=("$!"); }
        status=0
        if [ "$program" = convert ]; then
            timeout 10 "$convert" >out.bin 2>&1 || status=$?
        else
            printf '\x1b1\r1\r' | timeout 10 "$setup" >out.bin 2>&1 || status=$?
        fi
        [ "$status" -eq 1 ] || fail "ORBIT.LCK as a $kind, $program: exit status $status"
        grep -qF "$(sjis 'ORBIT.LCKはロックファイルに使えません')" out.bin ||
            fail "ORBIT.LCK as a $kind, $program: the refusal does not name it"
        cmp -s ORBIT.CNF old.cnf || fail "ORBIT.LCK as a $kind, $program: ORBIT.CNF was written"
        [ "$(cat ../notes.txt)" = "my notes" ] || fail "ORBIT.LCK as a $kind, $program: notes.txt was changed"
        [ ! -e ../nowhere ] || fail "ORBIT.LCK as a $kind, $program: its target was made"
    done
done
# The same with no ORBIT.CNF at all: still no run without a lock.
mv ORBIT.CNF ../kept.cnf
prepare "symbolic link"
status=0
"$convert" >out.bin 2>&1 || status=$?
[ "$status" -eq 1 ] && [ ! -e ORBIT.CNF ] || fail "ORBIT.LCK as a link without ORBIT.CNF: convert ran unlocked"
mv ../kept.cnf ORBIT.CNF
rm -f ORBIT.LCK

# 6. A lock file removed by hand: the second run's lock is not the first's to remove.
startSetup first
exec 4>first
first=$started
waitFor '[ -s ORBIT.LCK ] && [ "$(head -n 1 ORBIT.LCK)" = "$first" ]' || fail "the first setup took no lock"
rm ORBIT.LCK
startSetup second
exec 5>second
second=$started
waitFor '[ -s ORBIT.LCK ] && [ "$(head -n 1 ORBIT.LCK)" = "$second" ]' || fail "the second setup took no lock"
exec 4>&-  # the first setup ends
wait "$first"
[ "$(head -n 1 ORBIT.LCK 2>/dev/null)" = "$second" ] || fail "the first setup's end removed the second's lock file"
status=0
"$convert" >out.bin || status=$?
[ "$status" -eq 1 ] || fail "convert beside the second setup: exit status $status"
exec 5>&-
wait "$second"
[ ! -e ORBIT.LCK ] || fail "the second setup left its lock file"
cd "$work" || exit 1

finish "attack program test"
