// The music player and the windows' sound starts and stops, on the headless
// host: music lists, song picks, the song-end rule and the tank sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "saver/saver_fixture.h"
#include "sound/sound.h"

namespace {

using rw::CBgmPlayer;
using rw::test::Lines;
using rw::test::ScratchDir;
using savertest::SaverTest;
namespace pf = rw::platform;

// A folder of songs (a.mid, b.mid, c.mid; the headless sequencer never
// reads them) and the lists written next to them.
class MusicFolder {
 public:
  MusicFolder() {
    // The songs must exist on disk, because a list line that names a missing file is picked as no
    // song.
    for (const char* song : {"a.mid", "b.mid", "c.mid"}) dir_.Write(song, "MThd");
  }
  std::string Song(const std::string& name) const { return dir_.File(name); }
  // Returns what Write gives back, which the tests use as the path of the list.
  std::string List(const std::string& name, const std::string& text) const { return dir_.Write(name, text); }
  const ScratchDir& dir() const { return dir_; }

 private:
  ScratchDir dir_{"rw-music"};
};

class PlayerTest : public ::testing::Test {
 protected:
  // The host and the generator stand before the player, which is built from them. Members end in
  // reverse order, and the player's end may still close a device on the host.
  rw::headless::HeadlessHost host;
  rw::Random random;
  CBgmPlayer player{host, random};
  MusicFolder music;

  // SetSource sorts the path given in m_strMidiFile into a list or a single file. After a list
  // m_strMidiFile is empty until NextSong picks a song.
  void UseSource(const std::string& path, bool random_play = false) {
    player.m_strMidiFile = path;
    player.m_bRandom = random_play ? 1 : 0;
    player.SetSource();
  }
  // The songs NextSong picks, by their file names ("" for none).
  std::vector<std::string> Picks(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
      const std::string song = player.NextSong();
      // FolderOf keeps the closing separator, so cutting its length off leaves the bare file name.
      names.push_back(song.empty() ? "" : song.substr(rw::FolderOf(song).size()));
    }
    return names;
  }
};

TEST_F(PlayerTest, ListOrSingleFileByNameHeldInLowerCase) {
  const std::string list = music.List("Tank.LST", Lines({"a.mid"}));
  UseSource(list);
  EXPECT_EQ(player.m_strListFile, rw::ToLowerAscii(list));
  // The folder is held with its closing slash, ready for a song name to be appended.
  EXPECT_EQ(player.m_strListDir, rw::ToLowerAscii(rw::test::HostPath(music.dir().str() + "/")));
  EXPECT_EQ(player.m_strMidiFile, "");
  EXPECT_EQ(player.m_nCount, 1);
  // The lower-cased list is still found.
  EXPECT_EQ(Picks(1), std::vector<std::string>{"a.mid"});

  const std::string single = music.dir().Write("Tank.MID", "MThd");
  UseSource(single);
  EXPECT_EQ(player.m_strMidiFile, rw::ToLowerAscii(single));
  EXPECT_EQ(player.m_strListFile, "");
  EXPECT_EQ(player.m_strListDir, "");
  ASSERT_EQ(player.Open(), 1);
  // The player holds the name in lower case, but the device is opened under the name the file
  // really has on disk.
  EXPECT_EQ(host.sound().calls().back(), "midi-open " + single);
}

TEST_F(PlayerTest, InOrderPicksWrapAndABlankLineIsASilentTurn) {
  UseSource(music.List("three.lst", Lines({"a.mid", "b.mid", "c.mid"})));
  EXPECT_EQ(Picks(6), (std::vector<std::string>{"a.mid", "b.mid", "c.mid", "a.mid", "b.mid", "c.mid"}));

  // Replaced by a shorter list while the index stands beyond its end.
  Picks(2);
  ASSERT_EQ(player.m_nIndex, 2);
  UseSource(music.List("one.lst", Lines({"c.mid"})));
  EXPECT_EQ(player.m_nIndex, 2);  // taking up a source keeps the index
  EXPECT_EQ(Picks(1), std::vector<std::string>{"c.mid"});

  // Two songs over three lines: picks go to lines 1, 2, 1, 2; line 2 is no song.
  player.m_nIndex = 0;
  UseSource(music.List("gap.lst", Lines({"a.mid", "   \t", "b.mid"})));
  EXPECT_EQ(player.m_nCount, 2);
  EXPECT_EQ(Picks(4), (std::vector<std::string>{"a.mid", "", "a.mid", ""}));
}

