// The still tank: background modes, tiling with its bottom strip, the
// light-off pattern, sand with perspective and the placing of accessories.
#include "aqua_fixture.h"

namespace aquatest {
namespace {

using rw::StillTankScene;
using rw::gfx::Pixel;
using rw::gfx::Rgb;
using rw::gfx::Surface;

constexpr Pixel kBlue = 0x0000ff;

// A picture whose pixel tells where it came from.
Pixel Where(int x, int y) { return Rgb(static_cast<unsigned>(x), static_cast<unsigned>(y), 0x80); }

class BackgroundTest : public AquaTest {
 protected:
  // The background surface of a w x h window, filled blue.
  Surface Back(int w, int h) { return Surface(w + 1, h + 1, kBlue); }
  StillTankScene Scene(int mode, const std::string& image = "") {
    image_ = image;
    StillTankScene s;
    s.backMode = mode;
    s.backImage = image_;
    s.backColor = colour_;
    s.dataDir = dirPath_ = dir.path() + "/";
    return s;
  }
  std::string image_, colour_ = "000000", dirPath_;
};

TEST_F(BackgroundTest, TilesWithoutABottomStripWhenTheyFit) {
  const std::string tile = dir.Write("tile.bmp", tanktest::Bmp24(100, 100, Where));
  Surface back = Back(800, 600);
  // Row 600 is left as it was: not all of the picture is drawn.
  EXPECT_FALSE(rw::BuildBackground(back, 800, 600, Scene(rw::kBackTile, tile)));
  EXPECT_EQ(back.at(750, 550), Where(50, 50));
  EXPECT_EQ(back.at(800, 599), Where(0, 99));  // ninth column, almost wholly outside
  EXPECT_EQ(back.at(0, 600), kBlue);           // rem = 0: no strip
}

TEST_F(BackgroundTest, BottomStripShowsTheTopOfTheTile) {
  const std::string tile = dir.Write("tile.bmp", tanktest::Bmp24(100, 70, Where));
  Surface back = Back(640, 480);
  rw::BuildBackground(back, 640, 480, Scene(rw::kBackTile, tile));
  EXPECT_EQ(back.at(5, 419), Where(5, 69));  // last whole row
  for (int k : {0, 30, 59}) EXPECT_EQ(back.at(5, 420 + k), Where(5, k));
  EXPECT_EQ(back.at(640, 100), Where(40, 30));  // seventh column
  EXPECT_EQ(back.at(5, 480), kBlue);            // the strip stops at row 479
}

TEST_F(BackgroundTest, TilesAtTheDrawingScale) {
  const std::string tile = dir.Write("tile.bmp", tanktest::Bmp24(100, 100, Where));
  StillTankScene s = Scene(rw::kBackTile, tile);
  s.scale = 0.5;
  Surface back = Back(200, 150);
  rw::BuildBackground(back, 200, 150, s);
  EXPECT_EQ(back.at(60, 10), Where(20, 20));  // 50-pixel tiles
  // A tile that shrinks to nothing cannot be tiled: colour instead.
  colour_ = "ff";
  s = Scene(rw::kBackTile, tile);
  s.scale = 0.001;
  rw::BuildBackground(back, 200, 150, s);
  EXPECT_EQ(back.at(60, 10), 0xff0000u);
}

TEST_F(BackgroundTest, ManyTilesGiveTheSamePixelsAsOneByOne) {
  // 3 x 2 tiles: far more than are drawn one at a time.
  const std::string tile = dir.Write("tile.bmp", tanktest::Bmp24(3, 2, Where));
  Surface back = Back(64, 49);
  EXPECT_TRUE(rw::BuildBackground(back, 64, 49, Scene(rw::kBackTile, tile)));  // 25 whole rows
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 65; ++x) ASSERT_EQ(back.at(x, y), Where(x % 3, y % 2)) << x << "," << y;
  }
}

TEST_F(BackgroundTest, StretchFallsBackToTilesThenColour) {
  const std::string two = dir.Write("two.bmp", tanktest::Bmp24(2, 2, Where));
  Surface back = Back(99, 49);
  EXPECT_TRUE(rw::BuildBackground(back, 99, 49, Scene(rw::kBackStretch, two)));
  EXPECT_EQ(back.at(0, 0), Where(0, 0));
  EXPECT_EQ(back.at(99, 49), Where(1, 1));
  EXPECT_EQ(back.at(49, 24), Where(0, 0));
  EXPECT_EQ(back.at(50, 25), Where(1, 1));

  colour_ = "ff0000";  // blue in the colour text's order
  Surface missing = Back(99, 49);
  rw::BuildBackground(missing, 99, 49, Scene(rw::kBackStretch, dir / "gone.bmp"));
  EXPECT_EQ(missing.at(10, 10), 0x0000ffu);

  // An image that exists but does not load leaves what was there.
  const std::string junk = dir.Write("junk.bmp", "not a bitmap");
  Surface kept(100, 50, 0x333333);
  EXPECT_FALSE(rw::BuildBackground(kept, 99, 49, Scene(rw::kBackStretch, junk)));
  EXPECT_EQ(kept.at(10, 10), 0x333333u);
  // In tiling mode the same image gives the colour.
  EXPECT_TRUE(rw::BuildBackground(kept, 99, 49, Scene(rw::kBackTile, junk)));
  EXPECT_EQ(kept.at(10, 10), 0x0000ffu);
}

