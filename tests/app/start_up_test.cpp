// Start-up: the mode letter, what each mode opens, and one full-screen saver
// per user (two headless hosts sharing an instance hub are two processes).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "saver/saver_fixture.h"

namespace savertest {
namespace {

using rw::StartMode;

// Only the first argument counts, and in it only the first character after at most one mark: "s5"
// and "/c:2048" are modes, while in "//s" the second slash stands where the letter should be. No
// argument at all means Settings, but an empty one means None.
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
  // IsMode takes the same forms for one given letter, here in lower case, so "-S" matches 's'.
  EXPECT_TRUE(rw::IsMode("/c:1234", 'c'));
  EXPECT_TRUE(rw::IsMode("-S", 's'));
  EXPECT_FALSE(rw::IsMode("-S", 'p'));
}

class StartUpTest : public SaverTest {
 protected:
  // Built on the host and program of the base class, which exist before this member and outlive
  // it.
  rw::CSaverApp app{host, program};

  // Returns what InitInstance said, not how the loop went. Work still pending is handled before
  // the checks, after a refusal too.
  bool Run(std::vector<std::string> args) {
    args.insert(args.begin(), "reefwick");
    const bool run = app.InitInstance(args);
    host.RunUntilIdle();
    return run;
  }
  // Searches by caption on each call, so a window without the saver's caption is not counted.
  std::vector<hl::HeadlessWindow*> Savers() const { return host.FindWindows(rw::kSaverCaption); }
};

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

// "x" and "" have no mode and end with status 0 and no word. "/p 1234" does have one, but no
// window 1234 was added to this host, so it ends with status 1 and a notice.
TEST_F(StartUpTest, ModesThatOpenNothingEndAtOnce) {
  struct Case {
    std::vector<std::string> args;
    int code;
    // Only a part of the notice is looked for, so its wording may change as long as it still names
    // the mode.
    std::string notice_part;  // "" = no notice
  };
  app.SetSettingsLocation("/home/u/.config/reefwick/settings.ini");
  const Case cases[] = {
      {{"x"}, 0, ""},
      {{""}, 0, ""},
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

TEST_F(StartUpTest, PreviewSwitchedOffEndsQuietly) {
  Set("PreviewOffScreenProperty", "1");
  // The same arguments give status 1 in the test above. Status 0 here shows that the setting is
  // looked at before the window id is judged.
  EXPECT_FALSE(Run({"/p", "1234"}));
  EXPECT_EQ(app.exit_code(), 0);
  EXPECT_EQ(app.notice(), "");
}

TEST_F(StartUpTest, PasswordModeRunsTheChangeDialogAndEnds) {
  // The script has to be queued before Run, because the dialog is modal and is already over when
  // InitInstance returns.
  host.PushDialogScript([](hl::ModalDialog& d) {
    d.SetText(rw::kIdcPasswordEdit, "kelp");
    d.SetText(rw::kIdcPasswordAgainEdit, "kelp");
    d.Click(pf::kIdOk);
  });
  // false does not mean failure here: the work is done within InitInstance, and no window is left
  // for a loop to serve.
  EXPECT_FALSE(Run({"-a"}));
  EXPECT_EQ(app.exit_code(), 0);
  ASSERT_EQ(host.dialogs().runs().size(), 1u);
  EXPECT_EQ(host.dialogs().runs()[0].template_id, rw::kIddPasswordChange);
  EXPECT_EQ(host.dialogs().runs()[0].owner, 0u);
  const std::optional<std::string> stored = host.memory_store().Get(rw::kSettingsKeyPath, "PassWord");
  ASSERT_TRUE(stored);
  // The stored value is checked through VerifyPassword and not compared with "kelp", so the test
  // does not depend on the form it is stored in.
  EXPECT_TRUE(rw::VerifyPassword("kelp", *stored));
  EXPECT_TRUE(host.windows().Windows().empty());
}

TEST_F(StartUpTest, AFullScreenWindowThatCannotBeMadeEndsWithAFailureAndFreesTheName) {
  host.windows().SetCreateFails(true);
  EXPECT_FALSE(Run({"/s"}));
  EXPECT_EQ(app.exit_code(), 1);
  EXPECT_FALSE(app.notice().empty());
  // A name still held after the failure would make later starts take a saver to be running and end
  // at once.
  EXPECT_FALSE(host.instance().hub().held(std::string(rw::kSaverInstanceName)));
}

// ---- several monitors ------------------------------------------------------------------------

class MultiMonitorTest : public StartUpTest {
 protected:
  // Sizes no 640 x 480 share would give, so a shrunken tank shows.
  const pf::Rect left{0, 0, 640, 480};
  // Starts where left ends, at x = 640, and 100 pixels higher, so negative coordinates are
  // covered. Its 5:4 shape shows shrinking: the largest 640 x 480 share of 1280 x 1024 would be
  // 1280 x 960.
  const pf::Rect right{640, -100, 1280, 1024};

  MultiMonitorTest() { host.windows().SetMonitors({left, right}); }

  // Both tanks running, the first on the first monitor.
  void StartBoth() {
    ASSERT_TRUE(Run({"/s"}));
    ASSERT_EQ(Savers().size(), 2u);
    // Relies on FindWindows listing the savers in monitor order, which the first test below checks
    // by their rectangles.
    a = Savers()[0];
    b = Savers()[1];
  }
  // The negation asks whether a quit code is set at all, so a loop ended with code 0 counts as
  // ended.
  bool BothRunning() { return a->alive() && b->alive() && !host.loop().quit_code(); }
  // Two windows close but the loop may be told to quit only once, hence the count beside the code.
  bool BothEndedOnce() {
    return a->destroyed() && b->destroyed() && host.loop().quit_calls() == 1 && host.loop().quit_code() == 0;
  }

  hl::HeadlessWindow* a = nullptr;
  hl::HeadlessWindow* b = nullptr;
};

TEST_F(MultiMonitorTest, EveryMonitorGetsAFullScaleTankAndOnlyTheFirstHoldsTheName) {
  StartBoth();
  for (hl::HeadlessWindow* w : {a, b}) {
    EXPECT_TRUE(w->topmost());
    EXPECT_EQ(w->TimerPeriod(rw::kTimerFrame), 50);  // the scene loaded
    EXPECT_FALSE(w->cursor_visible());
  }
  EXPECT_EQ(a->creation().rect, left);
  EXPECT_EQ(b->creation().rect, right);  // not shrunk to a 640 x 480 share
  EXPECT_EQ(b->canvas().width(), right.w);
  EXPECT_EQ(b->canvas().height(), right.h);
  EXPECT_TRUE(host.instance().hub().held(std::string(rw::kSaverInstanceName)));
}

// The first position a window reports is only a starting point. The second, (6, 5) after (5, 5),
// is one pixel away, and that is enough to end both tanks.
TEST_F(MultiMonitorTest, AOnePixelMoveOnAnyMonitorEndsAllAndTheLoopOnce) {
  StartBoth();
  ASSERT_TRUE(host.MoveMouse(*b, {5, 5}));  // only taken note of
  ASSERT_TRUE(BothRunning());
  ASSERT_TRUE(host.MoveMouse(*b, {6, 5}));
  EXPECT_TRUE(BothEndedOnce());
  EXPECT_FALSE(host.instance().hub().held(std::string(rw::kSaverInstanceName)));
}

TEST_F(MultiMonitorTest, AWrongPasswordKeepsAllRunningAndTheRightOneEndsAll) {
  UsePassword("pw");
  StartBoth();
  // The answer is queued before the key that raises the question. The count below is a running
  // total: 1 after the wrong answer, 2 after the right one, which is given on the other monitor
  // and still ends both.
  AnswerPassword("no");
  ASSERT_TRUE(host.PressKey(*b, 'A'));
  EXPECT_EQ(PasswordQuestions(), 1u);
  EXPECT_TRUE(BothRunning());
  AnswerPassword("pw");
  ASSERT_TRUE(host.PressKey(*a, 'A'));
  EXPECT_EQ(PasswordQuestions(), 2u);
  EXPECT_TRUE(BothEndedOnce());
}

TEST_F(MultiMonitorTest, InputOnAnotherMonitorWhileThePasswordIsAskedAsksNothingMore) {
  UsePassword("pw");
  StartBoth();
  ASSERT_TRUE(host.MoveMouse(*a, {1, 1}));
  // While the question from b is open, a key reaches a: it is the question's.
  host.PushDialogScript([this](hl::ModalDialog& d) {
    // Runs while the question from b is still open. The key does reach a but must not open a
    // second question, so the total stays 1. The wrong answer afterwards keeps both tanks alive
    // for the last check.
    EXPECT_TRUE(host.PressKey(*a, 'B'));
    d.SetText(rw::kIdcPasswordEdit, "no");
    d.Click(pf::kIdOk);
  });
  ASSERT_TRUE(host.PressKey(*b, 'A'));
  EXPECT_EQ(PasswordQuestions(), 1u);
  EXPECT_TRUE(BothRunning());
}

TEST_F(MultiMonitorTest, AWindowTheDesktopTakesAwayTakesTheOthersWithIt) {
  StartBoth();
  // The window goes without key or password, as when the desktop removes it. The other tank
  // follows only once the loop has run.
  b->Destroy();
  host.RunUntilIdle();
  EXPECT_TRUE(BothEndedOnce());
}

TEST_F(MultiMonitorTest, MirroredMonitorsShareOneTank) {
  // Three monitors but two different rectangles. StartBoth insists on exactly two savers, and the
  // second must be the one on right, not another on left.
  host.windows().SetMonitors({left, right, left});
  StartBoth();
  EXPECT_EQ(b->creation().rect, right);
}

TEST_F(MultiMonitorTest, AMonitorWhoseWindowCannotBeMadeStaysUncovered) {
  host.windows().SetMonitors({left, {640, 0, 32768, 10}});  // too wide for a window
  // One window that cannot be made does not fail the start as long as another can; with none at
  // all, the start-up ends with status 1, as tested above.
  ASSERT_TRUE(Run({"/s"}));
  ASSERT_EQ(Savers().size(), 1u);
  EXPECT_EQ(Savers()[0]->creation().rect, left);
  ASSERT_TRUE(host.PressKey(*Savers()[0], 'A'));
  EXPECT_EQ(host.loop().quit_calls(), 1);
}

// ---- one full-screen saver per user ---------------------------------------------------------

class SecondStartTest : public ::testing::Test {
 protected:
  // Both hosts are built from this hub, so it is declared before them. It is what they share: a
  // name held through one is seen as held by the other, while windows and settings stay separate.
  std::shared_ptr<hl::HeadlessInstanceHub> hub = std::make_shared<hl::HeadlessInstanceHub>();
  rw::AquaProgram program1, program2;
  hl::HeadlessHost host1{hub}, host2{hub};
  rw::CSaverApp first{host1, program1}, second{host2, program2};

  SecondStartTest() {
    for (hl::HeadlessHost* h : {&host1, &host2}) h->files().SetTankDirectory(kTanks);
  }
  // Looks only at the first host. at() throws when there is no saver, so a failed start does not
  // go on with a bad reference.
  hl::HeadlessWindow& Running() {
    std::vector<hl::HeadlessWindow*> w = host1.FindWindows(rw::kSaverCaption);
    EXPECT_EQ(w.size(), 1u);
    return *w.at(0);
  }
  bool StartSecond() {
    const bool run = second.InitInstance({"reefwick", "-S"});
    // The order matters: the second process has to finish first, then the first one's loop can
    // take up the signal. Without the second pass, none of its effects would show yet.
    host2.RunUntilIdle();
    host1.RunUntilIdle();  // the first process hears the signal
    return run;
  }
};

TEST_F(SecondStartTest, BringsTheRunningSaverToTheFrontAndEnds) {
  ASSERT_TRUE(first.InitInstance({"reefwick", "/s"}));
  host1.RunUntilIdle();
  hl::HeadlessWindow& w = Running();
  // Clears what the saver's own start logged, so a "front" found later comes from the second
  // start.
  w.ClearLog();
  EXPECT_FALSE(StartSecond());
  EXPECT_EQ(second.exit_code(), 0);
  EXPECT_TRUE(host2.windows().Windows().empty());
  EXPECT_EQ(host1.instance().signals_received(), 1);
  EXPECT_TRUE(Logged(w, "front"));
  EXPECT_TRUE(w.alive());
}

TEST_F(SecondStartTest, LeavesAMinimisedSaverAloneAndAWallpaperSaverInWallpaperMode) {
  host1.memory_store().Put(rw::kSettingsKeyPath, "IgnoreMouse", "1");
  host1.memory_store().Put(rw::kSettingsKeyPath, "LeftClickMode", "1");
  ASSERT_TRUE(first.InitInstance({"reefwick", "/s"}));
  host1.RunUntilIdle();
  hl::HeadlessWindow& w = Running();
  // With the two settings above, this key does not end the saver but turns it into a wallpaper, no
  // longer topmost.
  ASSERT_TRUE(host1.PressKey(w, 'A'));  // into wallpaper mode
  ASSERT_FALSE(w.topmost());

  w.ClearLog();
  EXPECT_FALSE(StartSecond());
  // The wallpaper is brought forward once but must not become topmost again or lose its cursor:
  // the signal may not undo the mode.
  EXPECT_TRUE(Logged(w, "front"));
  EXPECT_FALSE(w.topmost());
  EXPECT_TRUE(w.cursor_visible());  // still the wallpaper's cursor

  w.Minimize();
  w.ClearLog();
  EXPECT_FALSE(StartSecond());
  // The count runs on from the first signal. The second one did arrive, so the missing "front" is
  // the minimised window's choice and not a lost signal.
  EXPECT_EQ(host1.instance().signals_received(), 2);
  EXPECT_FALSE(Logged(w, "front"));
  EXPECT_TRUE(w.IsMinimized());
}

TEST_F(SecondStartTest, AfterTheFirstEndsTheNextStartRuns) {
  ASSERT_TRUE(first.InitInstance({"reefwick", "/s"}));
  host1.RunUntilIdle();
  hl::HeadlessWindow& w = Running();
  ASSERT_TRUE(host1.PressKey(w, 'A'));
  ASSERT_TRUE(w.destroyed());
  // The ended saver has given the name back, so this start opens a tank of its own. The zero
  // signal count shows that it did not call on the first process.
  EXPECT_TRUE(second.InitInstance({"reefwick", "/s"}));
  host2.RunUntilIdle();
  EXPECT_EQ(host2.FindWindows(rw::kSaverCaption).size(), 1u);
  EXPECT_EQ(host1.instance().signals_received(), 0);
}

}  // namespace
}  // namespace savertest
