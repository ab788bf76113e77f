#!/usr/bin/env bash
# The command lines of all four programs, taken by one parser: --help, its
# abbreviations and -h, and --version answer and exit 0; an unknown, an
# ambiguous or an incomplete option is refused with one line and the usage
# on standard error and exit 2; none of them reads or writes a file. Then
# all four programs with standard output on a full disk.
# Run from the project root: bash console/command_line_test.sh CONVERT SETUP
set -euo pipefail
source "$(dirname "$0")/../testing/program_harness.sh"

built=$(dirname "$(realpath "$1")")
for program in "$built/convert" "$built/setup" "$built/check" "$built/decompile"; do
    name=orbit-$(basename "$program")
    folder="$work/$(basename "$program")"
    mkdir "$folder"
    cp examples/HOST.TXT examples/MENU.TXT examples/BBS.TXT "$folder/"
    cd "$folder"
    for args in --help --he --h -h --version --vers "--version --bogus" "--help --dir"; do
        status=0
        # shellcheck disable=SC2086
        LC_ALL=C.UTF-8 "$program" $args > out.txt 2> err.txt < /dev/null || status=$?
        [ "$status" = 0 ] || fail "$name $args: exit status $status"
        [ -s err.txt ] && fail "$name $args wrote to standard error"
        case $args in
        -h | --h*) grep -q "使い方: $name " out.txt || fail "$name $args: no usage" ;;
        *) [ "$(cat out.txt)" = "$name 0.1" ] || fail "$name $args printed $(cat out.txt)" ;;
        esac
    done
    # argument(s) | the complaint
    own_d=""
    [ "$name" = orbit-check ] && own_d=", --dot"
    while IFS='|' read -r args complaint; do
        status=0
        # shellcheck disable=SC2086
        LC_ALL=C.UTF-8 "$program" $args > out.txt 2> err.txt < /dev/null || status=$?
        [ "$status" = 2 ] || fail "$name '$args': exit status $status, want 2"
        [ -s out.txt ] && fail "$name '$args' wrote to standard output"
        [ "$(head -n 1 err.txt)" = "$name: $complaint" ] || fail "$name '$args': complaint $(head -n 1 err.txt)"
        grep -q "使い方: $name" err.txt || fail "$name '$args': no usage on standard error"
    done <<CASES
foo|使えない引数です: foo
--bogus --help|使えない引数です: --bogus
--|使えない引数です: --
-|使えない引数です: -
-x|使えない引数です: -x
--helpme|使えない引数です: --helpme
--help=yes|--help は値を取りません。
--drive|--drive には値が要ります。
--di a --dir=b|--dir は一度だけ指定できます。
--dosbox-conf a --dos b|--dosbox-conf は一度だけ指定できます。
--d|--d がどのオプションか決まりません（--dir, --drive, --dosbox-conf$own_d）。
CASES
    status=0
    LC_ALL=C.UTF-8 "$program" "$(printf '\xe3\x81\x82')" > out.txt 2> err.txt < /dev/null || status=$?
    [ "$status" = 2 ] && grep -q "^$name: 使えない引数があります。" err.txt || fail "$name with a non-ASCII argument"
    # Into a file in the C locale the usage is the program's CP932 bytes.
    LC_ALL=C "$program" --help > out.bin
    head -n 1 out.bin | iconv -f CP932 -t UTF-8 | grep -q "^使い方: $name " || fail "$name --help in the C locale is not CP932"
    [ "$(ls | sort | tr '\n' ' ')" = "BBS.TXT HOST.TXT MENU.TXT err.txt out.bin out.txt " ] ||
        fail "$name with arguments touched files: $(ls)"
    cd - > /dev/null
done

# The programs' own options by their abbreviations, and the refusals that
# depend on the program's options (messages in CP932, read here in UTF-8).
export LC_ALL=C
mkdir "$work/own"
cp examples/HOST.TXT examples/MENU.TXT examples/BBS.TXT "$work/own/"
(cd "$work/own" && "$built/convert" > /dev/null)
runProgramIn "$built/check" "$work/own" --tr
expectStatus "$work/own" 0 "check --tr"
grep -q "^MENU1 \[メインメニュー\]" "$work/own/out" || fail "check --tr printed no tree"
runProgramIn "$built/check" "$work/own" --tree --dot
expectStatus "$work/own" 2 "check --tree --dot"
runProgramIn "$built/decompile" "$work/own" --ut --fo -o
expectStatus "$work/own" 2 "decompile -o without its folder"
[ "$(head -n 1 "$work/own/err")" = "orbit-decompile: -o には値が要ります。" ] || fail "decompile -o: $(cat "$work/own/err")"
mkdir "$work/own/sources"
runProgramIn "$built/decompile" "$work/own" --ut --fo -osources
expectStatus "$work/own" 0 "decompile --ut --fo -osources"
[ -f "$work/own/sources/HOST.TXT" ] || fail "decompile --ut --fo -osources wrote no HOST.TXT"

# Standard output that cannot be written: every program says so in one line
# on standard error and ends failed, 1 for convert and setup, 2 (trouble) for
# check and decompile, whose 1 means faults or losses.
if [ ! -w /dev/full ]; then
    echo "skipped: the cases of a full standard output need a writable /dev/full"
else
    convert=$(realpath "$1")
    setup=$(realpath "$2")
    check=$(dirname "$convert")/check
    decompile=$(dirname "$convert")/decompile
    mkdir "$work/full" "$work/full/sources"
    cp examples/HOST.TXT examples/MENU.TXT examples/BBS.TXT "$work/full/"
    (cd "$work/full" && "$convert" > /dev/null)
    # program, exit status, arguments (keys for setup come from a pipe)
    while read -r program want args; do
        name=orbit-$program
        status=0
        # shellcheck disable=SC2086
        (cd "$work/full" && printf '\x1b1\r1\r' | LC_ALL=C.UTF-8 "${!program}" $args > /dev/full 2> err.txt) ||
            status=$?
        [ "$status" = "$want" ] || fail "$name $args into a full disk: exit status $status, want $want"
        [ "$(cat "$work/full/err.txt")" = "$name: 標準出力に書き込めませんでした(ディスクに空きがありません)。" ] ||
            fail "$name $args into a full disk said: $(cat "$work/full/err.txt")"
    done <<'CASES'
convert 1 --help
convert 1 --version
convert 1
setup 1 --help
setup 1 --version
setup 1
check 2 --help
check 2 --version
check 2
check 2 --tree
check 2 --dot
decompile 2 --help
decompile 2 --version
decompile 2 --force -o sources
CASES
fi

finish "command line test"
