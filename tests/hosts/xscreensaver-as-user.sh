#!/usr/bin/env bash
# Debian's xscreensaver with Reefwick as its only display mode, run as an
# ordinary user (xscreensaver refuses root) on an X server of its own:
# activating it starts the hack inside xscreensaver's window and shows a
# tank; deactivating it ends the hack.
#
#   tests/hosts/xscreensaver-as-user.sh REEFWICK [USER]
#
# Run as an ordinary user, or as root with USER naming one (root then runs
# xscreensaver and the hack as USER; REEFWICK must be readable by USER).
# CI runs as root without such a user, so it does not run this script.
# Exit status: 0 passed, 1 failed, 77 skipped (nobody to run it as).
set -euo pipefail

reefwick=$(realpath "${1:?usage: $0 REEFWICK [USER]}")
as_user=${2:-}
if [ "$(id -u)" -eq 0 ] && [ -z "$as_user" ]; then
  echo "skipped: xscreensaver does not run as root; name an ordinary user"
  exit 77
fi
for tool in Xvfb xscreensaver xscreensaver-command xwininfo import; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

run() {  # a command as the user the saver runs as, in its environment
  if [ -n "$as_user" ]; then
    runuser -u "$as_user" -- env HOME="$home" DISPLAY="$display" XDG_CONFIG_HOME="$home/config" \
      XDG_RUNTIME_DIR="$home/run" "$@"
  else
    env HOME="$home" DISPLAY="$display" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" "$@"
  fi
}

home=$(mktemp -d /tmp/reefwick-xss-XXXXXX)
mkdir -p -m 700 "$home/run" "$home/config"
[ -n "$as_user" ] && chown -R "$as_user" "$home"
xvfb_pid="" saver_pid=""
cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

# A server that picks its own display number and tells it on a pipe.
exec {fd}<> <(:)
Xvfb -screen 0 1024x768x24 -nolisten tcp -noreset -ac -displayfd "$fd" >"$home/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$fd" number
display=":$number"

# Only this hack, no lock, no fading, a long time-out (we activate it).
cat >"$home/.xscreensaver" <<EOF
mode:         one
selected:     0
lock:         False
fade:         False
unfade:       False
splash:       False
timeout:      1:00:00
programs:     $reefwick -root \n
EOF
[ -n "$as_user" ] && chown "$as_user" "$home/.xscreensaver"

run xscreensaver -no-splash >"$home/xscreensaver.log" 2>&1 &
saver_pid=$!

failures=0
check() {  # check WHAT COMMAND...: one line per check
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
until_ok() {  # until_ok SECONDS COMMAND...
  local end=$((SECONDS + $1)); shift
  until "$@"; do [ $SECONDS -ge $end ] && return 1; sleep 0.2; done
}
daemon_up() { run xscreensaver-command -version >/dev/null 2>&1; }
hack_running() { pgrep -u "${as_user:-$(id -un)}" -x reefwick >/dev/null; }
hack_gone() { ! hack_running; }
tank_shown() {
  DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '"reefwick"' || return 1
  DISPLAY=$display import -window root "$home/shot.png" 2>/dev/null || return 1
  [ "$(identify -format %k "$home/shot.png" 2>/dev/null || echo 0)" -gt 200 ]
}

check "xscreensaver runs as an ordinary user" until_ok 20 daemon_up
run xscreensaver-command -activate >/dev/null
check "activating starts the hack" until_ok 20 hack_running
check "the hack shows a tank in xscreensaver's window" until_ok 20 tank_shown
run xscreensaver-command -deactivate >/dev/null
check "deactivating ends the hack" until_ok 20 hack_gone
run xscreensaver-command -exit >/dev/null 2>&1 || true

[ "$failures" -eq 0 ] && echo "all ok" || { echo "FAILURES (xscreensaver said:)"; tail -20 "$home/xscreensaver.log"; }
[ "$failures" -eq 0 ]
