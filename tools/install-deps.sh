#!/usr/bin/env bash
# Installs, from Debian's packages, what the machine lacks of one of two
# sets, and does nothing when everything is there:
#   tools/install-deps.sh demo   building the four programs (demo.sh, an installation)
#   tools/install-deps.sh test   that and what the tests and the fuzz targets need (test.sh; the default)
# Another installation that is running (an automatic update, say) is waited
# for, up to ten minutes, instead of failing on its lock.
set -euo pipefail

set_name=${1:-test}
case "$set_name" in
    demo | test) ;;
    *) echo "usage: tools/install-deps.sh [demo|test]" >&2; exit 2 ;;
esac

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
command -v pkg-config >/dev/null || need+=(pkg-config)
command -v iconv >/dev/null || need+=(libc-bin)
# ncurses' terminfo library, which setup uses.
[ -f /usr/include/term.h ] || need+=(libncurses-dev)
if [ "$set_name" = test ]; then
    command -v tmux >/dev/null || need+=(tmux)
    # Signals and kills at chosen system calls in the program tests.
    command -v strace >/dev/null || need+=(strace)
    command -v git >/dev/null || need+=(git)
    [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
    # libFuzzer's driver for the fuzz targets of fuzz/.
    compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/*/libclang_rt.fuzzer*.a' >/dev/null || need+=(libclang-rt-dev)
    # The terminal emulator of the renderer's tests.
    /usr/bin/python3 -c 'import pyte' 2>/dev/null || need+=(python3-pyte)
    # Disk images: mtools, which the programs run on an image, and the
    # images the tests make with parted and mkfs.fat and check with fsck.fat.
    command -v mcopy >/dev/null || need+=(mtools)
    # (in /usr/sbin, which a user's PATH may leave out)
    command -v parted >/dev/null || [ -x /usr/sbin/parted ] || need+=(parted)
    command -v mkfs.fat >/dev/null || [ -x /usr/sbin/mkfs.fat ] || need+=(dosfstools)
fi
[ ${#need[@]} -gt 0 ] || exit 0

echo "installing: ${need[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
wait_seconds=600
# apt-get install waits for dpkg's lock itself; apt-get update does not wait
# for the lock of the package lists, so it is tried again while another
# run holds that.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
waited=0
until $sudo env LC_ALL=C apt-get -o DPkg::Lock::Timeout=$wait_seconds update -qq 2>"$log"; do
    if ! grep -q "Could not get lock" "$log" || [ "$waited" -ge "$wait_seconds" ]; then
        cat "$log" >&2
        exit 1
    fi
    [ "$waited" -eq 0 ] && echo "waiting for another package installation to end"
    sleep 5
    waited=$((waited + 5))
done
$sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$wait_seconds install -y -qq "${need[@]}"
