// How fish move: steps and pace, walls and dashes, feeding, schooling,
// hiding, resting, layer changes, and the food pellets. Tanks are replayed
// by seed, so the order of the random draws is pinned as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "aquarium/aqua_fixture.h"
#include "fish/fish.h"

namespace rw {
namespace {

// ---- a tank filled by hand ---------------------------------------------------

// Seeds spread over the generator's range: neighbouring small seeds give
// nearly the same first draws.
std::uint32_t Spread(std::uint32_t i) { return i * 2654435761u + 12345u; }

void Sizes(CFishKind& k, int w, int h, int tankW, int tankH) {
  k.m_nFrameW = {w, w, w};
  k.m_nFrameH = {h, h, h};
  k.m_nRangeX = tankW - w;
  k.m_nRangeY = tankH;
}

class HandTank : public ::testing::Test {
 protected:
  static constexpr int kW = 400, kH = 300;

  void SetUp() override {
    for (auto& p : food) p = std::make_unique<CFoodPellet>();
    tank.pellets = food;
    tank.accessories = acc;
    Sizes(kind, 20, 10, kW, kH);
  }

  // A fish placed by the test: pace 1, not moving, half full.
  CFish& Add(int x, int y, std::uint8_t dir, CFishKind* k = nullptr) {
    CFishKind& of = k ? *k : kind;
    fish.push_back(std::make_unique<CFish>(of, 1, rnd, 12));
    CFish& f = *fish.back();
    f.m_rc = {x, y, x + of.m_nFrameW[0] - 1, y + of.m_nFrameH[0] - 1};
    f.m_nDir = dir;
    f.m_nPace = 1;
    f.m_nSatiety = 100;
    if (of.m_pLeader == nullptr) of.m_pLeader = &f;
    return f;
  }
  // One frame tick: every fish steps; those that changed are drawn (which
  // advances a flip).
  void Tick() {
    for (auto& f : fish) {
      const bool changed = f->Step(tank);
      if (afterStep) afterStep(*f);
      if (changed) f->Draw(frame, tank);
    }
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }

  std::function<void(const CFish&)> afterStep;  // looks at a fish between its step and its drawing
  Random rnd;
  std::array<std::unique_ptr<CFoodPellet>, kMaxFoodPellets> food;
  std::array<std::unique_ptr<CAccessory>, kMaxAccessories> acc;
  TankView tank{rnd};
  CFishKind kind;
  std::vector<std::unique_ptr<CFish>> fish;
  gfx::Surface frame{kW, kH};
};

// Where the walls keep a fish: its corner within 0..m_nRangeX and
// 0..m_nRangeY, and its picture past the bottom or the right edge only by
// as much as its pictures differ (the bottom is measured with the picture
// shown before a bounce, which may end showing a taller one; the right
// limit leaves room for the wider of the level and up pictures only).
::testing::AssertionResult WithinTheWalls(const CFish& f) {
  const CFishKind& k = *f.m_pKind;
  const TankRect& r = f.m_rc;
  const auto [minH, maxH] = std::minmax({k.m_nFrameH[0], k.m_nFrameH[1], k.m_nFrameH[2]});
  const int maxW = std::max({k.m_nFrameW[0], k.m_nFrameW[1], k.m_nFrameW[2]});
  const int wider = std::max(k.m_nFrameW[0], k.m_nFrameW[1]);
  const int tankW = k.m_nRangeX + wider;
  if (r.left >= 0 && r.left <= k.m_nRangeX && r.top >= 0 && r.bottom <= k.m_nRangeY - 1 + (maxH - minH) &&
      r.right <= tankW - 1 + (maxW - wider)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "fish at (" << r.left << ", " << r.top << ", " << r.right
                                       << ", " << r.bottom << ") dir " << int{f.m_nDir} << " outside "
                                       << tankW << " x " << k.m_nRangeY;
}

// What the walls promise: a fish that has just made a step and is not
// turning is within them. A turning fish, or one between its steps, is
// free to drift.
::testing::AssertionResult HeldByTheWalls(const CFish& f) {
  if (f.m_nTick != 0 || (f.m_nDir & kDirTurn)) return ::testing::AssertionSuccess();
  return WithinTheWalls(f);
}

// Wholly inside the swimming area.
bool Inside(const CFish& f, int w, int h) {
  const TankRect& r = f.m_rc;
  return r.left >= 0 && r.top >= 0 && r.right <= w - 1 && r.bottom <= h - 1;
}

// ---- the order of the draws ----------------------------------------------------

// The first step of a calm fish with the pointer shown and its leader far
// away, derived draw by draw: jitter (2, 2), pointer (4, perhaps 20),
// school (100, far 3), zone (3), course (N), rest (100), then the
// velocity when the zone rule was consulted: pace (3), spurt (3, and
// 10, 10, spurt max).
TEST_F(HandTank, FirstStepDrawsInTheirOrder) {
  kind.m_nTurnOdds = 30000;
  kind.m_nSchoolOdds = 100;
  CFish& leader = Add(380, 280, kDirLeft);
  (void)leader;
  tank.cursorShown = true;
  tank.cursorX = 5;
  tank.cursorY = 5;
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    fish.resize(1);
    CFish& f = Add(20, 100, kDirLeft);
    rnd.Seed(Spread(seed));
    Random ref;
    ref.Seed(Spread(seed));

    const int a = ref.RandBelow(2), b = ref.RandBelow(2);
    if (ref.RandBelow(4) == 0) ref.RandBelow(20);  // satiety 100: never comes
    ref.RandBelow(100);                            // < 100: follows the leader
    ref.RandBelow(3);                              // far: too far, no turn draw
    const bool consulted = ref.RandBelow(3) < 2;
    if (ref.RandBelow(30000) < 7) continue;  // a turn or a course change: not this path
    ref.RandBelow(100);
    int pace = 1, dx = 0, spurt = 0;
    if (consulted) {
      pace = ref.RandBelow(3) + 1;
      dx = -4;
      if (pace < 3 && ref.RandBelow(3) == 0) {
        const int s1 = ref.RandBelow(10);
        const int s2 = ref.RandBelow(10);
        spurt = s1 + s2 + 5;
        dx *= ref.RandBelow(5) + 1;
      }
    }

    ASSERT_TRUE(f.Step(tank));
    EXPECT_EQ(rnd.state(), ref.state()) << "seed " << seed;
    EXPECT_EQ(f.m_rc, (TankRect{20, 100 + a - b, 39, 109 + a - b})) << "seed " << seed;
    EXPECT_EQ(f.m_nDir, kDirLeft);
    EXPECT_EQ(f.m_nDX, dx) << "seed " << seed;
    EXPECT_EQ(f.m_nDY, 0);
    EXPECT_EQ(f.m_nPace, pace) << "seed " << seed;
    EXPECT_EQ(f.m_nSpurtLeft, spurt) << "seed " << seed;
    EXPECT_TRUE(f.m_bPhase);
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

// A replay pin: a tank loaded with a fixed seed gives these first steps.
// Frames are the window's own: its frame timer fires on the host's clock.
class LoadedTank : public aquatest::AquaTest {
 protected:
  void Frame() { host.Advance(wnd->Interval); }
  // Food sprinkled under the pointer, as the feed command does it.
  void Feed(int cursorX) {
    CAquaWnd& w = *wnd;
    const int foodW = 8, foodH = 4;
    if (!w.m_bFeeding) {
      for (int i = 0; i < 30; ++i) w.m_pFood[i]->m_nState = CFoodPellet::kFree;
    }
    w.m_bFeeding = 1;
    const int right = w.m_nSwimWidth - foodW / 2, bottom = w.m_nSwimHeight - foodH;
    int x = std::max(cursorX, 200);
    if (x + 199 > right) x = right - 200;
    for (int i = 0; i < 30; ++i) {
      CFoodPellet& p = *w.m_pFood[i];
      if (p.m_nState != CFoodPellet::kFree) continue;
      const int px = x + 200 - w.random().RandBelow(400);
      p.Drop(px, w.random().RandBelow(100), right, bottom);
    }
  }
  void WriteFood() { dir.Write("esa.bmp", tanktest::SolidBmp(8, 4, 0x806020)); }
};

TEST_F(LoadedTank, SeededStepsStayTheSame) {
  WriteKind("a", 2, "[MOV DATA]\n60\n4\n3\n\n5\n20\n50\n6\n");
  WriteFood();
  Set("FishNo", "3");
  WriteTank(std::string(aquatest::kHeader) + "\n[FISH]\na,t,2,1\nDATA END\n");
  Make(640, 480, 0, 0, 7);
  ASSERT_TRUE(wnd->LoadScene());
  wnd->random().Seed(2024);
  // left, top, direction, dx, dy, pace, spurt steps left of the second fish
  std::vector<std::array<int, 7>> seen;
  for (int i = 0; i < 16; ++i) {
    Frame();
    const CFish& f = *wnd->m_pFish[1];
    seen.push_back({f.m_rc.left, f.m_rc.top, f.m_nDir, f.m_nDX, f.m_nDY, f.m_nPace, f.m_nSpurtLeft});
  }
  // A course up and right with a spurt, a turn about while rising, a
  // spurt on the way left, the start of another turn.
  const std::vector<std::array<int, 7>> pinned = {
      {524, 291, 2, 0, 0, 3, 0},     {524, 291, 2, 0, 0, 3, 0},     {524, 292, 6, 12, -9, 2, 14},
      {524, 292, 6, 12, -9, 2, 14},  {536, 283, 6, 12, -9, 2, 13},  {536, 283, 6, 12, -9, 2, 13},
      {548, 275, 6, 12, -9, 2, 12},  {548, 275, 6, 12, -9, 2, 12},  {560, 266, 37, 0, -3, 2, 13},
      {560, 266, 37, 0, -3, 2, 13},  {560, 262, 5, -4, -3, 1, 0},   {556, 260, 5, -4, -3, 1, 0},
      {552, 256, 5, -4, -3, 1, 0},   {548, 253, 1, -12, 0, 1, 15},  {536, 253, 1, -12, 0, 1, 14},
      {524, 252, 34, 0, 0, 1, 0},
  };
  EXPECT_EQ(seen, pinned);

  // The whole tank over a longer run with food: every fish has eaten.
  Feed(300);
  for (int i = 0; i < 400; ++i) Frame();
  EXPECT_EQ(wnd->random().state(), 3601578091u);
  const int satiety[] = {1181, 1195, 1195};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(wnd->m_pFish[i]->m_nSatiety, satiety[i]) << "fish " << i;
  EXPECT_EQ(wnd->m_pFish[2]->m_rc.left, 284);
  EXPECT_EQ(wnd->m_pFish[2]->m_rc.top, 80);
}

// ---- inside the tank -----------------------------------------------------------

// Every zone and temperament, with pictures of three sizes (a taller up
// picture, a wider down picture), a front rock to hide behind, the pointer
// shown, food now and then and the light going off and on: the walls hold
// every fish that is not turning, and a fish that drifts out while it turns
// comes back.
TEST_F(LoadedTank, WallsHoldTheFish) {
  const char* zones[] = {"", "Dislike Bottom", "Upper", "Dislike Top", "Lower", "Bottom", "Top", "Middle"};
  const char* tempers[] = {"恐がり", "普通", "人なつっこい"};
  WriteFood();
  WritePicture("rock", 120, 80, 0x808080);
  int outside = 0;
  for (int z = 0; z < 8; ++z) {
    SCOPED_TRACE(std::string("zone ") + std::to_string(z));
    std::string kinds;
    for (int t = 0; t < 3; ++t) {
      const std::string name = "k" + std::to_string(t);
      WriteKind(name, 2,
                std::string("[MOV EXTRA DATA]\n上下大大好き\n上に動く範囲=30\n5\nDATA END\n[MOV DATA]\n40\n5\n4\n") +
                    zones[z] + "\n5\n20\n60\n3\n" + tempers[t] + "\n");
      dir.Write(name + "u.bmp", tanktest::SolidBmp(40, 3 * 16, 0x00ff00));
      dir.Write(name + "d.bmp", tanktest::SolidBmp(60, 3 * 10, 0x0000ff));
      kinds += name + ",t,2,1\n";
    }
    Set("FishNo", "12");
    WriteTank(std::string(aquatest::kHeader) + "\n[FISH]\n" + kinds +
              "DATA END\n[OBJECTBMP]\nrock\nDATA END\n[OBJECT]\n0,FRONT,BOTTOM,10\n0,MIDDLE,BOTTOM,3\nDATA END\n");
    Make(640, 480, 0, 0, 100 + z);
    ASSERT_TRUE(wnd->LoadScene());
    ASSERT_EQ(wnd->m_nFishCount, 12);
    wnd->ShowMouseCursor();
    const int W = wnd->m_nSwimWidth, H = wnd->m_nSwimHeight;
    std::array<int, kMaxFish> outFor{};  // frames each fish has been beyond the walls in a row
    bool ok = true;
    for (int i = 0; i < 4000 && ok; ++i) {
      if (i % 500 == 0) wnd->m_bLightOn = (i / 500) % 2 == 0;
      if (i % 300 == 0) Feed(i % 640);
      host.windows().SetCursorPosition({(i * 7) % 640, (i * 3) % 400});
      // A flip that ends in this frame's drawing may leave the fish past
      // a wall until its next step; one that had none to end is held.
      std::array<bool, kMaxFish> turning{};
      for (int j = 0; j < wnd->m_nFishCount; ++j) turning[j] = (wnd->m_pFish[j]->m_nDir & kDirTurn) != 0;
      Frame();
      for (int j = 0; j < wnd->m_nFishCount; ++j) {
        const auto held = turning[j] ? ::testing::AssertionSuccess() : HeldByTheWalls(*wnd->m_pFish[j]);
        EXPECT_TRUE(held) << "fish " << j << " frame " << i;
        ok = ok && held;
      }
      for (int j = 0; j < wnd->m_nFishCount && ok; ++j) {
        const CFish& f = *wnd->m_pFish[j];
        outside += !Inside(f, W, H);
        outFor[j] = WithinTheWalls(f) ? 0 : outFor[j] + 1;
        EXPECT_LT(outFor[j], 20) << "fish " << j << " frame " << i;
        ok = outFor[j] < 20;
      }
    }
    wnd.reset();
  }
  EXPECT_GT(outside, 0);  // the pictures' sizes and the flips did take fish out
}

// Hostile characters (huge speeds, spurts and distances, turn odds of 0 and
// below) still give fish that the walls hold, without any overflow.
TEST_F(HandTank, HostileCharactersStayInside) {
  struct {
    int turnOdds, speedX, speedY, zone, spurt, foodRange, schoolOdds, schoolDist, temper, rest, upRange;
    std::int8_t upDown;
  } cases[] = {
      {0, INT_MAX, INT_MAX, 5, INT_MAX, INT_MAX, 100, INT_MAX, 3, 0, INT_MAX, 5},
      {-7, INT_MIN, INT_MIN, 6, INT_MIN, INT_MIN, 100, INT_MIN, 1, -5, INT_MIN, -128},
      {1, 0, 0, 5, 0, 0, 100, 1, 2, 50, 100, 127},
      {2, 300, -300, 7, 300, 5, 50, -3, 3, 200, 250, 5},
  };
  for (const auto& c : cases) {
    CFishKind k;
    Sizes(k, 20, 10, kW, kH);
    k.m_nFrameW[2] = 30;
    k.m_nFrameH[1] = 16;
    k.m_nTurnOdds = c.turnOdds;
    k.m_nSpeedX = c.speedX;
    k.m_nSpeedY = c.speedY;
    k.m_nZone = c.zone;
    k.m_nSpurt = c.spurt;
    k.m_nFoodRange = c.foodRange;
    k.m_nSchoolOdds = c.schoolOdds;
    k.m_nSchoolDist = c.schoolDist;
    k.m_nTemper = c.temper;
    k.m_nRest = c.rest;
    k.m_nUpRange = c.upRange;
    k.m_nUpDown = c.upDown;
    fish.clear();
    for (int i = 0; i < 4; ++i) Add(50 + 80 * i, 40 + 50 * i, i % 2 ? kDirLeft : kDirRight, &k);
    acc[0] = std::make_unique<CAccessory>(0, 0, 0, kW, kH, 4, false, 0);
    tank.cursorShown = true;
    rnd.Seed(static_cast<std::uint32_t>(c.turnOdds + 1000));
    int tick = 0;
    afterStep = [&](const CFish& f) { ASSERT_TRUE(HeldByTheWalls(f)) << "turn odds " << c.turnOdds << " tick " << tick; };
    for (int i = 0; i < 3000; ++i, ++tick) {
      tank.lightOn = (i / 300) % 2 == 0;
      tank.feeding = (i / 200) % 2 == 1;
      if (i % 400 == 200) {
        for (int p = 0; p < 10; ++p) food[p]->Drop(40 * p, 10, kW - 4, kH - 4);
      }
      Tick();
      if (HasFatalFailure()) return;
      for (auto& p : food) p->Sink(rnd);
    }
  }
}

// A fish whose flip is under way keeps drifting with its old speed, past
// the wall if it leads there; once it has turned, the wall takes it back.
TEST_F(HandTank, TurningFishDriftsPastTheWall) {
  CFish& f = Add(5, 100, kDirTurn | kDirRight);
  f.m_nDX = -20;
  rnd.Seed(3);
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(f.m_rc.left, 5 - 3 * 20);
  EXPECT_EQ(f.m_nDir & (kDirTurn | kDirLeft | kDirRight), kDirRight);  // the flip is done
  EXPECT_GE(f.m_nDX, 0);
  do Tick();  // the next step, at the pace the flip's end chose
  while (f.m_nTick != 0);
  EXPECT_EQ(f.m_rc.left, 0);
  EXPECT_TRUE(HeldByTheWalls(f));
}

// The bottom is measured with the picture shown before a bounce: a fish
// that bounces up off it shows its taller up picture, a few pixels in the
// sand. At the right wall a wider down picture reaches past the edge.
TEST_F(HandTank, APictureThatChangesAtTheWallReachesPastIt) {
  kind.m_nTurnOdds = 30000;  // no course change on the way
  kind.m_nFrameH[1] = 16;
  kind.m_nFrameW[2] = 30;
  int sank = 0;
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    fish.clear();
    CFish& bottom = Add(100, kH - 10, kDirLeft | kDirDown);
    bottom.m_nDY = 6;
    CFish& right = Add(kind.m_nRangeX, 100, kDirRight | kDirDown);
    right.m_nDX = 4;
    rnd.Seed(Spread(seed));
    Tick();
    EXPECT_EQ(bottom.m_rc.top, kH - 10) << "seed " << seed;
    if (bottom.m_nDir & kDirUp) {
      EXPECT_EQ(bottom.m_rc.bottom, kH - 1 + 6) << "seed " << seed;
      ++sank;
    }
    EXPECT_TRUE(HeldByTheWalls(bottom)) << "seed " << seed;
    EXPECT_EQ(right.m_rc.left, kind.m_nRangeX) << "seed " << seed;
    EXPECT_EQ(right.m_rc.right, kW - 1 + 10) << "seed " << seed;  // turning, down picture
  }
  EXPECT_GT(sank, 20);  // 2 in 3 bounce up
}

// A dash that reaches its last reversal at the bottom ends there: the
// count does not wrap round into another 255 dashes.
TEST_F(HandTank, LastDashEndsAtTheBottom) {
  kind.m_nUpRange = 120;  // the turning height lies below the bottom
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    fish.clear();
    CFish& f = Add(100, kH - 12, kDirLeft | kDirDashUp);
    f.m_nDash = 1;
    f.m_nDY = 20;
    rnd.Seed(Spread(seed));
    ASSERT_TRUE(f.Step(tank));
    EXPECT_EQ(f.m_nDash, 0) << "seed " << seed;
    EXPECT_EQ(f.m_nDir & ~kDirRest, kDirLeft) << "seed " << seed;
    EXPECT_TRUE(HeldByTheWalls(f));
  }
}

// A fish at a side wall while dashing stops dashing and turns about.
TEST_F(HandTank, DashingFishAtAWallTurns) {
  struct {
    int x, dx;
    std::uint8_t dir, turnsTo, facesAfter;
  } cases[] = {
      {1, -8, kDirLeft | kDirDashUp, kDirTurn | kDirRight, kDirRight},
      {1, -8, kDirLeft | kDirDashDown, kDirTurn | kDirRight, kDirRight},
      {379, 8, kDirRight | kDirDashUp, kDirTurn | kDirLeft, kDirLeft},
      {379, 8, kDirRight | kDirDashDown, kDirTurn | kDirLeft, kDirLeft},
  };
  kind.m_nSpeedX = 10;  // so that the dash's own draw carries the fish over the wall
  for (const auto& c : cases) {
    for (std::uint32_t seed = 0; seed < 10; ++seed) {
      fish.clear();
      CFish& f = Add(c.x, 150, c.dir);
      f.m_nDash = 6;
      f.m_nDX = c.dx;
      rnd.Seed(Spread(seed));
      ASSERT_TRUE(f.Step(tank));
      if (f.m_nDir == c.dir) continue;  // the dash's sideways draw of 0 kept it off the wall
      EXPECT_EQ(f.m_nDash, 0);
      EXPECT_EQ(f.m_nDir, c.turnsTo) << "seed " << seed;
      EXPECT_EQ(f.m_rc.left, c.x < 100 ? 0 : kind.m_nRangeX);
      EXPECT_EQ(f.m_nDX, 0);  // no sideways speed while it flips
      // The flip is drawn three times; then it swims off the wall.
      for (int i = 0; i < 3; ++i) f.Draw(frame, tank);
      EXPECT_EQ(f.m_nDir & (kDirTurn | kDirLeft | kDirRight), c.facesAfter);
      EXPECT_EQ(f.m_nDash, 0);
      EXPECT_EQ(f.m_nDX > 0, c.facesAfter == kDirRight);
    }
  }
}

// ---- pace --------------------------------------------------------------------

TEST_F(HandTank, PaceThreeMovesEveryThirdTick) {
  kind.m_nTurnOdds = 30000;
  CFish& f = Add(100, 100, kDirRight);
  f.m_nPace = 3;
  f.m_nDX = 4;
  rnd.Seed(11);
  for (int step = 0; step < 3; ++step) {
    f.m_nPace = 3;
    const TankRect before = f.m_rc;
    const int dx = f.m_nDX;
    EXPECT_FALSE(f.Step(tank));
    EXPECT_EQ(f.m_rc, before);
    EXPECT_FALSE(f.Step(tank));
    EXPECT_EQ(f.m_rc, before);
    EXPECT_TRUE(f.Step(tank));
    EXPECT_EQ(f.m_rc.left, before.left + dx);
    EXPECT_EQ(f.m_rcPrev, before);
  }
  // Turning: a redraw on every tick, though it still steps every third.
  f.m_nDir = kDirTurn | kDirLeft;
  f.m_nPace = 3;
  f.m_nTick = 0;
  f.m_nDX = 0;
  const TankRect before = f.m_rc;
  EXPECT_TRUE(f.Step(tank));
  EXPECT_EQ(f.m_rc, before);
  EXPECT_TRUE(f.Step(tank));
  EXPECT_EQ(f.m_rc, before);
  EXPECT_TRUE(f.Step(tank));
  EXPECT_EQ(f.m_nTick, 0);
}

// ---- food --------------------------------------------------------------------

// A pellet at the fish's head is eaten; the gain is 224000 over the level
// frame's area (a kind without pictures counts as one pixel).
TEST_F(HandTank, EatingFillsByFrameArea) {
  struct {
    int w, h, gain;
  } cases[] = {{20, 10, 1120}, {100, 56, 40}, {7, 3, 10666}, {0, 0, 224000}};
  tank.feeding = true;
  for (const auto& c : cases) {
    Sizes(kind, c.w, c.h, kW, kH);
    fish.clear();
    CFish& f = Add(200, 100, kDirLeft);
    f.m_nSatiety = 3;
    food[4]->Drop(200 + 10, 100 + c.h / 2 + 5, kW, kH);  // 10 and 5 pixels away
    rnd.Seed(5);
    EXPECT_EQ(f.SeekFood(tank), 0);
    EXPECT_EQ(food[4]->m_nState, CFoodPellet::kFinished);
    EXPECT_EQ(f.m_nSatiety, 3 + c.gain) << c.w << " x " << c.h;
    food[4]->m_nState = CFoodPellet::kFree;
  }
}

// Hungry means satiety at most RandBelow(40) + 160: a fish at 199 eats only
// on a draw of 39, one at 200 never.
TEST_F(HandTank, OnlyHungryFishEat) {
  tank.feeding = true;
  for (int satiety : {150, 199, 200}) {
    int eaten = 0;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
      fish.clear();
      CFish& f = Add(200, 100, kDirLeft);
      f.m_nSatiety = satiety;
      food[0]->Drop(200, 105, kW, kH);
      rnd.Seed(Spread(seed));
      Random ref = rnd;
      const bool hungry = satiety <= ref.RandBelow(40) + 160;
      f.SeekFood(tank);
      const bool ate = food[0]->m_nState == CFoodPellet::kFinished;
      EXPECT_EQ(ate, hungry) << "satiety " << satiety << " seed " << seed;
      eaten += ate;
    }
    if (satiety == 150) {
      EXPECT_EQ(eaten, 400);
    } else if (satiety == 199) {
      EXPECT_GT(eaten, 0);
      EXPECT_LT(eaten, 30);
    } else {
      EXPECT_EQ(eaten, 0);
    }
  }
}

// Food is seen within a number of fish widths: halved (plus one) in the
// dark and again when fuller than 150, and never below 2.
TEST_F(HandTank, SightRangeOfFood) {
  struct {
    bool light;
    int satiety, foodRange, widths;
  } cases[] = {
      {true, 100, 20, 20}, {false, 100, 20, 11}, {false, 151, 20, 6},
      {true, 151, 20, 11}, {false, 160, 1, 2},   {true, 0, 0, 2},
  };
  tank.feeding = true;
  for (const auto& c : cases) {
    kind.m_nFoodRange = c.foodRange;
    tank.lightOn = c.light;
    for (int extra : {0, 1}) {
      fish.clear();
      CFish& f = Add(1000, 100, kDirLeft);
      f.m_nSatiety = c.satiety;
      const int d = c.widths * 20 + extra;
      food[0]->Drop(1000 - d, 105, kW, kH);  // level with the head, d to the left
      rnd.Seed(1);
      const int got = f.SeekFood(tank);
      EXPECT_EQ(got != 0, extra == 0) << "range " << c.foodRange << " light " << c.light
                                      << " satiety " << c.satiety << " extra " << extra;
      EXPECT_EQ(f.m_nDir, kDirLeft);
      EXPECT_EQ(food[0]->m_nState, CFoodPellet::kSinking);
    }
  }
}

// Steering: a pellet behind the fish makes it turn; one steeply below
// makes it swim down.
TEST_F(HandTank, SteersToTheNearestPellet) {
  tank.feeding = true;
  CFish& f = Add(200, 100, kDirRight);
  food[0]->Drop(100, 105, kW, kH);    // behind it, level
  food[1]->Drop(260, 290, kW, kH);    // farther, ahead
  food[2]->Drop(90, 105, kW, kH);     // just behind the first
  rnd.Seed(1);
  EXPECT_EQ(f.SeekFood(tank), kDirRight);
  EXPECT_EQ(f.m_nDir, kDirTurn | kDirLeft);

  fish.clear();
  CFish& g = Add(200, 100, kDirLeft);
  food[0]->m_nState = CFoodPellet::kFree;
  food[2]->m_nState = CFoodPellet::kFree;
  food[1]->Drop(170, 200, kW, kH);  // 30 to the left, 95 below the head
  EXPECT_EQ(g.SeekFood(tank), kDirLeft);
  EXPECT_EQ(g.m_nDir, kDirLeft | kDirDown);
}

// Only the first max(fish count, 10) slots are looked at, empty slots are
// skipped, and a short table is never read past its end.
TEST_F(HandTank, PelletSlotsLookedAt) {
  std::vector<std::unique_ptr<CFoodPellet>> few(12);
  for (int i = 0; i < 12; i += 2) few[i] = std::make_unique<CFoodPellet>();
  tank.pellets = few;
  tank.feeding = true;
  CFish& f = Add(200, 100, kDirLeft);
  f.m_nSatiety = 0;
  few[10]->Drop(200, 105, kW, kH);
  for (int count : {3, 10, 50}) {
    tank.fishCount = count;
    rnd.Seed(2);
    f.SeekFood(tank);
    EXPECT_EQ(few[10]->m_nState, count > 10 ? CFoodPellet::kFinished : CFoodPellet::kSinking)
        << "fish count " << count;
  }
}

// A hungry fish finds a sinking pellet across the tank, eats it, and
// afterwards is too full for the next one.
TEST_F(HandTank, HungryFishSteersToAndEatsAPellet) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    fish.clear();
    CFish& f = Add(320, 150, kDirRight);
    f.m_nSatiety = 0;
    food[0]->Drop(60, 100, kW - 4, kH - 4);
    tank.feeding = true;
    rnd.Seed(Spread(seed));
    int ticks = 0;
    while (food[0]->m_nState == CFoodPellet::kSinking && ticks < 3000) {
      Tick();
      food[0]->Sink(rnd);
      ++ticks;
    }
    EXPECT_EQ(food[0]->m_nState, CFoodPellet::kFinished) << "seed " << seed;
    EXPECT_EQ(f.m_nSatiety, 1120) << "seed " << seed << " after " << ticks << " ticks";