TEST_F(PlayerTest, SongLinesKeepLeadingBlanksAndLongLinesSplit) {
  // The file's name really starts with a blank; without this file the first pick would be "" as
  // well.
  music.dir().Write(" b.mid", "MThd");
  // 300 bytes: the 255-byte buffer reads it as two lines, neither a song.
  const std::string long_line(300, 'x');
  UseSource(music.List("odd.lst", " b.mid  \r\n" + long_line + "\nmissing.mid\n"));
  // One for " b.mid", two for the pieces of the long line and one for missing.mid: the count takes
  // any line that is not blank, whether or not its file exists.
  EXPECT_EQ(player.m_nCount, 4);
  EXPECT_EQ(Picks(4), (std::vector<std::string>{" b.mid", "", "", ""}));
}

TEST_F(PlayerTest, RandomPicksFollowTheSeededGenerator) {
  UseSource(music.List("three.lst", Lines({"a.mid", "b.mid", "c.mid"})), true);
  // Seeded after the source is taken up, so the replay has to match only the draws made by the
  // picks.
  random.Seed(1234);
  rw::Random replay;
  replay.Seed(1234);
  const char* names[] = {"a.mid", "b.mid", "c.mid"};
  std::vector<std::string> expected;
  // One draw below 3 for each pick. A further draw anywhere in NextSong would shift the sequence
  // and fail the test.
  for (int i = 0; i < 20; ++i) expected.push_back(names[rw::RandBelow(replay, 3)]);
  EXPECT_EQ(Picks(20), expected);
}

TEST_F(PlayerTest, NoListNoSongs) {
  struct Case {
    const char* what;
    std::string list;  // "" = no such file
  } cases[] = {
      {"missing list", ""},
      {"empty list", "empty.lst"},
      {"blank lines only", "blank.lst"},
  };
  music.List("empty.lst", "");
  music.List("blank.lst", "\n \n\t\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player.m_nIndex = 0;
    // gone.lst is never written, so its path stands for the missing list.
    UseSource(c.list.empty() ? music.dir().File("gone.lst") : music.dir().File(c.list));
    player.NextSong();
    EXPECT_EQ(player.m_strMidiFile, "");
    EXPECT_EQ(player.Open(), 0);
    EXPECT_FALSE(player.Play());
  }
  // With no song chosen, Open and Play give up before they send the sequencer a command, in all
  // three cases.
  EXPECT_TRUE(host.sound().calls().empty());
}

TEST_F(PlayerTest, SequencerFailuresLeaveTheDeviceAsItWas) {
  UseSource(music.Song("a.mid"));
  host.sound().SetAvailable(false);
  EXPECT_EQ(player.Open(), 0);
  EXPECT_FALSE(player.Play());
  // With nothing open the mode is an empty text.
  EXPECT_EQ(player.GetMode(), "");
  host.sound().SetAvailable(true);
  ASSERT_EQ(player.Open(), 1);
  EXPECT_EQ(player.Open(), 0);  // open already: no second command
  EXPECT_EQ(player.GetMode(), "stopped");
  ASSERT_TRUE(player.Play());
  EXPECT_EQ(player.GetMode(), "playing");
  host.sound().SetAvailable(false);
  EXPECT_FALSE(player.Close());
  // A failed close keeps the player marked as open, so that the later Close tries again instead of
  // leaving the device open.
  EXPECT_EQ(player.m_bOpen, 1);
  host.sound().SetAvailable(true);
  EXPECT_TRUE(player.Close());
  EXPECT_FALSE(player.Close());  // nothing open: no command
  // The log holds the failed close and the good one. The third Close found nothing open and added
  // no entry.
  EXPECT_EQ(std::count(host.sound().calls().begin(), host.sound().calls().end(), "midi-close " + music.Song("a.mid")),
            2);
}

TEST_F(PlayerTest, TheOpenDeviceIsClosedEvenWhenItsFileIsGone) {
  UseSource(music.Song("a.mid"));
  ASSERT_EQ(player.Open(), 1);
  // With the file gone, Close cannot look its path up on disk again; it has to name the device as
  // it was opened.
  std::filesystem::remove(music.Song("a.mid"));
  EXPECT_TRUE(player.Close());
  EXPECT_FALSE(host.sound().midi_open(music.Song("a.mid")));
  // The player's end closes a device still open.
  music.dir().Write("a.mid", "MThd");
  {
    // A second player on the same host, which goes out of scope with its song open, so that its
    // destructor has to do the closing.
    CBgmPlayer other(host, random);
    other.m_strMidiFile = music.Song("b.mid");
    other.SetSource();
    ASSERT_EQ(other.Open(), 1);
  }
  EXPECT_FALSE(host.sound().midi_open(music.Song("b.mid")));
}

// ---- the windows ----------------------------------------------------------------