TEST_F(BackgroundTest, ColourTextAndOtherModes) {
  EXPECT_EQ(rw::BackColorPixel("ff"), 0xff0000u);
  EXPECT_EQ(rw::BackColorPixel("ff00"), 0x00ff00u);
  EXPECT_EQ(rw::BackColorPixel("ff0000"), 0x0000ffu);
  EXPECT_EQ(rw::BackColorPixel("000000"), 0u);
  colour_ = "8040";
  Surface back = Back(20, 10);
  rw::BuildBackground(back, 20, 10, Scene(7));  // any other mode: colour
  EXPECT_EQ(back.at(20, 10), 0x408000u);

  // Snapshot and desktop.
  const rw::platform::SurfacePicture snapshot(Surface(21, 11, 0x111111));
  StillTankScene s = Scene(rw::kBackSnapshot);
  s.snapshot = &snapshot;
  EXPECT_TRUE(rw::BuildBackground(back, 20, 10, s));
  EXPECT_EQ(back.at(20, 10), 0x111111u);

  host.windows().SetScreenSize({40, 20});
  rw::gfx::Fill(host.windows().screen(), {20, 0, 20, 20}, 0x00ff00);
  s = Scene(rw::kBackDesktop);
  s.windows = &host.windows();
  rw::BuildBackground(back, 20, 10, s);  // the desktop squeezed to the tank
  EXPECT_EQ(back.at(2, 2), 0u);
  EXPECT_EQ(back.at(18, 2), 0x00ff00u);
}

TEST_F(BackgroundTest, LightOffDarkensThePictureOnly) {
  dir.Write("lightoff.bmp", tanktest::Bmp24(2, 2, [](int x, int y) { return (x + y) % 2 ? 0x808080u : 0xffffffu; }));
  colour_ = "ffffff";
  StillTankScene s = Scene(rw::kBackFill);
  s.lightOn = false;
  Surface back = Back(10, 10);
  rw::BuildBackground(back, 10, 10, s);
  EXPECT_EQ(back.at(0, 0), 0xffffffu);
  EXPECT_EQ(back.at(1, 0), 0x808080u);
  EXPECT_EQ(back.at(10, 9), 0x808080u);
  s.lightOn = true;
  rw::BuildBackground(back, 10, 10, s);
  EXPECT_EQ(back.at(1, 0), 0xffffffu);
}

TEST_F(BackgroundTest, LightOffLeavesSandAndAccessoriesBright) {
  WriteKind("f");
  dir.Write("lightoff.bmp", tanktest::SolidBmp(4, 4, 0x404040));
  dir.Write("sand.bmp", tanktest::SolidBmp(40, 20, 0xc0a060));
  WritePicture("rock", 30, 30, 0x808080);
  Set("WallPaperType", "3");
  Set("Color", "ffffff");
  WriteTank(Lines({kHeader, "[FISH]", "f,t,1,1", "DATA END", "[BOTTOM]", "sand", "[OBJECTBMP]", "rock", "DATA END",
                   "[OBJECT]", "0,BACK,TOP,10", "DATA END"}));
  rw::CAquaWnd& w = Make(320, 240);
  w.m_bLightOn = 0;
  ASSERT_TRUE(w.LoadScene());
  EXPECT_EQ(w.m_pBackDC->at(100, 100), 0x404040u);  // water darkened
  EXPECT_EQ(w.m_pBackDC->at(100, 230), 0xc0a060u);  // sand not
  EXPECT_EQ(w.m_pBackDC->at(160, 10), 0x808080u);   // rock not
}

class PlacementTest : public AquaTest {
 protected:
  void SetUp() override {
    // The mask keeps the background in the top two rows of the strip.
    dir.Write("sand.bmp", tanktest::Bmp24(30, 40, [](int, int y) { return y < 2 ? 0u : 0x806040u; }));
    dir.Write("sandm.bmp", tanktest::Bmp24(30, 40, [](int, int y) { return y < 2 ? 0xffffffu : 0u; }));
    images_[0] = std::make_unique<rw::CDIB>();
    masks_[0] = std::make_unique<rw::CDIB>();
    ASSERT_TRUE(images_[0]->Load(dir.Write("rock.bmp", tanktest::SolidBmp(10, 12, 0x00ff00))));
    ASSERT_TRUE(masks_[0]->Load(dir.Write("rockm.bmp", tanktest::SolidBmp(10, 12, 0))));
    base_ = dir.path() + "/SAND";
  }
  StillTankScene Scene(bool sand, bool perspective) {
    StillTankScene s;
    s.bottomBase = base_;
    s.backColor = "0";
    s.Sokozuna = sand;
    s.Perspective = perspective;
    return s;
  }
  // An accessory of the rock at layer d standing on the lower edge of a
  // tank H high (its bottom at H - 1), or at the top.
  void Add(int slot, int layer, bool sway, int H, bool top = false) {
    acc_[slot] = std::make_unique<rw::CAccessory>(0, 10 * slot, top ? 0 : H - 12, 10, 12, layer, sway, 1);
  }
  std::unique_ptr<rw::CAccessory> acc_[rw::kMaxAccessories];
  std::unique_ptr<rw::CDIB> images_[rw::kMaxAccImages], masks_[rw::kMaxAccImages];
  std::string base_;
};

