// Accessories: placement, the sway table, and the swayed work surface
// checked pixel by pixel against a model of the strips.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "fish/fish.h"

namespace rw {
namespace {

using gfx::Pixel;
constexpr Pixel kWhite = 0xffffff;
constexpr Pixel kBg = 0x5a5a5a;

TEST(Accessory, Placement) {
  struct {
    const char* name;
    int x, y, w, h, layer;
    bool moves;
    int count;
    TankRect rc;
    int width;
    bool sways;
  } cases[] = {
      {"still", 10, 5, 20, 40, 2, false, 0, {10, 5, 29, 44}, 20, false},
      {"swaying near the left edge starts at 0", 10, 5, 20, 40, 0, true, 1, {0, 5, 51, 44}, 84, true},
      {"swaying", 100, 5, 20, 40, 4, true, 3, {84, 5, 135, 44}, 84, true},
      {"work surface too large: placed still", 100, 5, 5000, 5000, 0, true, 1,
       {100, 5, 5099, 5004}, 5000, false},
      {"empty picture: placed still", 30, 5, 20, 0, 0, true, 1, {30, 5, 49, 4}, 20, false},
  };
  for (const auto& c : cases) {
    CAccessory acc(7, c.x, c.y, c.w, c.h, c.layer, c.moves, c.count);
    EXPECT_EQ(acc.m_rc, c.rc) << c.name;
    EXPECT_EQ(acc.m_nWidth, c.width) << c.name;
    EXPECT_EQ(acc.m_nHeight, c.h) << c.name;
    EXPECT_EQ(acc.m_nImage, 7) << c.name;
    EXPECT_EQ(acc.m_nLayer, c.layer) << c.name;
    EXPECT_EQ(acc.m_nTick, c.count) << c.name;
    EXPECT_TRUE(acc.m_bRising) << c.name;
    EXPECT_EQ(acc.m_bMoves, c.sways) << c.name;
    EXPECT_EQ(static_cast<bool>(acc.m_pWorkDC), c.sways) << c.name;
    EXPECT_EQ(static_cast<bool>(acc.m_nSway), c.sways) << c.name;
    if (c.sways) {
      EXPECT_EQ(acc.m_pWorkDC->width(), 2 * (c.w + 64)) << c.name;
      EXPECT_EQ(acc.m_pWorkDC->height(), 2 * c.h) << c.name;
    }
  }
}

TEST(Accessory, SwayTable) {
  CAccessory acc(0, 0, 0, 10, 64, 0, true, 1);
  const auto& t = *acc.m_nSway;
  EXPECT_EQ(t[16][0], 15);
  EXPECT_EQ(t[0][0], -15);
  EXPECT_EQ(t[16][7], 14);
  EXPECT_EQ(t[16][16], 10);
  EXPECT_EQ(t[15][0], 13);
  EXPECT_EQ(t[9][0], 1);
  EXPECT_EQ(t[7][20], -1);
  EXPECT_EQ(t[7][21], 0);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(t[8][i], 0) << "phase 8 stands upright";
    for (int k = 0; k <= 8; ++k) EXPECT_EQ(t[8 + k][i], -t[8 - k][i]);
  }
  for (int p = 0; p < 17; ++p) {
    EXPECT_EQ(t[p][30], 0);
    EXPECT_EQ(t[p][31], 0) << "the foot never moves";
  }
}

// A weed picture w x h: its left column is transparent, the rest has a
// colour per pixel.
struct Weed {
  int w, h;
  bool Transparent(int x, int) const { return x == 0; }
  Pixel Picture(int x, int y) const {
    return Transparent(x, y) ? 0 : gfx::Rgb(0x20 + 8 * x, 1 + 3 * y, 0x80);
  }
  Pixel Mask(int x, int y) const { return Transparent(x, y) ? kWhite : 0; }
  std::string ImageBytes() const {
    return test::Bmp24(w, h, [this](int x, int y) { return Picture(x, y); });
  }
  std::string MaskBytes() const {
    return test::Bmp24(w, h, [this](int x, int y) { return Mask(x, y); });
  }
};

class SwayTest : public ::testing::Test {
 protected:
  // The work surface's lower half: the still picture and mask.
  Pixel Still(const Weed& weed, int X, int r) const {
    const int W2 = weed.w + 64;
    if (X < W2) {
      const int px = X - 32;
      return px >= 0 && px < weed.w ? weed.Picture(px, r) : 0;
    }
    const int mx = X - W2 - 32;
    return mx >= 0 && mx < weed.w ? weed.Mask(mx, r) : kWhite;
  }
  // The upper half at phase p: strips shifted by their offset.
  Pixel Swayed(const CAccessory& acc, const Weed& weed, int p, int X, int r) const {
    const int W2 = weed.w + 64, s = weed.h / 32;
    if (s == 0 || r >= 32 * s) return Still(weed, X, r);
    const int off = (*acc.m_nSway)[p][r / s];
    if (X >= 32 + off && X - off < 2 * W2) return Still(weed, X - off, r);
    return X < W2 ? 0 : kWhite;
  }
  void ExpectUpperHalf(const CAccessory& acc, const Weed& weed, int p) const {
    const gfx::Surface& work = *acc.m_pWorkDC;
    for (int r = 0; r < weed.h; ++r) {
      for (int X = 0; X < work.width(); ++X) {
        ASSERT_EQ(work.at(X, r), Swayed(acc, weed, p, X, r)) << "phase " << p << " at " << X << "," << r;
        ASSERT_EQ(work.at(X, weed.h + r), Still(weed, X, r)) << "lower half at " << X << "," << r;
      }
    }
  }
  // The accessory drawn by the frame composition's contract, against the
  // model at phase p.
  void ExpectDrawn(const CAccessory& acc, const Weed& weed, int p) const {
    const int W2 = acc.m_nWidth, w = W2 - 64;
    gfx::Surface screen(w + 32, weed.h, kBg);
    gfx::Blit(screen, 0, 0, w + 32, weed.h, *acc.m_pWorkDC, W2 + 16, 0, gfx::Rop::And);
    gfx::Blit(screen, 0, 0, w + 32, weed.h, *acc.m_pWorkDC, 16, 0, gfx::Rop::Or);
    for (int r = 0; r < weed.h; ++r) {
      for (int d = 0; d < w + 32; ++d) {
        const Pixel want = (kBg & Swayed(acc, weed, p, W2 + 16 + d, r)) | Swayed(acc, weed, p, 16 + d, r);
        ASSERT_EQ(screen.at(d, r), want) << "phase " << p << " at " << d << "," << r;
      }
    }
  }
};

TEST_F(SwayTest, PrepareSwayStartsAtThePhaseOfTheLayer) {
  const Weed weed{8, 64};  // strips of 2 rows
  const std::string image = weed.ImageBytes(), mask = weed.MaskBytes();
  for (int layer : {0, 2, 4}) {
    CAccessory acc(0, 40, 0, weed.w, weed.h, layer, true, 1);
    acc.PrepareSway(test::ViewOf(image), test::ViewOf(mask));
    EXPECT_EQ(acc.m_nPhase, layer * 3);
    ExpectUpperHalf(acc, weed, layer * 3);
    ExpectDrawn(acc, weed, layer * 3);
  }
  // Phase 0 on screen: the top strip leans 15 pixels left of the picture's
  // place (x 40), the foot stands on it.
  CAccessory acc(0, 40, 0, weed.w, weed.h, 0, true, 1);
  acc.PrepareSway(test::ViewOf(image), test::ViewOf(mask));
  const int left = acc.m_rc.left;  // 24
  gfx::Surface tank(120, 64, kBg);
  gfx::Blit(tank, left, 0, acc.m_nWidth - 32, 64, *acc.m_pWorkDC, acc.m_nWidth + 16, 0, gfx::Rop::And);
  gfx::Blit(tank, left, 0, acc.m_nWidth - 32, 64, *acc.m_pWorkDC, 16, 0, gfx::Rop::Or);
  EXPECT_EQ(tank.at(40 - 15 + 3, 0), weed.Picture(3, 0));
  EXPECT_EQ(tank.at(40 - 15, 0), kBg);  // the transparent column
  EXPECT_EQ(tank.at(40 + 3, 63), weed.Picture(3, 63));
  EXPECT_EQ(tank.at(40 + 8, 63), kBg);
}

TEST_F(SwayTest, LowRowsAndShortWeedsStandStill) {
  for (const Weed weed : {Weed{6, 40}, Weed{6, 20}}) {
    const std::string image = weed.ImageBytes(), mask = weed.MaskBytes();
    CAccessory acc(0, 40, 0, weed.w, weed.h, 0, true, 1);
    acc.PrepareSway(test::ViewOf(image), test::ViewOf(mask));
    ExpectUpperHalf(acc, weed, 0);
    // Below the strips (rows 32 to 39; every row of a 20-row weed) the
    // picture stays in place.
    const int firstStill = weed.h >= 32 ? 32 : 0;
    for (int r = firstStill; r < weed.h; ++r) {
      EXPECT_EQ(acc.m_pWorkDC->at(32 + 2, r), weed.Picture(2, r)) << weed.h << " row " << r;
    }
    if (weed.h < 32) {
      for (int frame = 0; frame < 9; ++frame) acc.SwayStep();
      ExpectUpperHalf(acc, weed, 0);
    }
  }
}

TEST_F(SwayTest, SwayStepSwingsEveryThirdFrame) {
  const Weed weed{8, 64};
  const std::string image = weed.ImageBytes(), mask = weed.MaskBytes();
  CAccessory acc(0, 40, 0, weed.w, weed.h, 0, true, 1);
  acc.PrepareSway(test::ViewOf(image), test::ViewOf(mask));
  // 0, 1, ... 16, 15, ... 0, 1, 2
  std::vector<int> want;
  for (int p = 1; p <= 16; ++p) want.push_back(p);
  for (int p = 15; p >= 0; --p) want.push_back(p);
  want.push_back(1);
  want.push_back(2);
  std::vector<int> got;
  for (int frame = 1; got.size() < want.size(); ++frame) {
    const bool changed = acc.SwayStep();
    // The count 1 puts the first change on the second frame.
    EXPECT_EQ(changed, frame % 3 == 2) << "frame " << frame;
    if (!changed) continue;
    got.push_back(acc.m_nPhase);
    // Only the moving strips are copied; the result is the full picture.
    ExpectDrawn(acc, weed, acc.m_nPhase);
  }
  EXPECT_EQ(got, want);
}

TEST_F(SwayTest, WeedsAreStaggered) {
  const Weed weed{8, 64};
  const std::string image = weed.ImageBytes(), mask = weed.MaskBytes();
  CAccessory a(0, 40, 0, weed.w, weed.h, 0, true, 1);
  CAccessory b(0, 80, 0, weed.w, weed.h, 2, true, 2);
  CAccessory c(0, 120, 0, weed.w, weed.h, 4, true, 3);
  int first[3] = {0, 0, 0};
  CAccessory* all[3] = {&a, &b, &c};
  for (int k = 0; k < 3; ++k) {
    all[k]->PrepareSway(test::ViewOf(image), test::ViewOf(mask));
    for (int frame = 1; first[k] == 0; ++frame) {
      if (all[k]->SwayStep()) first[k] = frame;
    }
  }
  EXPECT_EQ(first[0], 2);
  EXPECT_EQ(first[1], 1);
  EXPECT_EQ(first[2], 3);
  EXPECT_EQ(a.m_nPhase, 1);
  EXPECT_EQ(b.m_nPhase, 7);
  EXPECT_EQ(c.m_nPhase, 13);
}

// The swayed weed drawn through its run lists, whole and in parts (as
// repairs draw it), against the plain masked draw, at every phase of two
// full swings: a weed of every kind of mask pixel — transparent, opaque,
// partial, white over colour — with gaps short and long.
TEST_F(SwayTest, RunListsDrawTheSwayedWeed) {
  const int w = 37, h = 70;  // strips of 2 rows, 6 rows below them
  auto kindAt = [](int x, int y) { return (x * 7 + y * 3 + (x / 9) * y) % 11; };
  auto picture = [&](int x, int y) -> Pixel {
    const int k = kindAt(x, y);
    return k < 3 ? 0 : gfx::Rgb(0x10 + 5 * x, 1 + 3 * y, k * 20);
  };
  auto mask = [&](int x, int y) -> Pixel {
    const int k = kindAt(x, y);
    if (k < 2 || x < 4) return kWhite;
    if (k == 2) return 0xfefefe;
    if (k == 3) return kWhite;  // white over colour
    return k == 4 ? 0x00ff00 : 0;
  };
  const std::string image = test::Bmp24(w, h, picture), maskBytes = test::Bmp24(w, h, mask);
  CAccessory acc(0, 40, 0, w, h, 2, true, 1);
  acc.PrepareSway(test::ViewOf(image), test::ViewOf(maskBytes));
  acc.ReadRuns();
  const gfx::Surface& work = *acc.m_pWorkDC;
  const gfx::SpriteCell c = acc.SwayedCell();
  gfx::Surface back(c.w + 6, h + 4);
  for (int y = 0; y < back.height(); ++y)
    for (int x = 0; x < back.width(); ++x) back.set(x, y, gfx::Rgb(x * 3, y * 5, 0x77));
  const gfx::Rect parts[] = {{0, 0, c.w, c.h}, {5, 3, 20, 30}, {c.w - 3, 60, 3, 10}, {0, 69, c.w, 1}};
  for (int step = 0, changes = 0; changes < 66; ++step) {
    if (step > 0 && !acc.SwayStep()) continue;
    ++changes;
    for (const gfx::Rect& r : parts) {
      gfx::Surface got = back, want = back;
      gfx::BlitMasked(got, 3 + r.x, 2 + r.y, r.w, r.h, work, c.mask_x + r.x, c.mask_y + r.y, work,
                      c.picture_x + r.x, c.picture_y + r.y, acc.m_workRuns);
      gfx::BlitMasked(want, 3 + r.x, 2 + r.y, r.w, r.h, work, c.mask_x + r.x, c.mask_y + r.y, work,
                      c.picture_x + r.x, c.picture_y + r.y);
      ASSERT_EQ(got.pixels(), want.pixels()) << "phase " << int{acc.m_nPhase} << " part " << r.x << "," << r.y;
    }
  }
}

// What a sway step reports changed holds every pixel its draw changes,
// and less than the whole picture where the weed's ink leaves room: a
// thin stem wandering left and right, blank rows between, a blank strip
// and the still rows below the strips. The step copies only where the
// ink was and is: the swayed cell drawn plainly is what its run lists
// (the still rows, moved) draw.
TEST_F(SwayTest, SwayedBandsHoldEveryChangedPixel) {
  const int w = 40, h = 3 * 32 + 7;
  auto ink = [](int x, int y) {
    const int stem = 8 + (y * 5 / 7) % 24;
    return y / 3 != 9 && y % 11 != 4 && x >= stem && x < stem + 4;
  };
  const std::string image = test::Bmp24(w, h, [&](int x, int y) -> Pixel {
    return ink(x, y) ? gfx::Rgb(0x30 + x, 0x40 + y, 0x10) : 0;
  });
  const std::string mask = test::Bmp24(w, h, [&](int x, int y) -> Pixel {
    return ink(x, y) ? (x % 3 == 0 ? 0x404040 : 0) : kWhite;
  });
  CAccessory acc(0, 40, 0, w, h, 2, true, 1);
  acc.PrepareSway(test::ViewOf(image), test::ViewOf(mask));
  acc.ReadRuns();
  const gfx::SpriteCell c = acc.SwayedCell();
  auto draw = [&] {
    gfx::Surface screen(c.w, c.h, kBg), plain(c.w, c.h, kBg);
    gfx::BlitMasked(screen, 0, 0, c.w, c.h, *acc.m_pWorkDC, c.mask_x, c.mask_y, *acc.m_pWorkDC, c.picture_x,
                    c.picture_y, acc.m_workRuns);
    gfx::BlitMasked(plain, 0, 0, c.w, c.h, *acc.m_pWorkDC, c.mask_x, c.mask_y, *acc.m_pWorkDC, c.picture_x,
                    c.picture_y);
    EXPECT_EQ(screen.pixels(), plain.pixels()) << "phase " << int{acc.m_nPhase};
    return screen;
  };
  gfx::Surface before = draw();
  std::int64_t reported = 0, whole = 0;
  for (int step = 0, changes = 0; changes < 66; ++step) {
    if (!acc.SwayStep()) continue;
    ++changes;
    const gfx::Surface after = draw();
    ASSERT_LE(acc.m_nSwayedBands, CAccessory::kSwayBands);
    for (int b = 0; b < acc.m_nSwayedBands; ++b) {
      const TankRect& r = acc.m_rcSwayed[b];
      ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right < c.w && r.bottom < c.h && r.left <= r.right &&
                  r.top <= r.bottom);
      reported += std::int64_t{r.Width()} * r.Height();
    }
    whole += std::int64_t{c.w} * c.h;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        if (after.at(x, y) == before.at(x, y)) continue;
        bool inside = false;
        for (int b = 0; b < acc.m_nSwayedBands; ++b) {
          const TankRect& r = acc.m_rcSwayed[b];
          inside = inside || (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom);
        }
        ASSERT_TRUE(inside) << "phase " << int{acc.m_nPhase} << " pixel " << x << "," << y;
      }
    }
    before = after;
  }
  EXPECT_LT(reported, whole / 2);
}