class MusicSaverTest : public SaverTest {
 protected:
  MusicFolder music;
  const std::vector<std::string>& Calls() { return host.sound().calls(); }
  // Keeps only the sequencer's calls, so that calls for the tank sound cannot disturb the expected
  // order.
  std::vector<std::string> MidiCalls() {
    std::vector<std::string> out;
    for (const std::string& c : Calls()) {
      if (c.starts_with("midi-")) out.push_back(c);
    }
    return out;
  }
};

TEST_F(MusicSaverTest, InListOrderTheFirstSongHeardIsTheSecond) {
  // Settings are stored before Start, which builds the window from them.
  Set("BGM", "1");
  Set("BGMFile", music.List("songs.lst", Lines({"a.mid", "b.mid", "c.mid"})));
  Start();
  const std::string a = music.Song("a.mid"), b = music.Song("b.mid"), c = music.Song("c.mid");
  EXPECT_EQ(MidiCalls(), (std::vector<std::string>{"midi-open " + a, "midi-play " + a, "midi-close " + a,
                                                   "midi-open " + b, "midi-play " + b}));
  // The closed song's notification starts nothing; the end of b starts c,
  // through the window's own message queue.
  host.sound().ClearCalls();
  ASSERT_TRUE(host.FinishSong(b));
  // Finishing a song only queues a notification. The player does nothing until the window handles
  // it in RunUntilIdle.
  EXPECT_TRUE(Calls().empty());
  host.RunUntilIdle();
  EXPECT_EQ(MidiCalls(), (std::vector<std::string>{"midi-close " + b, "midi-open " + c, "midi-play " + c}));
  EXPECT_TRUE(host.sound().midi_playing(c));
  ASSERT_TRUE(host.FinishSong(c));
  host.RunUntilIdle();
  // After c, the third of three songs, the pick wraps round to a.
  EXPECT_TRUE(host.sound().midi_playing(a));

  // Destruction closes the device for good.
  win->Destroy();
  // Runs whatever is still queued, to show that a late message opens nothing after the window has
  // gone.
  host.RunUntilIdle();
  EXPECT_FALSE(host.sound().midi_open(a));
  EXPECT_FALSE(host.sound().midi_open(b));
}

TEST_F(MusicSaverTest, ASingleFileRestartsFromTheBeginning) {
  Set("BGM", "1");
  Set("BGMFile", music.Song("a.mid"));
  Start();
  const std::string a = music.Song("a.mid");
  for (int i = 0; i < 3; ++i) {
    host.sound().ClearCalls();
    ASSERT_TRUE(host.FinishSong(a));
    host.RunUntilIdle();
    // The device stays open and is only told to play again; a close or an open here would fail the
    // test.
    EXPECT_EQ(MidiCalls(), std::vector<std::string>{"midi-play " + a});
  }
  // Music switched off: a song that ends is not followed.
  saver->BGM = 0;
  host.sound().ClearCalls();
  ASSERT_TRUE(host.FinishSong(a));
  host.RunUntilIdle();
  EXPECT_TRUE(MidiCalls().empty());
}

TEST_F(MusicSaverTest, ChangingFromAListToASingleFilePlaysThatFile) {
  Set("BGM", "1");
  Set("BGMFile", music.List("songs.lst", Lines({"a.mid", "b.mid"})));
  Start();
  // The music goes off first, which closes the list's song before the settings replace the source.
  saver->SetMusic(false);
  Set("BGMFile", music.Song("c.mid"));
  saver->ReadWindowSettings();
  saver->SetMusic(true);
  saver->m_BgmPlayer.Play();
  const std::string c = music.Song("c.mid");
  EXPECT_TRUE(host.sound().midi_playing(c));
  host.sound().ClearCalls();
  ASSERT_TRUE(host.FinishSong(c));
  host.RunUntilIdle();
  // The end of the song repeats c. If the old list were still held, the player would close c and
  // pick from that list.
  EXPECT_EQ(MidiCalls(), std::vector<std::string>{"midi-play " + c});
}

TEST_F(MusicSaverTest, ABlankSongLineIsSilentUntilTheMusicIsRestarted) {
  Set("BGM", "1");
  Set("BGMFile", music.List("gap.lst", Lines({"a.mid", "", "b.mid"})));
  Start();
  // Create opened line 1; the saver's show moved on to the blank line 2.
  const std::string a = music.Song("a.mid");
  EXPECT_FALSE(host.sound().midi_open(a));
  EXPECT_EQ(saver->m_BgmPlayer.m_strMidiFile, "");
  // Nothing is playing, so no song end can arrive to ask for the next pick, and time alone does
  // not start one.
  host.Advance(1000);
  EXPECT_FALSE(host.sound().midi_open(a));
  saver->SetMusic(true);
  saver->m_BgmPlayer.Play();
  EXPECT_TRUE(host.sound().midi_playing(a));
}

