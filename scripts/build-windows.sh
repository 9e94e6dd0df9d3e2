#!/usr/bin/env bash
# Cross builds the Windows target with mingw-w64 into build/windows:
# the system, gfx, the headless backend, the Windows host pieces, the tank
# tool and the tests (GoogleTest compiled from Debian's source package).
# scripts/test-windows.sh runs the tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh windows
JOBS=${JOBS:-$(nproc)}
# The tank generator runs at build time, so it is built for this machine.
cmake -S . -B build/host-tools -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DREEFWICK_TESTS=OFF -DREEFWICK_BENCH=OFF -DREEFWICK_QT=OFF >/dev/null
cmake --build build/host-tools -j "$JOBS" --target reefwick-tankgen
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DREEFWICK_WERROR=ON -DREEFWICK_BENCH=OFF -DREEFWICK_QT=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine-run.sh" \
  -DREEFWICK_HOST_TANKGEN="$PWD/build/host-tools/tools/tankgen/reefwick-tankgen" "$@"
cmake --build build/windows -j "$JOBS"
