// Sprite sheets and fish drawing, checked pixel by pixel against a model of
// the sprite file layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "fish/fish.h"

namespace rw {
namespace {

using gfx::Pixel;
constexpr Pixel kWhite = 0xffffff;
constexpr Pixel kBg = 0x5a5a5a;

// Headers of a w x h 24-bit picture whose pixels are not in the file.
std::string HeaderOnly(int w, int h) {
  gfx::BmpFile b;
  b.width = w;
  b.height = h;
  b.file_size = 54 + gfx::BmpStride(w, 24) * static_cast<std::uint32_t>(h);
  return test::BmpText(b);
}

// One sprite file: n variants of a w x h cell plus the pattern cell. The
// fish covers its cell except the top-left pixel; every picture pixel has
// its own colour (tone tells the files apart).
struct SpriteFile {
  int w = 4, h = 3, n = 2, tone = 0;

  bool Transparent(int x, int y) const { return x == 0 && y == 0; }
  Pixel Picture(int j, int x, int y) const {
    if (Transparent(x, y)) return 0;
    return gfx::Rgb(0x41 + 16 * x, 0x43 + 16 * y + tone, 0x45 + 32 * j);
  }
  Pixel Mask(int x, int y) const { return Transparent(x, y) ? kWhite : 0; }
  // Pattern A cuts one pixel, pattern B another.
  Pixel PatternA(int x, int y) const { return x == 1 && y == 1 ? 0 : kWhite; }
  Pixel PatternB(int x, int y) const { return x == 2 && y == 2 ? 0 : kWhite; }

  Pixel FilePixel(int x, int y) const {
    const int j = y / h, cy = y % h;
    if (j == n) return x < w ? PatternA(x, cy) : PatternB(x - w, cy);
    return x < w ? Picture(j, x, cy) : Mask(x - w, cy);
  }
  std::string Bytes(bool topDown = false) const {
    return test::Bmp24(2 * w, (n + 1) * h, [this](int x, int y) { return FilePixel(x, y); },
                       topDown);
  }
  // Sheet column c (0 picture & A, 1 picture & B, 2 mask), unmirrored.
  Pixel Column(int c, int j, int x, int y) const {
    if (c == 2) return Mask(x, y);
    return Picture(j, x, y) & (c == 0 ? PatternA(x, y) : PatternB(x, y));
  }
};

class SpriteTest : public ::testing::Test {
 protected:
  std::string Base() const { return dir.File("fish"); }
  void WriteImage(const std::string& suffix, const SpriteFile& f, bool topDown = false) {
    dir.Write("fish" + suffix, f.Bytes(topDown));
  }
  // Every pixel of block x0 (and its mirror at T + x0) of the sheet.
  void ExpectBlock(const CFishKind& kind, int x0, const SpriteFile& f) {
    const gfx::Surface& s = *kind.m_pSheetDC;
    const int T = kind.m_nHalfWidth, W = f.w, H = f.h;
    for (int j = 0; j < f.n; ++j) {
      for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < H; ++y) {
          for (int x = 0; x < W; ++x) {
            ASSERT_EQ(s.at(x0 + c * W + x, j * H + y), f.Column(c, j, x, y))
                << "block " << x0 << " row " << j << " column " << c << " at " << x << "," << y;
            // Mirrored: the picture columns trade places.
            const int mc = c == 2 ? 2 : 1 - c;
            ASSERT_EQ(s.at(T + x0 + mc * W + (W - 1 - x), j * H + y), f.Column(c, j, x, y))
                << "mirrored block " << x0 << " row " << j << " column " << c;
          }
        }
      }
    }
  }

  test::ScratchDir dir;
};

