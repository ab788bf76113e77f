#!/usr/bin/env bash
# Installs the build of the given programs into a temporary prefix and runs
# what was installed: every program under its installed name, the manual
# pages, and a conversion of the installed sample.
# Run from the project root: bash man/install_test.sh CONVERT SETUP
set -euo pipefail
build=$(dirname "$(realpath "$1")")
source "$(dirname "$0")/../testing/program_harness.sh"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; exit 1; }
programs="orbit-convert orbit-setup"
for other in decompile check; do
    [ -x "$build/$other" ] && programs+=" orbit-$other"
done
for program in $programs; do
    [ -x "$prefix/bin/$program" ] || fail "$program not installed"
    [ "$("$prefix/bin/$program" --version)" = "$program 0.1" ] || fail "$program --version"
    page="$prefix/share/man/man1/$program.1"
    [ -f "$page" ] || fail "no manual page for $program"
    if command -v groff > /dev/null; then
        warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
        [ -z "$warnings" ] || fail "$program.1: $warnings"
        MANWIDTH=80 groff -man -Tutf8 "$page" 2> /dev/null | grep -q "$program" ||
            fail "$program.1 does not render"
    fi
done
for plain in convert setup decompile check; do
    [ -e "$prefix/bin/$plain" ] && fail "a program installed as plain $plain"
done

# The installed sample converts, and setup leaves it untouched when left
# without saving (keys on a pipe: Escape, then item 2 of the exit dialogue).
mkdir "$work/bbs"
cp "$prefix/share/doc/orbit/examples/"*.TXT "$work/bbs/"
cd "$work/bbs"
LC_ALL=C "$prefix/bin/orbit-convert" > out.bin || fail "installed orbit-convert failed"
[ "$(stat -c %s ORBIT.CNF 2>/dev/null)" = 49706 ] || fail "no ORBIT.CNF from the installed sample"
cp ORBIT.CNF before.cnf
status=0
printf '\x1b2\r' | "$prefix/bin/orbit-setup" > screen.bin || status=$?
[ "$status" = 0 ] || fail "installed orbit-setup ended with $status"
[ -s screen.bin ] || fail "installed orbit-setup drew nothing"
cmp -s ORBIT.CNF before.cnf || fail "orbit-setup changed ORBIT.CNF without a save"

finish "install test"
