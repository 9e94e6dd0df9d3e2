// The window's model and the scene load: fish per kind, front-glass fish,
// bubbles, timers, the missing-data notice, two tanks side by side.
#include <set>

#include "aqua_fixture.h"

namespace aquatest {
namespace {

using rw::CAquaWnd;

class SceneLoadTest : public AquaTest {
 protected:
  void SetUp() override {
    WriteKind("a");
    WriteKind("b");
    WriteKind("glass", 1, "[MOV EXTRA DATA]\n前面ガラスにへばりつき\nDATA END\n");
    dir.Write("awa.bmp", tanktest::Bmp24(24, 12, [](int x, int y) {
      // The three cells: large at x 0, medium at 12, small at 20, on the lower edge.
      if (x < 12) return 0x400000u;
      if (x < 20) return y >= 4 ? 0x004000u : 0u;
      return y >= 8 ? 0x000040u : 0u;
    }));
    dir.Write("esa.bmp", tanktest::SolidBmp(8, 4, 0x806020));
  }
  std::string Tank(std::initializer_list<std::string_view> kinds, const std::string& extra = "") {
    std::string text = std::string(kHeader) + "\n[FISH]\n";
    for (std::string_view k : kinds) text += std::string(k) + "\n";
    text += "DATA END\n[BUBBLE]\nawa\n" + extra;
    return WriteTank(text);
  }
};

TEST_F(SceneLoadTest, FishPerKindInKindOrder) {
  Tank({"a,t,1,1", "b,t,1,1"});
  CAquaWnd& w = Make();
  ASSERT_TRUE(w.LoadScene());
  EXPECT_EQ(w.m_nFishCount, 8);
  EXPECT_EQ(FishKinds(), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(w.m_nKindFish[0], 4);
  EXPECT_EQ(w.m_nKindFish[1], 4);
  // Leaders are each kind's first fish; the rest of the table is empty.
  EXPECT_EQ(w.m_pFishKind[0]->m_pLeader, w.m_pFish[0].get());
  EXPECT_EQ(w.m_pFishKind[1]->m_pLeader, w.m_pFish[4].get());
  for (int i = 8; i < rw::kMaxFish; ++i) EXPECT_FALSE(w.m_pFish[i]);
  // Food: 50 pellets, all free.
  for (const auto& p : w.m_pFood) {
    ASSERT_TRUE(p);
    EXPECT_EQ(p->m_nState, rw::CFoodPellet::kFree);
  }
}

TEST_F(SceneLoadTest, FrontGlassFishAreDrawnLast) {
  Set("FishNo", "9");
  Tank({"glass,t,1,1", "a,t,1,2"});
  CAquaWnd& w = Make();
  ASSERT_TRUE(w.LoadScene());
  ASSERT_EQ(w.m_nFishCount, 9);
  // 9 over weights 1 and 2: three glass fish first, then six of a — and
  // the glass fish end up behind every other fish, in the front layer.
  EXPECT_EQ(FishKinds(), (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0, 0}));
  for (int i = 6; i < 9; ++i) EXPECT_EQ(w.m_pFish[i]->m_nLayer, 5);
  EXPECT_EQ(w.m_pFishKind[0]->m_pLeader->m_pKind, w.m_pFishKind[0].get());
}

TEST_F(SceneLoadTest, TimersAndFeedingAfterALoad) {
  Set("Interval", "70");
  Tank({"a,t,1,1"});
  CAquaWnd& w = Make();
  w.m_bFeeding = 1;
  ASSERT_TRUE(w.LoadScene());
  EXPECT_EQ(Win().TimerPeriod(rw::kTimerFrame), 70);
  EXPECT_EQ(Win().TimerPeriod(rw::kTimerTwoMinutes), 120000);
  EXPECT_FALSE(Win().TimerPeriod(rw::kTimerDataChange));  // not a random list
  EXPECT_EQ(w.m_bFeeding, 0);
}

// A stored Interval of 0 or less is kept; the host's timer floor paces it.
TEST_F(SceneLoadTest, AnIntervalOfZeroRunsAtTheTimerFloor) {
  for (const char* stored : {"0", "-30"}) {
    Set("Interval", stored);
    Tank({"a,t,1,1"});
    CAquaWnd& w = Make();
    ASSERT_TRUE(w.LoadScene());
    EXPECT_EQ(w.Interval, std::stoi(stored));
    EXPECT_EQ(Win().TimerPeriod(rw::kTimerFrame), rw::platform::kMinTimerPeriodMs) << stored;
  }
}

TEST_F(SceneLoadTest, BubblesRiseInTheirColumn) {
  Set("BubbleNo", "100");
  WriteTank(std::string(kHeader) + "\n[OPTION]\nPOSOFAIRATION=CENTER\n[FISH]\na,t,1,1\nDATA END\n[BUBBLE]\nawa\n");
  CAquaWnd& w = Make();
  ASSERT_TRUE(w.LoadScene());
  EXPECT_EQ(w.m_nBubbleX0, 640 * 7 / 16);
  std::set<int> sizes;
  for (int step = 0; step < 40; ++step) {
    for (int i = 0; i < 100; ++i) {
      const rw::platform::Point p = w.m_ptBubble[i];
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, w.m_nSwimWidth - 12);
      EXPECT_GE(p.y, 0);
      EXPECT_LE(p.y, w.m_nSwimHeight - 12);
      sizes.insert(w.m_nBubbleSize[i]);
    }
    w.ToggleBubbles();
    w.StepBubbles();
  }
  EXPECT_EQ(sizes, (std::set<int>{0, 1, 2}));
  // The frame holds the bubbles drawn with XOR; toggling them removes them
  // and gives back the still tank.
  w.ToggleBubbles();
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(w.m_pFrameDC->at(x, y), w.m_pBackDC->at(x, y));
  }
}

