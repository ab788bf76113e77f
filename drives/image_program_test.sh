#!/usr/bin/env bash
# The BBS folder inside a disk image, through the built programs: every kind
# of image (HDI, NHD and raw disks with a PC-98 table, a raw disk with a
# PC/AT table, raw and FDI floppies) with FAT12 and FAT16 volumes of 512,
# 1024 and 2048-byte sectors, each with convert in, decompile out, check and
# setup's load, edit and save on the raw face, each compared with the same
# run in a Linux folder and the volume checked with fsck.fat after each
# write; then the refusals, a failed write, and the save in place.
# Run from the project root: bash drives/image_program_test.sh CONVERT [SETUP]
set -euo pipefail
built=$(dirname "$(realpath "$1")")
source "$(dirname "$0")/image_test_head.sh"
# setup through the raw face: menu 3 gets return menu 2, then save and leave.
setupKeys='2\r\n\n\r5\r2\r\x1b\x1b\x1b1\r1\r'

# The same runs in a Linux folder: what each program must give inside an image too.
sampleSources linux/BBS
(cd linux/BBS && "$built/convert" > ../convert.out && cp ORBIT.CNF ../converted.cnf &&
    "$built/decompile" --force > ../decompile.out && cp HOST.TXT MENU.TXT BBS.TXT .. &&
    { "$built/check" --drive "C:=$work/linux" --dir 'C:\BBS' > ../check.out || echo $? > ../check.status; } &&
    printf "$setupKeys" | "$built/setup" > ../setup.screen && cp ORBIT.CNF ../setup.cnf)
[ -f linux/check.status ] || echo 0 > linux/check.status

# Brings a file of the image's BBS folder out into $2.
fromImage() { onImage "$image" "$offset" mcopy -n -o "o:/BBS/$1" "$2"; }

made=0
for kind in hdi nhd raw98 rawat floppy fdi; do
    for volume in "12 256" "12 512" "12 1024" "12 2048" "16 512" "16 1024" "16 2048" "32 512"; do
        read -r bits sector <<< "$volume"
        image=$work/$kind-$bits-$sector.img
        what="$kind FAT$bits/$sector"
        if ! offset=$(makeImage "$image" "$kind" "$bits" "$sector" 2> made.err); then
            echo "skipped $what: $(cat made.err)"
            continue
        fi
        made=$((made + 1))
        onImage "$image" "$offset" mmd o:/BBS
        onImage "$image" "$offset" mcopy "$sampleFolder"/HOST.TXT "$sampleFolder"/MENU.TXT "$sampleFolder"/BBS.TXT o:/BBS/
        dos=(--drive "C:=$image" --dir 'C:\BBS')

        "$built/convert" "${dos[@]}" > convert.out 2> err || fail "$what: convert exit $? ($(iconv -f CP932 -t UTF-8 err))"
        cmp -s convert.out linux/convert.out || fail "$what: convert said $(iconv -f CP932 -t UTF-8 convert.out)"
        rm -f got && fromImage ORBIT.CNF got && cmp -s got linux/converted.cnf || fail "$what: ORBIT.CNF is not convert's"
        volumeClean "$image" "$offset" || fail "$what: fsck.fat after convert"

        rm -f HOST.TXT MENU.TXT BBS.TXT
        "$built/decompile" --force "${dos[@]}" > decompile.out 2> err || fail "$what: decompile exit $? ($(iconv -f CP932 -t UTF-8 err))"
        cmp -s decompile.out linux/decompile.out || fail "$what: decompile said $(iconv -f CP932 -t UTF-8 decompile.out)"
        for source in HOST.TXT MENU.TXT BBS.TXT; do
            fromImage "$source" "$source" && cmp -s "$source" "linux/$source" || fail "$what: decompile's $source"
        done
        volumeClean "$image" "$offset" || fail "$what: fsck.fat after decompile"

        # check: the report of the Linux folder as drive C:, the folder named as the image's.
        status=0
        "$built/check" "${dos[@]}" > check.out 2> err || status=$?
        [ "$status" = "$(cat linux/check.status)" ] || fail "$what: check exit $status"
        cmp -s <(iconv -f CP932 -t UTF-8 check.out) <(iconv -f CP932 -t UTF-8 linux/check.out | sed "s|$work/linux/BBS|$image の C:\\\\BBS|g") ||
            fail "$what: check said $(iconv -f CP932 -t UTF-8 check.out)"

        printf "$setupKeys" | "$built/setup" "${dos[@]}" > setup.screen 2> err || fail "$what: setup exit $?"
        # The raw face is the Linux folder's, to the byte.
        cmp -s setup.screen linux/setup.screen || fail "$what: setup's raw face differs"
        fromImage ORBIT.CNF got && cmp -s got linux/setup.cnf || fail "$what: setup's ORBIT.CNF"
        fromImage ORBIT.BAK got && cmp -s got linux/converted.cnf || fail "$what: ORBIT.BAK is not the one before setup's save"
        volumeClean "$image" "$offset" || fail "$what: fsck.fat after setup"
        [ -z "$(ls "$work"/*.lck "$image".* 2>/dev/null)" ] || fail "$what: left $(ls "$work"/*.lck "$image".*)"
    done
