#!/usr/bin/env bash
# The command lines of both programs: --help and --version answer and exit
# 0, any other argument is refused with the usage on standard error and
# exit 2, and none of them reads or writes a file.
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

finish "command line test"