    food[1]->Drop(f.m_rc.left, f.m_rc.top + 5, kW, kH);
    for (int i = 0; i < 200; ++i) f.SeekFood(tank);
    EXPECT_EQ(food[1]->m_nState, CFoodPellet::kSinking);
    food[1]->m_nState = CFoodPellet::kFree;
  }
}

// ---- schooling ---------------------------------------------------------------

// Fish of a schooling kind keep close to their leader; the same fish
// without schooling spread over the tank. Measured as the share of steps a
// follower is within 200 pixels of the leader (vertical counting three
// times, as the fish count it), over a few seeds.
TEST_F(HandTank, SchoolingFishFollowTheirLeader) {
  auto closeShare = [&](int schoolOdds) {
    kind.m_nSchoolOdds = schoolOdds;
    int close = 0, all = 0;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      kind.m_pLeader = nullptr;
      fish.clear();
      Add(200, 150, kDirLeft);  // the leader
      for (int i = 1; i <= 4; ++i) Add(170 + 20 * i, 140 + 5 * i, kDirLeft);
      rnd.Seed(seed);
      for (int t = 0; t < 6000; ++t) {
        Tick();
        if (t < 1000) continue;
        const CFish& lead = *fish[0];
        for (std::size_t i = 1; i < fish.size(); ++i) {
          const int dx = fish[i]->m_rc.left - lead.m_rc.left, dy = fish[i]->m_rc.top - lead.m_rc.top;
          close += 9 * dy * dy + dx * dx < 200 * 200;
          ++all;
        }
      }
    }
    return static_cast<double>(close) / all;
  };
  EXPECT_LT(closeShare(0), 0.35);
  EXPECT_GT(closeShare(90), 0.65);
}

