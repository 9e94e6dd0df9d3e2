#!/usr/bin/env bash
# Sets everything up and runs all tests: a Release build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build (clang), each with the
# unit tests, scenario tests and the replay of every fuzz corpus; then every
# libFuzzer harness runs for a short time. Both build with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# JOBS=6 ./scripts/test.sh on a shared machine.
JOBS=${JOBS:-$(nproc)}

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DREEFWICK_WERROR=ON
cmake --build build/release -j "$JOBS"
ctest --test-dir build/release --output-on-failure -j "$JOBS"

# The sanitizer build also makes the libFuzzer programs, which run last.
CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DREEFWICK_SANITIZE=ON -DREEFWICK_FUZZ=ON -DREEFWICK_BENCH=OFF -DREEFWICK_WERROR=ON
cmake --build build/asan -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$JOBS"

# Every harness for a short fixed time from its corpus; a finding fails.
./scripts/fuzz.sh build/asan "${FUZZ_SECONDS:-25}"
