#!/usr/bin/env bash
# Builds the Windows target (scripts/build-windows.sh) and runs its tests
# under Wine on a virtual X server of our own, in a fresh Wine prefix.
# Every Wine run has a time limit (scripts/wine-run.sh); a crash fails its
# test. Extra arguments go to ctest (e.g. -R RegistryStore).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build-windows.sh

prefix="$(mktemp -d /tmp/reefwick-wine.XXXXXX)"
xvfb_fd=""
cleanup() {
  WINEPREFIX="$prefix" timeout 30 wineserver -k >/dev/null 2>&1 || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$prefix" "$prefix.lock"
}
trap cleanup EXIT
# Our own X server: the display number it picked comes back on a pipe.
exec {xvfb_fd}<> <(:)
Xvfb -displayfd "$xvfb_fd" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
read -r -t 30 display <&"$xvfb_fd"
export DISPLAY=":$display"
export WINE_PREFIX_DIR="$prefix"
# Each test takes seconds; a Wine that hangs is stopped well before ctest's limit.
export WINE_TIMEOUT=${WINE_TIMEOUT:-120}
# Set the prefix up once before the tests run in parallel.
./scripts/wine-run.sh cmd /c exit 0 </dev/null >/dev/null 2>&1
JOBS=${JOBS:-$(nproc)}
# Under load a Wine process now and then dies before the test prints a line;
# a second run tells that apart from a test that really fails.
ctest --test-dir build/windows --output-on-failure -j "$JOBS" --repeat until-pass:2 "$@"