// Close to its leader a follower now and then turns to face its way:
// (odds / 5 + 1) in 100.
TEST_F(HandTank, CloseToTheLeaderAFollowerTurnsItsWay) {
  kind.m_nSchoolOdds = 100;
  kind.m_nTurnOdds = 30000;
  int turned = 0;
  for (std::uint32_t seed = 0; seed < 400; ++seed) {
    fish.clear();
    kind.m_pLeader = nullptr;
    Add(200, 150, kDirLeft);
    CFish& f = Add(200, 150, kDirRight);
    rnd.Seed(Spread(seed));
    f.Step(tank);
    if (f.m_nDir & kDirTurn) {
      EXPECT_EQ(f.m_nDir, kDirTurn | kDirLeft);
      ++turned;
    }
  }
  EXPECT_GT(turned, 400 * 21 / 100 / 2);
  EXPECT_LT(turned, 400 * 21 / 100 * 2);
}

// ---- the mouse pointer ---------------------------------------------------------

// In wallpaper mode (pointer shown, full scale) hungry normal and friendly
// fish come to the pointer; timid fish never do, nor does any fish while
// the pointer is hidden or in a scaled-down tank. Measured as the share of
// steps a fish is within 80 pixels of the pointer (vertical counting three
// times).
TEST_F(HandTank, FishComeToThePointer) {
  tank.cursorX = 200;
  tank.cursorY = 150;
  auto nearShare = [&](int temper, bool shown, double scale) {
    kind.m_nTemper = temper;
    tank.cursorShown = shown;
    tank.scale = scale;
    int near = 0, all = 0;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      kind.m_pLeader = nullptr;
      fish.clear();
      for (int i = 0; i < 4; ++i) Add(150 + 20 * i, 140 + 5 * i, i % 2 ? kDirLeft : kDirRight).m_nSatiety = 0;
      rnd.Seed(seed);
      for (int t = 0; t < 4000; ++t) {
        Tick();
        if (t < 500) continue;
        for (const auto& f : fish) {
          const int dx = f->m_rc.left - 200, dy = f->m_rc.top - 145;
          near += 9 * dy * dy + dx * dx < 80 * 80;
          ++all;
        }
      }
    }
    return static_cast<double>(near) / all;
  };
  const double away = nearShare(2, false, 1.0);
  EXPECT_LT(away, 0.2);
  EXPECT_GT(nearShare(2, true, 1.0), 0.35);
  EXPECT_GT(nearShare(3, true, 1.0), 0.5);
  EXPECT_LT(nearShare(1, true, 1.0), 0.2);
  // A scaled tank makes no draw for the pointer at all.
  EXPECT_EQ(nearShare(2, true, 0.5), away);
}

