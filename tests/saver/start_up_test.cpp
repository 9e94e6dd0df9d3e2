// Start-up: the mode letter, what each mode opens, and one full-screen saver
// per user (two headless hosts sharing an instance hub are two processes).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "saver_fixture.h"

namespace savertest {
namespace {

using rw::StartMode;

// Only the first argument after the program name counts, and in it only the letter behind the
// optional mark: s5 is still the saver, and /c:2048 ignores what follows the c. No argument at all
// means Settings, but an empty one means None. The full-width letter is given as its UTF-8 bytes,
// so the character looked at is 0xEF and matches no mode.
TEST(StartMode, TheLetterAfterOneOptionalDashOrSlashInAnyCase) {
  struct Case {
    std::vector<std::string> args;
    StartMode mode;
  };
  const Case cases[] = {
      {{"reefwick"}, StartMode::Settings},
      {{"reefwick", "/c:2048"}, StartMode::Settings},
      {{"reefwick", "C"}, StartMode::Settings},
      {{"reefwick", "/s"}, StartMode::Saver},
      {{"reefwick", "-s"}, StartMode::Saver},
      {{"reefwick", "S"}, StartMode::Saver},
      {{"reefwick", "s5"}, StartMode::Saver},
      {{"reefwick", "/S", "ignored"}, StartMode::Saver},
      {{"reefwick", "/p", "1234"}, StartMode::Preview},
      {{"reefwick", "-A"}, StartMode::PasswordChange},
      {{"reefwick", "x"}, StartMode::None},
      {{"reefwick", ""}, StartMode::None},    // an empty argument has no letter
      {{"reefwick", "-"}, StartMode::None},
      {{"reefwick", "//s"}, StartMode::None},  // only one leading mark counts
      {{"reefwick", "-/s"}, StartMode::None},
      {{"reefwick", " s"}, StartMode::None},
      {{"reefwick", "\xef\xbd\x93"}, StartMode::None},  // a full-width letter is no letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? "\"" + c.args[1] + "\"" : "(none)");
    EXPECT_EQ(rw::ChooseMode(c.args), c.mode);
  }
  EXPECT_TRUE(rw::IsMode("/c:1234", 'c'));
  EXPECT_TRUE(rw::IsMode("-S", 's'));
  EXPECT_FALSE(rw::IsMode("-S", 'p'));
}

class StartUpTest : public SaverTest {
 protected:
  rw::CSaverApp app{host, program};

  // Idling after InitInstance lets the work it posted happen, so the tests see the settled
  // windows. The result says whether a message loop is to run: true for a saver that opened, false
  // for a mode that is already over.
  bool Run(std::vector<std::string> args) {
    args.insert(args.begin(), "reefwick");
    const bool run = app.InitInstance(args);
    host.RunUntilIdle();
    return run;
  }
  std::vector<hl::HeadlessWindow*> Savers() const { return host.FindWindows(rw::kSaverCaption); }
};

// The instance name is held exactly as long as the saver window lives. With the settings as
// loaded, one key press destroys the window, ends the loop with code 0 and gives the name back.
TEST_F(StartUpTest, SaverModeOpensTheCaptionedTankAndRunsTheLoop) {
  ASSERT_TRUE(Run({"/s"}));
  ASSERT_EQ(Savers().size(), 1u);
  hl::HeadlessWindow& w = *Savers()[0];
  EXPECT_TRUE(w.topmost());
  EXPECT_EQ(w.creation().rect, (pf::Rect{0, 0, 640, 480}));
  EXPECT_EQ(w.TimerPeriod(rw::kTimerFrame), 50);  // the scene loaded
  EXPECT_TRUE(host.instance().hub().held(std::string(rw::kSaverInstanceName)));
  // The saver's end is the program's end, and the name is free again.
  ASSERT_TRUE(host.PressKey(w, 'A'));
  EXPECT_TRUE(w.destroyed());
  EXPECT_EQ(host.loop().quit_code(), 0);
  EXPECT_FALSE(host.instance().hub().held(std::string(rw::kSaverInstanceName)));
}

TEST_F(StartUpTest, ModesThatOpenNothingYetEndAtOnce) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string notice_part;  // "" = no notice
  };
  app.SetSettingsLocation("/home/u/.config/reefwick/settings.ini");
  const Case cases[] = {
      {{"x"}, 0, ""},
      {{""}, 0, ""},
      {{}, 0, "/home/u/.config/reefwick/settings.ini"},
      {{"/c:2048"}, 0, "settings dialog"},
      {{"/p", "1234"}, 1, "preview"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_FALSE(Run(c.args));
    EXPECT_EQ(app.exit_code(), c.code);
    if (c.notice_part.empty()) {
      EXPECT_EQ(app.notice(), "");
    } else {
      EXPECT_NE(app.notice().find(c.notice_part), std::string::npos) << app.notice();
    }
    EXPECT_TRUE(host.windows().Windows().empty());
    EXPECT_TRUE(host.dialogs().runs().empty());
  }
}

// A preview the user has switched off is no failure, hence exit code 0 and an empty notice.
TEST_F(StartUpTest, PreviewSwitchedOffEndsQuietly) {
  Set("PreviewOffScreenProperty", "1");
  EXPECT_FALSE(Run({"/p", "1234"}));
  EXPECT_EQ(app.exit_code(), 0);
  EXPECT_EQ(app.notice(), "");
}

// The stored entry is checked through VerifyPassword and not compared with the typed text, so the
// test doesn't depend on the form in which it is kept. Owner 0 means that the dialog stands alone,
// with no saver window behind it.
TEST_F(StartUpTest, PasswordModeRunsTheChangeDialogAndEnds) {
  host.PushDialogScript([](hl::ModalDialog& d) {
    d.SetText(rw::kIdcPasswordEdit, "kelp");
    d.SetText(rw::kIdcPasswordAgainEdit, "kelp");
    d.Click(pf::kIdOk);
  });
  EXPECT_FALSE(Run({"-a"}));
  EXPECT_EQ(app.exit_code(), 0);
  ASSERT_EQ(host.dialogs().runs().size(), 1u);
  EXPECT_EQ(host.dialogs().runs()[0].template_id, rw::kIddPasswordChange);
  EXPECT_EQ(host.dialogs().runs()[0].owner, 0u);
  const std::optional<std::string> stored = host.memory_store().Get(rw::kSettingsKeyPath, "PassWord");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(rw::VerifyPassword("kelp", *stored));
  EXPECT_TRUE(host.windows().Windows().empty());
}

// The name must not stay held after the failure, or the next start would take itself for a second
// one and end without showing anything.
TEST_F(StartUpTest, AFullScreenWindowThatCannotBeMadeEndsWithAFailureAndFreesTheName) {
  host.windows().SetCreateFails(true);
  EXPECT_FALSE(Run({"/s"}));
  EXPECT_EQ(app.exit_code(), 1);
  EXPECT_FALSE(app.notice().empty());
  EXPECT_FALSE(host.instance().hub().held(std::string(rw::kSaverInstanceName)));
}

// ---- one full-screen saver per user ---------------------------------------------------------

class SecondStartTest : public ::testing::Test {
 protected:
  std::shared_ptr<hl::HeadlessInstanceHub> hub = std::make_shared<hl::HeadlessInstanceHub>();
  rw::CAquaProgram program1, program2;
  hl::HeadlessHost host1{hub}, host2{hub};
  rw::CSaverApp first{host1, program1}, second{host2, program2};

