#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need:
#   install-deps.sh            everything (what CI needs)
#   install-deps.sh windows    only the Windows cross build and its Wine run
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
LINUX_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang
  libfreetype-dev libfontconfig-dev libpng-dev zlib1g-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic
  qt6-base-dev qt6-translations-l10n libgl-dev
  libsdl2-dev libfluidsynth-dev timgm6mb-soundfont
  libx11-dev libxss-dev libxext-dev libxcb1-dev libxcb-shm0-dev
  xvfb xauth x11-utils xdotool python3
  openbox icewm xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
)
# The cross compiler with posix threads (GoogleTest needs them), GoogleTest's
# sources for it, the host compiler for the tank generator the build runs,
# Wine with its fonts and the Japanese face, and the locale that makes
# Wine's ANSI code page 932.
WINDOWS_PACKAGES=(
  build-essential cmake ninja-build pkg-config libpng-dev zlib1g-dev libfreetype-dev libfontconfig-dev libssl-dev
  g++-mingw-w64-x86-64-posix googletest
  wine wine64 fonts-wine fonts-ipafont-gothic xvfb locales
)
case "${1:-all}" in
  all) PACKAGES=("${LINUX_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}") ;;
  windows) PACKAGES=("${WINDOWS_PACKAGES[@]}") ;;
  *) echo "usage: $0 [windows]" >&2; exit 2 ;;
esac
# Skip apt entirely when everything is already there (repeated runs).
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  # Other builds on this machine may install at the same time.
  APT_LOCK=${APT_LOCK:-/work/apt.lock}
  [ -d "$(dirname "$APT_LOCK")" ] || APT_LOCK=/tmp/reefwick-apt.lock
  flock "$APT_LOCK" $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive flock "$APT_LOCK" $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
# Wine takes its code page from the locale: Japanese, as the tests need it.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  $SUDO localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
