#!/usr/bin/env bash
# Runs the several-monitors saver test on a desktop of two monitors: an X
# server of its own with two screens joined by Xinerama, and a Wine prefix
# of its own that takes its monitors from Xinerama. Wine 8 otherwise asks
# RandR, and this X server's RandR knows only the first screen.
#   $1  win32_window_tests.exe
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
prefix="$(mktemp -d /tmp/reefwick-wine2.XXXXXX)"
xvfb_pid=""
cleanup() {
  WINEPREFIX="$prefix" timeout 30 wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$prefix" "$prefix.lock" "$prefix.out"
}
trap cleanup EXIT
exec {xvfb_fd}<> <(:)
Xvfb -displayfd "$xvfb_fd" -screen 0 800x600x24 -screen 1 640x480x24 +xinerama -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 30 display <&"$xvfb_fd"
export DISPLAY=":$display"
export WINE_PREFIX_DIR="$prefix"
WINE_TIMEOUT=60 "$here/scripts/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f \
  </dev/null >/dev/null 2>&1
# The desktop reads its monitors when it starts.
WINEPREFIX="$prefix" timeout 60 wineserver -k >/dev/null 2>&1 || true
WINEPREFIX="$prefix" timeout 60 wineserver -w >/dev/null 2>&1 || true
out="$prefix.out"
REEFWICK_WANT_MONITORS=2 WINE_TIMEOUT=120 "$here/scripts/wine-run.sh" "$1" \
  --gtest_filter='SaverRun.EveryMonitorGetsATankAndOneMoveEndsThemAll' </dev/null >"$out" 2>&1 || { cat "$out"; exit 1; }
cat "$out"
# A filter that matched nothing passes too: the one test must have run.
grep -q '^\[  PASSED  \] 1 test\.' "$out"