TEST_F(SceneLoadTest, PreviewHasNoLargeBubbles) {
  Set("BubbleNo", "100");
  Tank({"a,t,1,1"});
  CAquaWnd& w = Make(152, 112, 640, 480);
  ASSERT_TRUE(w.LoadScene());
  for (int step = 0; step < 30; ++step) {
    for (int i = 0; i < 100; ++i) EXPECT_NE(w.m_nBubbleSize[i], 0);
    w.StepBubbles();
  }
}

TEST_F(SceneLoadTest, AerationOffDrawsNoBubble) {
  Set("Airation", "0");
  Tank({"a,t,1,1"});
  CAquaWnd& w = Make();
  ASSERT_TRUE(w.LoadScene());
  w.ScatterBubbles(20);
  w.StepBubbles();
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(w.m_pFrameDC->at(x, y), w.m_pBackDC->at(x, y));
  }
  EXPECT_EQ(w.m_ptBubble[0], (rw::platform::Point{0, 0}));  // never placed
}

TEST_F(SceneLoadTest, ReloadReplacesTheScene) {
  Tank({"a,t,1,1", "b,t,1,1"});
  CAquaWnd& w = Make();
  ASSERT_TRUE(w.LoadScene());
  Tank({"b,t,1,1"});
  ASSERT_TRUE(w.LoadScene());
  EXPECT_FALSE(w.m_pFishKind[1]);
  EXPECT_EQ(FishKinds(), std::vector<int>(8, 0));
  // A failed load leaves an empty scene.
  WriteTank("nothing\n");
  EXPECT_FALSE(w.LoadScene());
  EXPECT_FALSE(w.m_pFishKind[0]);
  EXPECT_FALSE(w.m_pFish[0]);
  EXPECT_FALSE(w.m_pFood[0]);
  EXPECT_FALSE(w.m_pBubbleImage);
  // Timers of the earlier load keep running.
  EXPECT_EQ(Win().TimerPeriod(rw::kTimerFrame), 50);
}

TEST_F(SceneLoadTest, MissingDataFileNotice) {
  if (host.fonts().FontFileFor(rw::LoadResString(rw::kIdsTankFace), 700).empty()) {
    GTEST_SKIP() << "no font for the tank's face";
  }
  Set("DataFile", dir / "missing.rwd");
  Set("WallPaperType", "3");
  Set("Color", "ff");  // red
  CAquaWnd& w = Make(800, 600);
  EXPECT_FALSE(w.LoadScene());
  EXPECT_FALSE(Win().TimerPeriod(rw::kTimerFrame));
  // The white box: find its extent on the row just above its lower edge.
  const rw::gfx::Surface& f = *w.m_pFrameDC;
  int top = -1, bottom = -1, left = -1, right = -1;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      if (f.at(x, y) != 0xffffff) continue;
      if (top < 0) top = y;
      bottom = y;
      if (left < 0 || x < left) left = x;
      right = std::max(right, x);
    }
  }
  ASSERT_GE(top, 0);
  EXPECT_NEAR((left + right) / 2.0, 400, 1.0);  // centred horizontally
  EXPECT_EQ(bottom, 300 + 4);                   // text ends at half height, box 5 px below it
  EXPECT_EQ(f.at(10, 10), 0xff0000u);           // the colour around it
  // The window shows it too.
  EXPECT_EQ(Win().canvas().at((left + right) / 2, top), 0xffffffu);
}

