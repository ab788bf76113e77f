# Sourced by the program tests of disk images: the helpers of
# testing/program_harness.sh and make_images.sh, no drive map from the
# environment, and the scratch folder as the working folder, with a state
# folder of its own.
export LC_ALL=C
unset ORBIT_DRIVES
source "$(dirname "${BASH_SOURCE[0]}")/../testing/program_harness.sh"
source "$(dirname "${BASH_SOURCE[0]}")/make_images.sh"
cd "$work"
export XDG_STATE_HOME=$work/state
