#!/usr/bin/env bash
# Builds both programs, converts the bundled sample BBS (examples/) in the
# scratch folder scratch/, shows the result, and opens setup on it when run
# in a terminal.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" >/dev/null

rm -rf scratch && mkdir scratch
cp examples/HOST.TXT examples/MENU.TXT examples/BBS.TXT scratch/
cd scratch
status=0
../build/convert || status=$?
echo
ls -l ORBIT.CNF 2>/dev/null || true
if [ -f ORBIT.CNF ]; then
    echo "first menu and first board of ORBIT.CNF:"
    od -A d -t x1 -j 9306 -N 70 ORBIT.CNF | head -5
    od -A d -t x1 -j 44306 -N 54 ORBIT.CNF | head -4
fi
[ "$status" -eq 0 ] || exit "$status"
if [ -t 0 ] && [ -t 1 ]; then
    echo
    read -r -p "Return opens setup on scratch/ORBIT.CNF (Ctrl-C to stop here) " _
    ../build/setup
fi
