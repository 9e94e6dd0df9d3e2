#!/usr/bin/env bash
# Runs one Windows program under Wine, the way the Windows tests need it:
# a prefix of our own (set up on first use), Japanese locale so the ANSI
# code page is 932, no crash debugger (a crash must fail, never hang or
# pass), no window-manager waits, and a time limit.
#   WINE_PREFIX_DIR   the prefix (default build/windows/wineprefix)
#   WINE_TIMEOUT      seconds for the program (default 300)
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${WINE_PREFIX_DIR:-$here/build/windows/wineprefix}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8

setup() {
  mkdir -p "$WINEPREFIX"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.reefwick-ready" ]; then
    timeout 180 wine wineboot -i </dev/null >/dev/null 2>&1 || { echo "wine-run: wineboot failed" >&2; exit 125; }
    reg() { timeout 60 wine reg add "$@" /f </dev/null >/dev/null 2>&1; }
    reg 'HKCU\Software\Wine\X11 Driver' /v Managed /d N &&
      reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' &&
      reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /d 0 &&
      reg 'HKCU\Software\Wine\Drivers' /v Audio /d '' || { echo "wine-run: prefix set-up failed" >&2; exit 125; }
    timeout 60 wineserver -w
    touch "$WINEPREFIX/.reefwick-ready"
  fi
  flock -u 9
}

setup
# Keep one server for the runs that follow, and let it settle before any
# output is piped.
timeout 30 wineserver -p </dev/null >/dev/null 2>&1 || true
timeout "${WINE_TIMEOUT:-300}" wine "$@"
