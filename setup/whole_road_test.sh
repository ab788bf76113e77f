# The whole road: convert the bundled sample, edit a line, a board and a menu
# in setup through the raw face, save, and find exactly those edits in
# ORBIT.CNF, every other byte as convert wrote it.
# Usage: bash whole_road_test.sh <convert> <setup>
set -u
convert=$(realpath "$1")
setup=$(realpath "$2")
examples=$(realpath examples)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

cp "$examples"/HOST.TXT "$examples"/MENU.TXT "$examples"/BBS.TXT .
"$convert" >/dev/null || { echo "FAIL: convert refused the sample"; exit 1; }
cp ORBIT.CNF converted

# Writes the bytes given as printf escapes at a file offset.
patch() { printf "$2" | dd of=expected bs=1 seek="$1" conv=notrunc status=none; }
byte() { od -An -tu1 -j "$1" -N 1 converted | tr -d ' '; }

line2=6                      # LineConfig of line 2
menu3=$((9306 + 2 * 70))     # MenuEntry of menu 3
board2=$((44306 + 54))       # BoardEntry of board 2

keys=''
# Host environment, lines, channel 2: connection toggled, speed 4800 bps.
keys+='1\r2\r3\r2\r1\r3\r\x1b\x1b\x1b'
# Boards, board 2: reading flag toggled, file name retyped in lower case.
keys+='3\r\x0a\r4\r2\r\x08\x08\x08\x08\x08\x08\x08\x08news\r\x1b\x1b'
# Menus, menu 3: jump code retyped in lower case, return menu 42.
keys+='2\r\x0a\x0a\r2\r\x08\x08\x08\x08\x08\x08\x08\x08abc\r5\r42\r\x1b\x1b'
# Leave, save, yes.
keys+='\x1b1\r1\r'
printf "$keys" | "$setup" >screen.out
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: setup ended with status $status"; exit 1; }

cp converted expected
patch $((line2 + 0)) '\x04\x00'
patch $((line2 + 2)) "\\x$(printf %02x $((1 - $(byte $((line2 + 2))))))"
patch $((board2 + 40)) 'NEWS\x00'
flags_high=$(byte $((board2 + 51)))
patch $((board2 + 51)) "\\x$(printf %02x $((flags_high ^ 0x80)))"
patch $((menu3 + 20)) 'ABC\x00'
patch $((menu3 + 34)) '\x2a\x00'

if cmp -l expected ORBIT.CNF >diff.out; then
    echo "whole road: passed"
    exit 0
fi
echo "FAIL: ORBIT.CNF differs from the expected edits (offset, expected, found in octal):"
head -20 diff.out
exit 1