// ---- hiding ------------------------------------------------------------------

// A timid fish is hidden when an accessory in front of it covers more than
// two thirds of its frame.
TEST_F(HandTank, TimidFishHideBehindFrontAccessories) {
  struct {
    int accLayer, fishLayer, accLeft, temper;
    bool hidden;
  } cases[] = {
      {4, 3, 0, 1, true},    {4, 1, 0, 1, true},     {2, 1, 0, 1, true},
      {2, 3, 0, 1, false},   {0, 1, 0, 1, false},    {4, 3, 110, 1, false},
      {4, 3, 0, 2, false},   {4, 3, 0, 3, false},    {4, 5, 0, 1, false},
  };
  for (const auto& c : cases) {
    kind.m_nTemper = c.temper;
    kind.m_nTurnOdds = 30000;
    acc[0] = std::make_unique<CAccessory>(0, c.accLeft, 0, 200, 300, c.accLayer, false, 0);
    fish.clear();
    CFish& f = Add(100, 100, kDirLeft);
    f.m_nLayer = static_cast<std::uint8_t>(c.fishLayer);
    rnd.Seed(1);
    f.Step(tank);
    EXPECT_EQ(f.m_bHidden, c.hidden) << "accessory layer " << c.accLayer << " at " << c.accLeft
                                     << ", fish layer " << c.fishLayer << ", temper " << c.temper;
  }
  // The list ends at its first empty slot.
  acc[0].reset();
  acc[1] = std::make_unique<CAccessory>(0, 0, 0, 400, 300, 4, false, 0);
  kind.m_nTemper = 1;
  fish.clear();
  CFish& f = Add(100, 100, kDirLeft);
  f.Step(tank);
  EXPECT_FALSE(f.m_bHidden);
}

