#!/usr/bin/env bash
# Sets everything up and shows the default tank: the full-screen saver on
# the desktop (move the mouse or press a key to end it). Without a display
# (no DISPLAY), it renders what the saver's window shows after 200 frames
# of the bundled tank to a PNG instead.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
if [ -n "${DISPLAY:-}" ] && [ -x build/release/src/reefwick ]; then
  exec build/release/src/reefwick /s
fi
tank=build/release/share/reefwick/tanks/tetra.rwd
out=${1:-reefwick-tank.png}
build/release/tools/tank/reefwick-tank render "$tank" --screen 1920x1080 --frames 200 --out "$out"
echo "no display: wrote $out (what the saver shows after 200 frames of the default tank)"
