#!/usr/bin/env bash
# The kill loops of store/kill_loops_program_test.sh at their full count:
# 2000 runs per signal and program, 2000 kills of decompile, 200 rounds of
# each pair of programs; about five minutes on the development machine.
# Usage, from the project root: bash bench/kill_loops_soak.sh [CONVERT]
set -u
here=$(dirname "$0")/..
binaries=$(dirname "$(realpath "${1:-build/convert}")")
failed=0
for loop in "signals 2000" "kill9 2000" "pairs 200"; do
    # shellcheck disable=SC2086
    /usr/bin/python3 "$here/testing/kill_loops.py" $loop "$binaries" "$here/examples" || failed=1
done
exit "$failed"