done
[ "$made" -ge 36 ] || fail "only $made images could be made"

# check looks at the paths on image drives: the sample's A:\KAMOME folders.
image=$work/hdi-16-512.img
offset=$((4096 + 1048576))
onImage "$image" "$offset" mmd o:/KAMOME o:/KAMOME/MAIL o:/KAMOME/DATA o:/KAMOME/BBS
mkdir -p emu/b/kamome/work emu/b/kamome/bbs
runProgramIn "$built/check" "$work" --drive "A:=$image" --drive "B:=$work/emu/b" --drive "C:=$image" --dir 'C:\BBS'
grep -q "注意 ドライブ C: は割り当てがないため" "$work/out" && fail "check did not look at drive C:"
grep -qF "PATH3: フォルダ「C:\\BBS\\HOBBY」がありません（$image の C:\\BBS に HOBBY がありません）。" "$work/out" ||
    fail "check of the paths on the image said: $(cat "$work/out")"
grep -q "MAIL\|DATA:" "$work/out" && fail "check did not find A:\\KAMOME\\MAIL and DATA in the image: $(cat "$work/out")"

# Refusals: exit status 2 (1 for an image in use), one line, the image untouched.
image=$work/hdi-16-512.img
cp "$image" bad-size.hdi && writeHdiHeader header 4096 12345 512 16 8 100 && dd if=header of=bad-size.hdi conv=notrunc status=none
cp "$image" bad-geometry.hdi && writeHdiHeader header 4096 $(( $(stat -c %s "$image") - 4096 )) 512 8 8 $(( ($(stat -c %s "$image") - 4096) / 32768 )) &&
    dd if=header of=bad-geometry.hdi conv=notrunc status=none
