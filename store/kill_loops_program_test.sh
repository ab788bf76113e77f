#!/usr/bin/env bash
# The four programs ended by SIGHUP, SIGINT and SIGTERM and decompile by
# SIGKILL at random moments, and every pair of them run at once in one
# folder (testing/kill_loops.py says what is checked after each run). A
# short count of runs here; bench/kill_loops_soak.sh runs the full one.
# Usage, from the project root: bash store/kill_loops_program_test.sh CONVERT SETUP
set -u
here=$(dirname "$0")/..
binaries=$(dirname "$(realpath "$1")")
# The moments are timed on a release build: a build with the sanitizers
# spends its runs starting up.
if grep -q __asan_init "$1"; then
    echo "skipped: the kill loops run on the release build, not on one with the sanitizers"
    exit 0
fi
failed=0
# Runs per signal and program, kills of decompile, rounds of each pair.
for loop in "signals 300" "kill9 600" "pairs 30"; do
    # shellcheck disable=SC2086
    /usr/bin/python3 "$here/testing/kill_loops.py" $loop "$binaries" "$here/examples" || failed=1
done
[ "$failed" -eq 0 ] && echo "kill loops passed"
exit "$failed"
