// Wave files: any bytes are refused with a reason or give a loop of whole
// stereo frames within the size limit, without reading past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/qt/audio_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's length, so a read past it is caught.
  const std::vector<std::uint8_t> bytes(data, data + size);
  rw::qt::WaveInfo info;
  std::string why;
  if (!rw::qt::ParseWave(bytes, info, why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (info.offset + info.bytes > size || info.frames() <= 0) std::abort();
  // Resampling to two rates exercises up- and down-conversion.
  for (int rate : {44100, 8000}) {
    const std::vector<float> loop = rw::qt::ConvertWave(bytes, info, rate);
    if (loop.size() % 2 != 0 || loop.size() / 2 > static_cast<std::size_t>(rw::qt::kMaxWaveFrames)) std::abort();
  }
  return 0;
}
