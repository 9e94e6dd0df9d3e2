// The tank's running sound: pump hum, trickling water and bubbles from the
// air stone, built as an exact loop so that repeating it leaves no seam.
#pragma once

#include <vector>

namespace tankgen {

constexpr int kTankSoundRate = 22050;
std::vector<float> PumpAndWaterLoop(int seconds);

}  // namespace tankgen