TEST_F(SceneLoadTest, TwoTanksSideBySideKeepTheirOwnRandomness) {
  Tank({"a,t,1,1", "b,t,1,1"});
  host.windows().SetScreenSize({640, 480});
  CAquaWnd first(host, false), second(host, false);
  first.random().Seed(42);
  second.random().Seed(42);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, 320, 240};
  ASSERT_TRUE(first.Create(ws));
  ASSERT_TRUE(second.Create(ws));
  ASSERT_TRUE(first.LoadScene());
  for (int i = 0; i < 25; ++i) first.StepBubbles();  // draws from first's generator only
  ASSERT_TRUE(second.LoadScene());
  ASSERT_EQ(first.m_nFishCount, second.m_nFishCount);
  for (int i = 0; i < first.m_nFishCount; ++i) {
    EXPECT_EQ(first.m_pFish[i]->m_rc, second.m_pFish[i]->m_rc);
    EXPECT_EQ(first.m_pFish[i]->m_nDir, second.m_pFish[i]->m_nDir);
  }
  // Each has its own surfaces and window.
  EXPECT_NE(first.m_pFrameDC.get(), second.m_pFrameDC.get());
  EXPECT_NE(first.window(), second.window());
}

class CreateTest : public AquaTest {};

TEST_F(CreateTest, FullScreenHidesTheCursorAndUsesTheSnapshot) {
  host.windows().SetScreenSize({320, 200});
  rw::gfx::Fill(host.windows().screen(), {0, 0, 320, 200}, 0x123456);
  CAquaWnd w(host, false);
  EXPECT_EQ(w.m_nCursorShown, 1);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, 320, 200};
  ASSERT_TRUE(w.Create(ws));
  EXPECT_EQ(w.m_dScale, 1.0);
  EXPECT_EQ(w.WallPaperType, rw::kBackSnapshot);
  EXPECT_EQ(w.m_nCursorShown, 0);
  auto& hw = *host.windows().Of(*w.window());
  EXPECT_FALSE(hw.cursor_visible());
  EXPECT_EQ(hw.canvas().width(), 320);
  EXPECT_EQ(hw.canvas().height(), 200);
  EXPECT_EQ(w.m_pBackDC->width(), 321);
  // The first background is the screen as the window found it: it shows
  // where the scene's picture is an image that does not load, however the
  // screen looks by then.
  rw::gfx::Fill(host.windows().screen(), {0, 0, 320, 200}, 0x654321);
  dir.Write("junk.bmp", "not a bitmap");
  WriteTank(std::string(kHeader) + "\n[OPTION]\nBITMAPFILE=junk.bmp,STRETCH\n");
  w.ReadWindowSettings();
  ASSERT_TRUE(w.LoadScene());
  EXPECT_EQ(w.m_nBackMode, rw::kBackStretch);
  EXPECT_EQ(w.m_pBackDC->at(100, 100), 0x123456u);
  EXPECT_EQ(w.m_pFrameDC->at(319, 199), 0x123456u);
  w.HideMouseCursor();  // balanced: no second hide
  EXPECT_EQ(hw.cursor_count(), -1);
  w.ShowMouseCursor();
  w.ShowMouseCursor();
  EXPECT_EQ(hw.cursor_count(), 0);
}

TEST_F(CreateTest, PreviewScaleAndSize) {
  CAquaWnd w(host, false);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, 152, 112};
  ASSERT_TRUE(w.Create(ws));
  EXPECT_DOUBLE_EQ(w.m_dScale, 113.0 / 480);
  EXPECT_EQ(w.WallPaperType, 0);  // only a full-screen tank turns 0 into 10
  EXPECT_EQ(w.m_nCursorShown, 1);
  auto& hw = *host.windows().Of(*w.window());
  EXPECT_EQ(hw.canvas().width(), static_cast<int>(w.m_dScale * 640));
  EXPECT_EQ(hw.canvas().height(), static_cast<int>(w.m_dScale * 480));
  EXPECT_EQ(w.m_pFrameDC->width(), 152);
  EXPECT_EQ(w.m_pFrameDC->height(), 112);
}

TEST_F(CreateTest, RefusesAbsurdRectangles) {
  CAquaWnd w(host, false);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, 32767, 32767};
  EXPECT_FALSE(w.Create(ws));
  ws.rect = {0, 0, 0, 100};
  EXPECT_FALSE(w.Create(ws));
}

TEST_F(CreateTest, AutoDeleteWindowGoesWithItsWindow) {
  auto* w = new CAquaWnd(host, true);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, 64, 48};
  ASSERT_TRUE(w->Create(ws));
  w->window()->Destroy();  // deletes the object (ASan would see a leak otherwise)
  EXPECT_TRUE(host.windows().Windows().empty());
}

}  // namespace
}  // namespace aquatest
