// The sound files the desktop backend plays, read from untrusted bytes: RIFF
// wave files (PCM, 8 or 16 bits, mono or stereo, any rate) and MIDI songs
// (a standard MIDI file, bare or inside a RIFF "RMID" wrapper). Nothing here
// allocates more than the input's size suggests, and nothing reads past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rw::qt {

// Frames a converted wave loop may hold (about 3 minutes at 44.1 kHz): a
// tank's pump loop is seconds long, and the whole loop lives in memory.
inline constexpr std::int64_t kMaxWaveFrames = std::int64_t{1} << 23;

struct WaveInfo {
  int channels = 0;         // 1 or 2
  int bits = 0;             // 8 (unsigned) or 16 (signed, little-endian)
  int rate = 0;             // frames per second
  std::size_t offset = 0;   // where the samples start in the file's bytes
  std::size_t bytes = 0;    // whole frames only
  std::int64_t frames() const { return channels * bits == 0 ? 0 : bytes / (channels * bits / 8); }
};

// Parses a wave file's chunks; false with a short reason when it is not a
// playable PCM wave (or holds no frames).
bool ParseWave(std::span<const std::uint8_t> file, WaveInfo& out, std::string& why);

// The samples as interleaved stereo float at rate, converted (resampled and
// channel-mapped) by SDL; empty on failure or when the result would exceed
// kMaxWaveFrames.
std::vector<float> ConvertWave(std::span<const std::uint8_t> file, const WaveInfo& info, int rate);

// The standard MIDI file in the bytes: the bytes themselves, or the "data"
// chunk of a RIFF "RMID" file; checked through every track's events (each
// track must end inside its chunk). Empty with a reason otherwise.
std::span<const std::uint8_t> FindMidiSong(std::span<const std::uint8_t> file, std::string& why);

// A whole file into memory, at most max_bytes; false when it cannot be read
// or is larger.
bool ReadWholeFile(const std::string& path, std::size_t max_bytes, std::vector<std::uint8_t>& out);

}  // namespace rw::qt
