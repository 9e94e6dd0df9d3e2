// Fish and pellets as the scene loader creates them. Tanks are replayed by
// seed, so the order of the random draws is pinned.
#include <gtest/gtest.h>

#include "fish/fish.h"

namespace rw {
namespace {

// Builds fish from a kind, a variant count, a random generator and an hour, and checks the state
// the CFish constructor leaves. The fixture's kind supplies frame sizes and swimming range, which
// individual tests adjust before constructing. Fixed seeds pin exact results and the sequence of
// draws, while loops over many seeds check the limits of satiety and starting depth. Two plain
// tests at the end cover a kind with no sprite sheet and a new food pellet.
class CreationTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, so a zone or glass flag set in one test doesn't
  // reach another.
  void SetUp() override {
    kind.m_nFrameW = {20, 20, 20};
    kind.m_nFrameH = {10, 10, 10};
    kind.m_nRangeX = 600;
    kind.m_nRangeY = 300;
  }
  CFishKind kind;
};

TEST_F(CreationTest, SeededGeneratorGivesTheSameFish) {
  Random rnd;
  rnd.Seed(12345);
  CFish fish(kind, 3, rnd, 10);
  EXPECT_EQ(fish.m_pKind, &kind);
  // The draw here is 9: at 10 o'clock 79 is added, giving 88.
  EXPECT_EQ(fish.m_nSatiety, 88);
  // The right and bottom edges are left plus the frame width and top plus the frame height: 350 +
  // 20 and 228 + 10.
  EXPECT_EQ(fish.m_rc, (TankRect{350, 228, 370, 238}));
  EXPECT_EQ(fish.m_rcPrev, fish.m_rc);
  EXPECT_EQ(fish.m_nLayer, 5);
  EXPECT_EQ(fish.m_nDir, kDirLeft);
  EXPECT_EQ(fish.m_nPace, 3);
  EXPECT_EQ(fish.m_nVariant, 2);
  EXPECT_EQ(fish.m_nSpurtMax, 5);
  EXPECT_EQ(fish.m_nDX, 0);
  EXPECT_EQ(fish.m_nDY, 0);
  EXPECT_EQ(fish.m_nTick, 0);
  EXPECT_EQ(fish.m_nTurnStep, 0);
  EXPECT_EQ(fish.m_nDash, 0);
  EXPECT_FALSE(fish.m_bPhase);
  EXPECT_EQ(fish.m_nSpurtLeft, 0);
  EXPECT_EQ(fish.m_nStay, 0);
  EXPECT_FALSE(fish.m_bHidden);
}

// Satiety, x, y, layer, direction, pace, variant: seven draws; a
// front-glass kind skips the layer draw.
TEST_F(CreationTest, DrawCountAndOrder) {
  for (bool glass : {false, true}) {
    kind.m_bFrontGlass = glass;
    // Both generators start from the same seed; ref repeats by hand the draws the constructor
    // should have made on rnd.
    Random rnd, ref;
    rnd.Seed(777);
    ref.Seed(777);
    CFish fish(kind, 4, rnd, 3);
    const int satiety = ref.RandBelow(40);
    const int x = ref.RandBelow(600);
    // The frame height is taken off here, 300 - 10, whereas x is drawn from the full m_nRangeX.
    const int y = ref.RandBelow(290);
    // Yields layer 1, 3 or 5. The conditional evaluates one branch, so for a glass kind ref makes
    // no draw either.
    const int layer = glass ? 5 : 2 * ref.RandBelow(3) + 1;
    const int dir = ref.RandBelow(2) + 1;
    const int pace = ref.RandBelow(3) + 1;
    const int variant = ref.RandBelow(4);
    // Equal states catch an extra or missing draw even when the values of this fish happen to
    // agree; such a draw would shift everything created after it.
    EXPECT_EQ(rnd.state(), ref.state()) << "glass " << glass;
    // Hour 3 is six hours before 9, at 9 points an hour: a draw of 10 gives 10 + 54 - 20 = 44.
    EXPECT_EQ(fish.m_nSatiety, std::max(0, satiety + 9 * 6 - 20));
    EXPECT_EQ(fish.m_rc.left, x);
    EXPECT_EQ(fish.m_rc.top, y);
    EXPECT_EQ(fish.m_nLayer, layer);
    EXPECT_EQ(fish.m_nDir, dir);
    EXPECT_EQ(fish.m_nPace, pace);
    EXPECT_EQ(fish.m_nVariant, variant);
  }
}

TEST_F(CreationTest, SatietyFollowsTheHour) {
  // 9 and 21 o'clock: the draw minus 20, at least 0; 10 and 22: plus 79.
  for (int seed = 0; seed < 200; ++seed) {
    for (int hour : {9, 21}) {
      Random rnd;
      rnd.Seed(static_cast<std::uint32_t>(seed));
      CFish fish(kind, 1, rnd, hour);
      EXPECT_GE(fish.m_nSatiety, 0);
      EXPECT_LE(fish.m_nSatiety, 19);
    }
    for (int hour : {10, 22}) {
      Random rnd;
      rnd.Seed(static_cast<std::uint32_t>(seed));
      CFish fish(kind, 1, rnd, hour);
      EXPECT_GE(fish.m_nSatiety, 79);
      // The draw is at most 39, and 39 + 79 = 118.
      EXPECT_LE(fish.m_nSatiety, 118);
    }
  }
}

TEST_F(CreationTest, ZoneChoosesTheStartingDepth) {
  // The number of possible top positions, 290, so that the frame stays within the height.
  const int R = 300 - 10;
  struct {
    // With R = 290, integer division gives zone 1 the rows 0 to 216 and zone 4 the rows 217 to
    // 289, without gap or overlap.
    int zone, lo, hi;  // inclusive range of y
  } zones[] = {
      {0, 0, R - 1},         {1, 0, 3 * R / 4 - 1}, {2, 0, R / 2 - 1},
      {3, R / 2, R - 1},     {4, 3 * R / 4, R - 1}, {5, R - 5, R - 1},
      {6, 1, 15},            {7, 0, R - 1},
  };
  for (const auto& z : zones) {
    kind.m_nZone = z.zone;
    // Start values beyond any possible top, so the first fish replaces both.
    int lo = 1 << 30, hi = -1;
    for (int seed = 0; seed < 400; ++seed) {
      Random rnd;
      rnd.Seed(static_cast<std::uint32_t>(seed));
      CFish fish(kind, 1, rnd, 0);
      lo = std::min(lo, fish.m_rc.top);
      hi = std::max(hi, fish.m_rc.top);
      EXPECT_EQ(fish.m_rc.bottom, fish.m_rc.top + 10);
      EXPECT_EQ(fish.m_rc.right, fish.m_rc.left + 20);
    }
    EXPECT_GE(lo, z.lo) << "zone " << z.zone;
    EXPECT_LE(hi, z.hi) << "zone " << z.zone;
    // The range is used, not just a corner of it.
    EXPECT_LT(lo, z.lo + (z.hi - z.lo) / 4 + 1) << "zone " << z.zone;
    // For zone 5, rows 285 to 289, the quarter is 1: the highest value seen must exceed 287 and
    // the lowest must be below 287.
    EXPECT_GT(hi, z.hi - (z.hi - z.lo) / 4 - 1) << "zone " << z.zone;
  }
}

TEST(Creation, KindWithoutSheetStandsAtTheCorner) {
  CFishKind kind;
  Random rnd;
  rnd.Seed(5);
  CFish fish(kind, 2, rnd, 0);
  // With no frame size or range there is nothing to place, yet construction must still succeed and
  // leave an empty rectangle at the origin.
  EXPECT_EQ(fish.m_rc, (TankRect{0, 0, 0, 0}));
}

// Coordinates and limits start at -1, since 0 is a real tank position.
TEST(FoodPellet, NewPelletIsFree) {
  const CFoodPellet pellet;
  EXPECT_EQ(pellet.m_nX, -1);
  EXPECT_EQ(pellet.m_nY, -1);
  EXPECT_EQ(pellet.m_nRightLimit, -1);
  EXPECT_EQ(pellet.m_nBottomLimit, -1);
  EXPECT_EQ(pellet.m_nState, CFoodPellet::kFree);
}

}  // namespace
}  // namespace rw