// The hiding test sees the rectangle as the step has moved it so far: the
// corner moved, right and bottom where they were. A 20 x 10 fish (area
// 200) swimming 6 to the right beside a rock covers 13 x (8 to 10) of it
// so (195 at most: not hidden), 19 x 9 once wholly moved; one rising 6
// off a rock below it still covers 19 x 9 of it so (hidden).
TEST_F(HandTank, HidingLooksAtTheCornerMovedRectangle) {
  struct {
    int dx, dy;
    std::uint8_t dir;
    int rockX, rockY, rockW, rockH;
    bool hidden;
  } cases[] = {
      {6, 0, kDirRight, 104, 0, 300, 300, false},
      {0, -6, kDirLeft | kDirUp, 0, 100, 400, 200, true},
  };
  kind.m_nTemper = 1;
  kind.m_nTurnOdds = 30000;
  tank.lightOn = false;
  for (const auto& c : cases) {
    acc[0] = std::make_unique<CAccessory>(0, c.rockX, c.rockY, c.rockW, c.rockH, 4, false, 0);
    for (std::uint32_t seed = 0; seed < 10; ++seed) {
      fish.clear();
      CFish& f = Add(100, 100, c.dir);
      f.m_nLayer = 1;
      f.m_nDX = c.dx;
      f.m_nDY = c.dy;
      rnd.Seed(Spread(seed));
      f.Step(tank);
      EXPECT_EQ(f.m_bHidden, c.hidden) << "dx " << c.dx << " dy " << c.dy << " seed " << seed;
    }
  }
}