while IFS='|' read -r environment arguments want complaint; do
    for program in convert setup check decompile; do
        before=$(cksum "$work"/*.hdi "$image")
        status=0
        # shellcheck disable=SC2086
        (eval "env $environment \"\$built/$program\" $arguments" < /dev/null > out.cp932 2> err.cp932) || status=$?
        iconv -f CP932 -t UTF-8 err.cp932 > err
        wanted=$want
        [ "$program" = decompile ] && wanted=2
        [ "$status" = "$wanted" ] || fail "$program $arguments: exit status $status, want $wanted ($(cat err))"
        [ "$(grep -c '' err)" = 1 ] || fail "$program $arguments: not one line on standard error: $(cat err)"
        grep -qF -- "$complaint" err || fail "$program $arguments said: $(cat err)"
        [ "$(cksum "$work"/*.hdi "$image")" = "$before" ] || fail "$program $arguments changed an image"
    done
done <<CASES
|--drive C:=bad-size.hdi --dir 'C:\\BBS'|2|ヘッダのディスクの大きさ 12345 バイトが幾何
|--drive C:=bad-geometry.hdi --dir 'C:\\BBS'|2|どの区画の始まりにも FAT のブートセクタがありません（区画 1 はオフセット 528384）
|--drive C:=$image#3 --dir 'C:\\BBS'|2|区画 3 はありません（あるのは 1）
|--drive C:=$image --dir 'C:\\掲示板'|2|ASCII のものしか使えません
PATH=/nonexistent|--drive C:=$image --dir 'C:\\BBS'|2|Debian のパッケージ mtools を入れてください
CASES

# An image that another process has open: refused (check reads it, and says so).
sleep 30 < "$image" &
holder=$!
for program in convert setup decompile; do
    before=$(cksum "$image")
    status=0
    "$built/$program" --drive "C:=$image" --dir 'C:\BBS' < /dev/null > /dev/null 2> err.cp932 || status=$?
    want=1
    [ "$program" = decompile ] && want=2
    [ "$status" = "$want" ] || fail "$program on an open image: exit status $status"
    grep -qF "プロセス $holder（sleep）が開いています" <(iconv -f CP932 -t UTF-8 err.cp932) ||
        fail "$program on an open image said: $(iconv -f CP932 -t UTF-8 err.cp932)"
    [ "$(cksum "$image")" = "$before" ] || fail "$program wrote into an open image"
done
"$built/check" --drive "C:=$image" --dir 'C:\BBS' > /dev/null 2> err.cp932 || true
grep -qF "プロセス $holder（sleep）が開いています: " <(iconv -f CP932 -t UTF-8 err.cp932) ||
    fail "check on an open image said: $(iconv -f CP932 -t UTF-8 err.cp932)"
kill "$holder"
wait "$holder" 2> /dev/null || true

# A full volume: the write fails, says why, and leaves the image as it was.
image=$work/floppy-12-512.img
onImage "$image" 0 mdel o:/BBS/ORBIT.CNF o:/BBS/ORBIT.BAK
free=$(onImage "$image" 0 mdir o:/ | awk '/bytes free/ { gsub(/ /, ""); sub(/bytesfree/, ""); print }')
head -c $((free - 20000)) /dev/zero > FILLER
onImage "$image" 0 mcopy FILLER o:/
before=$(cksum < "$image")
status=0
"$built/convert" --drive "C:=$image" --dir 'C:\BBS' > out.cp932 2>&1 || status=$?
[ "$status" = 1 ] || fail "convert into a full image: exit status $status"
grep -q "ディスクイメージ $image に書き込めません: mcopy: .*ORBIT.CNFは更新されませんでした" <(iconv -f CP932 -t UTF-8 out.cp932 | tr '\n' ' ') ||
    fail "convert into a full image said: $(iconv -f CP932 -t UTF-8 out.cp932)"
[ "$(cksum < "$image")" = "$before" ] || fail "a failed write changed the image"
[ -z "$(ls "$image".* 2>/dev/null)" ] || fail "a failed write left $(ls "$image".*)"

# An image with a second name: written in place, both names the new image.
# The last save there was setup's: convert's is the new one.
image=$work/rawat-16-1024.img
ln "$image" second-name.img
inode=$(stat -c %i "$image")
"$built/convert" --drive "C:=$image" --dir 'C:\BBS' > /dev/null 2> err || fail "convert in place: exit $? ($(cat err))"
[ "$(stat -c %i:%h "$image")" = "$inode:2" ] || fail "the image with two names was replaced, not written in place"
onImage second-name.img 1048576 mcopy -n o:/BBS/ORBIT.CNF got
cmp -s got linux/converted.cnf || fail "the save in place did not write convert's configuration"
volumeClean "$image" 1048576 || fail "fsck.fat after a save in place"
[ -z "$(ls "$XDG_STATE_HOME"/orbit 2>/dev/null)" ] || fail "a save in place left $(ls "$XDG_STATE_HOME"/orbit)"

finish "image program test"
