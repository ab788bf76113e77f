#!/usr/bin/env bash
# The sources as a Linux sysop meets them: UTF-8 copies of the sample, with
# and without the byte order mark, names in lower case, two names that
# differ only in case, a FIFO or a device in place of a source, a NUL byte
# in a source, and the messages in the user's encoding.
# ORBIT.CNF is found by the same rule, by convert and by setup.
# Run from the project root: bash convert/sources_test.sh CONVERT [SETUP]
set -euo pipefail
convert=$(realpath "$1")
examples=$(realpath examples)
source "$(dirname "$0")/../testing/program_harness.sh"
# A folder with the sample sources, Shift-JIS as shipped.
sample() {
    mkdir "$work/$1"
    cp "$examples"/HOST.TXT "$examples"/MENU.TXT "$examples"/BBS.TXT "$work/$1/"
}
# Runs convert in folder $1 in locale $2 (stdout in out.bin); the exit status.
run() {
    local status=0
    (cd "$work/$1" && LC_ALL=$2 timeout 10 "$convert" > out.bin 2> err.bin) || status=$?
    echo "$status"
}
# The CP932 bytes of UTF-8 lines.
cp932() { printf '%s\n' "$@" | iconv -f UTF-8 -t CP932; }
Banner="ホストプログラム「軌道」設定ファイルコンバーター"

sample reference
[ "$(run reference C)" = 0 ] || fail "the sample does not convert"

# UTF-8 copies, with and without the mark, give the same ORBIT.CNF.
for mark in "" "$(printf '\xef\xbb\xbf')"; do
    folder=utf8${mark:+-mark}
    sample "$folder"
    for source in HOST.TXT MENU.TXT BBS.TXT; do
        { printf '%s' "$mark"; iconv -f CP932 -t UTF-8 "$examples/$source"; } > "$work/$folder/$source"
    done
    [ "$(run "$folder" C)" = 0 ] || fail "$folder: $(iconv -f CP932 -t UTF-8 < "$work/$folder/out.bin")"
    cmp -s "$work/$folder/ORBIT.CNF" "$work/reference/ORBIT.CNF" || fail "$folder: another ORBIT.CNF"
done

# A UTF-8 character without a CP932 form is a fault of its line.
sample emoji
{ iconv -f CP932 -t UTF-8 "$examples/MENU.TXT"; printf 'MENU40 [\xf0\x9f\x98\x80]\n'; } > "$work/emoji/MENU.TXT"
lines=$(grep -c '' "$work/emoji/MENU.TXT")
[ "$(run emoji C)" = 1 ] || fail "emoji: not refused"
cmp -s "$work/emoji/out.bin" <(cp932 "$Banner" HOST.TXT読み込み MENU.TXT読み込み;
    printf '\aMENU.TXT\nLine %d:%s\n' "$lines" "Shift-JISにない文字があります（UTF-8のファイル）。" |
        iconv -f UTF-8 -t CP932; cp932 設定ファイル読み込み失敗 ORBIT.CNFは更新されませんでした。) ||
    fail "emoji: $(iconv -f CP932 -t UTF-8 < "$work/emoji/out.bin")"
[ -e "$work/emoji/ORBIT.CNF" ] && fail "emoji: ORBIT.CNF written"

# A source without the mark is UTF-8 only when it is valid UTF-8 to its end:
# one that breaks it beyond its first chunk reads as its bytes, with the
# faulty line counted in pieces of bytes (line 11), not of CP932 (line 6),
# and nothing of its reading as UTF-8 said.
sample late
long="#$(printf '説%.0s' $(seq 26)) #$(printf '明%.0s' $(seq 12))"  # 79 bytes of CP932, 117 of UTF-8
{ for _ in 1 2 3 4 5; do printf '%s\r\n' "$long"; done
  printf 'MENU1 [x] BAD\r\n'
  for _ in $(seq 600); do printf '# 説明の行：読み飛ばされるだけ。\r\n'; done
  cp932 "# シフトJISの行"; } > "$work/late/MENU.TXT"
[ "$(run late C)" = 1 ] || fail "late: not refused"
cmp -s "$work/late/out.bin" <(cp932 "$Banner" HOST.TXT読み込み MENU.TXT読み込み;
    printf '\aMENU.TXT\nLine 11:%s\n' "無効なパラメータがあります。" | iconv -f UTF-8 -t CP932;
    cp932 設定ファイル読み込み失敗 ORBIT.CNFは更新されませんでした。) ||
    fail "late: $(iconv -f CP932 -t UTF-8 < "$work/late/out.bin")"
# Without the Shift-JIS line at its end, the same source is UTF-8.
LC_ALL=C sed -i '$d' "$work/late/MENU.TXT"
[ "$(run late C)" = 1 ] || fail "late, UTF-8: not refused"
grep -qaF "Line 6:" "$work/late/out.bin" || fail "late, UTF-8: $(iconv -f CP932 -t UTF-8 < "$work/late/out.bin")"

