// The generator's file writers: what they write must read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "icon_writer.h"
#include "midi_writer.h"
#include "tank_sound.h"
#include "wav_writer.h"

namespace tankgen {
namespace {

// None of these three readers checks bounds, so the tests assert sizes before they use offsets
// taken from the data.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint32_t Le16(const Bytes& b, std::size_t at) { return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8; }
// MIDI files store their numbers with the high byte first, unlike WAV and ICO files.
std::uint32_t Be32(const Bytes& b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(WavWriter, WritesCanonicalPcmHeader) {
  std::vector<float> samples = {0.f, 1.f, -1.f, 2.f, 0.5f};
  Bytes b = EncodeWav16(samples, 22050);
  // The header takes 44 bytes, and five mono samples of two bytes add 10.
  ASSERT_EQ(b.size(), 44u + 10);
  EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
  // The RIFF size leaves out its own tag and size field: 54 - 8 = 46.
  EXPECT_EQ(Le32(b, 4), b.size() - 8);
  EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(Le32(b, 16), 16u);
  EXPECT_EQ(Le16(b, 20), 1u);  // PCM
  EXPECT_EQ(Le16(b, 22), 1u);  // mono
  EXPECT_EQ(Le32(b, 24), 22050u);
  // Bytes per second: 22050 samples of two bytes each.
  EXPECT_EQ(Le32(b, 28), 44100u);
  EXPECT_EQ(Le16(b, 32), 2u);
  EXPECT_EQ(Le16(b, 34), 16u);
  EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
  EXPECT_EQ(Le32(b, 40), 10u);
  // Sample 1 lies at 44 + 2 = 46. Full scale is 32767 both ways, so -1 gives -32767 and not
  // -32768.
  EXPECT_EQ(std::int16_t(Le16(b, 46)), 32767);
  EXPECT_EQ(std::int16_t(Le16(b, 48)), -32767);
  EXPECT_EQ(std::int16_t(Le16(b, 50)), 32767);  // clipped
}

TEST(TankSound, LoopsWithoutASeam) {
  std::vector<float> s = PumpAndWaterLoop(2);
  ASSERT_EQ(s.size(), std::size_t(2 * kTankSoundRate));
  double mean_step = 0;
  float peak = 0;
  // The mean distance between neighbouring samples is the yardstick for the seam check at the end.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) mean_step += std::fabs(s[i + 1] - s[i]);
  for (float v : s) peak = std::max(peak, std::fabs(v));
  mean_step /= double(s.size() - 1);
  EXPECT_GT(peak, 0.3f);
  // Samples beyond 1 would be clipped by EncodeWav16.
  EXPECT_LE(peak, 1.f);
  // Going from the last sample back to the first is an ordinary step.
  EXPECT_LT(std::fabs(s.front() - s.back()), 4 * mean_step);
}

// A reader for what MidiSong writes, strict about the chunk structure.
struct ParsedMidi {
  // Stays false on every early return, so the other fields count only once ok has been checked.
  bool ok = false;
  int format = -1, tracks = 0, ppq = 0;
  std::uint32_t end_tick = 0;
  int notes = 0;
  std::set<int> program_channels;
  bool note_before_program = false;
  bool unmatched = false;
};

ParsedMidi ParseMidi(const Bytes& b) {
  ParsedMidi p;
  // 22 bytes are the 14-byte header chunk plus the tag and length of the track chunk. memcmp gives
  // nonzero for a difference, which refuses the file.
  if (b.size() < 22 || std::memcmp(b.data(), "MThd", 4) || Be32(b, 4) != 6) return p;
  p.format = (b[8] << 8) | b[9];
  p.tracks = (b[10] << 8) | b[11];
  p.ppq = (b[12] << 8) | b[13];
  if (std::memcmp(b.data() + 14, "MTrk", 4)) return p;
  const std::size_t end = 22 + Be32(b, 18);
  // The single track must fill the file exactly; bytes left over or a second chunk are refused.
  if (end != b.size()) return p;
  std::size_t i = 22;
  std::uint32_t t = 0;
  // Counts the sounding notes for each channel and key, so a key struck again before its release
  // is tracked properly.
  int open[16][128] = {};
  bool ended = false;
  while (i < end && !ended) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      std::uint8_t c = b[i++];
      // Times are stored seven bits to a byte, high part first, with the top bit set while more
      // follow: 0x81 0x00 gives 128. Each is the distance from the event before, hence the running
      // sum in t.
      v = (v << 7) | (c & 0x7f);
      if (!(c & 0x80)) break;
    }
    t += v;
    const std::uint8_t st = b[i++];
    if (st == 0xff) {
      const std::uint8_t type = b[i++];
      const std::uint8_t len = b[i++];
      if (type == 0x2f) ended = true;
      i += len;
    } else if ((st & 0xf0) == 0x90 || (st & 0xf0) == 0x80) {
      const int ch = st & 15, key = b[i], vel = b[i + 1];
      i += 2;
      // A note-on with velocity 0 is a note-off by the MIDI standard and goes to the branch below.
      if ((st & 0xf0) == 0x90 && vel > 0) {
        ++p.notes;
        ++open[ch][key];
        if (!p.program_channels.count(ch)) p.note_before_program = true;
      } else if (open[ch][key]-- <= 0) {
        p.unmatched = true;
      }
    } else if ((st & 0xf0) == 0xb0) {
      i += 2;
    } else if ((st & 0xf0) == 0xc0) {
      p.program_channels.insert(st & 15);
      i += 1;
    } else {
      return p;  // running status or an event we never write
    }
  }
  for (auto& ch : open)
    for (int n : ch)
      if (n != 0) p.unmatched = true;
  p.end_tick = t;
  // The end-of-track event must also be the last thing in the chunk.
  p.ok = ended && i == end;
  return p;
}

TEST(MidiWriter, WritesOneWellFormedTrack) {
  MidiSong s(96);
  s.Tempo(0, 120);
  s.Program(0, 0, 46);
  s.Note(0, 0, 96, 60, 80);
  s.Note(0, 48, 96, 64, 80);  // overlapping notes
  s.Note(0, 96, 0, 67, 80);   // no length: dropped
  Bytes b = s.Encode();
  ParsedMidi p = ParseMidi(b);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.format, 0);
  EXPECT_EQ(p.tracks, 1);
  EXPECT_EQ(p.ppq, 96);
  // Three notes were given, but the one without length must leave no events.
  EXPECT_EQ(p.notes, 2);
  EXPECT_FALSE(p.unmatched);
  EXPECT_FALSE(p.note_before_program);
}