// Hidden in the dark, a timid fish never spurts and stops now and then;
// with the light on it spurts as usual.
TEST_F(HandTank, HiddenInTheDarkTheFishNeverSpurtsAndStops) {
  kind.m_nTemper = 1;
  // Large enough to be seen hidden while it moves: the test takes the
  // rectangle with only its corner moved (see above).
  Sizes(kind, 60, 30, kW, kH);
  // Larger than the tank, so that the fish is behind it at the walls too.
  acc[0] = std::make_unique<CAccessory>(0, -50, -50, kW + 100, kH + 100, 4, false, 0);
  for (bool light : {false, true}) {
    tank.lightOn = light;
    fish.clear();
    CFish& f = Add(100, 100, kDirLeft);
    f.m_nLayer = 1;
    rnd.Seed(light ? 8 : 9);
    int rests = 0, fastest = 0;
    for (int t = 0; t < 3000; ++t) {
      Tick();
      // In the dark it is slow enough to be seen hidden at every step.
      if (!light) {
        ASSERT_TRUE(f.m_bHidden || (f.m_nTick != 0)) << "tick " << t;
      }
      if (f.m_nTick == 0) {
        if (!light) {
          ASSERT_EQ(f.m_nSpurtMax, 1);
        }
        if ((f.m_nDir & kDirRest) && !(f.m_nDir & kDirTurn)) ++rests;
      }
      fastest = std::max(fastest, std::abs(f.m_nDX));
    }
    if (light) {
      EXPECT_GT(fastest, kind.m_nSpeedX);
    } else {
      EXPECT_EQ(fastest, kind.m_nSpeedX);
      EXPECT_GT(rests, 0);
    }
  }
}

// ---- resting -----------------------------------------------------------------

// A kind that always rests stays where it is, facing its way; only the
// jitter moves it up and down.
TEST_F(HandTank, RestingFishStandStill) {
  kind.m_nRest = 100;
  CFish& left = Add(100, 100, kDirLeft);
  CFish& right = Add(250, 200, kDirRight | kDirUp);
  left.m_nDX = -4;
  right.m_nDX = 4;
  rnd.Seed(4);
  for (int t = 0; t < 500; ++t) {
    Tick();
    for (const CFish* f : {&left, &right}) {
      if (f->m_nDir & kDirTurn) continue;
      ASSERT_TRUE(f->m_nDir & kDirRest) << "tick " << t;
      ASSERT_EQ(f->m_nDX, 0);
      ASSERT_EQ(f->m_nDY, 0);
    }
  }
  // The first step still took the old speed.
  EXPECT_EQ(left.m_rc.left, 96);
  EXPECT_EQ(right.m_rc.left, 254);
}

// ---- layers --------------------------------------------------------------------

// 1 in 5 a new layer 1, 3 or 5; a timid fish then 1 in 4 goes to the back.
// Front-glass fish keep the front layer and draw nothing.
TEST_F(HandTank, LayerChangeRule) {
  for (int temper : {1, 2}) {
    kind.m_nTemper = temper;
    std::array<int, 6> layers{};
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
      fish.clear();
      CFish& f = Add(100, 100, kDirLeft);
      f.m_nLayer = 3;
      rnd.Seed(Spread(seed));
      Random ref = rnd;
      int want = 3;
      if (ref.RandBelow(5) == 0) {
        want = 2 * ref.RandBelow(3) + 1;
        if (temper == 1 && ref.RandBelow(4) == 0) want = 1;
      }
      f.ChangeLayer(rnd);
      ASSERT_EQ(f.m_nLayer, want) << "seed " << seed;
      ASSERT_EQ(rnd.state(), ref.state());
      ++layers[f.m_nLayer];
    }
    // About 1600 stay; a timid fish ends at the back more often than in front.
    EXPECT_GT(layers[3], 1500);
    if (temper == 1) {
      EXPECT_GT(layers[1], layers[5] + 40);
    }
  }
  kind.m_bFrontGlass = true;
  fish.clear();
  CFish& g = Add(100, 100, kDirLeft);
  g.m_nLayer = 5;
  rnd.Seed(1);
  for (int i = 0; i < 50; ++i) g.ChangeLayer(rnd);
  EXPECT_EQ(g.m_nLayer, 5);
  EXPECT_EQ(rnd.state(), 1u);
}

