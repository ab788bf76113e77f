#!/bin/bash
# A menu designed through setup's raw face reaches ORBIT.CNF byte for byte:
# name (CP932, typed as key codes), upper-cased jump code, function "メニュー"
# with menu 5 connected, return menu 12.
set -eu
setup=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

name=$'\x83\x81\x83\x6a\x83\x85\x81\x5bmenu'  # "メニューmenu" in CP932
keys="2"$'\r'$'\r'                            # main menu item 2, menu 1 of the list
keys+="1"$'\r'"$name"$'\r'                    # name
keys+="2"$'\r'"top"$'\r'                      # jump code
keys+="3"$'\r'$'\r'                           # function 1
keys+="5"$'\r'"12"$'\r'                       # return menu
keys+="6"$'\r'"1"$'\r'$'\n\n\n\n\r'$'\x1b'    # slot 1: menu 5
keys+=$'\x1b\x1b\x1b'"1"$'\r'"1"$'\r'         # form, list, main menu; save
printf '%s' "$keys" | "$setup" >/dev/null

expected=$(printf '%s\0' "$name" | od -An -tx1 -v | tr -d ' \n')
expected+="00000000000000"                   # rest of the 20-byte name field
expected+="544f5000000000000000"             # "TOP"
expected+="010001000c00"                     # restriction 1, function 1, return 12
expected+="05000000000000000000000000000000" # params
actual=$(od -An -tx1 -v -j 9306 -N 52 ORBIT.CNF | tr -d ' \n')
if [ "$actual" != "$expected" ]; then
    echo "menu 1 in ORBIT.CNF: $actual"
    echo "expected:            $expected"
    exit 1
fi