TEST_F(SpriteTest, LevelImageOnlyServesAllThreeDirections) {
  const SpriteFile f;
  WriteImage(".bmp", f);
  CFishKind kind;
  ASSERT_TRUE(kind.LoadSprites(Base(), f.n, 1.0, 200, 100));
  ASSERT_TRUE(kind.m_pSheetDC);
  EXPECT_EQ(kind.m_nFrameW, (std::array<std::int32_t, 3>{4, 4, 4}));
  EXPECT_EQ(kind.m_nFrameH, (std::array<std::int32_t, 3>{3, 3, 3}));
  EXPECT_EQ(kind.m_nBlockX, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(kind.m_nHalfWidth, 12);
  EXPECT_EQ(kind.m_pSheetDC->width(), 24);
  EXPECT_EQ(kind.m_pSheetDC->height(), 6);
  EXPECT_EQ(kind.m_nRangeX, 196);
  EXPECT_EQ(kind.m_nRangeY, 100);
  ExpectBlock(kind, 0, f);
}

TEST_F(SpriteTest, EachLoadedImageHasItsOwnBlock) {
  const SpriteFile level{.tone = 0}, up{.tone = 2}, down{.tone = 4};
  WriteImage(".bmp", level);
  WriteImage("U.BMP", up);  // found whatever the letter case
  WriteImage("d.bmp", down, /*topDown=*/true);
  CFishKind kind;
  ASSERT_TRUE(kind.LoadSprites(Base(), 2, 1.0, 200, 100));
  EXPECT_EQ(kind.m_nBlockX, (std::array<std::int32_t, 3>{0, 12, 24}));
  EXPECT_EQ(kind.m_nHalfWidth, 36);
  EXPECT_EQ(kind.m_pSheetDC->width(), 72);
  ExpectBlock(kind, 0, level);
  ExpectBlock(kind, 12, up);
  ExpectBlock(kind, 24, down);
}

TEST_F(SpriteTest, MissingUpImageTakesTheLevelBlock) {
  const SpriteFile level{.tone = 0}, down{.tone = 4};
  WriteImage(".bmp", level);
  WriteImage("d.bmp", down);
  CFishKind kind;
  ASSERT_TRUE(kind.LoadSprites(Base(), 2, 1.0, 200, 100));
  EXPECT_EQ(kind.m_nBlockX, (std::array<std::int32_t, 3>{0, 0, 12}));
  EXPECT_EQ(kind.m_nFrameW[1], 4);
  EXPECT_EQ(kind.m_nHalfWidth, 24);
  ExpectBlock(kind, 0, level);
  ExpectBlock(kind, 12, down);
}

TEST_F(SpriteTest, ScaleShrinksFrames) {
  // 128 wide, cells 40 high: a 64 x 40 cell becomes 32 x 20 at half scale.
  dir.Write("fish.bmp", test::Bmp24(128, 3 * 40, [](int, int) { return kWhite; }));
  CFishKind kind;
  ASSERT_TRUE(kind.LoadSprites(Base(), 2, 0.5, 320, 240));
  EXPECT_EQ(kind.m_nFrameW[0], 32);
  EXPECT_EQ(kind.m_nFrameH[0], 20);
  EXPECT_EQ(kind.m_nRangeX, 320 - 32);
  EXPECT_EQ(kind.m_pSheetDC->height(), 40);
}

TEST_F(SpriteTest, KindsWithoutSheet) {
  const SpriteFile f;
  struct {
    const char* name;
    std::string file;  // written as fish.bmp unless empty
    int frames;
    double scale;
  } cases[] = {
      {"no level image", "", 2, 1.0},
      {"frame number 0", f.Bytes(), 0, 1.0},
      {"negative frame number", f.Bytes(), -3, 1.0},
      {"cells shorter than a pixel", f.Bytes(), 20, 1.0},
      {"frames scaled to nothing", f.Bytes(), 2, 0.1},
      {"not a bitmap", "BMnothing", 2, 1.0},
      // The header claims 30000 x 30000 but the pixels are not there.
      {"huge header, short file", HeaderOnly(30000, 30000), 2, 1.0},
      // A small file whose sheet would be huge.
      {"sheet beyond the limit by scale", f.Bytes(), 2, 3000.0},
      // A real 1-bit file (1.4 MB) whose sheet, 19200 x 900, is above 16 Mpx.
      {"sheet beyond the limit by size", test::Bmp1(6400, 1800), 1, 1.0},
      {"absurd scale", f.Bytes(), 2, 1e300},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir.File("fish.bmp"));
    if (!c.file.empty()) dir.Write("fish.bmp", c.file);
    CFishKind kind;
    EXPECT_FALSE(kind.LoadSprites(Base(), c.frames, c.scale, 640, 480)) << c.name;
    EXPECT_FALSE(kind.m_pSheetDC) << c.name;
    EXPECT_EQ(kind.m_nRangeX, 0) << c.name;
  }
}

TEST_F(SpriteTest, SheetJustBelowTheLimitLoads) {
  // 19200 x 800 = 15.4 Mpx.
  dir.Write("fish.bmp", test::Bmp1(6400, 1600));
  CFishKind kind;
  ASSERT_TRUE(kind.LoadSprites(Base(), 1, 1.0, 640, 480));
  EXPECT_EQ(kind.m_pSheetDC->width(), 19200);
  EXPECT_EQ(kind.m_pSheetDC->height(), 800);
}

