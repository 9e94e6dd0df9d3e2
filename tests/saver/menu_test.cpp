// The full-screen tank's context menu on the headless host: what it shows,
// each command, the light by the hour in virtual time, and the tanks of
// several monitors acting together.
#include <functional>
#include <string>
#include <vector>

#include "saver_fixture.h"

namespace savertest {
namespace {

using pf::MouseButton;

// Fixture for a tank driven through its right-button menu. Choose queues the answer the headless
// menu will give and then clicks, so the command runs inside that click and its effects can be
// checked on the next line. The derived fixtures add settings or more windows on top.
class MenuTest : public SaverTest {
 protected:
  // The window shows the frame (and whatever food sinks on it).
  bool SameAsFrameHere() {
    // Compares every fourth pixel in both directions, 160 x 120 points. During a feeding the
    // result is true whatever the pixels hold, so a test relying on it needs m_bFeeding at 0.
    for (int y = 0; y < 480; y += 4) {
      for (int x = 0; x < 640; x += 4) {
        if (win->presented().at(x, y) != saver->m_pFrameDC->at(x, y) && saver->m_bFeeding == 0) return false;
      }
    }
    return true;
  }
  // Settings have to be stored before Start, which is why they go in here. A derived fixture's
  // constructor runs after this one and can add its own.
  MenuTest() {
    Set("IgnoreMouse", "1");
    open_menus = true;
  }

  // The right button at p, answered with the command (0: dismissed).
  void Choose(int command, pf::Point p = {320, 240}) {
    // The answer must be queued before the click, because the menu opens and asks for it while the
    // click is being handled.
    host.menus().PushAnswer(command);
    Click(MouseButton::Right, p);
  }
  // Call this after a menu has been shown, since back() needs an entry. The check is an EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  const hl::MenuCall& LastMenu() {
    EXPECT_FALSE(host.menus().shown().empty());
    return host.menus().shown().back();
  }
  // Only the first fish stay in the tank, with these satiety values.
  void KeepFish(const std::vector<int>& satiety) {
    // Slots past the list are emptied but the vector keeps its length, so code that walks m_pFish
    // must skip null entries. The list may not be longer than the number of fish in the tank.
    for (std::size_t i = 0; i < saver->m_pFish.size(); ++i) {
      if (i < satiety.size()) {
        ASSERT_TRUE(saver->m_pFish[i]);
        saver->m_pFish[i]->m_nSatiety = satiety[i];
      } else {
        saver->m_pFish[i].reset();
      }
    }
    // The count is kept in step with the occupied slots: {120, 80, 41} leaves three fish and a
    // count of 3.
    saver->m_nFishCount = static_cast<std::int8_t>(satiety.size());
  }
  // The furthest x a pellet may take: the 640-pixel client width less half the food picture, in
  // integer division. A picture 9 wide would give 636. It needs a loaded food picture.
  int RightLimit() const { return 640 - saver->m_pFoodImage->GetWidth() / 2; }
};

// Compares the half-open area of r, so {620, 470, 20, 10} covers x 620 to 639 and y 470 to 479.
// The area must lie within both surfaces, as no bounds are checked here.
bool SamePixels(const rw::gfx::Surface& a, const rw::gfx::Surface& b, const pf::Rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      if (a.at(x, y) != b.at(x, y)) return false;
    }
  }
  return true;
}

// ---- the menu -----------------------------------------------------------------------

