#!/usr/bin/env bash
# Writes the seed inputs of fuzz target $1 into folder $2, from the sample
# BBS of examples/ and the programs of the fuzz build in $3 (which must hold
# convert and setup). A target without a case here starts from nothing.
set -euo pipefail
target=$1 out=$2 build=$3
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sample ORBIT.CNF, as convert makes it from the sample sources.
sample_configuration() {
    cp "$root"/examples/{HOST,MENU,BBS}.TXT "$work"/
    (cd "$work" && "$build/convert" >/dev/null)
    echo "$work/ORBIT.CNF"
}

# Roads through setup, each ended by a NUL (which no key sends): every main
# menu item, into each screen below it by its label, a little typing, then
# out and through the exit dialogue.
key_roads() {
    local main sub
    for main in 1 2 3; do
        for sub in 1 2 3 4 5 6 7 8 9 A B C D E F G; do
            printf '%s\r\r%s\rAB\x08\r\x1b\r\x1b\x1b\x1b0\r2\r\0' "$main" "$sub"
        done
    done
    printf '1\r2\r3\r\n\r\x1b\x1b\x1b0\r1\r1\r\0'   # a line edited and saved
    printf '3\r\x0c\x0c\n\n\r1\rNEWS\r\x1b\x1b0\r1\r1\r\0'  # a board on page 3 renamed, saved
}

# Input of the read targets: one read per 127 bytes of file $1, after the
# selector byte $2; with $3 = pause, a pause (a render) after each.
as_reads() {
    local file=$1 selector=$2 pause=0 size piece
    [ "${3:-}" = pause ] && pause=128
    printf "\\x$selector"
    split -b 127 -d -a 4 "$file" "$work/piece."
    for piece in "$work"/piece.*; do
        size=$(stat -c %s "$piece")
        printf "\\x$(printf %02x $((size + pause)))"
        cat "$piece"
        rm "$piece"
    done
}

case $target in
host_text) cp "$root/examples/HOST.TXT" "$out/" ;;
menu_text) cp "$root/examples/MENU.TXT" "$out/" ;;
board_text) cp "$root/examples/BBS.TXT" "$out/" ;;
convert)
    # The three sample sources, with and without an earlier ORBIT.CNF.
    size_header() { printf "\\x$(printf %02x $(($1 % 256)))\\x$(printf %02x $(($1 / 256)))"; }
    sources() {
        printf "\\x$1"
        size_header "$(stat -c %s "$root/examples/HOST.TXT")"
        size_header "$(stat -c %s "$root/examples/MENU.TXT")"
        cat "$root"/examples/{HOST,MENU,BBS}.TXT
    }
    sources 07 > "$out/sources"
    sources 0f > "$out/sources-over-old"
    sources 0b > "$out/sources-without-bbs"
    ;;
setup)
    cnf=$(sample_configuration)
    head -c $((9302 + 4)) "$cnf" > "$work/host-only.CNF"
    n=0
    while IFS= read -r -d '' road; do
        n=$((n + 1))
        length=${#road}
        header() { printf "\\x$1\\x$(printf %02x $((length % 256)))\\x$(printf %02x $((length / 256)))"; }
        { header 00; printf '%s' "$road"; } > "$out/road$n-none"
        { header 01; printf '%s' "$road"; cat "$cnf"; } > "$out/road$n-sample"
        { header 01; printf '%s' "$road"; cat "$work/host-only.CNF"; } > "$out/road$n-short"
        # A road that saves, once with each kind of call failing the first
        # time: read, write, rename, sync, create (setup_fuzz.cc's flags).
        if [[ $road == *$'0\r1\r1\r' ]]; then
            for fault in 09 0d 11 15 19; do
                { header "$fault"; printf '%s' "$road"; cat "$cnf"; } > "$out/road$n-fault$fault"
            done
        fi
    done < <(LC_ALL=C key_roads)
    ;;
utf8_source)
    # The sample sources as they are (Shift-JIS), in UTF-8, and in UTF-8
    # with the mark; read whole, and in pieces that cut its characters.
    for name in HOST MENU BBS; do
        iconv -f CP932 -t UTF-8 "$root/examples/$name.TXT" > "$work/$name.utf8"
        { printf '\x00'; cat "$root/examples/$name.TXT"; } > "$out/$name-sjis"
        { printf '\x03\x00\x04\x81'; cat "$root/examples/$name.TXT"; } > "$out/$name-sjis-pieces"
        { printf '\x00'; cat "$work/$name.utf8"; } > "$out/$name-utf8"
        { printf '\x02\x01\x06'; cat "$work/$name.utf8"; } > "$out/$name-utf8-pieces"
        { printf '\x01\x00\xef\xbb\xbf'; cat "$work/$name.utf8"; } > "$out/$name-utf8-mark"
    done
    # Longer than the first chunk, so read before its encoding is settled:
    # UTF-8 to its end, and proved Shift-JIS late by the sample's own bytes.
    for _ in $(seq 12); do cat "$work/MENU.utf8"; done > "$work/long.utf8"
    { printf '\x00'; cat "$work/long.utf8"; } > "$out/long-utf8"
    { printf '\x01\x05'; cat "$work/long.utf8" "$root/examples/MENU.TXT"; } > "$out/long-utf8-then-sjis"
    ;;
decompile)
    # The sample ORBIT.CNF, to Shift-JIS and UTF-8 sources; the sample
    # sources, for the exact round trip of what convert made of them.
    cnf=$(sample_configuration)
    { printf '\x00'; cat "$cnf"; } > "$out/image-sjis"
    { printf '\x01'; cat "$cnf"; } > "$out/image-utf8"
    size_header() { printf "\\x$(printf %02x $(($1 % 256)))\\x$(printf %02x $(($1 / 256)))"; }
    for flags in 02 03; do
        { printf "\\x$flags"
          size_header "$(stat -c %s "$root/examples/HOST.TXT")"
          size_header "$(stat -c %s "$root/examples/MENU.TXT")"
          cat "$root"/examples/{HOST,MENU,BBS}.TXT; } > "$out/sources-$flags"
    done
    ;;
key_decoder)
    # The sample's Japanese as a UTF-8 terminal and a Shift-JIS one would
    # send it when typed, then the keys of both kinds of terminal.
    head -c 400 "$root/examples/MENU.TXT" | iconv -f CP932 -t UTF-8 > "$work/typed.utf8"
    head -c 400 "$root/examples/MENU.TXT" > "$work/typed.sjis"
    as_reads "$work/typed.utf8" 00 > "$out/typed-utf8"
    as_reads "$work/typed.sjis" 10 > "$out/typed-sjis"
    printf '\x00\x0a\x1b[A\x1b[B\x7f\r\n\x8a\x1b\x03\x1b[1;5C' > "$out/ansi-keys"
    printf '\x01\x0a\x1bOA\x1bOD\x08\r\n\n\x81\x1b\x05\x1b[2~x' > "$out/application-keys"
    ;;
output_translator)
    # The screens of setup as it writes them into a pipe, on the sample.
    cnf=$(sample_configuration)
    (cd "$work" && printf '1\r1\r\x1b\x1b3\r\r\x1b\x1b2\r\r\x1b\x1b0\r2\r' |
        "$build/setup" > "$work/screens.pc98" 2>/dev/null) || true
    for selector in 00 01 02 0d; do
        as_reads "$work/screens.pc98" "$selector" > "$out/screens-$selector"
        as_reads "$work/screens.pc98" "$selector" pause > "$out/screens-$selector-rendered"
    done
    ;;
esac
