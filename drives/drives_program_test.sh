#!/usr/bin/env bash
# The emulator's drives through the built programs: the refusals of a bad
# map or BBS folder (exit 2, one line, nothing read or written) for all four
# programs, --dir as a DOS path on a mapped drive with the map from each of
# its sources and their precedence, setup's fresh defaults on the raw face
# and as saved, check with a map, and decompile's -o from where it started.
# Run from the project root: bash drives/drives_program_test.sh CONVERT [SETUP]
set -euo pipefail
built=$(dirname "$(realpath "$1")")
# In the C locale the messages are the programs' CP932 bytes; they are read
# here in UTF-8.
export LC_ALL=C
unset ORBIT_DRIVES
source "$(dirname "$0")/../testing/program_harness.sh"
cd "$work"

# The emulator's side: drive C: holds the BBS folder bbs (the sample
# converted), D: is a disk image, and a second tree c2 for the precedence.
mkdir -p pc98/c/LongFolderName pc98/c/sub/bbs2 pc98/c2/bbs outside
sampleSources pc98/c/bbs
(cd pc98/c/bbs && "$built/convert" > /dev/null)
head -c 4096 /dev/zero > pc98/d.hdi
printf '[autoexec]\nmount c "%s/pc98/c"\nmount c /srv/again\n' "$work" > twice.conf
printf '[autoexec]\nmount c pc98/c2\nmount z /x -bogus\nimgmount d pc98/d.hdi -t hdd\n' > pc98.conf

# What a run may not touch: every name and every byte under pc98/.
snapshot() { (cd pc98 && find . -printf '%p %M %s %T@\n' | sort && find . -type f -print0 | sort -z | xargs -0 cksum); }

# Refusals: environment, arguments | the line on standard error, after "orbit-NAME: ".
while IFS='|' read -r environment arguments complaint; do
    for program in convert setup check decompile; do
        before=$(snapshot)
        status=0
        # shellcheck disable=SC2086
        (eval "env $environment \"\$built/$program\" $arguments" < /dev/null > out.cp932 2> err.cp932) || status=$?
        iconv -f CP932 -t UTF-8 err.cp932 > err
        what="$program $environment $arguments"
        [ "$status" = 2 ] || fail "$what: exit status $status, want 2"
        [ -s out.cp932 ] && fail "$what wrote to standard output"
        [ "$(grep -c '' err)" = 1 ] || fail "$what: not one line on standard error: $(cat err)"
        [ "$(cat err)" = "orbit-$program: $complaint" ] || fail "$what said: $(cat err)"
        [ "$(snapshot)" = "$before" ] || fail "$what touched the files"
    done
done <<CASES
|--drive C:=missing|ドライブ C: の $work/missing がありません（--drive）。
|--drive C:=pc98/c --drive c:=pc98/c2|ドライブ C: が --drive で二度指定されています。
|--drive C|--drive の「C」は X:=パス の形ではありません。
|--drive C:=pc98/c/bbs#1|ドライブ C: の $work/pc98/c/bbs#1 がありません（--drive）。
ORBIT_DRIVES='C:=pc98/c;C:=pc98/c2'||ドライブ C: が ORBIT_DRIVES で二度指定されています。
ORBIT_DRIVES='C:=missing'||ドライブ C: の $work/missing がありません（ORBIT_DRIVES）。
|--dosbox-conf missing.conf|エミュレーターの設定ファイル missing.conf が読めません（ファイルがありません）。
|--dosbox-conf twice.conf|ドライブ C: が twice.conf の 2 行目と 3 行目で二度指定されています。
|--drive C:=pc98/c --dir 'D:\\BBS'|--dir の「D:\\BBS」のドライブ D: は割り当てられていません。
|--drive C:=pc98/c --drive D:=pc98/d.hdi --dir 'D:\\BBS'|ディスクイメージ $work/pc98/d.hdi の FAT のボリュームが決まりません: 0 バイト目に FAT のブートセクタがなく、PC-98 の区画表も PC/AT の区画表もありません。
|--drive C:=pc98/c --dir 'C:\\NOPE'|--dir の「C:\\NOPE」がありません（$work/pc98/c に NOPE がありません）。
|--drive C:=pc98/c --dir 'C:\\LONGFOLDERNAME'|--dir の「C:\\LONGFOLDERNAME」は DOS のパスとして使えません（「LONGFOLDERNAME」は 8 文字を超えます）。
|--drive C:=pc98/c --dir 'C:\\BBS\\ORBIT.CNF'|--dir の「C:\\BBS\\ORBIT.CNF」はフォルダではありません。
|--dir nowhere|--dir のフォルダ nowhere に移れません（ファイルがありません）。
CASES

