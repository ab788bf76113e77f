#!/usr/bin/env bash
# Installs, from Debian's packages, what building and testing need and the
# machine lacks. Does nothing when everything is there.
set -euo pipefail

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
command -v pkg-config >/dev/null || need+=(pkg-config)
command -v iconv >/dev/null || need+=(libc-bin)
command -v tmux >/dev/null || need+=(tmux)
# Signals and kills at chosen system calls in the program tests.
command -v strace >/dev/null || need+=(strace)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/term.h ] || need+=(libncurses-dev)
# libFuzzer's driver for the fuzz targets of fuzz/.
compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/*/libclang_rt.fuzzer*.a' >/dev/null || need+=(libclang-rt-dev)
# The terminal emulator of the renderer's tests.
/usr/bin/python3 -c 'import pyte' 2>/dev/null || need+=(python3-pyte)

if [ ${#need[@]} -gt 0 ]; then
    echo "installing: ${need[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi
