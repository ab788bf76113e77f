#!/usr/bin/env bash
# What a save into a disk image costs against the image's size: convert of
# the sample into the BBS folder of an HDI image whose FAT16 partition fills
# it, replaced through a copy (the usual case) and written in place (the
# image with a second name), in a folder of FOLDER's file system; the median
# of RUNS runs each. The image is filled with data, not holes, as a used
# disk is.
# Usage, from the project root: bash bench/image_save.sh [CONVERT] [FOLDER] [RUNS]
set -euo pipefail
convert=$(realpath "${1:-build/convert}")
base=${2:-/tmp}
runs=${3:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/drives/make_images.sh"
work=$(mktemp -d "$base/image-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C XDG_STATE_HOME=$work/state
cd "$work"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
timeOf() {  # milliseconds of one run of the command
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}
printf '%-10s %-14s %-14s %-14s\n' "image" "Linux folder" "copy, rename" "in place"
mkdir linux && cp "$here"/examples/*.TXT linux/
for mib in ${SIZES:-16 64 256 1024}; do
    rm -f disk.hdi disk.volume second
    truncate -s "$((mib - 2))M" disk.volume
    mkfs.fat -F 16 disk.volume > /dev/null
    partitionedDisk disk.disk pc98 disk.volume
    rm disk.volume
    bytes=$(stat -c %s disk.disk)
    writeHdiHeader disk.hdi 4096 "$bytes" 512 16 8 $((bytes / 65536))
    cat disk.disk >> disk.hdi && rm disk.disk
    offset=$((4096 + 1048576))
    onImage disk.hdi "$offset" mmd o:/BBS
    onImage disk.hdi "$offset" mcopy "$here"/examples/*.TXT o:/BBS/
    # A used disk: data in the clusters, not holes.
    head -c "$(( (mib - 8) * 1048576 ))" /dev/urandom > filler
    onImage disk.hdi "$offset" mcopy filler o:/FILLER
    rm filler
    linuxTimes=$(for _ in $(seq "$runs"); do timeOf sh -c "cd linux && '$convert'"; done | median)
    copyTimes=$(for _ in $(seq "$runs"); do timeOf "$convert" --drive C:=disk.hdi --dir 'C:\BBS'; done | median)
    ln disk.hdi second
    placeTimes=$(for _ in $(seq "$runs"); do timeOf "$convert" --drive C:=disk.hdi --dir 'C:\BBS'; done | median)
    printf '%-10s %-14s %-14s %-14s\n' "$mib MiB" "$linuxTimes ms" "$copyTimes ms" "$placeTimes ms"
done