// ---- zones and dashes -------------------------------------------------------

// Each zone keeps its fish where the kind likes to be, most of the time.
TEST_F(HandTank, ZonesKeepFishWhereTheyLikeToBe) {
  struct {
    int zone;
    double lo, hi;  // preferred band of the top, as shares of the range R
    double share;   // of the steps at least
  } cases[] = {
      {1, 0.0, 0.80, 0.85}, {2, 0.0, 0.55, 0.80}, {3, 0.20, 1.0, 0.85},
      {4, 0.45, 1.0, 0.80}, {5, 0.80, 1.0, 0.80}, {6, 0.0, 0.15, 0.80},
      {7, 0.20, 0.80, 0.80},
  };
  kind.m_nTurnOdds = 60;
  const int R = kH - 10;
  for (const auto& c : cases) {
    kind.m_nZone = c.zone;
    fish.clear();
    for (int i = 0; i < 4; ++i) Add(40 + 80 * i, 20 + 80 * i, i % 2 ? kDirLeft | kDirDown : kDirRight | kDirUp);
    rnd.Seed(Spread(static_cast<std::uint32_t>(c.zone)));
    int in = 0, all = 0;
    for (int t = 0; t < 8000; ++t) {
      Tick();
      if (t < 1000) continue;
      for (const auto& f : fish) {
        const int y = f->m_rc.top;
        in += y >= c.lo * R && y <= c.hi * R;
        ++all;
      }
    }
    EXPECT_GT(in, c.share * all) << "zone " << c.zone << ": " << in << " of " << all;
  }
}

// A bottom fish that loves dashing darts up and turns down again within
// (up range ± 14) percent of the tank height from the top.
TEST_F(HandTank, DashesRiseToTheUpRange) {
  kind.m_nZone = 5;
  kind.m_nUpDown = 5;
  kind.m_nUpRange = 50;
  kind.m_nTurnOdds = 40;
  CFish& f = Add(200, kH - 12, kDirLeft);
  rnd.Seed(21);
  int dashes = 0, highest = kH, lowestTurn = 0;
  std::uint8_t was = f.m_nDir;
  for (int t = 0; t < 20000; ++t) {
    Tick();
    if (f.m_nDash > 0) highest = std::min(highest, f.m_rc.top);
    if ((was & kDirDashUp) && (f.m_nDir & kDirDashDown)) {
      ++dashes;
      lowestTurn = std::max(lowestTurn, f.m_rc.top);
    }
    was = f.m_nDir;
  }
  EXPECT_GT(dashes, 10);
  // A step of a dash is at most (2 x 5 - 1) x 3 pixels.
  EXPECT_GE(highest, kH * 36 / 100 - 27 - 1);
  EXPECT_LT(lowestTurn, kH * 64 / 100);
}

// ---- pellets -----------------------------------------------------------------

TEST(Pellet, DropAndSink) {
  CFoodPellet p;
  p.Drop(150, 20, 300, 200);
  EXPECT_EQ(p.m_nX, 150);
  EXPECT_EQ(p.m_nY, 20);
  EXPECT_EQ(p.m_nRightLimit, 300);
  EXPECT_EQ(p.m_nBottomLimit, 200);
  EXPECT_EQ(p.m_nState, CFoodPellet::kSinking);

  // Draw by draw: 10 in 100 right, else 10 in 90 left; above 60 down, else
  // above 95 up.
  Random rnd, ref;
  rnd.Seed(99);
  ref.Seed(99);
  int x = 150, y = 20, frames = 0, minY = y;
  while (p.m_nState == CFoodPellet::kSinking) {
    p.Sink(rnd);
    if (ref.RandBelow(100) < 10) {
      ++x;
    } else if (ref.RandBelow(90) < 10) {
      --x;
    }
    if (ref.RandBelow(100) > 60) {
      ++y;
    } else if (ref.RandBelow(100) > 95) {
      --y;
    }
    ASSERT_EQ(p.m_nX, x);
    ASSERT_EQ(p.m_nY, y);
    minY = std::min(minY, y);
    ASSERT_LT(++frames, 20000);
  }
  EXPECT_EQ(rnd.state(), ref.state());
  // It sank to the bottom, mostly straight down, and then stops.
  EXPECT_EQ(p.m_nState, CFoodPellet::kFinished);
  EXPECT_EQ(p.m_nY, 201);
  EXPECT_GE(minY, 15);
  EXPECT_GT(frames, 300);
  p.Sink(rnd);
  EXPECT_EQ(rnd.state(), ref.state());  // nothing drawn once finished (or free)
  EXPECT_EQ(p.m_nY, 201);
  CFoodPellet fresh;
  fresh.Sink(rnd);
  EXPECT_EQ(rnd.state(), ref.state());
  EXPECT_EQ(fresh.m_nState, CFoodPellet::kFree);
}

TEST(Pellet, StopsNearTheRightAndNeverLeavesOnTheLeft) {
  Random rnd;
  rnd.Seed(5);
  int finishedRight = 0;
  for (int i = 0; i < 200; ++i) {
    CFoodPellet left, right;
    left.Drop(0, 0, 300, 1000);
    right.Drop(289, 0, 300, 1000);
    for (int f = 0; f < 200; ++f) {
      left.Sink(rnd);
      right.Sink(rnd);
      ASSERT_GE(left.m_nX, 0);
    }
    if (right.m_nState == CFoodPellet::kFinished) {
      EXPECT_EQ(right.m_nX, 291);  // beyond the right limit - 10
      ++finishedRight;
    }
  }
  EXPECT_GT(finishedRight, 100);
}
}  // namespace
}  // namespace rw
