#!/usr/bin/env bash
# The four programs ended by SIGHUP, SIGINT and SIGTERM and decompile by
# SIGKILL at random moments, and every pair of them run at once in one
# folder (testing/kill_loops.py says what is checked after each run). A
# short count of runs here; bench/kill_loops_soak.sh runs the full one.
# Usage, from the project root: bash store/kill_loops_program_test.sh CONVERT SETUP
set -u
here=$(dirname "$0")/..
binaries=$(dirname "$(realpath "$1")")
# Runs per signal and program, kills of decompile, rounds of each pair;
# fewer in a build with the sanitizers, whose every start is slow.
if grep -q __asan_init "$1"; then
    counts=(40 100 5)
else
    counts=(300 600 30)
fi
failed=0
for loop in "signals ${counts[0]}" "kill9 ${counts[1]}" "pairs ${counts[2]}"; do
    # shellcheck disable=SC2086
    /usr/bin/python3 "$here/testing/kill_loops.py" $loop "$binaries" "$here/examples" || failed=1
done
[ "$failed" -eq 0 ] && echo "kill loops passed"
exit "$failed"
