#!/usr/bin/env bash
# Sets everything up and runs all tests: a Release build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build (clang), each with the
# unit tests, scenario tests and the replay of every fuzz corpus; then every
# libFuzzer harness runs for a short time. Both build with warnings as errors.
# Alongside them the Windows cross build runs its tests under Wine
# (scripts/test-windows.sh; REEFWICK_WINDOWS=0 leaves it out).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# JOBS=6 ./scripts/test.sh on a shared machine.
JOBS=${JOBS:-$(nproc)}

# The Windows part waits mostly on Wine, so it shares the cores with the
# Linux builds; its output goes to a log, shown when it ends.
win_pid=""
win_log=build/test-windows.log
if [ "${REEFWICK_WINDOWS:-1}" != 0 ]; then
  mkdir -p build
  # Its own process group, so a Linux failure can stop all of it.
  JOBS=${WIN_JOBS:-$(( (JOBS + 1) / 2 ))} setsid ./scripts/test-windows.sh >"$win_log" 2>&1 &
  win_pid=$!
  trap '[ -n "$win_pid" ] && kill -- -"$win_pid" 2>/dev/null || true' EXIT
fi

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

if [ -n "$win_pid" ]; then
  status=0
  wait "$win_pid" || status=$?
  win_pid=""
  if [ "$status" -ne 0 ]; then
    cat "$win_log"
    echo "test.sh: the Windows build or its tests under Wine failed (exit $status); log: $win_log" >&2
    exit "$status"
  fi
  echo "Windows (under Wine): $(grep -E 'tests passed' "$win_log" | tail -1)"
fi
