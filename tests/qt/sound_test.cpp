// The desktop backend's sound, heard through SDL's file-writing audio
// driver: what the device was given, sample by sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/sound_files.h"
#include "support/test_support.h"
#include "platform/qt/audio_formats.h"
#include "qt_fixture.h"

namespace rw::test {
namespace {

constexpr std::int64_t kFrameBytes = sizeof(float) * qt::kMixChannels;

// Our own lines on stderr (SDL's drivers speak there too).
int OwnLines(const std::string& said) {
  int n = 0;
  for (std::size_t at = said.find("reefwick: sound:"); at != std::string::npos; at = said.find("reefwick: sound:", at + 1)) ++n;
  return n;
}

class QtSoundTest : public ::testing::Test {
 protected:
  ScratchDir dir{"rw-qt-sound"};
  std::string out = dir.File("out.raw");
  Log log;
  RecordingEvents events{log, "w"};

  void SetUp() override {
    // Every test is a process of its own: the device opens with these.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  }
  // Frames the driver has written so far.
  std::int64_t Written() const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(out, ec);
    return ec ? 0 : static_cast<std::int64_t>(size) / kFrameBytes;
  }
  std::vector<float> Samples() const {
    std::ifstream f(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<float> s(bytes.size() / sizeof(float));
    std::memcpy(s.data(), bytes.data(), s.size() * sizeof(float));
    return s;
  }
  static double Rms(const std::vector<float>& s, std::int64_t from, std::int64_t to) {
    double sum = 0;
    for (std::int64_t i = from * 2; i < to * 2; ++i) sum += double{s[i]} * s[i];
    return std::sqrt(sum / std::max<std::int64_t>(1, (to - from) * 2));
  }
};

TEST_F(QtSoundTest, TheDeviceHearsTheLoopThenTheSongThenSilence) {
  auto& sound = Host().sound();
  platform::Window* w = Host().windows().CreateWindow(WindowAt(0, 0, 32, 32), events);
  ASSERT_NE(w, nullptr);
  const std::string wave_file = dir.Write("loop.wav", NoiseWave(5512));  // a quarter second
  const std::string song = std::string(REEFWICK_SHARE_DIR) + "/tanks/drift.mid";
  // The loop as the mixer holds it: its length is the period to hear.
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(qt::ReadWholeFile(wave_file, 1 << 20, bytes));
  qt::WaveInfo info;
  std::string why;
  ASSERT_TRUE(qt::ParseWave(bytes, info, why)) << why;
  const auto period = static_cast<std::int64_t>(qt::ConvertWave(bytes, info, qt::kMixRate).size() / 2);
  ASSERT_NEAR(period, 11025, 4);

  ASSERT_TRUE(sound.PlayWaveLoop(wave_file));
  ASSERT_TRUE(PumpUntil([&] { return Written() > qt::kMixRate; }, 5000));
  const std::int64_t wave_off = Written();
  sound.StopWave();
  ASSERT_TRUE(sound.MidiOpen(song));
  ASSERT_TRUE(sound.MidiPlay(song, w));
  EXPECT_EQ(sound.MidiMode(song), "playing");
  // The soundfont loads meanwhile; the song sounds once it is there.
  std::int64_t song_on = 0;
  ASSERT_TRUE(PumpUntil(
      [&] {
        const std::int64_t n = Written();
        if (n < wave_off + qt::kMixRate / 4) return false;
        song_on = n;
        return Rms(Samples(), n - qt::kMixRate / 8, n) > 0.002;
      },
      20000));
  Pump(1000);
  const std::int64_t song_off = Written();
  EXPECT_EQ(sound.MidiMode(song), "playing");
  ASSERT_TRUE(sound.MidiClose(song));
  EXPECT_EQ(sound.MidiMode(song), "");
  ASSERT_TRUE(PumpUntil([&] { return Written() > song_off + qt::kMixRate / 2; }, 5000));
  // Closing a notified play tells the window it was broken off.
  EXPECT_EQ(Matching(log, "w: message 953").size(), 1u);
  EXPECT_EQ(Matching(log, "w: message 953 4").size(), 1u);

  const std::vector<float> s = Samples();
  const std::int64_t tenth = qt::kMixRate / 10;
  // The loop: loud, and each frame equals the one a period later.
  const std::int64_t from = tenth, to = wave_off - tenth - period;
  ASSERT_GT(to, from);
  EXPECT_GT(Rms(s, from, to + period), 0.1);
  double worst = 0;
  for (std::int64_t i = from * 2; i < to * 2; ++i) worst = std::max(worst, double{std::fabs(s[i] - s[i + period * 2])});
  EXPECT_LT(worst, 1e-6);
  // Half a period later it differs: the period is the loop's length, not less.
  double half = 0;
  for (std::int64_t i = from * 2; i < to * 2; ++i) half = std::max(half, double{std::fabs(s[i] - s[i + period])});
  EXPECT_GT(half, 0.1);
  // The song: from when it was first heard until it was closed.
  ASSERT_GT(song_off - tenth, song_on);
  EXPECT_GT(Rms(s, song_on, song_off - tenth), 0.002);
  // Silence within 100 ms of both being off.
  const std::int64_t quiet = song_off + tenth;
  ASSERT_LT(quiet, static_cast<std::int64_t>(s.size() / 2));
  EXPECT_EQ(Rms(s, quiet, static_cast<std::int64_t>(s.size() / 2)), 0.0);
  w->Destroy();
}

TEST_F(QtSoundTest, TheSongEndReachesTheWindowThroughTheLoop) {
  auto& sound = Host().sound();
  platform::Window* w = Host().windows().CreateWindow(WindowAt(0, 0, 32, 32), events);
  ASSERT_NE(w, nullptr);
  // RIFF-wrapped, as .rmi files are.
  const std::string smf = OneNoteSong(200);
  std::string rmi = "RIFF";
  Put32(rmi, static_cast<std::uint32_t>(4 + 8 + smf.size() + (smf.size() & 1)));
  rmi += "RMIDdata";
  Put32(rmi, static_cast<std::uint32_t>(smf.size()));
  rmi += smf;
  if (smf.size() & 1) rmi += '\0';
  const std::string song = dir.Write("short.rmi", rmi);
  ASSERT_TRUE(sound.MidiOpen(song));
  ASSERT_TRUE(sound.MidiPlay(song, w));
  ASSERT_TRUE(PumpUntil([&] { return !Matching(log, "w: message 953").empty(); }, 8000));
  EXPECT_EQ(Matching(log, "w: message 953 1").size(), 1u);
  EXPECT_EQ(sound.MidiMode(song), "stopped");
  // Played again, it sounds again from its start.
  ASSERT_TRUE(sound.MidiPlay(song, w));
  EXPECT_EQ(sound.MidiMode(song), "playing");
  ASSERT_TRUE(PumpUntil([&] { return Matching(log, "w: message 953 1").size() == 2; }, 8000));
  EXPECT_TRUE(sound.MidiClose(song));
  w->Destroy();
}

TEST_F(QtSoundTest, BrokenFilesAndAMissingDeviceFailQuietlyOncePerCause) {
  auto& sound = Host().sound();
  const std::string junk_wave = dir.Write("junk.wav", "RIFF\x04\0\0\0WAVE");
  const std::string junk_song = dir.Write("junk.mid", "MThd but not really");
  testing::internal::CaptureStderr();
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(sound.PlayWaveLoop(junk_wave));
    EXPECT_FALSE(sound.MidiOpen(junk_song));
    EXPECT_FALSE(sound.MidiPlay(junk_song, nullptr));
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(OwnLines(said), 2) << said;
  EXPECT_NE(said.find("junk.wav"), std::string::npos);
  EXPECT_NE(said.find("junk.mid"), std::string::npos);
}

TEST_F(QtSoundTest, WithoutAnAudioDeviceEveryCallFailsAndTheLoopRunsOn) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto& sound = Host().sound();
  const std::string wave_file = dir.Write("loop.wav", NoiseWave(2205));
  const std::string song = std::string(REEFWICK_SHARE_DIR) + "/tanks/drift.mid";
  testing::internal::CaptureStderr();
  sound.PlayWaveLoop(wave_file);  // the device is looked for meanwhile
  EXPECT_TRUE(PumpUntil([&] { return !sound.PlayWaveLoop(wave_file); }, 3000));
  EXPECT_FALSE(sound.MidiOpen(song));
  EXPECT_FALSE(sound.MidiPlay(song, nullptr));
  EXPECT_EQ(sound.MidiMode(song), "");
  Pump(200);  // the device's news reaches this thread through the loop
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(OwnLines(said), 1) << said;
}

}  // namespace
}  // namespace rw::test
