#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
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
# Skip apt entirely when everything is already there (repeated runs).
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