  SecondStartTest() {
    for (hl::HeadlessHost* h : {&host1, &host2}) h->files().SetTankDirectory(kTanks);
  }
  // EXPECT is used because ASSERT needs a function returning void. With no window, at(0) throws
  // and the test fails there instead of going on with a bad reference.
  hl::HeadlessWindow& Running() {
    std::vector<hl::HeadlessWindow*> w = host1.FindWindows(rw::kSaverCaption);
    EXPECT_EQ(w.size(), 1u);
    return *w.at(0);
  }
  // The second host idles first and the first host after it, because the signal must be sent
  // before the running saver can act on it.
  bool StartSecond() {
    const bool run = second.InitInstance({"reefwick", "-S"});
    host2.RunUntilIdle();
    host1.RunUntilIdle();  // the first process hears the signal
    return run;
  }
};

TEST_F(SecondStartTest, BringsTheRunningSaverToTheFrontAndEnds) {
  ASSERT_TRUE(first.InitInstance({"reefwick", "/s"}));
  host1.RunUntilIdle();
  hl::HeadlessWindow& w = Running();
  // Drops what opening the window logged, so a "front" found later comes from the second start.
  w.ClearLog();
  EXPECT_FALSE(StartSecond());
  EXPECT_EQ(second.exit_code(), 0);
  EXPECT_TRUE(host2.windows().Windows().empty());
  EXPECT_EQ(host1.instance().signals_received(), 1);
  EXPECT_TRUE(Logged(w, "front"));
  EXPECT_TRUE(w.alive());
}

// The two settings, stored before the first start reads them, make the key press lead to wallpaper
// mode instead of ending the saver. The first signal brings the window forward but must not make
// it topmost again. The second reaches a minimised window and changes nothing; the signal count of
// 2 shows that it did arrive.
TEST_F(SecondStartTest, LeavesAMinimisedSaverAloneAndAWallpaperSaverInWallpaperMode) {
  host1.memory_store().Put(rw::kSettingsKeyPath, "IgnoreMouse", "1");
  host1.memory_store().Put(rw::kSettingsKeyPath, "LeftClickMode", "1");
  ASSERT_TRUE(first.InitInstance({"reefwick", "/s"}));
  host1.RunUntilIdle();
  hl::HeadlessWindow& w = Running();
  ASSERT_TRUE(host1.PressKey(w, 'A'));  // into wallpaper mode
  ASSERT_FALSE(w.topmost());

  w.ClearLog();
  EXPECT_FALSE(StartSecond());
  EXPECT_TRUE(Logged(w, "front"));
  EXPECT_FALSE(w.topmost());
  EXPECT_TRUE(w.cursor_visible());  // still the wallpaper's cursor

  w.Minimize();
  w.ClearLog();
  EXPECT_FALSE(StartSecond());
  EXPECT_EQ(host1.instance().signals_received(), 2);
  EXPECT_FALSE(Logged(w, "front"));
  EXPECT_TRUE(w.IsMinimized());
}

// The key press ends the first saver and frees the name, so the second start opens a window on its
// own host. No signal may reach the first host, as there was no running saver to call forward.
TEST_F(SecondStartTest, AfterTheFirstEndsTheNextStartRuns) {
  ASSERT_TRUE(first.InitInstance({"reefwick", "/s"}));
  host1.RunUntilIdle();
  hl::HeadlessWindow& w = Running();
  ASSERT_TRUE(host1.PressKey(w, 'A'));
  ASSERT_TRUE(w.destroyed());
  EXPECT_TRUE(second.InitInstance({"reefwick", "/s"}));
  host2.RunUntilIdle();
  EXPECT_EQ(host2.FindWindows(rw::kSaverCaption).size(), 1u);
  EXPECT_EQ(host1.instance().signals_received(), 0);
}

}  // namespace
}  // namespace savertest