TEST_F(PlacementTest, SandWithPerspective) {
  const int H = 480;
  Add(0, 0, false, H);
  Add(1, 2, false, H);
  Add(2, 4, false, H);
  Add(3, 4, false, H, /*top=*/true);
  Surface back(641, 481, 0x0000ff);
  const rw::SwimArea area = rw::PlaceAccessories(back, 640, H, Scene(true, true), acc_, images_, masks_);
  EXPECT_EQ(area.width, 640);
  EXPECT_EQ(area.height, H - 40);
  EXPECT_EQ(acc_[0]->m_rc.bottom, H - 36);
  EXPECT_EQ(acc_[1]->m_rc.bottom, H - 32);
  EXPECT_EQ(acc_[2]->m_rc.bottom, H - 28);
  EXPECT_EQ(acc_[0]->m_rc.top, H - 40 + 3 - 12);
  EXPECT_EQ(acc_[3]->m_rc.top, 0);  // not near the bottom: stays
  // Lowest picture row of the back one three rows into the sand.
  EXPECT_EQ(back.at(5, H - 40 + 2), 0x00ff00u);
  EXPECT_EQ(back.at(5, H - 40 + 3), 0x806040u);
  // Sand across the whole width, transparent above its line.
  EXPECT_EQ(back.at(640, H - 1), 0x806040u);
  EXPECT_EQ(back.at(300, H - 40), 0x0000ffu);
}

TEST_F(PlacementTest, WithoutSandOnlyBottomAccessoriesGoToTheEdge) {
  const int H = 200;
  Add(0, 2, false, H);
  Add(1, 2, false, H, /*top=*/true);
  Surface back(321, 201);
  const rw::SwimArea area = rw::PlaceAccessories(back, 320, H, Scene(false, true), acc_, images_, masks_);
  EXPECT_EQ(area.height, H);
  EXPECT_EQ(acc_[0]->m_rc.top, H - 12);
  EXPECT_EQ(acc_[0]->m_rc.bottom, H);
  EXPECT_EQ(acc_[1]->m_rc.top, 0);
}

TEST_F(PlacementTest, SwayingAccessoriesMoveBehindTheStillOnes) {
  const int H = 200;
  Add(0, 0, true, H);
  Add(1, 2, false, H);
  Add(2, 4, true, H);
  Add(3, 0, false, H);
  const rw::CAccessory* still1 = acc_[1].get();
  const rw::CAccessory* still3 = acc_[3].get();
  Surface back(321, 201);
  rw::PlaceAccessories(back, 320, H, Scene(false, false), acc_, images_, masks_);
  EXPECT_EQ(acc_[0].get(), still3);
  EXPECT_EQ(acc_[1].get(), still1);
  EXPECT_TRUE(acc_[2]->m_bMoves);
  EXPECT_TRUE(acc_[3]->m_bMoves);
  // Their work surfaces hold the picture now (green on the left half).
  const Surface& work = *acc_[2]->m_pWorkDC;
  EXPECT_EQ(work.at(32, 12 + 5), 0x00ff00u);
  // Still ones were drawn into the background, swaying ones were not.
  EXPECT_EQ(back.at(35, H - 5), 0x00ff00u);
  EXPECT_EQ(back.at(5, H - 5), 0u);
}

TEST_F(PlacementTest, StripsThatShrinkToNothingAreNotDrawn) {
  StillTankScene s = Scene(true, false);
  s.scale = 0.01;  // 30 px wide sand becomes 0
  Surface back(101, 101, 0x0000ff);
  EXPECT_EQ(rw::DrawBottom(back, 100, 100, s), 0);
  rw::DrawMasked(back, *images_[0], masks_[0].get(), 0, 0, rw::kDrawAcross, 0.01);
  EXPECT_EQ(back.at(0, 99), 0x0000ffu);
}

TEST_F(PlacementTest, TopDownPicturesStandLikeBottomUpOnes) {
  rw::CDIB topDown;
  ASSERT_TRUE(topDown.Load(dir.Write("td.bmp", tanktest::Bmp24(10, 12, [](int, int y) { return y == 11 ? 0xff0000u : 0x00ff00u; }, true))));
  EXPECT_EQ(topDown.GetHeight(), -12);
  EXPECT_EQ(rw::ImageHeight(topDown), 12);
  Surface back(20, 20, 0);
  rw::DrawMasked(back, topDown, nullptr, 0, 0, rw::kDrawOnce, 1.0);
  EXPECT_EQ(back.at(0, 11), 0xff0000u);  // its last row is at the bottom
  EXPECT_EQ(back.at(0, 0), 0x00ff00u);
}

}  // namespace
}  // namespace aquatest
