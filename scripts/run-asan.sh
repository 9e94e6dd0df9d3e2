#!/usr/bin/env bash
# Builds the AddressSanitizer + UndefinedBehaviorSanitizer configuration
# (clang) and runs the desktop program from it, with the leak checker told
# about the libraries' own process-long caches (scripts/lsan.supp), so a run
# reports only our faults. Arguments go to the program (default: /s).
#   ./scripts/run-asan.sh /c      ./scripts/run-asan.sh -root
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DREEFWICK_SANITIZE=ON -DREEFWICK_BENCH=OFF
cmake --build build/asan -j "$(nproc)" --target reefwick
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [ $# -eq 0 ]; then set -- /s; fi
exec build/asan/src/reefwick "$@"
