# setup through the raw face: keys from a pipe, the exact bytes out.
# Usage: bash raw_session_test.sh <convert> <setup>
set -u
setup=$(realpath "$2")
source "$(dirname "$0")/../testing/program_harness.sh"
cd "$work" || exit 1

# Leaving through "設定を保存して終了" and "はい" writes the fresh defaults.
printf '\x1b1\r1\r' | "$setup" >out
status=$?
[ "$status" -eq 0 ] || fail "save and leave: exit status $status"
[ "$(stat -c %s ORBIT.CNF 2>/dev/null)" = 49706 ] || fail "save and leave: ORBIT.CNF is not 49706 bytes"
[ "$(tail -c 10 out | od -An -tx1 | tr -d ' \n')" = 1b5b3e356c1b5b3e316c ] ||
    fail "save and leave: output does not end with the exit step"
printf 'Z:%s\\MAIL' "$(pwd | tr / '\\')" >expected
cmp -s -n "$(stat -c %s expected)" <(tail -c +57 ORBIT.CNF) expected ||
    fail "the mail path does not default to the current directory"

# "いいえ" and Escape in the save question go back to the exit dialogue, its
# cursor on "設定を保存して終了": Return there asks again, "はい" saves; only
# "設定を保存せず終了" leaves without saving.
for no in '\r' '\x1b'; do
    rm -f ORBIT.CNF
    printf "\x1b1\r${no}2\r" | "$setup" >out
    status=$?
    [ "$status" -eq 0 ] && [ ! -e ORBIT.CNF ] || fail "save question '$no', then leave unsaved: status $status or saved"
    printf "\x1b1\r${no}\r1\r" | "$setup" >out
    status=$?
    [ "$status" -eq 0 ] && [ "$(stat -c %s ORBIT.CNF 2>/dev/null)" = 49706 ] ||
        fail "save question '$no', then Return and yes: status $status or not saved"
done

# The end of the key input ends setup as the break key does: nothing saved.
rm -f ORBIT.CNF
for keys in '' '\x1b' '\x1b1\r'; do
    printf "$keys" | "$setup" >out
    status=$?
    [ "$status" -ne 0 ] || fail "keys '$keys' then end of input: exit status 0"
    [ ! -e ORBIT.CNF ] || fail "keys '$keys' then end of input: ORBIT.CNF written"
done

# A save that cannot be done is reported; setup goes on and can be left.
# (ORBIT.CNF leads into a folder that does not exist: nothing to load, and
# nowhere to save, even for the superuser.)
ln -s missing/ORBIT.CNF ORBIT.CNF
printf '\x1b1\r1\r\x1b2\r' | "$setup" >out
status=$?
[ "$status" -eq 0 ] || fail "failed save: exit status $status"
grep -q $'\x1b\\[25;5H\x1b\\[31m' out || fail "failed save: no notice on row 25"
[ -L ORBIT.CNF ] && [ ! -e missing ] || fail "failed save: ORBIT.CNF is no longer the link"
rm ORBIT.CNF

# ORBIT.CNF there but not readable as a file: setup does not start, says
# why on standard error, draws nothing and leaves the folder as it was.
mkdir ORBIT.CNF
printf '\x1b1\r1\r' | "$setup" >out 2>err
status=$?
[ "$status" -eq 1 ] || fail "unreadable ORBIT.CNF: exit status $status"
[ ! -s out ] || fail "unreadable ORBIT.CNF: something was drawn"
[ "$(grep -c '' err)" = 1 ] && grep -q 'ORBIT.CNF' err || fail "unreadable ORBIT.CNF: no one-line reason"
[ -z "$(ls -A ORBIT.CNF)" ] && [ ! -e ORBIT.LCK ] && [ ! -e ORBIT.BAK ] || fail "unreadable ORBIT.CNF: files left"
rmdir ORBIT.CNF

[ "$failures" -eq 0 ] && echo "raw session: all passed"
exit "$failures"
