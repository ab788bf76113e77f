#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the program tests
# and, in a second build with AddressSanitizer and UndefinedBehaviorSanitizer,
# the same tests again.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
jobs=$(nproc 2>/dev/null || echo 2)
# ORBIT_WERROR=1 (as CI sets it): any compiler warning fails the build.
werror=-DORBIT_WERROR=OFF
[ -n "${ORBIT_WERROR:-}" ] && werror=-DORBIT_WERROR=ON

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$werror" >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure --no-tests=error -j"$jobs")

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DORBIT_SANITIZE=ON "$werror" >/dev/null
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ctest --output-on-failure --no-tests=error -j"$jobs")
