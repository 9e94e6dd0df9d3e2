#!/usr/bin/env bash
# Sets everything up and shows the default tank. Until the desktop window
# exists, "showing" means rendering what the saver's window holds right
# after loading the bundled tank, at full-screen size, to a PNG.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
tank=build/release/share/reefwick/tanks/tetra.rwd
out=${1:-reefwick-tank.png}
build/release/tools/tank/reefwick-tank render "$tank" --screen 1920x1080 --seed 1 --out "$out"
build/release/tools/tank/reefwick-tank inspect "$tank" --screen 1920x1080 --seed 1 | head -c 2000; echo
echo "wrote $out"