# Names in lower case are found as DOS finds them.
sample lower
for source in HOST.TXT MENU.TXT BBS.TXT; do
    mv "$work/lower/$source" "$work/lower/$(echo "$source" | tr A-Z a-z)"
done
[ "$(run lower C)" = 0 ] || fail "lower-case names: $(iconv -f CP932 -t UTF-8 < "$work/lower/out.bin")"
cmp -s "$work/lower/ORBIT.CNF" "$work/reference/ORBIT.CNF" || fail "lower-case names: another ORBIT.CNF"

# The upper-case name wins; two others that differ only in case are refused.
sample twins
printf 'garbage\n' > "$work/twins/host.txt"
[ "$(run twins C)" = 0 ] || fail "HOST.TXT beside host.txt was not the one read"
rm "$work/twins/HOST.TXT" "$work/twins/ORBIT.CNF"
cp "$examples/HOST.TXT" "$work/twins/Host.txt"
[ "$(run twins C)" = 1 ] || fail "two names differing in case were not refused"
grep -qF "$(cp932 "HOST.TXT と大文字・小文字だけが違うファイルが複数あります: Host.txt, host.txt")" \
    "$work/twins/out.bin" || fail "twins: $(iconv -f CP932 -t UTF-8 < "$work/twins/out.bin")"
[ -e "$work/twins/ORBIT.CNF" ] && fail "twins: ORBIT.CNF written"

# A FIFO or a device is no source: refused at once, never waited on.
sample fifo
rm "$work/fifo/MENU.TXT"
mkfifo "$work/fifo/MENU.TXT"
[ "$(run fifo C)" = 1 ] || fail "a FIFO as MENU.TXT was not refused in time"
grep -qF "$(cp932 "MENU.TXT は通常のファイルではありません。")" "$work/fifo/out.bin" ||
    fail "fifo: $(iconv -f CP932 -t UTF-8 < "$work/fifo/out.bin")"
sample device
rm "$work/device/HOST.TXT"
ln -s /dev/zero "$work/device/HOST.TXT"
[ "$(run device C)" = 1 ] || fail "/dev/zero as HOST.TXT was not refused in time"

# Messages: converted into a pipe in a UTF-8 locale, the CP932 bytes in the
# C locale and in one that is not installed.
sample messages
for locale in C.UTF-8 C POSIX xx_YY.UTF-8; do
    rm -f "$work/messages/ORBIT.CNF"
    [ "$(run messages "$locale")" = 0 ] || fail "$locale: no conversion"
    expected="$work/expected.bin"
    printf '%s\n' "$Banner" HOST.TXT読み込み MENU.TXT読み込み BBS.TXT読み込み コンバート終了 > "$expected"
    [ "$locale" = C.UTF-8 ] || cp932 "$Banner" HOST.TXT読み込み MENU.TXT読み込み BBS.TXT読み込み コンバート終了 > "$expected"
    cmp -s "$work/messages/out.bin" "$expected" || fail "$locale: the output is not as expected"
done

# ORBIT.CNF is found as DOS finds it too: a save goes to the existing
# file's own name, its backup takes the same case.
sample cnf-lower
printf 'old' > "$work/cnf-lower/orbit.cnf"
[ "$(run cnf-lower C)" = 0 ] || fail "beside orbit.cnf: $(iconv -f CP932 -t UTF-8 < "$work/cnf-lower/out.bin")"
cmp -s "$work/cnf-lower/orbit.cnf" "$work/reference/ORBIT.CNF" || fail "orbit.cnf was not the file written"
[ "$(cat "$work/cnf-lower/orbit.bak" 2>/dev/null)" = old ] || fail "no orbit.bak with the old bytes"
[ -e "$work/cnf-lower/ORBIT.CNF" ] && fail "an ORBIT.CNF was made beside orbit.cnf"
if [ -n "${2:-}" ]; then
    # setup loads orbit.cnf and saves it under its own name (Escape, save, yes).
    setup=$(realpath "$2")
    rm "$work/cnf-lower/orbit.bak"
    cp "$work/cnf-lower/orbit.cnf" "$work/cnf-lower/before.cnf"
    (cd "$work/cnf-lower" && printf '\x1b1\r1\r' | LC_ALL=C "$setup" > screen.bin 2> err.txt) ||
        fail "setup beside orbit.cnf: $(cat "$work/cnf-lower/err.txt")"
    grep -q "$(printf '%s' 'ORBIT.CNFがありません' | iconv -f UTF-8 -t CP932)" "$work/cnf-lower/screen.bin" &&
        fail "setup did not load orbit.cnf"
    cmp -s "$work/cnf-lower/orbit.bak" "$work/cnf-lower/before.cnf" || fail "setup's save made no orbit.bak"
    [ -e "$work/cnf-lower/ORBIT.CNF" ] && fail "setup made an ORBIT.CNF beside orbit.cnf"
