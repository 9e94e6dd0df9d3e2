// The full-screen saver's state machine on the headless host, in virtual
// time: what ends it, the password before it ends, black-out and wake-up,
// wallpaper mode, minimising, the desktop's system commands, the hunger tick.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "saver_fixture.h"
#include "support/image_check.h"

namespace savertest {
namespace {

using pf::MouseButton;

// Copies each fish's rectangle by value, skipping empty slots, so the result is a snapshot that
// later frames cannot change. Comparing two snapshots tells whether any fish moved in between.
std::vector<rw::TankRect> FishRects(const rw::CSaverWnd& s) {
  std::vector<rw::TankRect> out;
  for (const auto& f : s.m_pFish) {
    if (f) out.push_back(f->m_rc);
  }
  return out;
}

::testing::AssertionResult SameAsFrame(const hl::HeadlessWindow& w, const rw::gfx::Surface& frame) {
  return rw::test::SameImage("presented", w.presented(), frame);
}

// Counts the log entries that begin with the prefix. rfind with position 0 can match only at index
// 0, so "syscommand-default 0xf170" adds 1 and the same words further into an entry add nothing.
// The count runs from the last ClearLog.
int DefaultSysCommands(const hl::HeadlessWindow& w) {
  int n = 0;
  for (const std::string& e : w.log()) n += e.rfind("syscommand-default", 0) == 0 ? 1 : 0;
  return n;
}

TEST_F(SaverTest, CoversTheScreenTopmostWithTheCursorHiddenAndTheTimersRunning) {
  // Settings go into the store before Start, because a saver keeps the values it started with and
  // does not follow later changes to the store.
  Set("BOTime", "2");
  Start();
  EXPECT_EQ(win->creation().rect, (pf::Rect{0, 0, 640, 480}));
  EXPECT_TRUE(win->topmost());
  EXPECT_EQ(win->title(), rw::kSaverCaption);
  EXPECT_FALSE(win->cursor_visible());
  EXPECT_EQ(saver->m_bSaverMode, 1);
  // BOTime counts in minutes and the timer in milliseconds: 2 * 60 * 1000 = 120000.
  EXPECT_EQ(win->TimerPeriod(rw::kTimerBlackOut), 120000);
  EXPECT_EQ(win->TimerPeriod(rw::kTimerFrame), 50);
  EXPECT_EQ(win->TimerPeriod(rw::kTimerTwoMinutes), rw::kTwoMinutesMs);
  // The first paint shows the tank as composed.
  EXPECT_GT(win->paints(), 0);
  EXPECT_TRUE(SameAsFrame(*win, *saver->m_pFrameDC));
}

// ---- ending rule A: the mouse ------------------------------------------------------------

TEST_F(SaverTest, TheFirstMouseMessageOnlyRecordsAndAOnePixelMoveEnds) {
  Start();
  Move({100, 100});
  EXPECT_FALSE(Ended());
  EXPECT_EQ(saver->m_ptLastMouse, (pf::Point{100, 100}));
  Move({100, 100});  // the same place again is no move
  EXPECT_FALSE(Ended());
  // One pixel in y alone is enough; x stays at 100.
  Move({100, 101});
  EXPECT_TRUE(Ended());
  EXPECT_EQ(host.loop().quit_code(), 0);
}

TEST_F(SaverTest, WithTheMouseIgnoredMovesNeverEnd) {
  Set("IgnoreMouse", "1");
  Start();
  // The x values run 0, 50, 100, 150, 200, so each message is a real change of place. With the
  // mouse counting, the second one would already end the saver.
  for (int x = 0; x < 5; ++x) Move({x * 50, 7});
  EXPECT_FALSE(Ended());
}

// ---- ending rules B and C: keys and buttons ---------------------------------------------------

TEST_F(SaverTest, KeysAndButtonsEndTheSaverWhenTheMouseCounts) {
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  // The lambdas capture the fixture, not a window, so each acts on whatever win the latest Start
  // has set.
  const Case cases[] = {
      {"key", [this] { Key('Q'); }},
      {"shift", [this] { Key(pf::kKeyShift); }},
      {"left", [this] { Click(MouseButton::Left); }},
      {"middle", [this] { Click(MouseButton::Middle); }},
      {"right", [this] { Click(MouseButton::Right); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a new saver, since the one before it has ended. After an end the saver
    // pointer must not be used, while win can still be asked whether it was destroyed.
    Start();
    c.act();
    EXPECT_TRUE(Ended());
  }
}

TEST_F(SaverTest, WithTheMouseIgnoredKeysEndAndTheRightButtonAsksForTheMenu) {
  Set("IgnoreMouse", "1");
  Start();
  Click(MouseButton::Right, {321, 123});
  EXPECT_FALSE(Ended());
  // The recorder notes the point but does not open the real menu, because open_menus is still
  // false here.
  EXPECT_EQ(saver->menus, (std::vector<pf::Point>{{321, 123}}));
  Key();
  EXPECT_TRUE(Ended());
}

TEST_F(SaverTest, LeftClickModeTurnsKeysAndClicksIntoWallpaperMode) {
  Set("IgnoreMouse", "1");
  Set("LeftClickMode", "1");
  // A delay is set so that the checks for no black-out below mean something. With a delay of zero
  // there would be no timer in saver mode either.
  BlackOutAfterSeconds(5);
  Start();
  // Emptied so that the "zorder bottom" entry looked for below can only come from the click.
  win->ClearLog();
  Click(MouseButton::Left);
  ASSERT_FALSE(Ended());
  EXPECT_EQ(saver->m_bSaverMode, 0);
  EXPECT_TRUE(Logged(*win, "zorder bottom"));
  EXPECT_EQ(host.windows().StackOrder().back(), win);
  EXPECT_FALSE(win->topmost());
  EXPECT_TRUE(win->cursor_visible());
  EXPECT_FALSE(win->TimerPeriod(rw::kTimerBlackOut));
  // No black-out in wallpaper mode, whatever the mouse does.
  Move({1, 1});
  Move({2, 1});
  // One second more than the 5 s delay, so a black-out timer left running or armed again by the
  // two moves would have fired by now.
  host.Advance(6000);
  EXPECT_EQ(saver->m_bBlackedOut, 0);
  // Keys keep it there.
  Key();
  EXPECT_FALSE(Ended());
  EXPECT_EQ(saver->m_bSaverMode, 0);
}

TEST_F(SaverTest, WallpaperPowerSaveSetsEffectsAsideOnceAndSaverModeBringsThemBack) {
  Set("IgnoreMouse", "1");
  Set("LeftClickMode", "1");
  Set("YureruMizukusa", "1");  // Airation and BackgroundPowerSave are on by default
  Set("BackgroundSoundOff", "1");
  Set("Sound", "1");
  BlackOutAfterSeconds(5);
  Start();
  const std::string wave = host.sound().wave();
  // With an empty wave, the later checks for silence and for the sound's return would both pass
  // without proving anything.
  ASSERT_FALSE(wave.empty());

  Key();
  EXPECT_EQ(saver->Airation, 0);
  EXPECT_EQ(saver->YureruMizukusa, 0);
  EXPECT_FALSE(saver->BubblesActive());
  EXPECT_EQ(host.sound().wave(), "");
  // A second time sets nothing aside: the saved values stay the real ones.
  win->ClearLog();
  // If this second key saved the effects again, it would copy the zeros now in Airation and
  // YureruMizukusa over the saved ones, and saver mode could not bring the effects back.
  Key();
  EXPECT_EQ(saver->m_bSavedAeration, 1);
  EXPECT_EQ(saver->m_bSavedWeedSway, 1);
  EXPECT_TRUE(Logged(*win, "zorder bottom"));

  // The desktop's screen-saver time-out brings the saver forward.
  ASSERT_TRUE(host.SendSysCommand(*win, pf::kScScreenSave));
  EXPECT_EQ(saver->m_bSaverMode, 1);
  EXPECT_TRUE(win->topmost());
  EXPECT_EQ(host.windows().StackOrder().front(), win);
  EXPECT_FALSE(win->cursor_visible());
  EXPECT_EQ(saver->Airation, 1);
  EXPECT_EQ(saver->YureruMizukusa, 1);
  EXPECT_TRUE(saver->BubblesActive());
  EXPECT_EQ(host.sound().wave(), wave);
  // The desktop settings hold 60 s for the saver and 65 s for low power; the difference is the
  // delay of 5000 ms, and it is armed afresh on the return to saver mode.
  EXPECT_EQ(win->TimerPeriod(rw::kTimerBlackOut), 5000);
}

// ---- the password ---------------------------------------------------------------------------

TEST_F(SaverTest, ThePasswordIsAskedBeforeAKeyEndsTheSaver) {
  UsePassword("Secret");
  Start();
  // The answer must be queued before the input that opens the dialog, because the dialog is modal:
  // the script runs inside Key(), which returns only once the question is over.
  AnswerPassword("secret");  // letter case counts
  Key();
  EXPECT_FALSE(Ended());
  EXPECT_EQ(PasswordQuestions(), 1u);
  EXPECT_FALSE(win->cursor_visible());
  // Asked again at the next input; the right answer ends it.
  AnswerPassword("Secret");
  Click(MouseButton::Left);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(PasswordQuestions(), 2u);
}

// A question opened by a move keeps the move's position, unlike one opened by a key, which sets
// the position back to (-1, -1). So (2, 1) stays recorded and (3, 1) counts as a move at once.
TEST_F(SaverTest, AMouseMoveThatAsksRecordsItsPositionSoTheNextMoveAsksAgain) {
  UsePassword("pw");
  Start();
  Move({1, 1});
  EXPECT_EQ(PasswordQuestions(), 0u);
  AnswerPassword("no");
  Move({2, 1});
  EXPECT_EQ(PasswordQuestions(), 1u);
  EXPECT_EQ(saver->m_ptLastMouse, (pf::Point{2, 1}));
  AnswerPassword("pw");
  Move({3, 1});
  EXPECT_TRUE(Ended());
}

TEST_F(SaverTest, AfterAQuestionOpenedByAKeyTheNextMoveOnlyRecords) {
  UsePassword("pw");
  Start();
  // Records a real position first, so that the (-1, -1) seen after the key is a reset and not a
  // value left from the start. Without that reset, (50, 50) would differ from (1, 1) and ask a
  // second time.
  Move({1, 1});
  AnswerPassword("no");
  Key();
  EXPECT_EQ(saver->m_ptLastMouse, (pf::Point{-1, -1}));
  Move({50, 50});
  EXPECT_EQ(PasswordQuestions(), 1u);
  EXPECT_FALSE(Ended());
}

TEST_F(SaverTest, TheTankSwimsBehindThePasswordQuestionWithTheCursorShown) {
  UsePassword("pw");
  Start();
  bool cursor_during = false;
  bool swam = false;
  // The script may capture locals by reference because it runs inside Key() below, while they are
  // still alive. It only notes what it sees, and the checks follow after the dialog has closed.
  host.PushDialogScript([&](hl::ModalDialog& d) {
    cursor_during = win->cursor_visible();
    const std::vector<rw::TankRect> before = FishRects(*saver);
    // Cleared with the dialog already open, so any dirty area found after the advance was
    // invalidated by the tank behind the question.
    win->ClearDirty();
    d.Advance(1000);
    swam = FishRects(*saver) != before && !win->dirty().empty();
    d.SetText(rw::kIdcPasswordEdit, "pw");
    d.Click(pf::kIdOk);
  });
  Key();
  EXPECT_TRUE(cursor_during);
  EXPECT_TRUE(swam);
  EXPECT_TRUE(Ended());
}

TEST_F(SaverTest, InputReachingTheTankDuringTheQuestionAsksNothingMore) {
  UsePassword("pw");
  Start();
  host.PushDialogScript([this](hl::ModalDialog& d) {
    host.PressKey(*win, 'B');
    host.MoveMouse(*win, {300, 300});
    // Two moves are needed to test the mouse: the first could pass by merely recording its
    // position, while the second, one pixel on, would count as a real move.
    host.MoveMouse(*win, {301, 300});
    host.PressButton(*win, MouseButton::Left, {5, 5});
    d.PressEscape();
  });
  Key();
  EXPECT_EQ(host.dialogs().runs().size(), 1u);
  EXPECT_FALSE(Ended());
}

TEST_F(SaverTest, AQuestionLeftUnansweredGivesUpAndTheSaverGoesOn) {
  UsePassword("pw");
  Start();
  host.PushDialogScript([](hl::ModalDialog& d) {
    d.SetText(rw::kIdcPasswordEdit, "p");
    // The script presses neither button. Letting the whole time-out pass closes the dialog with
    // the result of Cancel, so half-typed text ends nothing.
    d.Advance(rw::kPasswordTimeoutMs);
  });
  Key();
  EXPECT_FALSE(Ended());
  ASSERT_EQ(host.dialogs().runs().size(), 1u);
  EXPECT_EQ(host.dialogs().runs()[0].result, pf::kIdCancel);
  EXPECT_FALSE(host.dialogs().runs()[0].abandoned);
}

// The store holds the text made by HashPassword in place of the password. Typing that text back is
// refused, and only the password it was made from ends the saver.
TEST_F(SaverTest, AStoredRecordIsCheckedByItsHash) {
  const std::optional<std::string> record = rw::HashPassword("fish food");
  ASSERT_TRUE(record);
  UsePassword(*record);
  Start();
  AnswerPassword(*record);  // the record itself is not the password
  Key();
  EXPECT_FALSE(Ended());
  AnswerPassword("fish food");
  Key();
  EXPECT_TRUE(Ended());
}

// First the password is stored but the host's switch is left unset, then both are set but the
// saver is in wallpaper mode. The question count covers both savers, so zero at the end holds for
// the two together.
TEST_F(SaverTest, NoPasswordIsAskedWithTheHostSwitchOffOrInWallpaperMode) {
  Set("PassWord", "pw");
  Start();
  Key();
  EXPECT_TRUE(Ended());
  EXPECT_EQ(PasswordQuestions(), 0u);

  UsePassword("pw");
  Start();
  saver->EnterWallpaperMode();
  // The mouse counts here, so this move records and the next one ends the saver, without the
  // question that saver mode would have asked.
  Move({5, 5});
  Move({6, 5});
  EXPECT_TRUE(Ended());
  EXPECT_EQ(PasswordQuestions(), 0u);
}

TEST_F(SaverTest, TheRightButtonAsksForThePasswordBeforeTheMenu) {
  Set("IgnoreMouse", "1");
  UsePassword("pw");
  Start();
  AnswerPassword("no");
  Click(MouseButton::Right, {9, 9});
  EXPECT_TRUE(saver->menus.empty());
  AnswerPassword("pw");
  // The right answer only lets the menu request through. With the mouse ignored the right button
  // does not end the saver, so it is still there afterwards.
  Click(MouseButton::Right, {9, 9});
  EXPECT_EQ(saver->menus.size(), 1u);
  EXPECT_FALSE(Ended());
}

// ---- black-out and wake-up ------------------------------------------------------------------

TEST_F(SaverTest, BlacksOutAfterTheDelaySinceTheLastMoveAndWakesOnAMove) {
  Set("IgnoreMouse", "1");
  Set("Sound", "1");
  Set("BOTime", "1");
  BlackOutAfterSeconds(5);  // sooner than BOTime: the sooner counts
  Start();
  const std::string wave = host.sound().wave();
  ASSERT_FALSE(wave.empty());
  // BOTime gives 60000 ms and the desktop settings give 65 - 60 = 5 s, so the smaller, 5000 ms, is
  // taken.
  ASSERT_EQ(saver->m_nBlackOutMs, 5000);
  Move({5, 5});
  host.Advance(3000);
  Move({6, 5});  // re-arms: black-out 5 s from here
  // Counting from the first move: the second comes at 3000 ms, so the black-out is due at 8000.
  // This stops at 7999, and the next millisecond reaches it. A timer that was not armed again
  // would have fired at 5000.
  host.Advance(4999);
  EXPECT_EQ(saver->m_bBlackedOut, 0);
  host.Advance(1);
  ASSERT_EQ(saver->m_bBlackedOut, 1);
  EXPECT_TRUE(AllOf(win->presented(), 0));
  EXPECT_FALSE(win->TimerPeriod(rw::kTimerFrame));
  EXPECT_FALSE(win->TimerPeriod(rw::kTimerBlackOut));
  // This timer must survive the black-out, because it drives the hunger tick, which goes on in the
  // dark.
  EXPECT_TRUE(win->TimerPeriod(rw::kTimerTwoMinutes));
  EXPECT_EQ(host.sound().wave(), "");
  // Nothing moves; a repaint stays black.
  const std::vector<rw::TankRect> still = FishRects(*saver);
  host.Advance(1000);
  EXPECT_EQ(FishRects(*saver), still);
  ASSERT_TRUE(host.windows().Expose(*win));
  host.RunUntilIdle();
  EXPECT_TRUE(AllOf(win->presented(), 0));

  Move({7, 5});
  EXPECT_FALSE(Ended());
  EXPECT_EQ(saver->m_bBlackedOut, 0);
  EXPECT_TRUE(SameAsFrame(*win, *saver->m_pFrameDC));
  EXPECT_EQ(win->TimerPeriod(rw::kTimerFrame), 50);
  EXPECT_EQ(win->TimerPeriod(rw::kTimerBlackOut), 5000);
  EXPECT_EQ(host.sound().wave(), wave);
  // Ten frame periods of 50 ms, enough to see that the fish really swim again and not just that
  // the timer is set.
  host.Advance(500);
  EXPECT_NE(FishRects(*saver), still);
}

TEST_F(SaverTest, TheRightButtonWakesAndTheFirstMoveAfterItOnlyRecords) {
  BlackOutAfterSeconds(2);
  Start();
  host.Advance(2000);
  ASSERT_EQ(saver->m_bBlackedOut, 1);
  // With the mouse ignored the right button wakes (and asks for the menu);
  // then, with the mouse counting, the first move only records.
  saver->IgnoreMouse = 1;
  Click(MouseButton::Right, {3, 3});
  EXPECT_EQ(saver->m_bBlackedOut, 0);
  EXPECT_EQ(saver->menus.size(), 1u);
  EXPECT_EQ(saver->m_ptLastMouse, (pf::Point{-1, -1}));
  saver->IgnoreMouse = 0;
  Move({40, 40});
  EXPECT_FALSE(Ended());
  Move({41, 40});
  EXPECT_TRUE(Ended());
}

TEST_F(SaverTest, NoBlackOutTimerWithADelayOfZero) {
  Start();
  EXPECT_FALSE(win->TimerPeriod(rw::kTimerBlackOut));
  // Keeps the two moves below from ending the saver. They are made because a move arms the
  // black-out timer anew, which must not happen when the delay is zero.
  saver->IgnoreMouse = 1;
  Move({1, 1});
  Move({2, 2});
  EXPECT_FALSE(win->TimerPeriod(rw::kTimerBlackOut));
}

// ---- system commands ------------------------------------------------------------------------

TEST_F(SaverTest, CloseAndScreenSaveRequestsAreNeverPassedOn) {
  Start();
  win->ClearLog();
  // The desktop uses the low four bits of a system command for itself, so the same request can
  // arrive with them set. The variants with 0x3 and 0x2 must be treated like the plain commands.
  const int commands[] = {pf::kScClose, pf::kScClose | 0x3, pf::kScScreenSave, pf::kScScreenSave | 0x2};
  for (int command : commands) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(host.SendSysCommand(*win, command));
    EXPECT_FALSE(Ended());
  }
  ASSERT_TRUE(host.Close(*win));  // the desktop's close box, Alt+F4
  EXPECT_FALSE(Ended());
  EXPECT_EQ(DefaultSysCommands(*win), 0);
  EXPECT_EQ(saver->m_bSaverMode, 1);
}

TEST_F(SaverTest, OtherSystemCommandsGetTheDesktopDefault) {
  Start();
  ASSERT_TRUE(host.SendSysCommand(*win, pf::kScMonitorPower));
  EXPECT_TRUE(Logged(*win, "syscommand-default 0xf170"));
  EXPECT_FALSE(Ended());
}

TEST_F(SaverTest, AScreenSaveRequestWhileBlackedOutPaintsBlackAgain) {
  BlackOutAfterSeconds(2);
  Start();
  host.Advance(2000);
  ASSERT_EQ(saver->m_bBlackedOut, 1);
  // White goes straight onto the canvas, so only a fresh black paint can make the whole surface
  // black again. The request must repaint without waking: the frame timer stays off.
  rw::gfx::Fill(win->canvas(), {0, 0, 10, 10}, 0xffffff);  // something drew there
  win->Invalidate({0, 0, 10, 10});
  ASSERT_TRUE(host.SendSysCommand(*win, pf::kScScreenSave));
  EXPECT_EQ(saver->m_bBlackedOut, 1);
  EXPECT_TRUE(AllOf(win->presented(), 0));
  EXPECT_FALSE(win->TimerPeriod(rw::kTimerFrame));
}

// ---- minimised, and back ------------------------------------------------------------------

TEST_F(SaverTest, MinimisedTheFishSwimUnseenAndActivationLeavesItOutOfSaverMode) {
  Set("BOTime", "1");
  Set("DataFile", "RANDOM.RWD");  // a data-file change needs a random list
  Set("DataChangeTime", "5");
  Start();
  // DataChangeTime is in minutes too: 5 * 60 * 1000 = 300000.
  ASSERT_EQ(win->TimerPeriod(rw::kTimerDataChange), 300000);
  saver->Minimize();
  EXPECT_TRUE(win->IsMinimized());
  EXPECT_EQ(saver->m_bMinimized, 1);
  EXPECT_EQ(saver->m_bSaverMode, 0);
  EXPECT_TRUE(win->cursor_visible());
  EXPECT_FALSE(win->TimerPeriod(rw::kTimerBlackOut));
  EXPECT_FALSE(win->TimerPeriod(rw::kTimerDataChange));
  // The frame timer alone keeps its pace, which is why the fish move on below. Yet no dirty area
  // appears, as nothing is invalidated while the window is minimised.
  EXPECT_EQ(win->TimerPeriod(rw::kTimerFrame), 50);

  const std::vector<rw::TankRect> before = FishRects(*saver);
  win->ClearDirty();
  host.Advance(1000);
  EXPECT_NE(FishRects(*saver), before);
  EXPECT_TRUE(win->dirty().empty());

  // Neither a second start nor the desktop's screen-saver request brings it back.
  win->ClearLog();
  saver->ComeForward();
  ASSERT_TRUE(host.SendSysCommand(*win, pf::kScScreenSave));
  EXPECT_FALSE(Logged(*win, "front"));
  EXPECT_EQ(saver->m_bSaverMode, 0);

  // Restored from the taskbar: activated, still out of saver mode.
  ASSERT_TRUE(host.SendSysCommand(*win, pf::kScRestore));
  EXPECT_FALSE(win->IsMinimized());
  EXPECT_EQ(saver->m_bMinimized, 0);
  EXPECT_EQ(saver->m_bSaverMode, 0);
  EXPECT_EQ(win->TimerPeriod(rw::kTimerDataChange), 300000);
  EXPECT_FALSE(win->TimerPeriod(rw::kTimerBlackOut));
  EXPECT_EQ(saver->m_ptLastMouse, (pf::Point{-1, -1}));
  // The first move after it only records; no password out of saver mode.
  UsePassword("pw");
  // UsePassword reaches only the store, which the running saver has already read, so the field is
  // set as well. Otherwise no question would come simply for want of a password, and the last
  // check would prove nothing.
  saver->PassWord = "pw";
  Move({10, 10});
  EXPECT_FALSE(Ended());
  Move({11, 10});
  EXPECT_TRUE(Ended());
  EXPECT_EQ(PasswordQuestions(), 0u);
}

TEST_F(SaverTest, MinimisingClearsTheFrameToTheStillTank) {
  Set("Airation", "0");  // no bubbles drawn anew over it
  Start();
  // Lets a few frames pass first, so that there are fish in the frame for Minimize to clear away.
  host.Advance(200);
  saver->Minimize();
  const rw::gfx::Surface& frame = *saver->m_pFrameDC;
  const rw::gfx::Surface& back = *saver->m_pBackDC;
  bool same = true;
  // Both loops also test same, so the comparison stops at the first differing pixel.
  for (int y = 0; y < frame.height() && same; ++y) {
    for (int x = 0; x < frame.width() && same; ++x) same = frame.at(x, y) == back.at(x, y);
  }
  EXPECT_TRUE(same);
  EXPECT_EQ(saver->m_bFeeding, 0);
}

TEST_F(SaverTest, RestoredAfterTheDesktopMinimisedItNoFishStandsWhereItWas) {
  // The window manager's iconify: the fish swim on unseen, and once the
  // window is back no picture of them stays where they were.
  Set("Airation", "0");
  Start();
  host.Advance(500);
  std::vector<rw::TankRect> before;
  for (int i = 0; i < saver->m_nFishCount; ++i) before.push_back(saver->m_pFish[i]->m_rc);
  // Goes through the window and not through saver->Minimize(), as the desktop would do it.
  win->Minimize();
  host.Advance(3000);
  win->Restore();
  // Just over one frame interval, so that at least one frame is composed after the return.
  host.Advance(saver->Interval + 1);
  const rw::gfx::Surface& frame = *saver->m_pFrameDC;
  const rw::gfx::Surface& back = *saver->m_pBackDC;
  // Tells whether a pixel lies within 40 pixels of where a fish is now; with left at 100, x counts
  // from 60 on. There the frame may rightly differ from the background. The rectangles are read at
  // each call, so they are the present ones.
  const auto covered = [&](int x, int y) {
    for (int i = 0; i < saver->m_nFishCount; ++i) {
      const rw::TankRect& r = saver->m_pFish[i]->m_rc;
      if (x >= r.left - 40 && x <= r.right + 40 && y >= r.top - 40 && y <= r.bottom + 40) return true;
    }
    return false;
  };
  int stale = 0;
  for (const rw::TankRect& r : before) {
    // A fish's rectangle may reach outside the tank, so the loops are clamped to the frame before
    // any pixel is read.
    for (int y = std::max(r.top, 0); y <= r.bottom && y < frame.height(); ++y) {
      for (int x = std::max(r.left, 0); x <= r.right && x < frame.width(); ++x) {
        if (!covered(x, y) && frame.at(x, y) != back.at(x, y)) ++stale;
      }
    }
  }
  EXPECT_EQ(stale, 0);
}

// ---- timers 2 and 5 -------------------------------------------------------------------------

TEST_F(SaverTest, EveryTwoMinutesEachFishGrowsHungrierDownToZero) {
  Set("Interval", "100000");  // few frames: the fish eat nothing meanwhile anyway
  Start();
  ASSERT_TRUE(saver->m_pFish[0] && saver->m_pFish[1] && saver->m_pFish[2]);
  saver->m_pFish[0]->m_nSatiety = 5;
  saver->m_pFish[1]->m_nSatiety = 0;
  // The tick lowers only values above zero. A negative one is neither lowered further nor raised
  // to zero.
  saver->m_pFish[2]->m_nSatiety = -3;
  host.Advance(rw::kTwoMinutesMs - 1);
  EXPECT_EQ(saver->m_pFish[0]->m_nSatiety, 5);
  host.Advance(1);
  EXPECT_EQ(saver->m_pFish[0]->m_nSatiety, 4);
  EXPECT_EQ(saver->m_pFish[1]->m_nSatiety, 0);
  EXPECT_EQ(saver->m_pFish[2]->m_nSatiety, -3);
}

TEST_F(SaverTest, TheHungerTickGoesOnWhileBlackedOut) {
  Set("Interval", "100000");
  Set("BOTime", "1");
  Start();
  ASSERT_TRUE(saver->m_pFish[0]);
  saver->m_pFish[0]->m_nSatiety = 5;
  // The black-out falls at 60000 ms, halfway to the hunger tick at 120000, so the tick arrives in
  // the dark and still takes 5 to 4.
  host.Advance(rw::kTwoMinutesMs);
  EXPECT_EQ(saver->m_bBlackedOut, 1);
  EXPECT_EQ(saver->m_pFish[0]->m_nSatiety, 4);
}

// ---- two savers in one process --------------------------------------------------------------

TEST_F(SaverTest, TwoSaversInOneProcessDoNotMeet) {
  Set("IgnoreMouse", "1");
  Start();
  // The second Start overwrites win and saver, so the first pair is kept here. From then on Move
  // and Ended speak of the second saver only.
  hl::HeadlessWindow* first = win;
  MenuRecordingSaver* first_saver = saver;
  Set("IgnoreMouse", "0");
  Start();
  EXPECT_EQ(first_saver->IgnoreMouse, 1);
  EXPECT_EQ(saver->IgnoreMouse, 0);
  host.Advance(500);
  Move({1, 1});
  Move({2, 1});
  EXPECT_TRUE(Ended());
  // Checked before first_saver is used again, because that pointer is valid only while its window
  // lives.
  EXPECT_TRUE(first->alive());
  host.Advance(500);
  EXPECT_EQ(first_saver->m_bSaverMode, 1);
}

// ---- one monitor of several ------------------------------------------------------------

TEST_F(SaverTest, AWindowOverAWholeMonitorIsAFullScaleTankAndOtherRectanglesAreNot) {
  // The fields are x, y, width and height, so this monitor begins at x = 640, right where the
  // first one ends.
  const pf::Rect second{640, 0, 1280, 1024};
  host.windows().SetMonitors({{0, 0, 640, 480}, second});
  struct Case {
    pf::Rect rect;
    bool full;
  };
  const Case cases[] = {
      {second, true},
      {{0, 0, 640, 480}, true},
      {{641, 0, 1280, 1024}, false},  // one pixel off the monitor
      {{640, 0, 1280, 1023}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rect.x) + "," + std::to_string(c.rect.h));
    rw::CSaverWnd tank(host, &program, false);
    ASSERT_TRUE(tank.CreateFullScreen(c.rect));
    EXPECT_EQ(tank.m_dScale == 1.0, c.full);
    hl::HeadlessWindow* w = host.windows().Of(*tank.window());
    ASSERT_NE(w, nullptr);
    // Compares two truths, so it checks both ways: a whole monitor gets a window at exactly the
    // rectangle asked for, and any other rectangle must end up with a different one.
    EXPECT_EQ(w->creation().rect == c.rect, c.full);
  }
}

}  // namespace
}  // namespace savertest
