#!/usr/bin/env bash
# What the syncs of a save cost: save_bench in a folder on the disk under
# the project's build folder and in a tmpfs folder (/dev/shm).
# Usage, from the project root: bash bench/measure_fsync.sh [SAVE_BENCH] [SAVES]
set -euo pipefail
bench=$(realpath "${1:-build/save_bench}")
saves=${2:-200}
for base in build /dev/shm; do
    folder=$(mktemp -d "$base/fsync-bench-XXXXXX")
    echo "$(df --output=fstype "$folder" | tail -1) ($base): $(cd "$folder" && "$bench" "$saves")"
    rm -rf "$folder"
done