TEST_F(SwayTest, StillAccessoryHasNoSway) {
  // The data-file reader passes moves = false in previews (scale below 1).
  const Weed weed{8, 64};
  const std::string image = weed.ImageBytes(), mask = weed.MaskBytes();
  CAccessory acc(0, 40, 0, weed.w, weed.h, 0, false, 0);
  acc.PrepareSway(test::ViewOf(image), test::ViewOf(mask));
  EXPECT_FALSE(acc.m_pWorkDC);
  for (int frame = 0; frame < 6; ++frame) EXPECT_FALSE(acc.SwayStep());
  EXPECT_EQ(acc.m_rc, (TankRect{40, 0, 47, 63}));
}

TEST_F(SwayTest, UndrawablePicturesLeaveAnInvisibleWeed) {
  const Weed weed{8, 64};
  CAccessory acc(0, 40, 0, weed.w, weed.h, 0, true, 1);
  acc.PrepareSway(gfx::DibView{}, gfx::DibView{});
  const int W2 = acc.m_nWidth;
  for (int frame = 0; frame < 4; ++frame) {
    gfx::Surface screen(W2 - 32, weed.h, kBg);
    gfx::Blit(screen, 0, 0, W2 - 32, weed.h, *acc.m_pWorkDC, W2 + 16, 0, gfx::Rop::And);
    gfx::Blit(screen, 0, 0, W2 - 32, weed.h, *acc.m_pWorkDC, 16, 0, gfx::Rop::Or);
    for (Pixel p : screen.pixels()) ASSERT_EQ(p, kBg) << "frame " << frame;
    acc.SwayStep();
  }
}

}  // namespace
}  // namespace rw