fi
# Two names that differ only in case, none upper-case: refused, nothing written.
cp "$work/cnf-lower/orbit.cnf" "$work/cnf-lower/Orbit.Cnf"
rm -f "$work/cnf-lower/orbit.bak"
[ "$(run cnf-lower C)" = 1 ] || fail "two ORBIT.CNF names were not refused"
grep -qF "$(cp932 "ORBIT.CNF と大文字・小文字だけが違うファイルが複数あります: Orbit.Cnf, orbit.cnf")" \
    "$work/cnf-lower/out.bin" || fail "cnf twins: $(iconv -f CP932 -t UTF-8 < "$work/cnf-lower/out.bin")"
grep -q HOST.TXT "$work/cnf-lower/out.bin" && fail "cnf twins: a source was read"
[ -e "$work/cnf-lower/orbit.bak" ] && fail "cnf twins: something was written"
if [ -n "${2:-}" ]; then
    status=0
    (cd "$work/cnf-lower" && LC_ALL=C "$setup" < /dev/null > screen.bin 2> err.txt) || status=$?
    [ "$status" = 1 ] || fail "setup beside two ORBIT.CNF names: exit status $status"
    grep -qF "$(cp932 "setup: ORBIT.CNF と大文字・小文字だけが違うファイルが複数あります: Orbit.Cnf, orbit.cnf")" \
        "$work/cnf-lower/err.txt" || fail "setup's refusal: $(iconv -f CP932 -t UTF-8 < "$work/cnf-lower/err.txt")"
    [ -s "$work/cnf-lower/screen.bin" ] && fail "setup drew a screen beside two ORBIT.CNF names"
fi

# A failed write of the messages makes the run a failure (ORBIT.CNF, once
# saved, stays saved).
rm -f "$work/messages/ORBIT.CNF"
status=0
(cd "$work/messages" && LC_ALL=C "$convert" > /dev/full 2>/dev/null) || status=$?
[ "$status" = 1 ] || fail "output to a full disk: exit status $status, want 1"
[ "$(stat -c %s "$work/messages/ORBIT.CNF" 2>/dev/null)" = 49706 ] || fail "output to a full disk: no ORBIT.CNF"

# A NUL byte is no text (a crash can leave a file of them): the source is
# refused with its line and a good ORBIT.CNF stays as it was, Shift-JIS or
# UTF-8; after the 0x1A that ends a source, NULs are never read.
nulCase() {  # folder source line (0: converts as the sample); the source on standard input
    local folder=nul-$1 source=$2 line=$3
    sample "$folder"
    cp "$work/reference/ORBIT.CNF" "$work/$folder/"
    cat > "$work/$folder/$source"
    local status
    status=$(run "$folder" C)
    if [ "$line" = 0 ]; then
        [ "$status" = 0 ] || fail "$folder: $(iconv -f CP932 -t UTF-8 < "$work/$folder/out.bin")"
        cmp -s "$work/$folder/ORBIT.CNF" "$work/reference/ORBIT.CNF" || fail "$folder: another ORBIT.CNF"
        return
    fi
    [ "$status" = 1 ] || fail "$folder: exit status $status, want 1"
    local reads=(HOST.TXT読み込み)
    [ "$source" = HOST.TXT ] || reads+=(MENU.TXT読み込み)
    [ "$source" = BBS.TXT ] && reads+=(BBS.TXT読み込み)
    cmp -s "$work/$folder/out.bin" <(cp932 "$Banner" "${reads[@]}";
        printf '\a%s\nLine %d:%s\n' "$source" "$line" "NULバイトがあります。" | iconv -f UTF-8 -t CP932;
        cp932 設定ファイル読み込み失敗 ORBIT.CNFは更新されませんでした。) ||
        fail "$folder: $(iconv -f CP932 -t UTF-8 < "$work/$folder/out.bin")"
    cmp -s "$work/$folder/ORBIT.CNF" "$work/reference/ORBIT.CNF" || fail "$folder: ORBIT.CNF changed"
    [ -e "$work/$folder/ORBIT.BAK" ] && fail "$folder: ORBIT.BAK written"
    return 0
}
nulCase host-zeros HOST.TXT 1 < <(head -c 20000 /dev/zero)
# Without the refusal, menu 3 would lose its function and connections.
nulCase menu-line MENU.TXT 10 < <(LC_ALL=C sed '10s/\[MAIL\] F1/[MAIL]\x00F1/' "$examples/MENU.TXT")
nulCase menu-utf8 MENU.TXT 10 < <(iconv -f CP932 -t UTF-8 "$examples/MENU.TXT" |
    LC_ALL=C sed '10s/\[MAIL\] F1/[MAIL]\x00F1/')
nulCase board-last BBS.TXT "$(($(grep -c '' "$examples/BBS.TXT") + 1))" < <(cat "$examples/BBS.TXT"; printf '\0')
nulCase board-after-end BBS.TXT 0 < <(cat "$examples/BBS.TXT"; printf '\x1a\0\0\0')

finish "sources test"
