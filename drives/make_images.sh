# Sourced by the tests of disk images: images made here with parted and
# mkfs.fat, with the HDI, NHD and FDI headers written by a small writer.
#
#   makeVolume FILE BITS SECTOR           a FAT volume (12, 16 or 32 bits; sector size 512, 1024 or 2048)
#   makeImage FILE KIND BITS SECTOR       an image of KIND holding such a volume; prints the volume's offset
#
# KIND: hdi, nhd, raw98 (PC-98 table, no header), rawat (PC/AT table),
# floppy (a volume alone), fdi (FDI header and a volume). A volume that
# mkfs.fat will not make prints why on standard error and fails.
PATH=$PATH:/usr/sbin:/sbin

makeVolume() {  # file bits sector
    local size=2
    [ "$2" = 16 ] && size=$((4 * $3 / 512 + 2))
    [ "$2" = 32 ] && size=$((34 * $3 / 512 + 4))
    rm -f "$1"
    truncate -s "${size}M" "$1"
    local said
    if ! said=$(mkfs.fat -F "$2" -S "$3" -s 1 "$1" 2>&1); then
        echo "mkfs.fat -F $2 -S $3: $said" | tail -1 >&2
        return 1
    fi
}

# The HDI form (HDI and FDI): eight little-endian 32-bit values at the
# start of a header of $2 bytes.
writeHdiHeader() {  # file header-size disk-size sector-size sectors surfaces cylinders
    /usr/bin/python3 -c '
import struct, sys
f, header, disk, size, sectors, heads, cylinders = sys.argv[1], *map(int, sys.argv[2:])
with open(f, "wb") as out:
    out.write(struct.pack("<8I", 0, 0, header, disk, size, sectors, heads, cylinders).ljust(header, b"\0"))
' "$@"
}

writeNhdHeader() {  # file header-size cylinders surfaces sectors sector-size
    /usr/bin/python3 -c '
import struct, sys
f, header, cylinders, heads, sectors, size = sys.argv[1], *map(int, sys.argv[2:])
head = b"T98HDDIMAGE.R0\0".ljust(16, b"\0") + b"made by the tests".ljust(256, b"\0")
head += struct.pack("<IIHHH", header, cylinders, heads, sectors, size)
with open(f, "wb") as out:
    out.write(head.ljust(header, b"\0"))
' "$@"
}

# A disk with one partition from 1 MiB holding the volume: parted's pc98
# label puts it at cylinder 16 of 128 sectors of 512 bytes (8 surfaces of
# 16 sectors, as the headers say).
partitionedDisk() {  # file label volume
    local volume_bytes disk_mib
    volume_bytes=$(stat -c %s "$3")
    disk_mib=$((volume_bytes / 1048576 + 3))
    rm -f "$1"
    truncate -s "${disk_mib}M" "$1"
    parted -s "$1" mklabel "$2" mkpart primary fat16 1MiB "$((volume_bytes / 1048576 + 2))MiB" 2>/dev/null
    dd if="$3" of="$1" bs=1M seek=1 conv=notrunc status=none
}

makeImage() {  # file kind bits sector
    local file=$1 kind=$2 volume=$1.volume disk=$1.disk
    makeVolume "$volume" "$3" "$4" || return 1
    case "$kind" in
        floppy) mv "$volume" "$file"; echo 0 ;;
        fdi)
            local bytes
            bytes=$(stat -c %s "$volume")
            writeHdiHeader "$file" 4096 "$bytes" "$4" 8 2 $((bytes / $4 / 16))
            cat "$volume" >> "$file"
            rm "$volume"
            echo 4096 ;;
        rawat) partitionedDisk "$file" msdos "$volume"; rm "$volume"; echo 1048576 ;;
        raw98) partitionedDisk "$file" pc98 "$volume"; rm "$volume"; echo 1048576 ;;
        hdi | nhd)
            partitionedDisk "$disk" pc98 "$volume"
            rm "$volume"
            local bytes cylinders
            bytes=$(stat -c %s "$disk")
            cylinders=$((bytes / 65536))
            if [ "$kind" = hdi ]; then
                writeHdiHeader "$file" 4096 "$bytes" 512 16 8 "$cylinders"
                cat "$disk" >> "$file"
                echo $((4096 + 1048576))
            else
                writeNhdHeader "$file" 512 "$cylinders" 8 16 512
                cat "$disk" >> "$file"
                echo $((512 + 1048576))
            fi
            rm "$disk" ;;
    esac
}

# mtools on the volume at offset $2 of image $1: "onImage IMAGE OFFSET mdir o:/".
onImage() {
    local image=$1 offset=$2 rc
    shift 2
    rc=$(mktemp)
    printf 'drive o: file="%s" offset=%s\n' "$image" "$offset" > "$rc"
    MTOOLSRC=$rc MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 "$@"
    local status=$?
    rm -f "$rc"
    return $status
}

# fsck.fat -n on the volume at offset $2 of image $1: silent when clean.
volumeClean() {
    local copy
    copy=$(mktemp)
    /usr/bin/python3 -c '
import sys
src, off, dst = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(src, "rb") as f:
    f.seek(off)
    open(dst, "wb").write(f.read())
' "$1" "$2" "$copy"
    local said status=0
    said=$(fsck.fat -n "$copy" 2>&1) || status=$?
    rm -f "$copy"
    [ "$status" = 0 ] || { echo "$said"; return 1; }
}
