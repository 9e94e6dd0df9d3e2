/*
 * Builds a complete wave file in memory: a 44-byte header, then the samples.
 */
#include "wav_writer.h"

#include <cmath>

namespace tankgen {

Bytes EncodeWav16(const std::vector<float>& samples, int rate) {
  const std::uint32_t data = std::uint32_t(samples.size()) * 2;
  Bytes b;
  b.reserve(44 + data);
  PutText(b, "RIFF");
  // Counts the bytes after this field: 100 samples make 200 data bytes, so 236.
  PutLe32(b, 36 + data);
  PutText(b, "WAVE");
  PutText(b, "fmt ");
  PutLe32(b, 16);
  PutLe16(b, 1);  // PCM
  PutLe16(b, 1);  // mono
  PutLe32(b, std::uint32_t(rate));
  PutLe32(b, std::uint32_t(rate) * 2);
  PutLe16(b, 2);
  PutLe16(b, 16);
  PutText(b, "data");
  PutLe32(b, data);
  for (float s : samples) {
    // Clipping before scaling keeps the result within 16 bits; 1.5 becomes 32767.
    float c = s < -1 ? -1 : (s > 1 ? 1 : s);
    auto v = std::int16_t(std::lround(c * 32767.f));
    PutLe16(b, std::uint16_t(v));
  }
  return b;
}

}  // namespace tankgen
