// Small sound files written byte by byte: a wave loop of noise and a MIDI
// song of one held note. Used by the desktop's sound tests and the sound
// contract.
#pragma once

#include <cstdint>
#include <string>

#include "support/test_support.h"

namespace rw::test {

// A wave file of 16-bit mono noise at 22050 Hz: a loop whose only period
// is its length.
inline std::string NoiseWave(int frames) {
  std::string data;
  std::uint32_t state = 12345;
  for (int i = 0; i < frames; ++i) {
    state = state * 1103515245 + 12345;
    const auto s = static_cast<std::int16_t>((state >> 16) & 0xffff) / 2;
    Put16(data, static_cast<std::uint16_t>(s));
  }
  std::string f = "RIFF";
  Put32(f, static_cast<std::uint32_t>(36 + data.size()));
  f += "WAVEfmt ";
  Put32(f, 16);
  Put16(f, 1);
  Put16(f, 1);
  Put32(f, 22050);
  Put32(f, 44100);
  Put16(f, 2);
  Put16(f, 16);
  f += "data";
  Put32(f, static_cast<std::uint32_t>(data.size()));
  return f + data;
}

// A MIDI file of one note held for ms milliseconds (tempo 500000, 480 ticks).
inline std::string OneNoteSong(int ms) {
  const int ticks = ms * 480 / 500;
  std::string track = {0x00, static_cast<char>(0x90), 0x3c, 0x60};
  // Delta time as a variable-length quantity.
  std::string vlq;
  vlq += static_cast<char>(ticks & 0x7f);
  for (int t = ticks >> 7; t > 0; t >>= 7) vlq.insert(vlq.begin(), static_cast<char>(0x80 | (t & 0x7f)));
  track += vlq;
  track += {static_cast<char>(0x80), 0x3c, 0x00, 0x00, static_cast<char>(0xff), 0x2f, 0x00};
  std::string f = "MThd";
  f += std::string("\0\0\0\x06\0\0\0\x01\x01\xe0", 10);
  f += "MTrk";
  for (int shift = 24; shift >= 0; shift -= 8) f += static_cast<char>((track.size() >> shift) & 0xff);
  return f + track;
}

}  // namespace rw::test
