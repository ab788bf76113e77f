# The keys that reorganise the lists, "?" and the main menu's "/" on the raw
# face: keys from a pipe, the exact bytes of what they draw, and the records
# that reach ORBIT.CNF.
# Usage: bash reorganise_raw_test.sh <convert> <setup>
set -u
convert=$(realpath "$1")
setup=$(realpath "$2")
source "$(dirname "$0")/../testing/program_harness.sh"
cd "$work" || exit 1

printf '%s\r\n' 'MODEM1 "ATZ"' 'MAIL "A:\MAIL"' 'DATA "A:\DATA"' 'SIGN "A:\USER.TXT"' 'WORK "A:\WORK"' \
    "LINE1 B19200 'MODEM' M1" >HOST.TXT
printf '%s\r\n' "MENU1 [top] [MAIN] F1 L1 R1 '2 '3" "MENU2 [board] [BRD] F2 R1 '1" \
    'MENU3 [news] [NEWS] F3 R2 "NEWS.TXT"' >MENU.TXT
printf '%s\r\n' 'PATH1 "A:\BBS"' 'BBS1 [zz board] [ZZ] P1 RW--' >BBS.TXT
"$convert" >/dev/null || { echo "FAIL: convert refused the sources"; exit 1; }
cp ORBIT.CNF converted

# CP932 bytes of a UTF-8 text given as printf escapes and text.
cp932() { printf "$1" | iconv -f UTF-8 -t CP932; }
# Whether the output of the last run holds the bytes given (as cp932 takes them).
holds() { grep -qaF -- "$(cp932 "$1")" out; }
hex() { od -An -tx1 -v -j "$1" -N "$2" ORBIT.CNF | tr -d ' \n'; }

menu=9306
leave='\x1b2\r'     # from the main menu: end without saving
save='\x1b1\r1\r'   # from the main menu: save and end

# "?" on the main menu: the page of item 0, then the main menu again.
printf "?\x1b$leave" | "$setup" >out
holds '\x1b[>5h\x1b[3;1H\x1b[0J\x1b[3;5H説明: メインメニュー / 終了\x1b[5;5H内容        設定を終えます。' ||
    fail "help page: heading and first part"
holds '\x1b[8;5HEnter または Esc で戻ります.' || fail "help page: closing line"
holds 'Esc で戻ります.\x1b[>5h\x1b[3;1H\x1b[0J\x1b[3;5H設定する項目を選択して下さい.' ||
    fail "help page: the main menu drawn again after Escape"

# "?" in the function list explains the function under the cursor.
printf "2\r\r3\r\n?\x1b\x1b\x1b\x1b$leave" | "$setup" >out
holds '\x1b[3;5H説明: 機能一覧 / 2 電子掲示板\x1b[5;5H内容        電子掲示板を 1 つ開きます。' ||
    fail "help page of function 2"

# "d" on menu 2, which two others refer to: the question, then "はい".
printf "2\r\nd1\r\x1b$save" | "$setup" >out
holds '\x1b[3;5HMENU2 [board] を削除すると 2 か所の参照が外れます. 削除しますか？\x1b[9;5H選択番号[  ０]' ||
    fail "delete: the question"
holds '\x1b[11;5H  MENU1 [top] の接続メニュー1 は空き (0) になります\x1b[12;5H  MENU3 [news] の戻り先メニュー番号 は 1 になります' ||
    fail "delete: the references named"
holds '\x1b[25;5H\x1b[31m削除しました. 下の項目が1つずつ上がりました.\x1b[0m' || fail "delete: the note"
[ "$(hex $((menu + 36)) 3)" = 000200 ] || fail "delete: menu 1's connections are $(hex $((menu + 36)) 3)"
[ "$(hex $((menu + 70)) 5)" = 6e65777300 ] || fail "delete: menu 2 is not the old menu 3"
[ "$(hex $((menu + 70 + 34)) 2)" = 0100 ] || fail "delete: the old menu 3 still returns to 2"

# "x" on menu 2 and "v" on menu 30: the move with its references.
cp converted ORBIT.CNF
printf "2\r\nx$(printf '\\n%.0s' $(seq 28))v\x1b$save" | "$setup" >out
holds '\x1b[25;5H\x1b[31mMENU2 [board] を切り取りました(移す先で v).\x1b[0m' || fail "cut: the note"
holds '\x1b[25;5H\x1b[31mMENU30 [board] に移しました. 参照も移りました.\x1b[0m' || fail "move: the note"
[ "$(hex $((menu + 36)) 2)" = 1e03 ] || fail "move: menu 1 connects $(hex $((menu + 36)) 2)"
[ "$(hex $((menu + 29 * 70)) 6)" = 626f61726400 ] || fail "move: menu 30 is not the old menu 2"
[ "$(hex $((menu + 70)) 1)" = 00 ] || fail "move: menu 2 is not empty"
[ "$(hex $((menu + 2 * 70 + 34)) 2)" = 1e00 ] || fail "move: menu 3 does not return to 30"

# Refusals are notes on row 25; the configuration stays as it was.
cp converted ORBIT.CNF
printf "2\rid\x1b$save" | "$setup" >out
holds '\x1b[25;5H\x1b[31mMENU1 は最初のメニューなので, 削除・切り取り・挿入はできません.\x1b[0m' ||
    fail "insert on menu 1: the note"
cmp -s ORBIT.CNF converted || fail "refusals changed ORBIT.CNF"

# "r": the references to menu 2.
printf "2\r\nr\x1b\x1b$leave" | "$setup" >out
holds '\x1b[3;5HMENU2 [board] を指している項目: 2 件\r\nNum. ----<参照している項目>' || fail "references: title"
holds '   1 \x1b[42mMENU1 [top] の接続メニュー1\x1b[0m\r\n   2 MENU3 [news] の戻り先メニュー番号\r\n' ||
    fail "references: lines"

# "/" in the main menu: the hits, and a hit's screen.
printf "/zz\r\n\r\x1b\x1b$leave" | "$setup" >out
holds '\x1b[3;5H「zz」を含む項目: 2 件\r\nNum. ----<場所 項目: 内容>' || fail "search: title"
holds '   1 \x1b[42mBBS1 [zz board] ボード名: zz board\x1b[0m\r\n   2 BBS1 [zz board] ボードファイル名: ZZ\r\n' ||
    fail "search: hits"
holds '\x1b[7;5H\x1b[42m[  ２]\x1b[0m' || fail "search: the board form on its file name"
printf "/qq\r$leave" | "$setup" >out
holds '\x1b[25;5H\x1b[31m見つかりません.\x1b[0m' || fail "search: nothing found"

[ "$failures" -eq 0 ] && echo "reorganise raw face: all passed"
exit "$failures"