TEST_F(MenuTest, OpensAtThePressedPointWithItsMarksAndTheFishSatiety) {
  Start();
  KeepFish({120, 80, 41});  // 241 / 3 = 80, halved 40
  Click(MouseButton::Right, {33, 44});
  const hl::MenuCall& call = LastMenu();
  EXPECT_EQ(call.at, (pf::Point{33, 44}));
  EXPECT_EQ(call.owner, win->native_id());
  const pf::MenuItem* satiety = hl::FindMenuItem(call.menu, rw::kIdmSatiety);
  ASSERT_NE(satiety, nullptr);
  EXPECT_EQ(satiety->text, "魚の満腹度 40%");
  EXPECT_TRUE(satiety->enabled);
  // Dismissed: the cursor the menu showed stays visible, nothing else changes.
  EXPECT_TRUE(win->cursor_visible());
  EXPECT_EQ(saver->m_bSaverMode, 1);

  struct Case {
    const char* what;
    // For light_on, -1 stands for no light times. Hour 0 is a real hour, so the last case expects
    // the light-times mark at midnight too.
    int saver_mode, light, drawing_time, light_on;
    std::vector<int> checked;
  };
  const Case cases[] = {
      {"as started", 1, 1, 0, -1, {rw::kIdmSaverMode, rw::kIdmLight}},
      {"all flipped", 0, 0, 1, 8, {rw::kIdmWallpaperMode, rw::kIdmDrawingTime, rw::kIdmLightTimes}},
      {"on at midnight", 1, 0, 0, 0, {rw::kIdmSaverMode, rw::kIdmLightTimes}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    saver->m_bSaverMode = c.saver_mode;
    saver->m_bLightOn = c.light;
    saver->DrawingTime = c.drawing_time;
    saver->LightOn = c.light_on;
    const pf::Menu menu = saver->MakeContextMenu();
    // Every item is compared both ways, so a mark on an item missing from the list fails just like
    // a missing mark.
    for (const pf::MenuItem& item : menu.items) {
      const bool want = std::find(c.checked.begin(), c.checked.end(), item.id) != c.checked.end();
      EXPECT_EQ(item.checked, want) << item.id;
    }
  }
}

TEST_F(MenuTest, ATankWithoutFishShowsNoFigureAndKeepsItsNoticeThroughALightChange) {
  // The path has to be stored before the saver is made. The window is created all the same and
  // LoadScene alone reports the failure, which leaves a tank that shows a notice and has no fish.
  Set("DataFile", "/nonexistent/none.rwd");
  saver = new MenuRecordingSaver(host, &program);
  ASSERT_TRUE(saver->CreateFullScreen());
  EXPECT_FALSE(saver->LoadScene());
  win = host.windows().Of(*saver->window());
  host.RunUntilIdle();
  EXPECT_EQ(saver->SatietyText(), "魚の満腹度 --%");
  // A copy rather than a reference, since the light command may redraw the very surface it is
  // compared with.
  const rw::gfx::Surface before = *saver->m_pBackDC;
  saver->DoCommand(rw::kIdmLight);
  EXPECT_EQ(saver->m_bLightOn, 0);
  EXPECT_TRUE(SamePixels(before, *saver->m_pBackDC, {0, 0, 640, 480}));
}

TEST_F(MenuTest, CommandsHideTheCursorAgainOnlyInSaverMode) {
  const int commands[] = {rw::kIdmFeed, rw::kIdmAllHungry, rw::kIdmSatiety, rw::kIdmLight, rw::kIdmDrawingTime};
  Start();
  // Saver mode goes first because the switch to wallpaper mode stays in force for the rest of the
  // loop. The menu shows the cursor in both modes; hiding it afterwards belongs to saver mode.
  for (const bool wallpaper : {false, true}) {
    if (wallpaper) Choose(rw::kIdmWallpaperMode);
    for (const int id : commands) {
      SCOPED_TRACE(std::to_string(id) + (wallpaper ? " wallpaper" : " saver"));
      Choose(id);
      EXPECT_EQ(win->cursor_visible(), wallpaper);
    }
  }
}

// ---- feeding ----------------------------------------------------------------------------

TEST_F(MenuTest, FeedingDropsTheFirstThirtyPelletsAroundTheCursorKeptOffTheEdges) {
  struct Case {
    int cursor_x;
    int lo, hi;  // relative to the right limit when from_right
    bool from_right;
  };
  // A pellet's x falls in a span of 400 positions, from 199 left of the cursor to 200 right of it:
  // 320 gives 121 to 520. At 199 that would begin at 0, so the span is shifted to 1 to 400; at 639
  // it is shifted left to end at the right limit.
  const Case cases[] = {
      {0, 1, 400, false},
      {199, 1, 400, false},
      {320, 121, 520, false},
      {639, -399, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor_x);
    Start();
    ASSERT_TRUE(saver->m_pFoodImage);
    const int right = RightLimit();
    // A top-down bitmap reports a negative height, so its absolute value is what the bottom limit
    // needs.
    const int bottom = 480 - std::abs(saver->m_pFoodImage->GetHeight());
    const int lo = c.from_right ? right + c.lo : c.lo;
    const int hi = c.from_right ? right + c.hi : c.hi;
    Choose(rw::kIdmFeed, {c.cursor_x, 300});
    EXPECT_EQ(saver->m_bFeeding, 1);
    int min_x = 1 << 30, max_x = -(1 << 30);
    for (int i = 0; i < rw::kMaxFoodPellets; ++i) {
      const rw::CFoodPellet& p = *saver->m_pFood[i];
      if (i >= 30) {
        EXPECT_EQ(p.m_nState, rw::CFoodPellet::kFree) << i;
        continue;
      }
      EXPECT_EQ(p.m_nState, rw::CFoodPellet::kSinking) << i;
      EXPECT_GE(p.m_nX, lo) << i;
      EXPECT_LE(p.m_nX, hi) << i;
      EXPECT_GE(p.m_nY, 0) << i;
      EXPECT_LT(p.m_nY, 100) << i;
      EXPECT_EQ(p.m_nRightLimit, right);
      EXPECT_EQ(p.m_nBottomLimit, bottom);
      min_x = std::min(min_x, p.m_nX);
      max_x = std::max(max_x, p.m_nX);
    }
    EXPECT_GT(max_x - min_x, 200);  // spread, not piled up
    // Ending the saver lets the next case start with a fresh tank. Otherwise the pellets still
    // sinking would not be dropped again.
    Choose(rw::kIdmEndSaver);
    ASSERT_TRUE(Ended());
  }
}

TEST_F(MenuTest, FeedingAgainDropsOnlyFreePelletsWhileAFreshFeedingTakesAllThirty) {
  Set("Interval", "100000");  // no frame moves the pellets meanwhile
  Start();
  Choose(rw::kIdmFeed, {100, 300});
  std::vector<pf::Point> first;
  for (int i = 0; i < 30; ++i) first.push_back({saver->m_pFood[i]->m_nX, saver->m_pFood[i]->m_nY});
  // Freed by hand while m_bFeeding stays 1, so the second feeding finds one free pellet among the
  // thirty. That one moves to the new cursor and the other 29 keep their places.
  saver->m_pFood[3]->m_nState = rw::CFoodPellet::kFree;  // eaten and wiped
  Choose(rw::kIdmFeed, {600, 300});
  for (int i = 0; i < 30; ++i) {
    const pf::Point now{saver->m_pFood[i]->m_nX, saver->m_pFood[i]->m_nY};
    if (i == 3) {
      // With the cursor at 600 the span is pushed against the right limit and begins at
      // RightLimit() - 399, hence the strict comparison with 400.
      EXPECT_GT(now.x, RightLimit() - 400);
    } else {
      EXPECT_EQ(now, first[i]) << i;
    }
  }
  // Once no food is in the water, every one of the thirty counts as free.
  saver->m_bFeeding = 0;
  // The thirty pellets are still marked as sinking, yet with m_bFeeding at 0 their state no longer
  // matters and each one gets a new place near the cursor.
  Choose(rw::kIdmFeed, {600, 300});
  for (int i = 0; i < 30; ++i) EXPECT_GT(saver->m_pFood[i]->m_nX, RightLimit() - 400) << i;
}

TEST_F(MenuTest, FeedingWithoutAFoodPictureDropsNothing) {
  Start();
  // Removed after Start, as loading the scene is what supplies the picture. The command then has
  // to leave m_bFeeding at 0 and still hide the cursor the menu brought up.
  saver->m_pFoodImage.reset();
  Choose(rw::kIdmFeed);
  EXPECT_EQ(saver->m_bFeeding, 0);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(saver->m_pFood[i]->m_nState, rw::CFoodPellet::kFree);
  EXPECT_FALSE(win->cursor_visible());
}

TEST_F(MenuTest, AllHungryEmptiesEveryFish) {
  Start();
  Choose(rw::kIdmAllHungry);
  // Counts the fish met, because a tank of empty slots would pass the loop without checking
  // anything.
  int fish = 0;
  for (const auto& f : saver->m_pFish) {
    if (!f) continue;
    ++fish;
    EXPECT_EQ(f->m_nSatiety, 0);
  }
  EXPECT_GT(fish, 0);
}

// ---- the light -------------------------------------------------------------------------

TEST_F(MenuTest, TheLightCommandRedrawsTheStillTankAndWipesWhatMoves) {
  Start();
  host.Advance(1000);
  // Copied by value to compare with the picture after two switches. Light off and on again must
  // give back the same pixels, so darkening may not build on an already darkened picture.
  const rw::gfx::Surface lit = *saver->m_pBackDC;
  const std::vector<pf::Point> bubbles(saver->m_ptBubble.begin(), saver->m_ptBubble.begin() + 10);
  Choose(rw::kIdmLight);
  EXPECT_EQ(saver->m_bLightOn, 0);
  // The light-off pattern darkens the picture; fish, food and bubbles are
  // gone from the frame and the window until the next frame.
  EXPECT_FALSE(SamePixels(lit, *saver->m_pBackDC, {0, 0, 640, 480}));
  saver->ToggleBubbles();  // the bubbles scattered anew are all the frame holds
  EXPECT_TRUE(SamePixels(*saver->m_pFrameDC, *saver->m_pBackDC, {0, 0, 640, 480}));
  // The second call undoes the first and puts the bubbles back, so the frame is left as the saver
  // expects it. Keep the two calls paired.
  saver->ToggleBubbles();
  EXPECT_TRUE(SamePixels(win->presented(), *saver->m_pBackDC, {0, 0, 640, 480}));
  EXPECT_NE(std::vector<pf::Point>(saver->m_ptBubble.begin(), saver->m_ptBubble.begin() + 10), bubbles);
  Choose(rw::kIdmLight);
  EXPECT_EQ(saver->m_bLightOn, 1);
  EXPECT_TRUE(SamePixels(lit, *saver->m_pBackDC, {0, 0, 640, 480}));
}

TEST_F(MenuTest, ABlackedOutWindowStaysBlackWhenTheLightChanges) {
  Start();
  saver->BlackOut();
  host.RunUntilIdle();
  // Sent straight to the saver, so no mouse click reaches the blacked-out window. The light state
  // must change while the window keeps showing black.
  saver->DoCommand(rw::kIdmLight);
  host.RunUntilIdle();
  EXPECT_EQ(saver->m_bLightOn, 0);
  EXPECT_TRUE(AllOf(win->presented(), 0x000000));
}

// The light by the hour, with a fixed wall clock and few frames.
class LightTimesTest : public MenuTest {
 protected:
  // The hours and the clock are set before Start so that the tank begins life in the given hour.
  // Passing -1 for both means no light times.
  void StartAt(int hour, int on, int off) {
    Set("Interval", "100000");
    Set("LightOn", std::to_string(on));
    Set("LightOff", std::to_string(off));
    host.clock().SetLocalTime({2026, 12, 20, hour, 0, 0});
    Start();
  }
  // Advances to the minute after start, noting every change of the light.
  void AdvanceMinutes(int minutes) {
    for (int m = 0; m < minutes; ++m) {
      // One-minute steps give each change the minute in which its step ends: 21:00 is noted as
      // 2100 and 08:00 as 800. Two changes within one step would cancel out and go unseen.
      host.Advance(60000);
      if (saver->m_bLightOn != last_) {
        changes.push_back(host.clock().Now().hour * 100 + host.clock().Now().minute);
        last_ = saver->m_bLightOn;
      }
    }
  }
  std::vector<int> changes;  // hhmm of each change seen

 private:
  // Starts at 1 because the tank comes up with its light on; any other start would record a change
  // that did not happen.
  std::int32_t last_ = 1;
};

TEST_F(LightTimesTest, TheLightFollowsTheHoursOnlyDuringTheTwoNamedHours) {
  // Started at 23:00 with the light on: on all night and the next day,
  // off at the first tick in hour 21, on at the first tick in hour 8.
  StartAt(23, 8, 21);
  AdvanceMinutes(33 * 60 + 10);  // to 08:10 two days on
  // The first morning passes hour 8 with the light already on, so it adds no entry. What remains
  // is off at 21:00 and on again the morning after.
  EXPECT_EQ(changes, (std::vector<int>{2100, 800}));
}

TEST_F(LightTimesTest, AHandSwitchDuringTheOnHourIsUndoneAtTheNextTick) {
  StartAt(8, 8, 21);
  AdvanceMinutes(30);
  ASSERT_EQ(saver->m_bLightOn, 1);
  // Ticks come every two minutes from the start at 08:00, so 08:30 has just had one and the next
  // is at 08:32. Switching by hand at 08:30:30 leaves room to see the light still off at 08:31:30.
  host.Advance(30000);  // 08:30:30
  Choose(rw::kIdmLight);
  ASSERT_EQ(saver->m_bLightOn, 0);
  host.Advance(60000);  // 08:31:30: no tick yet
  EXPECT_EQ(saver->m_bLightOn, 0);
  host.Advance(30000);  // 08:32:00, a tick
  EXPECT_EQ(saver->m_bLightOn, 1);
  // Outside the two hours a hand switch stays.
  AdvanceMinutes(4 * 60);
  Choose(rw::kIdmLight);
  AdvanceMinutes(6 * 60);
  EXPECT_EQ(saver->m_bLightOn, 0);
}

TEST_F(LightTimesTest, WithoutLightTimesTheHourChangesNothing) {
  StartAt(20, -1, -1);
  // From 20:00 these 26 hours run to 22:00 the next day and so pass through every hour of the
  // clock.
  AdvanceMinutes(26 * 60);
  EXPECT_TRUE(changes.empty());
}

TEST_F(MenuTest, TheLightTimesDialogProposesEightAndTwentyOneAndEqualHoursMeanByHand) {
  struct Case {
    const char* stored_on;
    const char* stored_off;
    const char* shown_on;
    const char* shown_off;
    const char* typed_on;
    const char* typed_off;
    int button;
    const char* want_on;
    const char* want_off;
  };
  // Unset hours are shown as 8 and 21 without being stored. Typing equal hours, 7 and 7 or 5 and
  // 5, stores -1 for both, even over earlier values. Cancel keeps 6 and 22 although 9 and 20 were
  // typed.
  const Case cases[] = {
      {"-1", "-1", "8", "21", "7", "7", pf::kIdOk, "-1", "-1"},
      {"-1", "-1", "8", "21", "8", "21", pf::kIdOk, "8", "21"},
      {"6", "22", "6", "22", "5", "5", pf::kIdOk, "-1", "-1"},
      {"6", "22", "6", "22", "9", "20", pf::kIdCancel, "6", "22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored_on) + " " + c.typed_on + " " + std::to_string(c.button));
    Set("LightOn", c.stored_on);
    Set("LightOff", c.stored_off);
    Start();
    std::vector<std::string> shown;
    bool frames_stopped = false;
    // The script runs while the dialog is open, so it must be queued before Choose. What it sees
    // is kept in the locals above and compared once the dialog has closed.
    host.PushDialogScript([&](hl::ModalDialog& d) {
      shown = {d.Text(rw::kIdcOnHour), d.Text(rw::kIdcOffHour)};
      frames_stopped = !win->TimerPeriod(rw::kTimerFrame);
      EXPECT_TRUE(host.PressKey(*win, 'A'));  // the dialog's, not an end
      d.SetText(rw::kIdcOnHour, c.typed_on);
      d.SetText(rw::kIdcOffHour, c.typed_off);
      d.Click(c.button);
    });
    Choose(rw::kIdmLightTimes);
    ASSERT_FALSE(Ended());
    ASSERT_EQ(host.dialogs().runs().back().template_id, rw::kIddLight);
    EXPECT_EQ(host.dialogs().runs().back().owner, 0u);
    EXPECT_EQ(shown, (std::vector<std::string>{c.shown_on, c.shown_off}));
    EXPECT_TRUE(frames_stopped);
    EXPECT_EQ(win->TimerPeriod(rw::kTimerFrame), 50);
    EXPECT_FALSE(win->cursor_visible());
    // The running tank and the settings store are checked separately, since a change must reach
    // both and a cancelled one neither.
    EXPECT_EQ(std::to_string(saver->LightOn), c.want_on);
    EXPECT_EQ(std::to_string(saver->LightOff), c.want_off);
    EXPECT_EQ(host.memory_store().Get(rw::kSettingsKeyPath, "LightOn"), c.want_on);
    EXPECT_EQ(host.memory_store().Get(rw::kSettingsKeyPath, "LightOff"), c.want_off);
    Choose(rw::kIdmEndSaver);
    ASSERT_TRUE(Ended());
  }
}

// ---- the drawing-time figure ---------------------------------------------------------------

TEST_F(MenuTest, TheDrawingTimeSwitchIsStoredAtOnceAndOffWipesTheCorner) {
  Set("DrawingTime", "1");
  Start();
  host.Advance(500);
  const pf::Rect corner{620, 470, 20, 10};  // within the figure
  // Makes sure the figure is really drawn in this corner; without it, the wiped corner below would
  // prove nothing.
  ASSERT_FALSE(SamePixels(win->presented(), *saver->m_pBackDC, corner));
  Choose(rw::kIdmDrawingTime);
  EXPECT_EQ(saver->DrawingTime, 0);
  EXPECT_EQ(host.memory_store().Get(rw::kSettingsKeyPath, "DrawingTime"), "0");
  EXPECT_TRUE(SamePixels(*saver->m_pFrameDC, *saver->m_pBackDC, corner));
  EXPECT_TRUE(SamePixels(win->presented(), *saver->m_pBackDC, corner));
  Choose(rw::kIdmDrawingTime);
  EXPECT_EQ(host.memory_store().Get(rw::kSettingsKeyPath, "DrawingTime"), "1");
  // Switching on draws nothing by itself in this check; half a second of frames, one every 50 ms,
  // brings the figure back.
  host.Advance(500);
  EXPECT_FALSE(SamePixels(win->presented(), *saver->m_pBackDC, corner));
}

TEST_F(MenuTest, ASwitchThatCannotBeStoredIsReported) {
  Start();
  host.memory_store().SetWritesFail(true);
  Choose(rw::kIdmDrawingTime);
  EXPECT_EQ(saver->DrawingTime, 1);  // the tank goes on with it
  // Exactly one box is expected: the failed write is reported once, while the switch itself still
  // takes effect in the tank.
  ASSERT_EQ(host.dialogs().message_boxes().size(), 1u);
  EXPECT_NE(host.dialogs().message_boxes()[0].text.find("保存できませんでした"), std::string::npos);
  EXPECT_FALSE(win->cursor_visible());
}

// ---- modes and the end -------------------------------------------------------------------------

TEST_F(MenuTest, ModeCommandsMoveTheTankAndEndTheSaverEndsIt) {
  Set("BOTime", "1");
  Start();
  Choose(rw::kIdmWallpaperMode);
  EXPECT_EQ(saver->m_bSaverMode, 0);
  EXPECT_FALSE(win->topmost());
  EXPECT_TRUE(win->cursor_visible());
  EXPECT_FALSE(win->TimerPeriod(rw::kTimerBlackOut));
  Choose(rw::kIdmSaverMode);
  EXPECT_EQ(saver->m_bSaverMode, 1);
  EXPECT_TRUE(win->topmost());
  EXPECT_FALSE(win->cursor_visible());
  // BOTime counts minutes, so 1 gives a period of 60000 ms. The timer belongs to saver mode: it
  // was gone in wallpaper mode and has to be started anew here.
  EXPECT_EQ(win->TimerPeriod(rw::kTimerBlackOut), 60000);
  Choose(rw::kIdmMinimize);
  EXPECT_TRUE(win->IsMinimized());
  EXPECT_EQ(saver->m_bMinimized, 1);
  // Minimizing from saver mode also leaves that mode, so both flags change with one command.
  EXPECT_EQ(saver->m_bSaverMode, 0);
  Choose(rw::kIdmEndSaver);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(host.loop().quit_code(), 0);
}

// ---- the settings ---------------------------------------------------------------------

class MenuSettingsTest : public MenuTest {
 protected:
  // Sound, music and the black-out timer are switched on so that the tests can see each of them
  // stop for the dialog and start again after it.
  MenuSettingsTest() {
    Set("Sound", "1");
    Set("BGM", "1");
    Set("BGMFile", kTanks + "/music.lst");
    Set("BOTime", "1");
  }
  // The settings dialog from the menu, answered by the script.
  void ChangeSettings(std::function<void(hl::ModalDialog&)> script) {
    host.PushDialogScript(std::move(script));
    Choose(rw::kIdmSettings);
  }
  int SettingsRuns() {
    int n = 0;
    // Adds the comparison as 0 or 1, so dialogs of other templates do not count.
    for (const hl::DialogRun& r : host.dialogs().runs()) n += r.template_id == rw::kIddSettings;
    return n;
  }
  // Matches the beginning of a recorded call, whatever arguments follow. It sees the calls since
  // the last ClearCalls, so clear first when the moment of a call matters.
  bool Called(const std::string& prefix) {
    for (const std::string& c : host.sound().calls()) {
      if (c.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
};

TEST_F(MenuSettingsTest, CancelStillStartsSoundMusicAndFramesAgain) {
  Start();
  ASSERT_TRUE(Called("wave-loop"));
  // Drops the calls and log entries made while starting, so that what the script finds was caused
  // by opening the settings.
  host.sound().ClearCalls();
  win->ClearLog();
  bool quiet = false, still = false;
  ChangeSettings([&](hl::ModalDialog& d) {
    // (The dialog's own preview tank sounds meanwhile.)
    quiet = Called("midi-close") && Called("wave-stop");
    still = !win->TimerPeriod(rw::kTimerFrame) && !win->TimerPeriod(rw::kTimerBlackOut);
    // The tank must give up its topmost place before the dialog runs, or a full-screen window
    // would cover it.
    EXPECT_TRUE(Logged(*win, "zorder bottom"));
    EXPECT_TRUE(Logged(*win, "zorder notopmost"));
    EXPECT_TRUE(host.PressKey(*win, 'A'));  // the dialog's, not an end
    // Cleared a second time just before closing, so that the midi-play found afterwards comes from
    // the restart and not from the preview.
    host.sound().ClearCalls();
    d.Click(pf::kIdCancel);
  });
  ASSERT_FALSE(Ended());
  EXPECT_TRUE(quiet);
  EXPECT_TRUE(still);
  EXPECT_FALSE(host.sound().wave().empty());
  EXPECT_TRUE(Called("midi-play"));
  EXPECT_EQ(win->TimerPeriod(rw::kTimerFrame), 50);
  EXPECT_EQ(win->TimerPeriod(rw::kTimerBlackOut), 60000);  // the mode restored
  EXPECT_TRUE(win->topmost());
  EXPECT_FALSE(win->cursor_visible());
  EXPECT_EQ(SettingsRuns(), 1);
}

TEST_F(MenuSettingsTest, OkStoresReadsAndReloadsTheTank) {
  Start();
  ChangeSettings([&](hl::ModalDialog& d) {
    d.Click(rw::kIdcDrawingTime);
    d.Click(pf::kIdOk);
  });
  EXPECT_EQ(host.memory_store().Get(rw::kSettingsKeyPath, "DrawingTime"), "1");
  EXPECT_EQ(saver->DrawingTime, 1);
  EXPECT_EQ(saver->WallPaperType, rw::kBackSnapshot);  // the desktop, as the screen looked
  EXPECT_EQ(saver->m_bBlackedOut, 0);
  EXPECT_EQ(win->TimerPeriod(rw::kTimerFrame), 50);
  EXPECT_EQ(win->TimerPeriod(rw::kTimerTwoMinutes), rw::kTwoMinutesMs);
  EXPECT_FALSE(host.sound().wave().empty());
  host.Advance(500);
  // No food has been dropped, so m_bFeeding is 0 and the comparison really looks at the pixels.
  EXPECT_TRUE(SameAsFrameHere());
}

TEST_F(MenuSettingsTest, InQuietWallpaperModeTheNewTankStaysSilentAndItsEffectsSetAside) {
  Set("BackgroundPowerSave", "1");
  Set("BackgroundSoundOff", "1");
  Set("Airation", "1");
  Set("YureruMizukusa", "1");
  Start();
  Choose(rw::kIdmWallpaperMode);
  // Wallpaper mode with power saving sets the live value to 0; the wanted value, 1, waits in
  // m_bSavedAeration for the return to saver mode.
  ASSERT_EQ(saver->Airation, 0);
  ChangeSettings([&](hl::ModalDialog& d) {
    host.sound().ClearCalls();  // what the dialog's preview played
    d.Click(pf::kIdOk);
  });
  EXPECT_EQ(saver->m_bSaverMode, 0);
  EXPECT_EQ(saver->Airation, 0);
  EXPECT_EQ(saver->YureruMizukusa, 0);
  // Reading the settings again brings in 1 for both effects. In this mode those values must land
  // in the saved fields and leave the live ones at 0, or the switch back would restore the wrong
  // state.
  EXPECT_EQ(saver->m_bSavedAeration, 1);
  EXPECT_EQ(saver->m_bSavedWeedSway, 1);
  EXPECT_EQ(saver->Sound, 1);  // held off only for the load
  EXPECT_FALSE(Called("wave-loop"));
  EXPECT_FALSE(Called("midi-play"));
  EXPECT_EQ(win->TimerPeriod(rw::kTimerFrame), 50);
  // Back in saver mode the effects and the sounds return.
  Choose(rw::kIdmSaverMode);
  EXPECT_EQ(saver->Airation, 1);
  EXPECT_TRUE(Called("wave-loop"));
}

TEST_F(MenuSettingsTest, SettingsThatCannotBeStoredAreNotTakenAndCanBeTriedAgain) {
  Start();
  host.memory_store().SetWritesFail(true);
  // The answers are used in order: Retry leads to a second attempt, which fails as well and brings
  // up the second box, where Cancel gives up. That accounts for the two boxes counted below.
  host.dialogs().PushMessageBoxAnswer(pf::kIdRetry);
  host.dialogs().PushMessageBoxAnswer(pf::kIdCancel);
  ChangeSettings([&](hl::ModalDialog& d) {
    d.Click(rw::kIdcDrawingTime);
    d.Click(pf::kIdOk);
  });
  EXPECT_EQ(host.dialogs().message_boxes().size(), 2u);
  EXPECT_EQ(saver->DrawingTime, 0);
  EXPECT_EQ(win->TimerPeriod(rw::kTimerFrame), 50);
  EXPECT_FALSE(win->cursor_visible());
  // Stored at the second try, the values are taken.
  host.dialogs().PushMessageBoxAnswer(pf::kIdRetry);
  ChangeSettings([&](hl::ModalDialog& d) {
    d.Click(rw::kIdcDrawingTime);
    host.memory_store().SetWritesFail(false);
    d.Click(pf::kIdOk);
  });
  EXPECT_EQ(saver->DrawingTime, 1);
}

// ---- several monitors --------------------------------------------------------------------

class GroupMenuTest : public MenuTest {
 protected:
  // The second monitor has another size and does not start at x = 0, so mixing up client and
  // desktop coordinates shows.
  const pf::Rect left{0, 0, 640, 480};
  const pf::Rect right{640, 0, 800, 600};

  GroupMenuTest() { host.windows().SetMonitors({left, right}); }

  // These savers are built here and not by Start, so each needs open_menus set on itself. The
  // window and scene are made before the saver joins the group. The checks are EXPECTs because the
  // function returns a pointer.
  MenuRecordingSaver* Make(const pf::Rect& r, const std::shared_ptr<rw::SaverGroup>& group) {
    auto* s = new MenuRecordingSaver(host, &program);
    s->open_menus = true;
    EXPECT_TRUE(s->CreateFullScreen(r));
    EXPECT_TRUE(s->LoadScene());
    s->JoinGroup(group);
    return s;
  }
  void StartBoth() {
    group = std::make_shared<rw::SaverGroup>(host);
    a = Make(left, group);
    b = Make(right, group);
    wa = host.windows().Of(*a->window());
    wb = host.windows().Of(*b->window());
    host.RunUntilIdle();
  }
  // Choose clicks in the fixture's single window; with two tanks the window has to be named, and p
  // is in that window's client coordinates.
  void ChooseOn(hl::HeadlessWindow* w, int command, pf::Point p = {100, 100}) {
    host.menus().PushAnswer(command);
    ASSERT_TRUE(host.PressButton(*w, MouseButton::Right, p));
  }

  std::shared_ptr<rw::SaverGroup> group;
  MenuRecordingSaver *a = nullptr, *b = nullptr;
  hl::HeadlessWindow *wa = nullptr, *wb = nullptr;
};

TEST_F(GroupMenuTest, StateCommandsOnOneMonitorActOnAll) {
  StartBoth();
  ChooseOn(wb, rw::kIdmLight);
  EXPECT_EQ(a->m_bLightOn, 0);
  EXPECT_EQ(b->m_bLightOn, 0);
  ChooseOn(wa, rw::kIdmWallpaperMode);
  // The flags are 0 or 1, so a sum of 0 means both tanks have left saver mode, and 2 below means
  // both are back in it.
  EXPECT_EQ(a->m_bSaverMode + b->m_bSaverMode, 0);
  EXPECT_TRUE(wa->cursor_visible() && wb->cursor_visible());
  ChooseOn(wb, rw::kIdmSaverMode);
  EXPECT_EQ(a->m_bSaverMode + b->m_bSaverMode, 2);
  EXPECT_TRUE(wa->topmost() && wb->topmost());
  ChooseOn(wb, rw::kIdmDrawingTime);
  EXPECT_EQ(a->DrawingTime + b->DrawingTime, 2);
  ChooseOn(wa, rw::kIdmMinimize);
  EXPECT_TRUE(wa->IsMinimized() && wb->IsMinimized());
}

TEST_F(GroupMenuTest, FoodFallsOnlyIntoTheTankUnderTheCursor) {
  StartBoth();
  // b's client area starts at x = 640 on the desktop.
  ChooseOn(wb, rw::kIdmFeed, {5, 100});
  EXPECT_EQ(a->m_bFeeding, 0);
  EXPECT_EQ(b->m_bFeeding, 1);
  // Client x 5 gives the span 1 to 400. Taking the desktop x, 645, for the cursor would begin it
  // at 446 and fail here, while the menu itself must open at that desktop point.
  for (int i = 0; i < 30; ++i) EXPECT_LE(b->m_pFood[i]->m_nX, 400) << i;
  EXPECT_EQ(host.menus().shown().back().at, (pf::Point{645, 100}));
}

TEST_F(GroupMenuTest, TheSettingsOpenOnceAndEveryTankTakesThem) {
  StartBoth();
  host.PushDialogScript([&](hl::ModalDialog& d) {
    // One dialog stops the frames of both tanks, including the one whose menu was not used.
    EXPECT_FALSE(wa->TimerPeriod(rw::kTimerFrame));
    EXPECT_FALSE(wb->TimerPeriod(rw::kTimerFrame));
    d.Click(rw::kIdcDrawingTime);
    d.Click(pf::kIdOk);
  });
  ChooseOn(wb, rw::kIdmSettings);
  int runs = 0;
  for (const hl::DialogRun& r : host.dialogs().runs()) runs += r.template_id == rw::kIddSettings;
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(a->DrawingTime + b->DrawingTime, 2);
  EXPECT_EQ(wa->TimerPeriod(rw::kTimerFrame), 50);
  EXPECT_EQ(wb->TimerPeriod(rw::kTimerFrame), 50);
}

TEST_F(GroupMenuTest, EndingFromOneMonitorEndsAllOnce) {
  StartBoth();
  ChooseOn(wb, rw::kIdmEndSaver);
  EXPECT_TRUE(wa->destroyed() && wb->destroyed());
  // Two windows go but the loop may be told to quit just once, so the group has to share one
  // ending.
  EXPECT_EQ(host.loop().quit_calls(), 1);
}

TEST_F(GroupMenuTest, AllWakeTogetherAndGoIntoWallpaperModeTogether) {
  Set("BOTime", "1");
  Set("LeftClickMode", "1");
  StartBoth();
  host.Advance(60000);
  ASSERT_EQ(a->m_bBlackedOut + b->m_bBlackedOut, 2);
  ASSERT_TRUE(host.MoveMouse(*wa, {1, 1}));
  // The pointer moves over the first window alone, yet both tanks must wake. The key below goes to
  // the second window to show that the path works from either side.
  ASSERT_TRUE(host.MoveMouse(*wa, {2, 1}));
  EXPECT_EQ(a->m_bBlackedOut + b->m_bBlackedOut, 0);
  EXPECT_FALSE(AllOf(wb->presented(), 0x000000));
  ASSERT_TRUE(host.PressKey(*wb, 'A'));
  EXPECT_EQ(a->m_bSaverMode + b->m_bSaverMode, 0);
}

}  // namespace
}  // namespace savertest
