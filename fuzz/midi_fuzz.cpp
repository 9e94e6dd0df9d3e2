// MIDI songs, bare or RIFF-wrapped: any bytes are refused with a reason or
// give a checked standard MIDI file lying inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/qt/audio_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::string why;
  const std::span<const std::uint8_t> song = rw::qt::FindMidiSong(bytes, why);
  if (song.empty()) {
    if (why.empty()) std::abort();
    return 0;
  }
  const std::uint8_t* begin = bytes.data();
  if (song.data() < begin || song.data() + song.size() > begin + bytes.size()) std::abort();
  if (song.size() < 14 || std::memcmp(song.data(), "MThd", 4) != 0) std::abort();
  return 0;
}