// Drawing: a kind with one level file, a frame surface of background grey.
class DrawTest : public SpriteTest {
 protected:
  void SetUp() override {
    WriteImage(".bmp", f);
    WriteImage("u.bmp", up);
    ASSERT_TRUE(kind.LoadSprites(Base(), f.n, 1.0, 40, 30));
  }
  std::unique_ptr<CFish> MakeFish(int x, int y, int dir, bool phase, int variant = 0) {
    Random rnd;
    auto fish = std::make_unique<CFish>(kind, f.n, rnd, 12);
    fish->m_rc = {x, y, x + f.w - 1, y + f.h - 1};
    fish->m_nDir = static_cast<std::uint8_t>(dir);
    fish->m_bPhase = phase;
    fish->m_nVariant = variant;
    return fish;
  }
  // What a fish pixel shows over the background: column c of the block,
  // unmirrored cell pixel (sx, sy).
  Pixel Shown(const SpriteFile& file, int c, int j, int sx, int sy) const {
    return (kBg & file.Column(2, j, sx, sy)) | file.Column(c, j, sx, sy);
  }
  void ExpectOnlyFishChanged(int x, int y, int w, int h) const {
    for (int fy = 0; fy < frame.height(); ++fy) {
      for (int fx = 0; fx < frame.width(); ++fx) {
        if (fx >= x && fx < x + w && fy >= y && fy < y + h) continue;
        ASSERT_EQ(frame.at(fx, fy), kBg) << "outside the fish at " << fx << "," << fy;
      }
    }
  }

  const SpriteFile f{.tone = 0};
  const SpriteFile up{.tone = 6};
  CFishKind kind;
  gfx::Surface frame{40, 30, kBg};
};

TEST_F(DrawTest, FacingAndPhaseChooseTheColumn) {
  struct {
    std::uint8_t dir;
    bool phase;
    int column;   // column of the unmirrored block the picture comes from
    bool mirrored;
  } cases[] = {
      {kDirLeft, false, 1, false},  // facing left, phase 0: pattern B
      {kDirLeft, true, 0, false},   // phase 1: pattern A
      {kDirRight, false, 0, true},  // facing right, phase 0: mirror of A
      {kDirRight, true, 1, true},
      {kDirRest | kDirLeft, false, 1, false},
  };
  for (const auto& c : cases) {
    frame = gfx::Surface(40, 30, kBg);
    auto fish = MakeFish(10, 7, c.dir, c.phase, 1);
    EXPECT_FALSE(kind.DrawFish(*fish, frame));
    for (int y = 0; y < f.h; ++y) {
      for (int x = 0; x < f.w; ++x) {
        const int sx = c.mirrored ? f.w - 1 - x : x;
        ASSERT_EQ(frame.at(10 + x, 7 + y), Shown(f, c.column, 1, sx, y))
            << "dir " << int(c.dir) << " phase " << c.phase << " at " << x << "," << y;
      }
    }
    ExpectOnlyFishChanged(10, 7, f.w, f.h);
  }
}

TEST_F(DrawTest, SwimmingUpShowsTheUpImage) {
  for (std::uint8_t dir : {std::uint8_t(kDirLeft | kDirUp), std::uint8_t(kDirLeft | kDirDashUp)}) {
    frame = gfx::Surface(40, 30, kBg);
    auto fish = MakeFish(3, 3, dir, false);
    kind.DrawFish(*fish, frame);
    EXPECT_EQ(frame.at(3 + 2, 3 + 1), Shown(up, 1, 0, 2, 1)) << int(dir);
  }
  // Down without a down file: the level picture.
  auto fish = MakeFish(3, 3, kDirLeft | kDirDown, false);
  kind.DrawFish(*fish, frame);
  EXPECT_EQ(frame.at(3 + 2, 3 + 1), Shown(f, 1, 0, 2, 1));
}

TEST_F(DrawTest, ClipLimitsTheCopiesToTheRectangleAndTheFish) {
  auto fish = MakeFish(10, 7, kDirLeft, false);
  // Reaches beyond the fish on the right and at the bottom.
  const TankRect clip{11, 8, 30, 29};
  kind.DrawFish(*fish, frame, &clip);
  for (int y = 0; y < f.h; ++y) {
    for (int x = 0; x < f.w; ++x) {
      const bool inside = x >= 1 && y >= 1;
      ASSERT_EQ(frame.at(10 + x, 7 + y), inside ? Shown(f, 1, 0, x, y) : kBg) << x << "," << y;
    }
  }
  ExpectOnlyFishChanged(10, 7, f.w, f.h);
  const TankRect apart{0, 0, 5, 5};
  frame = gfx::Surface(40, 30, kBg);
  kind.DrawFish(*fish, frame, &apart);
  ExpectOnlyFishChanged(0, 0, 0, 0);
}

TEST_F(DrawTest, FishAtTheTankEdgesIsClipped) {
  struct {
    int x, y;
  } places[] = {{-2, 5}, {38, 5}, {5, -1}, {5, 28}, {-3, -2}, {39, 29}};
  for (const auto& p : places) {
    frame = gfx::Surface(40, 30, kBg);
    auto fish = MakeFish(p.x, p.y, kDirRight, true);
    kind.DrawFish(*fish, frame);
    for (int y = 0; y < f.h; ++y) {
      for (int x = 0; x < f.w; ++x) {
        const int fx = p.x + x, fy = p.y + y;
        if (fx < 0 || fy < 0 || fx >= 40 || fy >= 30) continue;
        ASSERT_EQ(frame.at(fx, fy), Shown(f, 1, 0, f.w - 1 - x, y)) << p.x << "," << p.y;
      }
    }
    ExpectOnlyFishChanged(p.x, p.y, f.w, f.h);
  }
}

