#!/usr/bin/env bash
# convert killed with SIGKILL at random moments of its save into an HDI
# image (drives/image_kill_loop.py says what is checked after each kill).
# Usage, from the project root: bash drives/image_kill_program_test.sh CONVERT [SETUP] [RUNS]
set -euo pipefail
built=$(dirname "$(realpath "$1")")
runs=${3:-150}
# The moments are timed on a release build: a build with the sanitizers
# spends its runs starting up.
if grep -q __asan_init "$1"; then
    echo "skipped: the kill loop runs on the release build, not on one with the sanitizers"
    exit 0
fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/image_test_head.sh"
# Two sets of sources, two configurations: the old and the new of each save.
sampleSources a
sampleSources b
sed -i 's/^MODEM1 "ATZ"/MODEM1 "ATZ0"/' b/HOST.TXT
(cd a && "$built/convert" > /dev/null) && (cd b && "$built/convert" > /dev/null)
cmp -s a/ORBIT.CNF b/ORBIT.CNF && fail "the two sets of sources give one configuration"
offset=$(makeImage disk.hdi hdi 16 512)
onImage disk.hdi "$offset" mmd o:/BBS
/usr/bin/python3 "$here/image_kill_loop.py" "$runs" "$built" "$work/disk.hdi" "$offset" a b a/ORBIT.CNF b/ORBIT.CNF ||
    fail "the kill loop"
finish "image kill test"