TEST_F(MusicSaverTest, BlackOutStopsBothSoundsAndWakingBringsBackOnlyTheTankSound) {
  Set("IgnoreMouse", "1");
  Set("Sound", "1");
  Set("BGM", "1");
  Set("BGMFile", music.Song("a.mid"));
  BlackOutAfterSeconds(5);
  Start();
  const std::string a = music.Song("a.mid");
  // Kept to check that waking starts the same tank sound again, not just any wave.
  const std::string wave = host.sound().wave();
  ASSERT_FALSE(wave.empty());
  ASSERT_TRUE(host.sound().midi_playing(a));
  Move({5, 5});  // the first move only records where the mouse is
  // 5000 ms is just the five seconds set for the black-out.
  host.Advance(5000);
  ASSERT_EQ(saver->m_bBlackedOut, 1);
  EXPECT_EQ(host.sound().wave(), "");
  EXPECT_FALSE(host.sound().midi_open(a));
  Move({7, 5});
  ASSERT_EQ(saver->m_bBlackedOut, 0);
  EXPECT_EQ(host.sound().wave(), wave);
  // Waking restarts the wave only; the music stays closed.
  EXPECT_FALSE(host.sound().midi_open(a));
}

TEST_F(MusicSaverTest, WallpaperModeWithBackgroundSoundOffIsSilentAndSaverModeSoundsAgain) {
  Set("IgnoreMouse", "1");
  Set("LeftClickMode", "1");
  Set("BackgroundSoundOff", "1");
  Set("Sound", "1");
  Set("BGM", "1");
  Set("BGMFile", music.Song("a.mid"));
  Start();
  const std::string a = music.Song("a.mid");
  ASSERT_TRUE(host.sound().midi_playing(a));
  // With LeftClickMode set, the key press takes the window out of saver mode into wallpaper mode
  // and does not end it.
  Key();
  ASSERT_EQ(saver->m_bSaverMode, 0);
  EXPECT_EQ(host.sound().wave(), "");
  EXPECT_FALSE(host.sound().midi_open(a));
  // A show in wallpaper mode with the sounds off plays nothing new.
  win->Show(false);
  // Hiding and showing runs the show step again, the one that moves a list on to its next song at
  // the start.
  win->Show(true);
  host.RunUntilIdle();
  EXPECT_FALSE(host.sound().midi_playing(a));
  // The screen-save command brings saver mode back, and with it both the wave and the music.
  ASSERT_TRUE(host.SendSysCommand(*win, pf::kScScreenSave));
  ASSERT_EQ(saver->m_bSaverMode, 1);
  EXPECT_FALSE(host.sound().wave().empty());
  EXPECT_TRUE(host.sound().midi_playing(a));
}

TEST_F(MusicSaverTest, MinimisingWithBackgroundSoundOffStopsBothSounds) {
  Set("BackgroundSoundOff", "1");
  Set("Sound", "1");
  Set("BGM", "1");
  Set("BGMFile", music.Song("a.mid"));
  Start();
  saver->Minimize();
  EXPECT_EQ(host.sound().wave(), "");
  // The song's device is closed, not merely stopped.
  EXPECT_FALSE(host.sound().midi_open(music.Song("a.mid")));
}

TEST_F(MusicSaverTest, OneWindowsTankSoundOffSilencesTheWaveAnotherStarted) {
  Set("Sound", "1");
  Start();
  ASSERT_FALSE(host.sound().wave().empty());
  // The second window shares the host, and the host holds one current wave for both.
  rw::CAquaWnd quiet(host, false, &program);
  pf::WindowSpec ws;
  ws.rect = {0, 0, 160, 120};
  ASSERT_TRUE(quiet.Create(ws));
  ASSERT_TRUE(quiet.LoadScene());
  // This window started no sound itself, yet switching its sound off clears the host's wave,
  // whichever window began it.
  quiet.SetTankSound(false);
  EXPECT_EQ(host.sound().wave(), "");
}

TEST_F(MusicSaverTest, AFolderlessListNameIsFoundAsTheDataFileIs) {
  // The bundled tank folder holds music.lst beside its songs.
  Set("BGM", "1");
  // Upper case on purpose: the file is music.lst, so the lookup has to ignore case as well as
  // supply the tank folder.
  Set("BGMFile", "MUSIC.LST");
  Start();
  const rw::CBgmPlayer& p = saver->m_BgmPlayer;
  EXPECT_EQ(p.m_strListDir, rw::ToLowerAscii(savertest::kTanks + "/"));
  EXPECT_GT(p.m_nCount, 0);
  ASSERT_FALSE(p.m_strMidiFile.empty());
  // The player holds the song in lower case, while the host knows it by its real path, so the name
  // is resolved before asking.
  EXPECT_TRUE(host.sound().midi_playing(rw::ResolvePath(p.m_strMidiFile)));
}

}  // namespace
