// The bulk reads and writes: what a tank window and the settings dialog get
// from the stored values, and what the dialog stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "fake_store.h"
#include "settings/settings.h"

namespace rw {
namespace {

using test::FixedFiles;
using test::RecordingStore;

// Checks how stored text becomes the values that a tank window and the settings dialog use, and
// how the dialog's values become stored text again. Each test puts strings into a RecordingStore,
// under the application key or the host's desktop key, runs a reader or writer on it, then
// compares the struct, the stored strings or the log of store calls. The two readers differ on the
// same text: ReadSettings converts to milliseconds and bounded counts, while ReadDialogSettings
// mostly keeps minutes and plain numbers.
constexpr std::string_view kApp = kSettingsKeyPath;
constexpr std::string_view kDesk = kDesktopKeyPath;

// Every call starts from a new AquaSettings, so no value carries over between the cases of a loop.
AquaSettings ReadWindow(RecordingStore& store, const platform::Files& files) {
  AquaSettings s;
  ReadSettings(s, store, files);
  return s;
}

// With no tank folder, names resolve against the current directory alone, so the default data file
// becomes "/nowhere/cur/tetra.rwd".
AquaSettings ReadWindow(RecordingStore& store) { return ReadWindow(store, FixedFiles("/nowhere/cur", "")); }

TEST(ReadSettings, FirstRunGivesTheDefaultTank) {
  RecordingStore store;
  const AquaSettings s = ReadWindow(store);
  EXPECT_EQ(s.FishNo, 8);
  EXPECT_EQ(s.BubbleNo, 20);
  EXPECT_EQ(s.Sokozuna, 1);
  EXPECT_EQ(s.Airation, 1);
  EXPECT_EQ(s.Overlap1, 1);
  EXPECT_EQ(s.Overlap2, 1);
  EXPECT_EQ(s.Interval, 50);
  EXPECT_EQ(s.WallPaperType, 0);
  EXPECT_EQ(s.Color, "000000");
  EXPECT_EQ(ParseHexColor(s.Color), 0u);
  EXPECT_EQ(s.BGM, 0);
  EXPECT_EQ(s.Sound, 0);
  EXPECT_EQ(s.m_nBlackOutMs, 0);
  EXPECT_EQ(s.LightOn, -1);
  EXPECT_EQ(s.LightOff, -1);
  EXPECT_EQ(s.DataChangeTime, 0);
  EXPECT_EQ(s.BackgroundPowerSave, 1);
  EXPECT_EQ(s.PassWord, "");
  EXPECT_EQ(s.WallPaper, "");
  EXPECT_EQ(s.BGMFile, "");
  EXPECT_EQ(s.BGMRandomPlay, 0);
  EXPECT_EQ(s.m_strDataFile, "/nowhere/cur/tetra.rwd");
  // Two read sessions, each closed: the settings key, then the host's values.
  EXPECT_EQ(store.log, (std::vector<std::string>{"open R " + std::string(kApp), "close " + std::string(kApp),
                                                 "open R " + std::string(kDesk), "close " + std::string(kDesk)}));
}

TEST(ReadSettings, NoStoreAtAllGivesDefaults) {
  RecordingStore store;
  // Opening fails here instead of giving an empty key, so the defaults must come without any key
  // to query.
  store.fail_open = true;
  const AquaSettings s = ReadWindow(store);
  EXPECT_EQ(s.FishNo, 8);
  EXPECT_EQ(s.Interval, 50);
  EXPECT_EQ(s.m_strDataFile, "/nowhere/cur/tetra.rwd");
}

// The delay is BOTime in minutes times 60000, held down to the gap between the saver's start and
// monitor power-down if low-power mode is on and the gap is positive. For "10", "900" and "600" it
// would be 600000 ms, but the gap is 900 - 600 = 300 s, so 300000 wins.
TEST(ReadSettings, BlackOutDelayComesNoLaterThanMonitorPowerDown) {
  struct Case {
    const char* bo_time;  // minutes, nullptr = missing
    const char* active;
    // Both host time-outs are in seconds, unlike bo_time. In the last case their difference is
    // 4294967295, too large for 32 bits, so it needs a wider type before the result is cut to
    // INT32_MAX.
    const char* low_power;
    const char* timeout;
    std::int32_t want_ms;
  } cases[] = {
      {"0", "1", "900", "600", 300000},   // 0 = never, but the monitor goes off after 5 min
      {"10", "1", "900", "600", 300000},  // later than power-down: shortened
      {"3", "1", "900", "600", 180000},   // earlier: kept
      {"0", "1", "600", "900", 0},        // power-down before the saver starts: no effect
      {"10", "1", "600", "900", 600000},
      {"10", "0", "900", "600", 600000},  // low-power mode off
      {"10", nullptr, nullptr, nullptr, 600000},
      {nullptr, nullptr, nullptr, nullptr, 0},
      {"-5", nullptr, nullptr, nullptr, 0},                 // no negative timer period
      {"100000000", nullptr, nullptr, nullptr, INT32_MAX},  // no overflow
      {"0", "1", "2147483647", "-2147483648", INT32_MAX},
  };
  for (const Case& c : cases) {
    RecordingStore store;
    // A nullptr leaves the value out of the store, which is not the same case as an empty string.
    if (c.bo_time) store.Put(kApp, "BOTime", c.bo_time);
    if (c.active) store.Put(kDesk, "ScreenSaveLowPowerActive", c.active);
    if (c.low_power) store.Put(kDesk, "ScreenSaveLowPowerTimeOut", c.low_power);
    if (c.timeout) store.Put(kDesk, "ScreenSaveTimeOut", c.timeout);
    EXPECT_EQ(ReadWindow(store).m_nBlackOutMs, c.want_ms)
        << (c.bo_time ? c.bo_time : "-") << " " << (c.low_power ? c.low_power : "-");
  }
}

// The switch is read as a number and a non-zero result turns it on: "2" counts, while "yes" and
// the empty string come out as 0. With it off, the stored password is held back.
TEST(ReadSettings, PasswordAppliesOnlyWhenTheHostSwitchIsOn) {
  struct Case {
    const char* use_password;  // nullptr = missing
    const char* want;
  } cases[] = {
      {nullptr, ""}, {"0", ""}, {"", ""}, {"yes", ""}, {"1", "secret"}, {"2", "secret"},
  };
  for (const Case& c : cases) {
    RecordingStore store;
    store.Put(kApp, "PassWord", "secret");
    if (c.use_password) store.Put(kDesk, "ScreenSaveUsePassword", c.use_password);
    EXPECT_EQ(ReadWindow(store).PassWord, c.want) << (c.use_password ? c.use_password : "missing");
  }
}

TEST(ReadSettings, StoredFormsAsTheWindowHoldsThem) {
  RecordingStore store;
  // Minutes in the store, milliseconds in the window: 5 * 60000 = 300000.
  store.Put(kApp, "DataChangeTime", "5");
  store.Put(kApp, "Sound", "yes");
  store.Put(kApp, "BGM", "2");
  store.Put(kApp, "LightOn", "-1");
  store.Put(kApp, "LightOff", "7");
  store.Put(kApp, "Color", "ff");
  // The two lengths sit on either side of the limit: 510 characters come back whole, 511 give an
  // empty string and not a cut-off name.
  store.Put(kApp, "WallPaper", std::string(510, 'w'));
  store.Put(kApp, "BGMFile", std::string(511, 'm'));
  store.Put(kApp, "BGMRandomPlay", "1");
  const AquaSettings s = ReadWindow(store);
  EXPECT_EQ(s.DataChangeTime, 300000);
  EXPECT_EQ(s.Sound, 0);
  EXPECT_EQ(s.BGM, 1);
  EXPECT_EQ(s.LightOn, -1);
  EXPECT_EQ(s.LightOff, 7);
  EXPECT_EQ(ParseHexColor(s.Color), 0xffu);
  EXPECT_EQ(s.WallPaper, std::string(510, 'w'));
  EXPECT_EQ(s.BGMFile, "");  // too long for the read buffer
  EXPECT_EQ(s.BGMRandomPlay, 1);
}

// Interval goes through unchanged, even -7, so its users must cope with zero and negative values.
// The change period is scaled and bounded: "120" gives 120 * 60000 = 7200000, and 99999999 minutes
// would pass 32 bits, so it stops at INT32_MAX.
TEST(ReadSettings, PeriodsTheTimersCanRunWith) {
  struct Case {
    const char* interval;
    const char* change;
    std::int32_t want_interval;
    std::int32_t want_change_ms;
  } cases[] = {
      {"20", "0", 20, 0},
      {"0", "-3", 0, 0},  // taken as stored (timers floor it); a negative change period is off
      {"-7", "120", -7, 7200000},
      {"100000", "99999999", 100000, INT32_MAX},
  };
  for (const Case& c : cases) {
    RecordingStore store;
    store.Put(kApp, "Interval", c.interval);
    store.Put(kApp, "DataChangeTime", c.change);
    const AquaSettings s = ReadWindow(store);
    EXPECT_EQ(s.Interval, c.want_interval) << c.interval;
    EXPECT_EQ(s.DataChangeTime, c.want_change_ms) << c.change;
  }
}

// The number is first cut to a signed 8-bit value and only then limited to the tank's range. "300"
// becomes 300 - 256 = 44 fish; limiting first would give 50. "200" becomes 200 - 256 = -56, which
// ends as 0 fish. The wallpaper type is cut but not limited, so it stays -56.
TEST(ReadSettings, EightBitCountsKeepTheLowBitsWithinTheTank) {
  struct Case {
    const char* stored;
    std::int8_t want_fish;
    std::int8_t want_bubbles;
    std::int8_t want_wallpaper_type;
  } cases[] = {
      {"8", 8, 8, 8},
      {"300", 44, 44, 44},   // low 8 bits
      {"100", 50, 100, 100},  // at most 50 fish
      {"127", 50, 100, 127},
      {"-5", 0, 0, -5},     // a negative count is none
      {"200", 0, 0, -56},   // low 8 bits are negative
      {"0", 0, 0, 0},
      {"259", 3, 3, 3},
  };
  for (const Case& c : cases) {
    RecordingStore store;
    store.Put(kApp, "FishNo", c.stored);
    store.Put(kApp, "BubbleNo", c.stored);
    store.Put(kApp, "WallPaperType", c.stored);
    const AquaSettings s = ReadWindow(store);
    EXPECT_EQ(s.FishNo, c.want_fish) << c.stored;
    EXPECT_EQ(s.BubbleNo, c.want_bubbles) << c.stored;
    EXPECT_EQ(s.WallPaperType, c.want_wallpaper_type) << c.stored;
  }
}

// A current directory and an installed tank folder on disk.
class DataFilePath : public ::testing::Test {
 protected:
  // The presence of these files matters, not their content: tetra.rwd is just in the tank folder,
  // while both.rwd is in both places to show which one wins.
  void SetUp() override {
    for (const char* file : {"tanks/tetra.rwd", "tanks/both.rwd", "cur/both.rwd", "cur/fish/a.rwd"}) {
      root_.Write(file, "x");
    }
  }
  std::string cur() const { return root_.File("cur"); }
  std::string tanks() const { return root_.File("tanks"); }
  test::ScratchDir root_{"rw_datafile"};
};

// An absolute name comes back as stored. A relative one is tried in the current directory, then in
// the tank folder, and falls back to the current directory. The stored spelling is kept:
// "TETRA.RWD" matches tetra.rwd on disk, but the result still ends in TETRA.RWD.
TEST_F(DataFilePath, RelativeNamesAreFoundHereFirstThenInTheTankFolder) {
  const FixedFiles files(cur(), tanks());
  struct Case {
    std::string stored;
    std::string want;
  } cases[] = {
      {"C:\\fish\\a.rwd", "C:\\fish\\a.rwd"},            // a drive form is absolute
      {"/srv/tanks/a.rwd", "/srv/tanks/a.rwd"},
      {"\\\\server\\share\\a.rwd", "\\\\server\\share\\a.rwd"},  // a leading separator is absolute here
      {"fish\\a.rwd", test::HostPath(cur() + "/fish\\a.rwd")},
      {"missing.rwd", test::HostPath(cur() + "/missing.rwd")},  // nowhere: stays in the current directory
      {"both.rwd", test::HostPath(cur() + "/both.rwd")},        // the user's own tank wins
      {"tetra.rwd", test::HostPath(tanks() + "/tetra.rwd")},    // a fresh install runs the bundled tank
      {"TETRA.RWD", test::HostPath(tanks() + "/TETRA.RWD")},    // found without regard to case
      {"", test::HostPath(cur() + "/")},
  };
  for (const Case& c : cases) {
    RecordingStore store;
    store.Put(kApp, "DataFile", c.stored);
    EXPECT_EQ(ReadWindow(store, files).m_strDataFile, c.want) << c.stored;
    // The dialog must resolve the name just as the window does, or it would show one tank while
    // the window runs another.
    SettingsDlgValues d;
    ReadDialogSettings(d, store, files);
    EXPECT_EQ(d.DataFile, c.want) << c.stored;
  }
}

// Nothing is stored, so the default name itself goes through the same two-folder search as a
// stored one.
TEST_F(DataFilePath, DefaultNameWithoutATankFolderStaysInTheCurrentDirectory) {
  RecordingStore store;
  EXPECT_EQ(ReadWindow(store, FixedFiles(cur(), "")).m_strDataFile, test::HostPath(cur() + "/tetra.rwd"));
  EXPECT_EQ(ReadWindow(store, FixedFiles(cur(), tanks())).m_strDataFile, test::HostPath(tanks() + "/tetra.rwd"));
}

// The dialog's limit is the power-down time in whole minutes: 900 / 60 = 15, so "30" becomes 15,
// while 59 / 60 rounds down to 0. Unlike the window, the dialog leaves a BOTime of 0 at 0 even
// when a limit applies.
TEST(ReadDialogSettings, BlackOutIsHeldToTheMonitorPowerDownMinutes) {
  struct Case {
    const char* bo_time;
    const char* active;
    const char* low_power;
    std::int32_t want;
  } cases[] = {
      {"30", "1", "900", 15},
      {"0", "1", "900", 0},
      {"10", "1", "900", 10},
      {"30", "0", "900", 30},
      {"30", nullptr, nullptr, 30},
      {"30", "1", "59", 30},    // a limit of 0 minutes is none
      {"30", "1", "-600", 30},  // nor does a negative time-out make the delay negative
  };
  for (const Case& c : cases) {
    RecordingStore store;
    store.Put(kApp, "BOTime", c.bo_time);
    if (c.active) store.Put(kDesk, "ScreenSaveLowPowerActive", c.active);
    if (c.low_power) store.Put(kDesk, "ScreenSaveLowPowerTimeOut", c.low_power);
    SettingsDlgValues d;
    ReadDialogSettings(d, store, FixedFiles("/cur", ""));
    EXPECT_EQ(d.BOTime, c.want) << c.bo_time << " " << (c.low_power ? c.low_power : "-");
  }
}

TEST(ReadDialogSettings, FirstRunAndStoredForms) {
  RecordingStore store;
  SettingsDlgValues d;
  ReadDialogSettings(d, store, FixedFiles("/cur", ""));
  EXPECT_EQ(d.FishNo, 8);
  EXPECT_EQ(d.BubbleNo, 20);
  EXPECT_EQ(d.Interval, 50);
  EXPECT_EQ(d.Color, "000000");
  EXPECT_EQ(d.BackgroundPowerSave, 1);
  EXPECT_EQ(d.PreviewOffScreenProperty, 0);
  EXPECT_EQ(d.DataFile, "/cur/tetra.rwd");

  // The dialog keeps minutes and 32-bit counts as stored; only the
  // background type is an 8-bit member.
  store.Put(kApp, "DataChangeTime", "5");
  store.Put(kApp, "FishNo", "300");
  store.Put(kApp, "WallPaperType", "258");
  store.Put(kApp, "PreviewOffScreenProperty", "1");
  ReadDialogSettings(d, store, FixedFiles("/cur", ""));
  EXPECT_EQ(d.DataChangeTime, 5);
  // The window would turn this "300" into 44; here just WallPaperType loses its high bits, 258 -
  // 256 = 2.
  EXPECT_EQ(d.FishNo, 300);
  EXPECT_EQ(d.WallPaperType, 2);
  EXPECT_EQ(d.PreviewOffScreenProperty, 1);
}

TEST(WriteDialogSettings, EveryValueInItsStoredFormInOrderInOneSession) {
  SettingsDlgValues d;
  d.DataFile = "C:\\fish\\a.rwd";
  d.WallPaperType = -1;
  d.WallPaper = "back.bmp";
  d.BGMFile = "songs.lst";
  d.Sound = 2;  // any non-zero flag is stored as "1"
  d.BGM = 0;
  d.Sokozuna = 1;
  d.Airation = 1;
  d.BubbleNo = 100;
  d.FishNo = 50;
  d.Overlap1 = 0;
  d.Overlap2 = 1;
  d.Interval = 200;
  d.Color = "ff";
  // Flags are tested for non-zero, not for positive, so -3 is stored as "1"; WallPaperType is a
  // number and keeps its sign.
  d.IgnoreMouse = -3;
  d.BOTime = 120;
  d.YureruMizukusa = 1;
  d.LeftClickMode = 0;
  d.BackgroundPowerSave = 1;
  d.DrawingTime = 1;
  d.DataChangeTime = 5;
  d.BGMRandomPlay = 1;
  d.BackgroundSoundOff = 0;
  d.Perspective = 1;
  d.PreviewOffScreenProperty = 0;
  RecordingStore store;
  EXPECT_TRUE(WriteDialogSettings(d, store));
  EXPECT_EQ(store.Sets(), (std::vector<std::string>{
                              "DataFile=C:\\fish\\a.rwd", "WallPaperType=-1", "WallPaper=back.bmp",
                              "BGMFile=songs.lst", "Sound=1", "BGM=0", "Sokozuna=1", "Airation=1",
                              "BubbleNo=100", "FishNo=50", "Overlap1=0", "Overlap2=1", "Interval=200",
                              "Color=ff", "IgnoreMouse=1", "BOTime=120", "YureruMizukusa=1",
                              "LeftClickMode=0", "BackgroundPowerSave=1", "DrawingTime=1",
                              "DataChangeTime=5", "BGMRandomPlay=1", "BackgroundSoundOff=0",
                              "Perspective=1", "PreviewOffScreenProperty=0"}));
  // Besides the writes, the log has room for three entries: open, commit and close. A second
  // session would make it longer.
  ASSERT_EQ(store.log.size(), store.Sets().size() + 3);
  EXPECT_EQ(store.log.front(), "open W " + std::string(kApp));
  // Committing before the close lets the function return whether the values were really stored.
  EXPECT_EQ(store.log.end()[-2], "commit " + std::string(kApp));
  EXPECT_EQ(store.log.back(), "close " + std::string(kApp));
}

TEST(WriteDialogSettings, ReadThenWriteGivesBackNormalisedForms) {
  RecordingStore store;
  store.Put(kApp, "Sound", "2");
  store.Put(kApp, "BGM", "yes");
  store.Put(kApp, "Color", "ff");
  // Leading blanks are skipped and reading stops at the first character that is not a digit, so
  // this gives 75.
  store.Put(kApp, "Interval", "  75ms");
  store.Put(kApp, "DataFile", "/abs/a.rwd");
  SettingsDlgValues d;
  ReadDialogSettings(d, store, FixedFiles("/cur", ""));
  WriteDialogSettings(d, store);
  EXPECT_EQ(store.Get(kApp, "Sound"), "1");
  EXPECT_EQ(store.Get(kApp, "BGM"), "0");
  EXPECT_EQ(store.Get(kApp, "Color"), "ff");
  EXPECT_EQ(store.Get(kApp, "Interval"), "75");
  EXPECT_EQ(store.Get(kApp, "DataFile"), "/abs/a.rwd");
  EXPECT_EQ(store.Get(kApp, "Sokozuna"), "1");  // defaults are written too
  EXPECT_FALSE(store.Get(kApp, "PassWord"));     // never written by the dialog
  EXPECT_FALSE(store.Get(kApp, "LightOn"));
}

TEST(SingleValues, WrittenAndReadEachInItsOwnSession) {
  RecordingStore store;
  WriteDrawingTime(store, 5);
  WriteLightHours(store, 7, -1);
  WritePassWord(store, "$record$");
  EXPECT_EQ(store.Sets(), (std::vector<std::string>{"DrawingTime=1", "LightOn=7", "LightOff=-1", "PassWord=$record$"}));
  // Four values but three closes, because both light hours go out in the same session.
  EXPECT_EQ(std::count(store.log.begin(), store.log.end(), "close " + std::string(kApp)), 3);

  EXPECT_EQ(ReadPreviewOffScreenProperty(store), 0);
  store.Put(kApp, "PreviewOffScreenProperty", "1");
  EXPECT_EQ(ReadPreviewOffScreenProperty(store), 1);

  store.fail_open = true;  // no store: nothing happens, and the writers say so
  EXPECT_FALSE(WriteDrawingTime(store, 0));
  EXPECT_EQ(store.Get(kApp, "DrawingTime"), "1");
}

TEST(SettingsWrites, AFailedCommitReachesEveryWriter) {
  RecordingStore store;
  const SettingsDlgValues d;
  EXPECT_TRUE(WriteDialogSettings(d, store));
  EXPECT_TRUE(WriteDrawingTime(store, 1));
  EXPECT_TRUE(WriteLightHours(store, 7, 22));
  EXPECT_TRUE(WritePassWord(store, "x"));
  store.fail_commit = true;
  // The successful writes above left values behind; emptying the store lets the check below prove
  // that the failed commits stored nothing.
  store.values.clear();
  EXPECT_FALSE(WriteDialogSettings(d, store));
  EXPECT_FALSE(WriteDrawingTime(store, 1));
  EXPECT_FALSE(WriteLightHours(store, 7, 22));
  EXPECT_FALSE(WritePassWord(store, "x"));
  EXPECT_TRUE(store.values.empty());
  // Commits work again from here, so the failures that follow can come only from the failed open.
  store.fail_commit = false;
  store.fail_open = true;
  EXPECT_FALSE(WriteDialogSettings(d, store));
  EXPECT_FALSE(WriteLightHours(store, 7, 22));
  EXPECT_FALSE(WritePassWord(store, "x"));
}

}  // namespace
}  // namespace rw
