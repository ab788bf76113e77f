#!/usr/bin/env bash
# The command lines of both programs: --help and --version answer and exit
# 0, any other argument is refused with the usage on standard error and
# exit 2, and none of them reads or writes a file. Then all four programs
# with standard output on a full disk.
# Run from the project root: bash console/command_line_test.sh CONVERT SETUP
set -euo pipefail
source "$(dirname "$0")/../testing/program_test.sh"

for program in "$(realpath "$1")" "$(realpath "$2")"; do
    name=orbit-$(basename "$program")
    folder="$work/$(basename "$program")"
    mkdir "$folder"
    cp examples/HOST.TXT examples/MENU.TXT examples/BBS.TXT "$folder/"
    cd "$folder"
    for args in --help --he --version "--version --bogus"; do
        status=0
        # shellcheck disable=SC2086
        LC_ALL=C.UTF-8 "$program" $args > out.txt 2> err.txt < /dev/null || status=$?
        [ "$status" = 0 ] || fail "$name $args: exit status $status"
        [ -s err.txt ] && fail "$name $args wrote to standard error"
        case $args in
        --h*) grep -q "使い方: $name \[--help\] \[--version\]" out.txt || fail "$name $args: no usage" ;;
        *) [ "$(cat out.txt)" = "$name 0.1" ] || fail "$name $args printed $(cat out.txt)" ;;
        esac
    done
    for args in -h foo "--bogus --help" "--" "$(printf '\xe3\x81\x82')"; do
        status=0
        LC_ALL=C.UTF-8 "$program" "$args" > out.txt 2> err.txt < /dev/null || status=$?
        [ "$status" = 2 ] || fail "$name '$args': exit status $status, want 2"
        [ -s out.txt ] && fail "$name '$args' wrote to standard output"
        grep -q "^$name: 使えない引数" err.txt || fail "$name '$args': no complaint"
        grep -q "使い方: $name" err.txt || fail "$name '$args': no usage on standard error"
    done
    # Into a file in the C locale the usage is the program's CP932 bytes.
    LC_ALL=C "$program" --help > out.bin
    head -n 1 out.bin | cmp -s - <(echo "使い方: $name [--help] [--version]" | iconv -f UTF-8 -t CP932) ||
        fail "$name --help in the C locale is not CP932"
    [ "$(ls | sort | tr '\n' ' ')" = "BBS.TXT HOST.TXT MENU.TXT err.txt out.bin out.txt " ] ||
        fail "$name with arguments touched files: $(ls)"
    cd - > /dev/null
done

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
