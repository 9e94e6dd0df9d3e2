// RIFF wave files, 16-bit PCM mono.
#pragma once

#include <vector>

#include "bytes.h"

namespace tankgen {

// Samples in [-1, 1] (clipped), written at `rate` samples per second.
Bytes EncodeWav16(const std::vector<float>& samples, int rate);

}  // namespace tankgen
