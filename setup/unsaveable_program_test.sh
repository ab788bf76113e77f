#!/usr/bin/env bash
# A save that its own checks would refuse is said when setup starts, with
# the cause, on row 25 of the main menu (the raw face), and the edits go on:
# a file another user may not write, a folder that takes no new file, a save
# in place without a home for its journal (through setpriv), an immutable
# file and a read-only file system (as the superuser). The look writes
# nothing, and the failed save then names the same cause.
# Usage: bash setup/unsaveable_program_test.sh <convert> <setup>
set -u
export LC_ALL=C
work=$(mktemp -d)
chmod 755 "$work"
mounted=
trap '[ -n "$mounted" ] && umount "$mounted" 2>/dev/null; chattr -i "$work"/*/ORBIT.CNF 2>/dev/null; rm -rf "$work"' EXIT
cp "$2" "$work/setup"
setup="$work/setup"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cp932() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
# The note of row 25 as the raw face writes it.
note_bytes() { printf '\x1b[25;5H\x1b[31m%s\x1b[0m' "$(cp932 "$1")"; }

# check WHAT FOLDER CAUSE [runner...]: setup started in FOLDER says at once
# that ORBIT.CNF cannot be saved, for CAUSE; a board flag toggled and a
# save tried then fail with the same cause; the folder keeps its names.
check() {
    local what=$1 folder=$2 cause=$3
    shift 3
    local before after status=0
    before=$(cd "$folder" && ls -A)
    # Boards, board 1, "読み出し" toggled; leave, save, yes; then leave unsaved.
    (cd "$folder" && printf '3\r\r4\r\x1b\x1b\x1b1\r1\r\x1b2\r' | "$@" "$setup" >"$work/out.bin" 2>/dev/null) ||
        status=$?
    [ "$status" -eq 0 ] || fail "$what: exit status $status"
    grep -qF "$(note_bytes "ORBIT.CNFに保存できません($cause).")" "$work/out.bin" ||
        fail "$what: no start note naming '$cause'"
    grep -qF "$(note_bytes "設定を保存できませんでした($cause).")" "$work/out.bin" ||
        fail "$what: the failed save does not name '$cause'"
    after=$(cd "$folder" && ls -A)
    [ "$before" = "$after" ] || fail "$what: the folder held '$before', now '$after'"
}

NotAllowed="アクセスが許可されていません"

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    echo "skipped: other users' files, immutable files and read-only mounts need the superuser"
else
    user=54321
    mkdir -p "$work/home"
    chown "$user:$user" "$work/home"
    as() { HOME="$work/home" XDG_STATE_HOME= setpriv --reuid "$user" --regid "$user" --clear-groups "$@"; }
    printf '\x1b1\r1\r' | (cd "$work" && "$setup" >/dev/null)  # a whole ORBIT.CNF to copy
    image="$work/ORBIT.CNF"

    # Root's ORBIT.CNF, which the user may read but not write.
    mkdir "$work/not-writable"
    cp "$image" "$work/not-writable/"
    chmod 644 "$work/not-writable/ORBIT.CNF"
    chown "$user:$user" "$work/not-writable"
    check "a file the user may not write" "$work/not-writable" "$NotAllowed" as

    # No ORBIT.CNF yet, in a folder that takes no new file from the user.
    mkdir "$work/closed"
    check "no file in a closed folder" "$work/closed" "$NotAllowed" as

    # The user's own ORBIT.CNF in that folder: written in place, whose
    # journal needs a state folder, which a home that does not exist cannot give.
    mkdir "$work/no-home"
    cp "$image" "$work/no-home/"
    chown "$user:$user" "$work/no-home/ORBIT.CNF"
    check "in place without a home" "$work/no-home" "保存前の内容の控えを置ける場所がありません" \
        env HOME=/nonexistent XDG_STATE_HOME= setpriv --reuid "$user" --regid "$user" --clear-groups
    # With a home the same save can be done: nothing is said at the start.
    (cd "$work/no-home" && printf '\x1b2\r' | as "$setup" >"$work/out.bin" 2>/dev/null)
    grep -qF "$(cp932 "保存できません")" "$work/out.bin" && fail "in place with a home: a refusal was said"

    # An immutable ORBIT.CNF: not even the superuser may write it.
    mkdir "$work/immutable"
    cp "$image" "$work/immutable/"
    if chattr +i "$work/immutable/ORBIT.CNF" 2>/dev/null; then
        check "an immutable file" "$work/immutable" "$NotAllowed"
        chattr -i "$work/immutable/ORBIT.CNF"
    else
        echo "skipped: this file system has no immutable files"
    fi

    # A read-only file system, with ORBIT.CNF and without.
    mounted="$work/readonly"
    mkdir "$mounted"
    if mount -t tmpfs -o size=512k tmpfs "$mounted" 2>/dev/null; then
        mkdir "$mounted/with" "$mounted/without"
        cp "$image" "$mounted/with/"
        mount -o remount,ro "$mounted"
        check "a read-only file system" "$mounted/with" "読み出し専用のファイルシステムです"
        check "no file on a read-only file system" "$mounted/without" "読み出し専用のファイルシステムです"
        umount "$mounted"
    else
        echo "skipped: no tmpfs could be mounted here"
    fi
    mounted=
fi

[ "$failures" -eq 0 ] && echo "unsaveable: all passed"
exit "$failures"
