// Sound, programs, the single-instance hub and the event loop of the
// headless host.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/headless/headless.h"
#include "support/recording_events.h"

namespace rw {
namespace {

using headless::HeadlessHost;
using headless::HeadlessLoop;
using headless::HeadlessSound;
using test::Log;
using test::RecordingEvents;

// Drives the headless host's services directly and checks what they return and record. Song
// notifications, signals and timers take effect only when a host's loop runs, so the tests look at
// the state both before and after RunUntilIdle or Run. Time is the host's own clock, which Run
// moves forward, so a run of several simulated seconds needs no real waiting.
class ServicesTest : public ::testing::Test {
 protected:
  Log log;
  RecordingEvents tank{log, "tank"};
  // Declared last so that it is destroyed first: a window still alive then sends its last events
  // to tank, which writes to log, and both must still exist.
  HeadlessHost host;
};

TEST_F(ServicesTest, TheSequencerTellsTheNotifyWindowHowEachPlayEnded) {
  auto* w = host.windows().CreateWindow(test::WindowAt(8, 8), tank);
  // Delivers the events of the window's creation, so that clearing the log leaves only the song
  // notifications to compare.
  host.RunUntilIdle();
  log.clear();
  HeadlessSound& sound = host.sound();
  const std::string song = "/m/a.mid";
  // The text RecordingEvents::OnMessage writes, up to its wp value; the way the play ended arrives
  // in wp and is appended below.
  const std::string msg = "tank: message " + std::to_string(platform::kMsgMidiNotify) + " ";

  EXPECT_EQ(sound.MidiMode(song), "");
  EXPECT_FALSE(sound.MidiPlay(song, w));  // not open
  ASSERT_TRUE(sound.MidiOpen(song));
  EXPECT_FALSE(sound.MidiOpen(song));  // open already
  EXPECT_EQ(sound.MidiMode(song), "stopped");
  ASSERT_TRUE(sound.MidiPlay(song, w));
  EXPECT_EQ(sound.MidiMode(song), "playing");
  ASSERT_TRUE(host.FinishSong(song));
  EXPECT_EQ(sound.MidiMode(song), "stopped");
  EXPECT_TRUE(log.empty());  // posted, not sent
  host.RunUntilIdle();
  EXPECT_EQ(log, (Log{msg + std::to_string(platform::kMidiSuccessful)}));
  EXPECT_FALSE(host.FinishSong(song));  // not playing

  log.clear();
  // Two plays give two notifications, one for each play: the first ends as superseded when the
  // second starts, the second as aborted when the song is closed. Both wait in the queue in that
  // order.
  sound.MidiPlay(song, w);
  sound.MidiPlay(song, w);  // replaces the first play
  sound.MidiClose(song);    // breaks off the second
  host.RunUntilIdle();
  EXPECT_EQ(log, (Log{msg + std::to_string(platform::kMidiSuperseded),
                      msg + std::to_string(platform::kMidiAborted)}));
  EXPECT_EQ(sound.MidiMode(song), "");

  // Refused calls are recorded too: the first midi-play came before the song was open, and the
  // second midi-open found it open already. Asking for the mode leaves no entry.
  EXPECT_EQ(sound.calls(), (std::vector<std::string>{"midi-play " + song, "midi-open " + song, "midi-open " + song,
                                                     "midi-play " + song, "midi-play " + song, "midi-play " + song,
                                                     "midi-close " + song}));
}

TEST_F(ServicesTest, WaveLoopAndFailures) {
  HeadlessSound& sound = host.sound();
  EXPECT_TRUE(sound.PlayWaveLoop("/t/pump.wav"));
  EXPECT_EQ(sound.wave(), "/t/pump.wav");
  sound.StopWave();
  EXPECT_EQ(sound.wave(), "");
  sound.SetFails("/t/bad.wav", true);
  EXPECT_FALSE(sound.PlayWaveLoop("/t/bad.wav"));
  sound.SetAvailable(false);
  EXPECT_FALSE(sound.PlayWaveLoop("/t/pump.wav"));
  EXPECT_FALSE(sound.MidiOpen("/m/a.mid"));
  // Three failed calls count as well: loop, stop, the bad file, the loop without a device, and the
  // MIDI open make five.
  EXPECT_EQ(sound.calls().size(), 5u);
}

TEST_F(ServicesTest, ProgramsAreRecordedWithTheirArguments) {
  EXPECT_TRUE(host.programs().Start("ymrwtank", {"/tanks/a b.rwd"}));
  host.programs().SetResult(false);
  EXPECT_FALSE(host.programs().Start("ymrwtank", {}));
  ASSERT_EQ(host.programs().starts().size(), 2u);
  // The path with a space stays one argument; nothing splits or quotes it.
  EXPECT_EQ(host.programs().starts()[0].args, (std::vector<std::string>{"/tanks/a b.rwd"}));
}

TEST_F(ServicesTest, TwoHostsOnOneHubActLikeTwoProcesses) {
  auto hub = std::make_shared<headless::HeadlessInstanceHub>();
  HeadlessHost first(hub), second(hub), alone;
  int signals = 0;
  EXPECT_TRUE(first.instance().Claim("saver", [&] { ++signals; }));
  // A repeated claim replaces the callback instead of adding one, which is why a single signal
  // later gives 10 and not 11.
  EXPECT_TRUE(first.instance().Claim("saver", [&] { signals += 10; }));  // the holder may claim again
  EXPECT_FALSE(second.instance().Claim("saver", [] {}));
  EXPECT_TRUE(alone.instance().Claim("saver", [] {}));  // another hub: another user

  // True means that somebody holds the name, not that the callback has run.
  EXPECT_TRUE(second.instance().Signal("saver"));
  EXPECT_EQ(signals, 0);  // runs on the holder's own loop
  second.RunUntilIdle();
  EXPECT_EQ(signals, 0);
  first.RunUntilIdle();
  EXPECT_EQ(signals, 10);
  EXPECT_EQ(first.instance().signals_received(), 1);

  EXPECT_FALSE(second.instance().Signal("settings"));
  first.instance().Release("saver");
  EXPECT_FALSE(second.instance().Signal("saver"));
  EXPECT_TRUE(second.instance().Claim("saver", [] {}));
}

TEST_F(ServicesTest, AHolderThatGoesAwayFreesItsName) {
  auto hub = std::make_shared<headless::HeadlessInstanceHub>();
  HeadlessHost second(hub);
  {
    HeadlessHost first(hub);
    ASSERT_TRUE(first.instance().Claim("saver", [] {}));
    EXPECT_TRUE(hub->held("saver"));
  }
  EXPECT_FALSE(hub->held("saver"));
  EXPECT_TRUE(second.instance().Claim("saver", [] {}));
}

TEST_F(ServicesTest, RunLoopsUntilQuitMovingTimeToEachTimer) {
  auto* w = host.windows().CreateWindow(test::WindowAt(8, 8), tank);
  int ticks = 0;
  tank.on_timer = [&](platform::Window& win, int) {
    // The third tick destroys the window, its final event calls Quit(7), and Run returns that
    // code. Three periods of 40 ms put the clock at 120.
    if (++ticks == 3) win.Destroy();
  };
  tank.on_final = [&](platform::Window&) { host.loop().Quit(7); };
  w->SetTimer(1, 40);
  EXPECT_EQ(host.loop().Run(), 7);
  EXPECT_EQ(host.clock().now_ms(), 120);
  EXPECT_EQ(host.loop().last_end(), HeadlessLoop::End::Quit);
  EXPECT_EQ(host.loop().quit_code(), 7);
}

TEST_F(ServicesTest, RunGivesUpWhenNothingCanHappenOrAtItsLimit) {
  EXPECT_EQ(host.loop().Run(), HeadlessLoop::kRunStalled);
  auto* w = host.windows().CreateWindow(test::WindowAt(8, 8), tank);
  w->SetTimer(1, 1000);
  // The repeating timer would keep Run busy forever, so the limit ends it, with the clock at
  // exactly 5000 and no quit code set.
  host.loop().SetRunLimit(5000);
  EXPECT_EQ(host.loop().Run(), HeadlessLoop::kRunLimitReached);
  EXPECT_EQ(host.clock().now_ms(), 5000);
  EXPECT_FALSE(host.loop().quit_code().has_value());
}

TEST_F(ServicesTest, QuitBeforeRunEndsTheRunAtOnce) {
  // Zero is a real quit code, so a pending Quit(0) must be told apart from no quit at all.
  host.loop().Quit(0);
  EXPECT_EQ(host.loop().Run(), 0);
  EXPECT_EQ(host.loop().Run(), HeadlessLoop::kRunStalled);  // the quit was used up
}

TEST_F(ServicesTest, FilesAndFontsCanBeSetUp) {
  host.files().SetCurrentDirectory("/work/tanks");
  host.files().SetTankDirectory("/usr/share/reefwick/tanks");
  platform::Host& h = host;
  EXPECT_EQ(h.files().CurrentDirectory(), "/work/tanks");
  EXPECT_EQ(h.files().TankDirectory(), "/usr/share/reefwick/tanks");

  struct Fixed : platform::FontLocator {
    std::string FontFileFor(std::string_view, int) const override { return "/f.ttf"; }
  } fixed;
  host.SetFonts(&fixed);
  EXPECT_EQ(h.fonts().FontFileFor("any", 400), "/f.ttf");
  // The fixture's host outlives this local locator, so the pointer is taken back before fixed goes
  // out of scope.
  host.SetFonts(nullptr);
}

}  // namespace
}  // namespace rw
