#!/usr/bin/env bash
# Builds the four programs, converts the bundled sample BBS (examples/) in
# the scratch folder scratch/, shows the result, and opens setup on it when
# run in a terminal. Installs only what building the programs needs (the
# tests' packages are test.sh's).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh demo
echo "building build/convert, build/setup, build/decompile and build/check (the first build takes a minute or so)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the programs; the progress lines show that the build goes on.
if ! cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target convert setup decompile check |
    { grep --line-buffered -E '^\[ *[0-9]+%\]|error|warning' || true; }; then
    echo "the build failed"
    exit 1
fi
echo

rm -rf scratch && mkdir scratch
cp examples/HOST.TXT examples/MENU.TXT examples/BBS.TXT scratch/
cd scratch
status=0
../build/convert || status=$?
echo
ls -l ORBIT.CNF 2>/dev/null || true
# A text field of ORBIT.CNF (offset, size) in the terminal's encoding.
field() { dd if=ORBIT.CNF bs=1 skip="$1" count="$2" status=none | tr '\000' '\n' | head -n 1 |
          iconv -f CP932 -t UTF-8 2>/dev/null; }
if [ -f ORBIT.CNF ]; then
    echo "mail path:  $(field 56 256)"
    echo "modem 2:    $(field $((5176 + 256)) 256)"
    for n in 1 2 3; do
        echo "menu $n:     $(field $((9306 + (n - 1) * 70)) 20) [$(field $((9306 + (n - 1) * 70 + 20)) 10)]"
    done
    for n in 1 2 3; do
        echo "board $n:    $(field $((44306 + (n - 1) * 54)) 40) [$(field $((44306 + (n - 1) * 54 + 40)) 10)]"
    done
fi
[ "$status" -eq 0 ] || exit "$status"
if [ -t 0 ] && [ -t 1 ]; then
    echo
    read -r -p "Return opens setup on scratch/ORBIT.CNF (Ctrl-C to stop here) " _
    ../build/setup
fi
