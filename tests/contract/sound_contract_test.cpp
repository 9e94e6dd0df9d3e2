// The sound contract, the same on every backend: calls on a file that is
// not there fail cleanly, a MIDI device's modes from open to close, and
// how the notify window hears that a play ended (to its end, replaced by a
// new play, or broken off by closing).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends.h"
#include "support/recording_events.h"
#include "support/sound_files.h"
#include "support/test_support.h"

namespace rw::test {
namespace {

const std::string kNotify = "w: message " + std::to_string(platform::kMsgMidiNotify);

std::string Told(std::intptr_t code) { return kNotify + " " + std::to_string(code); }

class SoundContract : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    backend = MakeBackend(GetParam());
    backend->NoSuchFile(missing_song);
    backend->NoSuchFile(missing_wave);
    window = backend->windows().CreateWindow(WindowAt(0, 0, 32, 32, false), ev);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    if (window != nullptr) window->Destroy();
    backend.reset();
  }
  platform::Sound& sound() { return backend->sound(); }

  ScratchDir dir{"rw-sound-contract"};
  const std::string song = dir.Write("song.mid", OneNoteSong(300));
  const std::string wave = dir.Write("loop.wav", NoiseWave(2205));
  const std::string missing_song = dir.File("none.mid");
  const std::string missing_wave = dir.File("none.wav");
  std::unique_ptr<Backend> backend;
  Log log;
  RecordingEvents ev{log, "w"};
  platform::Window* window = nullptr;
};

TEST_P(SoundContract, CallsOnAFileThatIsNotThereFailAndOpenNothing) {
  EXPECT_FALSE(sound().PlayWaveLoop(missing_wave));
  EXPECT_FALSE(sound().MidiOpen(missing_song));
  EXPECT_FALSE(sound().MidiPlay(missing_song, window));
  EXPECT_EQ(sound().MidiMode(missing_song), "");
  EXPECT_FALSE(sound().MidiClose(missing_song));
  sound().StopWave();
  backend->Run(50);
  EXPECT_TRUE(Matching(log, kNotify).empty());
}

TEST_P(SoundContract, ADeviceIsStoppedWhenOpenPlayingWhenPlayedAndGoneOnceClosed) {
  // Without a device to play on, the wave loop says so.
  const bool devices = backend->HasSoundDevices();
  EXPECT_EQ(sound().PlayWaveLoop(wave), devices);
  EXPECT_EQ(sound().PlayWaveLoop(wave), devices);  // replacing the loop
  EXPECT_EQ(sound().MidiMode(song), "");
  ASSERT_TRUE(sound().MidiOpen(song));
  EXPECT_FALSE(sound().MidiOpen(song));  // one device per path
  EXPECT_EQ(sound().MidiMode(song), "stopped");
  ASSERT_TRUE(sound().MidiPlay(song, window));
  EXPECT_EQ(sound().MidiMode(song), "playing");
  EXPECT_TRUE(sound().MidiClose(song));
  EXPECT_EQ(sound().MidiMode(song), "");
  EXPECT_FALSE(sound().MidiClose(song));
  EXPECT_FALSE(sound().MidiPlay(song, window));
  // Closing broke the play off, and the window is told so.
  ASSERT_TRUE(backend->RunUntil([&] { return !Matching(log, kNotify).empty(); }));
  EXPECT_EQ(Matching(log, kNotify), (Log{Told(platform::kMidiAborted)}));
  sound().StopWave();
}

TEST_P(SoundContract, ASongPlayedToItsEndIsToldOnceAndTheDeviceStaysOpen) {
  if (!backend->HasSoundDevices()) GTEST_SKIP() << "no MIDI output here: a song never comes to its end";
  ASSERT_TRUE(sound().MidiOpen(song));
  ASSERT_TRUE(sound().MidiPlay(song, window));
  backend->LetSongEnd(song);
  ASSERT_TRUE(backend->RunUntil([&] { return !Matching(log, kNotify).empty(); }, 10000));
  backend->Run(100);
  EXPECT_EQ(Matching(log, kNotify), (Log{Told(platform::kMidiSuccessful)}));
  EXPECT_EQ(sound().MidiMode(song), "stopped");
  // It plays again from the start.
  ASSERT_TRUE(sound().MidiPlay(song, window));
  EXPECT_EQ(sound().MidiMode(song), "playing");
  EXPECT_TRUE(sound().MidiClose(song));
}

TEST_P(SoundContract, ANewPlayReplacesTheNotifiedOneAndClosingBreaksItOff) {
  if (!backend->HasSoundDevices()) GTEST_SKIP() << "no MIDI output here: what a replaced play reports is the stand-in's";
  ASSERT_TRUE(sound().MidiOpen(song));
  ASSERT_TRUE(sound().MidiPlay(song, window));
  ASSERT_TRUE(sound().MidiPlay(song, window));
  EXPECT_TRUE(sound().MidiClose(song));
  ASSERT_TRUE(backend->RunUntil([&] { return Matching(log, kNotify).size() >= 2; }));
  backend->Run(50);
  EXPECT_EQ(Matching(log, kNotify), (Log{Told(platform::kMidiSuperseded), Told(platform::kMidiAborted)}));
}

INSTANTIATE_TEST_SUITE_P(Backends, SoundContract, ::testing::ValuesIn(BackendNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace rw::test