# The map's sources and their precedence: where --dir 'C:\BBS' leads, as
# the ORBIT.CNF that convert writes there. environment, arguments | folder
sampleSources pc98/c2/bbs
while IFS='|' read -r environment arguments folder; do
    rm -f pc98/c/bbs/ORBIT.CNF pc98/c2/bbs/ORBIT.CNF
    status=0
    # shellcheck disable=SC2086
    (eval "env $environment \"\$built/convert\" $arguments --dir 'C:\\BBS'" > out 2> err) || status=$?
    what="$environment $arguments"
    [ "$status" = 0 ] || fail "$what: exit status $status ($(iconv -f CP932 -t UTF-8 err))"
    [ -f "$folder/ORBIT.CNF" ] || fail "$what: no ORBIT.CNF in $folder: $(ls pc98/c/bbs pc98/c2/bbs)"
done <<CASES
|--drive C:=pc98/c|pc98/c/bbs
|--drive c:=$work/pc98/c2|pc98/c2/bbs
ORBIT_DRIVES='C:=pc98/c2'||pc98/c2/bbs
ORBIT_DRIVES=' D:=pc98/d.hdi ; C:=pc98/c2 '||pc98/c2/bbs
|--dosbox-conf pc98.conf|pc98/c2/bbs
ORBIT_DRIVES='C:=pc98/c'|--dosbox-conf pc98.conf|pc98/c2/bbs
ORBIT_DRIVES='C:=pc98/c2'|--dosbox-conf pc98.conf --drive C:=pc98/c|pc98/c/bbs
CASES
# A line of the configuration file that cannot be read is named and skipped.
"$built/convert" --dosbox-conf pc98.conf --dir 'c:\bbs' > /dev/null 2> err.cp932
[ "$(iconv -f CP932 -t UTF-8 err.cp932)" = "orbit-convert: pc98.conf:3: 注意: 読めない行なので飛ばします（オプション -bogus は扱えません）" ] ||
    fail "the unreadable line of the configuration file: $(iconv -f CP932 -t UTF-8 err.cp932)"
rm -f pc98/c2/bbs/ORBIT.CNF

# setup's fresh defaults: saved (the mail path, and the four others in the
# same folder) and the start note on the raw face. environment, arguments
# (from a folder beside pc98/) | the BBS folder | the mail path (Z: as today
# with PWD, the BBS folder's Linux path) | the note, or none.
mkdir pc98/c/fresh start
while IFS='|' read -r environment arguments bbs mail note; do
    status=0
    # shellcheck disable=SC2086
    (cd start && printf '\x1b1\r1\r' | eval "env $environment \"\$built/setup\" $arguments" > ../screen 2> ../err) ||
        status=$?
    what="setup $environment $arguments"
    [ "$status" = 0 ] || fail "$what: exit status $status ($(iconv -f CP932 -t UTF-8 err))"
    [ -f "$bbs/ORBIT.CNF" ] || { fail "$what saved no ORBIT.CNF in $bbs"; continue; }
    mail=${mail/PWD/Z:$(realpath "$bbs" | tr / '\\')}
    for field in "56 MAIL" "312 DATA" "568 WORK" "824 USERDAT.TXT" "1080 BBS1"; do
        read -r offset name <<< "$field"
        want=${mail%MAIL}$name
        got=$(dd if="$bbs/ORBIT.CNF" bs=1 skip="$offset" count=256 status=none | tr -d '\0' | iconv -f CP932 -t UTF-8)
        [ "$got" = "$want" ] || fail "$what: the default $name path is $got, want $want"
    done
    shown=$(iconv -f CP932 -t UTF-8 screen | grep -ao $'\x1b\\[25;5H\x1b\\[31m[^\x1b]*' | head -n 1 | cut -c 13- || true)
    [ "$note" = none ] && note=""
    [ "$shown" = "$note" ] || fail "$what: the note on row 25 is '$shown', want '$note'"
    rm -f "$bbs/ORBIT.CNF" "$bbs/ORBIT.BAK"