TEST_F(DrawTest, TurnIsDrawnSqueezedAndMirrored) {
  // Width 4: half width is 2 columns taking source columns 0 and 2.
  struct Stage {
    int left;
    int sources[4];  // source column per drawn column, -1 = none
  };
  struct {
    std::uint8_t dir;
    Stage stages[3];
    std::uint8_t after;
  } turns[] = {
      // To the right: half width, half width mirrored, full width mirrored.
      {kDirTurn | kDirRight,
       {{0, {0, 2, -1, -1}}, {1, {2, 0, -1, -1}}, {0, {3, 2, 1, 0}}},
       kDirRight},
      // To the left: half width mirrored, half width, full width.
      {kDirTurn | kDirLeft,
       {{1, {2, 0, -1, -1}}, {0, {0, 2, -1, -1}}, {0, {0, 1, 2, 3}}},
       kDirLeft},
  };
  for (const auto& turn : turns) {
    auto fish = MakeFish(10, 7, turn.dir | kDirUp, false);
    const int expectedStep[3] = {1, 3, 0};
    for (int s = 0; s < 3; ++s) {
      frame = gfx::Surface(40, 30, kBg);
      // The clip rectangle is ignored while turning.
      const TankRect clip{0, 0, 0, 0};
      const bool ended = kind.DrawFish(*fish, frame, &clip);
      EXPECT_EQ(ended, s == 2);
      EXPECT_EQ(fish->m_nTurnStep, expectedStep[s]);
      const Stage& st = turn.stages[s];
      for (int y = 0; y < f.h; ++y) {
        for (int k = 0; k < 4 && st.sources[k] >= 0; ++k) {
          // Turning draws the unmirrored block of the up image.
          ASSERT_EQ(frame.at(10 + st.left + k, 7 + y), Shown(up, 1, 0, st.sources[k], y))
              << "dir " << int(turn.dir) << " stage " << s << " column " << k;
        }
      }
      int width = 0;
      while (width < 4 && st.sources[width] >= 0) ++width;
      ExpectOnlyFishChanged(10 + st.left, 7, width, f.h);
    }
    // Only the low five bits stay: the up bit survives, turning is over.
    EXPECT_EQ(fish->m_nDir, turn.after | kDirUp);
  }
}

TEST(DrawFishWithoutSheet, TurnStillAdvancesAndEnds) {
  CFishKind kind;  // no sheet
  Random rnd;
  CFish fish(kind, 1, rnd, 0);
  fish.m_nDir = kDirTurn | kDirRight;
  gfx::Surface frame(8, 8, kBg);
  EXPECT_FALSE(kind.DrawFish(fish, frame));
  EXPECT_FALSE(kind.DrawFish(fish, frame));
  EXPECT_TRUE(kind.DrawFish(fish, frame));
  EXPECT_EQ(fish.m_nDir, kDirRight);
  fish.m_nDir = kDirLeft;
  EXPECT_FALSE(kind.DrawFish(fish, frame));
  for (Pixel p : frame.pixels()) ASSERT_EQ(p, kBg);
}

// Drawing and sizing read a direction's picture in two orders; they agree
// wherever a direction has one vertical sense and part where it has both.
TEST(ShownPicture, DrawingAndSizingOrders) {
  struct Case {
    std::uint8_t dir;
    int drawn, sized;
  };
  const Case cases[] = {
      {kDirLeft, kImageLevel, kImageLevel},
      {kDirRight | kDirRest, kImageLevel, kImageLevel},
      {kDirLeft | kDirUp, kImageUp, kImageUp},
      {kDirLeft | kDirDown, kImageDown, kImageDown},
      {kDirRight | kDirDashUp, kImageUp, kImageUp},
      {kDirRight | kDirDashDown | kDirTurn, kImageDown, kImageDown},
      {kDirLeft | kDirUp | kDirDown, kImageUp, kImageDown},
      {kDirLeft | kDirUp | kDirDashDown, kImageUp, kImageDown},
      {kDirLeft | kDirDown | kDirDashUp, kImageDown, kImageDown},
      {kDirLeft | kDirDashUp | kDirDashDown, kImageUp, kImageDown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrawnImage(c.dir), c.drawn) << int{c.dir};
    EXPECT_EQ(SizedImage(c.dir), c.sized) << int{c.dir};
  }
}

}  // namespace
}  // namespace rw