TEST(MidiWriter, NoteOffBeforeNoteOnAtTheSameTick) {
  // A repeated key must sound twice, not be cut by the earlier note's end.
  MidiSong s(96);
  s.Program(0, 0, 0);
  // This note ends at 0 + 96 = 96, the tick where the next one starts on the same key.
  s.Note(0, 0, 96, 60, 80);
  s.Note(0, 96, 96, 60, 80);
  Bytes b = s.Encode();
  ParsedMidi p = ParseMidi(b);
  ASSERT_TRUE(p.ok);
  EXPECT_FALSE(p.unmatched);
}

TEST(IconWriter, IcoDirectoryPointsAtEveryImage) {
  Canvas a(16, 16), big(256, 256);
  a.Put(3, 3, RgbHex(0xff0000), 1);
  big.Put(100, 100, RgbHex(0x00ff00), 1);
  Bytes ico = EncodeIco({&a, &big});
  // Six bytes of header and two directory entries of 16 bytes each.
  ASSERT_GE(ico.size(), 6u + 32);
  EXPECT_EQ(Le16(ico, 0), 0u);
  EXPECT_EQ(Le16(ico, 2), 1u);
  ASSERT_EQ(Le16(ico, 4), 2u);
  for (int i = 0; i < 2; ++i) {
    // Entry 1 starts at 6 + 16 = 22; within an entry, the data size is at byte 8 and its offset at
    // byte 12.
    const std::size_t e = 6 + 16 * std::size_t(i);
    const std::uint32_t size = Le32(ico, e + 8), at = Le32(ico, e + 12);
    ASSERT_LE(std::size_t(at) + size, ico.size());
    if (i == 0) {
      EXPECT_EQ(ico[e], 16);
      EXPECT_EQ(Le32(ico, at), 40u);        // bitmap header
      // An icon's bitmap header gives the height of picture and mask together: 16 + 16 = 32.
      EXPECT_EQ(Le32(ico, at + 8), 32u);    // picture and mask rows
    } else {
      // The width field is a single byte, so 256 is stored as 0.
      EXPECT_EQ(ico[e], 0);                 // 256
      EXPECT_EQ(ico[at + 1], 'P');          // embedded PNG
    }
  }
}

}  // namespace
}  // namespace tankgen