done <<CASES
|--drive C:=../pc98/c --dir ../pc98/c/fresh|pc98/c/fresh|C:\\FRESH\\MAIL|none
|--drive C:=../pc98/c --dir 'C:\\FRESH'|pc98/c/fresh|C:\\FRESH\\MAIL|none
|--drive C:=../pc98/c --dir 'c:\\sub\\.\\BBS2\\'|pc98/c/sub/bbs2|C:\\SUB\\BBS2\\MAIL|none
|--drive C:=../pc98/c --dir ../pc98/c/sub/bbs2|pc98/c/sub/bbs2|C:\\SUB\\BBS2\\MAIL|none
|--drive C:=../pc98/c --drive D:=../pc98/c/sub --dir ../pc98/c/sub/bbs2|pc98/c/sub/bbs2|D:\\BBS2\\MAIL|none
|--drive C:=../pc98/c --dir 'C:\\'|pc98/c|C:\\\\MAIL|none
ORBIT_DRIVES=C:=$work/pc98/c|--dir ../pc98/c/fresh|pc98/c/fresh|C:\\FRESH\\MAIL|none
|--drive C:=../pc98/c --dir ../pc98/c/LongFolderName|pc98/c/LongFolderName|PWD\\MAIL|フォルダ「LongFolderName」は8.3の名前でないため, 既定のパスはZ:のままです.
|--drive C:=../pc98/c --dir ../outside|outside|PWD\\MAIL|BBSのフォルダはどのドライブにもないため, 既定のパスはZ:のままです.
|--dir ../pc98/c/sub/bbs2|pc98/c/sub/bbs2|PWD\\MAIL|none
CASES
# With ORBIT.CNF there its paths stand, and no note about the defaults is shown.
cp pc98/c/bbs/ORBIT.CNF pc98/c/LongFolderName/
printf '\x1b1\r1\r' | "$built/setup" --drive C:=pc98/c --dir pc98/c/LongFolderName > screen
grep -qa $'\x1b\\[25;5H\x1b\\[31m' screen && fail "setup with ORBIT.CNF showed a note at its start"
cmp -s pc98/c/LongFolderName/ORBIT.CNF pc98/c/bbs/ORBIT.CNF || fail "setup with ORBIT.CNF changed it"

# check with a map: the sample's A:\KAMOME on drive A: in lower case, with
# its board files; drive B: and C: not mapped.
mkdir -p emu/a/kamome/mail emu/a/kamome/data emu/a/kamome/bbs
for file in zatsu.dat NOTICE.DAT begin.idx; do : > "emu/a/kamome/bbs/$file"; done
runProgramIn "$built/check" pc98/c/bbs --drive "A:=$work/emu/a"
expectStatus pc98/c/bbs 0 "check with drive A:"
cat > expected <<'REPORT'
注意 BBS12 [シスオペ会議室]: ボードファイル SYSOP.* が PATH1 の「A:\KAMOME\BBS」にまだありません（ホストが作ります）。
注意 ドライブ B: は割り当てがないため、WORK、PATH2 は確かめていません。
注意 ドライブ C: は割り当てがないため、PATH3 は確かめていません。
誤り 0 件、注意 3 件
REPORT
cmp -s pc98/c/bbs/out expected || fail "check with drive A: said: $(cat pc98/c/bbs/out)"
rmdir emu/a/kamome/mail
runProgramIn "$built/check" pc98/c/bbs --drive "A:=$work/emu/a"
expectStatus pc98/c/bbs 1 "check with the mail folder missing"
grep -qxF "MAIL: フォルダ「A:\\KAMOME\\MAIL」がありません（$work/emu/a/kamome に MAIL がありません）。" pc98/c/bbs/out ||
    fail "check without the mail folder said: $(cat pc98/c/bbs/out)"
# Without a map nothing is looked for.
runProgramIn "$built/check" pc98/c/bbs
[ "$(cat pc98/c/bbs/out)" = "誤り 0 件、注意 0 件" ] || fail "check without a map: $(cat pc98/c/bbs/out)"
rm pc98/c/bbs/out pc98/c/bbs/err pc98/c/bbs/status

# decompile --dir: ORBIT.CNF from the BBS folder, -o from where it started.
mkdir sources
"$built/decompile" --drive C:=pc98/c --dir 'C:\BBS' -o sources > /dev/null || fail "decompile --dir -o failed"
[ -f sources/HOST.TXT ] || fail "decompile --dir -o wrote no HOST.TXT in sources: $(ls sources)"

finish "drives program test"
