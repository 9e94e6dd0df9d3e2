// The living tank: frames composed on the headless host. What the window
// shows must always be the frame surface plus the pellets, and the frame
// surface must be the tank drawn from scratch wherever the overlap
// settings promise it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "aqua_fixture.h"
#include "support/alloc_count.h"
#include "support/image_check.h"

namespace aquatest {
namespace {

using rw::CAquaWnd;
using rw::TankRect;
namespace gfx = rw::gfx;

constexpr const char* kCharHeader = "YM's Screen Saver Reefwick Character\n";

// A 24-bit bitmap from a pixel function (0xRRGGBB), upright rows.
template <typename F>
std::string Picture(int w, int h, F px) {
  return tanktest::Bmp24(w, h, [&](int x, int y) { return static_cast<std::uint32_t>(px(x, y)); });
}

bool Overlaps(const TankRect& a, const TankRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool InEllipse(int x, int y, int w, int h) {
  const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
  return dx * dx + dy * dy <= 1.0;
}

class FrameTest : public AquaTest {
 protected:
  // A kind: frames variants of an oval fish with a darker head (so that
  // facing shows), its mask, and stripes in the second overlay pattern (so
  // that the phase shows). A tailed one is not the same mirrored: a
  // shorter body and a tail to the right.
  void WriteFish(const std::string& name, int w, int h, std::uint32_t colour, const std::string& character,
                 int frames = 2, bool tailed = false) {
    dir.Write(name + ".bmp", Picture(2 * w, (frames + 1) * h, [&](int x, int y) -> std::uint32_t {
      const int row = y / h, cx = x % w, cy = y % h;
      const bool mask = x >= w;
      if (row == frames) return mask ? ((cx % 4) < 2 ? 0xffffffu : 0x7f7f7fu) : 0xffffffu;
      const int tail = w * 3 / 4;
      const bool body = tailed ? InEllipse(cx, cy, tail, h) || (cx >= tail - 1 && std::abs(2 * cy - h) <= 2 * (cx - tail) + 2)
                               : InEllipse(cx, cy, w, h);
      if (mask) return body ? 0u : 0xffffffu;
      if (!body) return 0u;
      return cx < w / 4 ? colour / 2 : colour + static_cast<std::uint32_t>(row * 0x10 + cy);
    }));
    dir.Write(name + ".rwc", std::string(kCharHeader) + character);
  }
  // Kind "a": one frame, a calm swimmer (the frames of many tests need
  // little else); and a tank of it alone, with food.
  void WriteCalmFish() {
    WriteFish("a", 20, 10, 0xd04020, "[MOV DATA]\n150\n4\n0\n\n5\n20\n0\n6\nNormal\n", 1);
  }
  void WriteCalmFishTank() {
    WriteTank(Lines({kHeader, "[FISH]", "a,A,1,1", "DATA END", "[FOOD]", "esa", "DATA END"}));
  }
  // An accessory whose every row has its own colour (a repair from the
  // wrong row shows), with an oval mask.
  void WriteAccessory(const std::string& name, int w, int h, std::uint32_t colour) {
    dir.Write(name + ".bmp", Picture(w, h, [&](int x, int y) -> std::uint32_t {
      return InEllipse(x, y, w, h) ? colour + static_cast<std::uint32_t>(y * 0x0301 + x) : 0u;
    }));
    dir.Write(name + "m.bmp", Picture(w, h, [&](int x, int y) -> std::uint32_t {
      return InEllipse(x, y, w, h) ? 0u : 0xffffffu;
    }));
  }
  void WriteCommon() {
    dir.Write("awa.bmp", Picture(24, 12, [](int x, int y) -> std::uint32_t {
      if (x < 12) return 0x406080u;
      if (x < 20) return y >= 4 ? 0x204060u : 0u;
      return y >= 8 ? 0x102030u : 0u;
    }));
    // Food: the pellet on the left, its mask on the right.
    dir.Write("esa.bmp", Picture(8, 4, [](int x, int y) -> std::uint32_t {
      const bool in = (x % 4) > 0 && y > 0;
      if (x < 4) return in ? 0xc08020u : 0u;
      return in ? 0u : 0xffffffu;
    }));
    dir.Write("sand.bmp", Picture(64, 24, [](int x, int y) -> std::uint32_t {
      return y < 6 ? 0u : 0xc0a060u + static_cast<std::uint32_t>((x * 7 + y * 3) % 32);
    }));
    dir.Write("sandm.bmp", Picture(64, 24, [](int, int y) -> std::uint32_t { return y < 6 ? 0xffffffu : 0u; }));
    dir.Write("sea.bmp", Picture(64, 48, [](int x, int y) -> std::uint32_t {
      return 0x103050u + static_cast<std::uint32_t>(((y * 2) << 8) + x);
    }));
  }

  // The busy tank of the pixel checks: a restless kind that turns often,
  // a timid schooling kind, a front-glass kind, still accessories in every
  // layer (on the sand, in mid water, at the top), swaying weeds.
  void WriteBusyTank() {
    WriteCommon();
    WriteFish("a", 24, 12, 0xd04020, "[MOV DATA]\n8\n6\n3\nMiddle\n5\n20\n0\n6\nNormal\n");
    WriteFish("b", 40, 20, 0x2060d0, "[MOV DATA]\n40\n3\n2\nLower\n4\n20\n60\n3\n恐がり\n20\n");
    WriteFish("glass", 30, 16, 0x20c060,
              "[MOV DATA]\n20\n4\n3\n\n5\n20\n0\n6\nNormal\n[MOV EXTRA DATA]\n前面ガラスにへばりつき\nDATA END\n");
    WriteAccessory("rock", 90, 60, 0x604000);
    WriteAccessory("weed", 40, 96, 0x106010);
    WriteAccessory("tall", 50, 140, 0x503060);
    WriteTank(Lines({kHeader, "[OPTION]", "NUMBEROFFISHES=24", "POSOFAIRATION=CENTER", "BITMAPFILE=sea.bmp,STRETCH",
                     "[FISH]", "a,A,2,3", "b,B,2,2", "glass,G,1,1", "DATA END", "[BOTTOM]", "sand", "[BUBBLE]", "awa",
                     "[FOOD]", "esa", "[OBJECTBMP]", "rock", "weed", "tall", "DATA END", "[OBJECT]",
                     "0,FRONT,BOTTOM,4", "0,MIDDLE,BOTTOM,9", "0,BACK,BOTTOM,15", "2,FRONT,MIDDLE,11",
                     "0,MIDDLE,TOP,16", "2,BACK,MIDDLE,6", "1,BACK,BOTTOM,7,MOVE", "1,MIDDLE,BOTTOM,12,MOVE",
                     "1,FRONT,BOTTOM,17,MOVE", "1,FRONT,BOTTOM,2,MOVE", "DATA END"}));
  }

  // One frame-timer tick.
  void Tick() { host.Advance(wnd->Interval); }

  // Food sprinkled as the feed command does: free pellets of the first 30
  // dropped across the tank.
  void Feed(CAquaWnd* tank = nullptr) {
    CAquaWnd& w = tank != nullptr ? *tank : *wnd;
    if (!w.m_pFoodImage) return;
    if (w.m_bFeeding == 0) {
      for (int i = 0; i < 30; ++i) w.m_pFood[i]->m_nState = rw::CFoodPellet::kFree;
    }
    w.m_bFeeding = 1;
    const int right = w.m_nSwimWidth - w.m_pFoodImage->GetWidth() / 2;
    const int bottom = w.m_nSwimHeight - std::abs(w.m_pFoodImage->GetHeight());
    for (int i = 0; i < 30; ++i) {
      rw::CFoodPellet& p = *w.m_pFood[i];
      if (p.m_nState == rw::CFoodPellet::kFree) {
        p.Drop(w.random().RandBelow(std::max(right, 1)), w.random().RandBelow(60), right, bottom);
      }
    }
  }

  // The top-left w x h of a and b are equal; when not, the pictures are
  // written next to the test log.
  static ::testing::AssertionResult Same(const char* what, const gfx::Surface& a, const gfx::Surface& b, int w,
                                         int h) {
    return rw::test::SameImage(what, a, b, w, h);
  }

  // The window (and what the desktop shows of it) is the frame surface
  // with the sinking pellets on top, wherever the two overlap. (A frame
  // composed in the canvas holds the pellets itself: taken off, they must
  // be drawn again exactly where they sink now.)
  ::testing::AssertionResult WindowShowsFrame() {
    CAquaWnd& w = *wnd;
    gfx::Surface& expected = work_[0];
    expected = *w.m_pFrameDC;
    w.TakeFoodOff(expected);
    w.PaintFood(expected);
    auto& hw = Win();
    const int cw = std::min(expected.width(), hw.canvas().width());
    const int ch = std::min(expected.height(), hw.canvas().height());
    if (auto r = Same("canvas", hw.canvas(), expected, cw, ch); !r) return r;
    return Same("presented", hw.presented(), expected, cw, ch);
  }

  // The tank drawn from scratch: the still tank, then back to front the
  // accessories of each layer (the still ones only where Overlap1 puts them
  // among the fish) and the fish. Fish and weeds that the frame does not
  // show as they would be drawn now (see NoteDrawn) are left out, and their
  // rectangles go into skip.
  gfx::Surface& FromScratch(std::vector<TankRect>& skip, const std::vector<bool>& clean) {
    CAquaWnd& w = *wnd;
    const gfx::Surface& back = *w.m_pBackDC;
    gfx::Surface& s = work_[1];
    if (s.width() != w.m_pFrameDC->width() || s.height() != w.m_pFrameDC->height()) {
      s.Reset(w.m_pFrameDC->width(), w.m_pFrameDC->height());
    }
    gfx::Blit(s, 0, 0, s.width(), s.height(), back, 0, 0, gfx::Rop::Copy);
    skip.clear();
    for (int L = 1; L <= 5; L += 2) {
      for (int k = 0; k < rw::kMaxAccessories && w.m_pAccessory[k]; ++k) {
        const rw::CAccessory& a = *w.m_pAccessory[k];
        if (a.m_nLayer != L - 1) continue;
        if (a.m_bMoves && a.m_pWorkDC && !clean[rw::kMaxFish + k]) {
          skip.push_back(a.m_rc);
        } else if (a.m_bMoves && a.m_pWorkDC) {
          const int aw = a.m_nWidth - 32;
          gfx::Blit(s, a.m_rc.left, a.m_rc.top, aw, a.m_nHeight, *a.m_pWorkDC, a.m_nWidth + 16, 0, gfx::Rop::And);
          gfx::Blit(s, a.m_rc.left, a.m_rc.top, aw, a.m_nHeight, *a.m_pWorkDC, 16, 0, gfx::Rop::Or);
        } else if (w.Overlap1 && a.m_nLayer != 0) {
          rw::DrawMasked(s, *w.m_pAccImage[a.m_nImage], w.m_pAccMask[a.m_nImage].get(), a.m_rc.left, a.m_rc.top,
                         rw::kDrawOnce, w.m_dScale);
        }
      }
      for (int i = 0; i < w.m_nFishCount; ++i) {
        rw::CFish& f = *w.m_pFish[i];
        if (f.m_nLayer != L) continue;
        if (!clean[i]) {
          skip.push_back(f.m_rc);
          continue;
        }
        f.m_pKind->DrawFish(f, s);
      }
    }
    return s;
  }

  // Fish that are turning now (taken before a frame).
  std::vector<bool> Turning() const {
    std::vector<bool> t(rw::kMaxFish, false);
    for (int i = 0; i < wnd->m_nFishCount; ++i) t[i] = (wnd->m_pFish[i]->m_nDir & rw::kDirTurn) != 0;
    return t;
  }

  ::testing::AssertionResult FrameIsTheTank(const std::vector<bool>& clean) {
    CAquaWnd& w = *wnd;
    std::vector<TankRect> skip;
    gfx::Surface& s = FromScratch(skip, clean);
    // The frame without its pellets and bubbles, and then as it was.
    gfx::Surface& shown = work_[3];
    shown = *w.m_pFrameDC;
    w.TakeFoodOff(*w.m_pFrameDC);
    w.ToggleBubbles();
    gfx::Surface& frame = work_[2];
    frame = *w.m_pFrameDC;
    gfx::Blit(*w.m_pFrameDC, 0, 0, shown.width(), shown.height(), shown, 0, 0, gfx::Rop::Copy);
    for (const TankRect& r : skip) {
      const gfx::Rect g{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
      gfx::Fill(s, g, 0xff00ff);
      gfx::Fill(frame, g, 0xff00ff);
    }
    return Same("frame", frame, s, s.width(), s.height());
  }

  // What the frame shows as it would be drawn now. A fish is first drawn
  // at its first step, and a flip leaves its last picture (the squeezed
  // one) until the fish's next step: clean[i] tells whether fish i was last
  // drawn by a step that was no flip. A weed shows once it has swayed
  // (clean[kMaxFish + k]).
  void NoteDrawn(std::vector<bool>& clean, const std::vector<bool>& turned) const {
    const rw::FrameWork& f = wnd->LastFrame();
    for (int i = 0; i < f.fishCount; ++i) {
      if (f.changed[i]) clean[i] = !turned[i] && (wnd->m_pFish[i]->m_nDir & rw::kDirTurn) == 0;
    }
    for (int k = 0; k < f.accessoryCount; ++k) clean[rw::kMaxFish + k] = clean[rw::kMaxFish + k] || f.accessoryChanged[k];
  }

  gfx::Surface work_[4];  // kept from check to check

  // A full-screen window of 640 x 480 with the busy tank, loaded and shown.
  CAquaWnd& LoadBusy(int w = 640, int h = 480, std::uint32_t seed = 7) {
    WriteBusyTank();
    CAquaWnd& t = Make(w, h, 640, 480, seed);
    EXPECT_TRUE(t.LoadScene());
    host.RunUntilIdle();  // first show and paint
    return t;
  }
};

// ---- no stale pixels ------------------------------------------------------------

// Frames with food, swaying weeds, turning fish and bubbles, under both
// overlap settings, at full scale and in a preview: after every frame the
// window is the frame surface plus the pellets, (with fish overlap repair
// on) the frame surface is the tank drawn from scratch, also while fish
// reach past the edges of the swimming area (a flip at a wall, a bounce
// that changes the picture).
TEST_F(FrameTest, WindowAlwaysShowsTheFrame) {
  struct Case {
    int w, h;
    bool overlap1, overlap2;
  };
  const Case cases[] = {{640, 480, true, true}, {640, 480, false, true}, {640, 480, true, false},
                        {640, 480, false, false}, {200, 150, true, true}, {200, 150, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " Overlap1 " << c.overlap1 << " Overlap2 "
                                      << c.overlap2);
    wnd.reset();
    Set("Overlap1", c.overlap1 ? "1" : "0");
    Set("Overlap2", c.overlap2 ? "1" : "0");
    Set("YureruMizukusa", "1");
    Set("BubbleNo", "60");
    CAquaWnd& w = LoadBusy(c.w, c.h);
    ASSERT_EQ(w.m_nFishCount, 24);
    int swaying = 0, turns = 0, eaten = 0, busyStill = 0, partial = 0, outside = 0, lone = 0, loneWeeds = 0;
    std::vector<bool> clean(rw::kMaxFish + rw::kMaxAccessories, false);
    for (int i = 0; i < w.m_nFishCount; ++i) w.m_pFish[i]->m_nSatiety = 0;  // hungry: they chase the food
    for (int frame = 0; frame < 200; ++frame) {
      if (frame % 30 == 5) Feed();
      const std::vector<bool> turned = Turning();
      int satiety = 0;
      for (int i = 0; i < w.m_nFishCount; ++i) satiety += w.m_pFish[i]->m_nSatiety;
      Tick();
      int after = 0;
      for (int i = 0; i < w.m_nFishCount; ++i) after += w.m_pFish[i]->m_nSatiety;
      eaten += after > satiety;
      const rw::FrameWork& fw = w.LastFrame();
      for (int k = 0; k < fw.accessoryCount; ++k) {
        swaying += fw.accessoryChanged[k];
        loneWeeds += fw.accessoryAlone[k];
      }
      for (int i = 0; i < fw.fishCount; ++i) {
        const TankRect& r = w.m_pFish[i]->m_rc;
        outside += r.left < 0 || r.top < 0 || r.right >= w.m_nSwimWidth || r.bottom >= w.m_nSwimHeight;
        turns += (w.m_pFish[i]->m_nDir & rw::kDirTurn) != 0;
        busyStill += fw.busy[i] && !fw.changed[i];
        partial += fw.partial[i];
        lone += fw.alone[i];
      }
      NoteDrawn(clean, turned);
      ASSERT_TRUE(WindowShowsFrame()) << "after frame " << frame;
      if (c.overlap2) {
        ASSERT_TRUE(FrameIsTheTank(clean)) << "after frame " << frame;
      }
    }
    // The run went through what it is meant to exercise.
    EXPECT_GT(outside, 0);  // fish reached past the edges meanwhile
    EXPECT_GT(turns, 20);
    EXPECT_GT(eaten, 0);
    EXPECT_GT(lone, 100);  // fish moved in one pass
    if (c.w == 640) {
      EXPECT_GT(swaying, 50);
      EXPECT_GT(loneWeeds, 50);  // weeds swayed in one pass
    }
    if (c.overlap2) {
      EXPECT_GT(busyStill, 50);
      EXPECT_GT(partial, 10);
    }
  }
}

// The bundled tank's own art (scaled to the window, weeds swaying or not,
// fish turning among the rocks): the window shows every pixel that
// changed; without swaying weeds, fewer than the whole rectangles of what
// moved.
TEST_F(FrameTest, BundledTankWindowIsTheFrame) {
  const std::string bundled = std::string(REEFWICK_SHARE_DIR) + "/tanks/tetra.rwd";
  ASSERT_TRUE(std::filesystem::exists(bundled)) << bundled;
  struct Case {
    int w, h;
    const char* fish;
    const char* sway;
  };
  for (const Case& c : {Case{800, 600, "26", "1"}, Case{1920, 1080, "50", "1"}, Case{1920, 1080, "50", "0"}}) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " sway " << c.sway);
    wnd.reset();
    Set("DataFile", bundled);
    Set("FishNo", c.fish);
    Set("BubbleNo", "60");
    Set("YureruMizukusa", c.sway);
    Set("Overlap1", "1");
    Set("Overlap2", "1");
    Make(c.w, c.h, 0, 0, 7);
    // Beside it the same tank showing whole rectangles.
    CAquaWnd plain(host, false);
    plain.random().Seed(7);
    plain.ShowWholeRectangles(true);
    rw::platform::WindowSpec ws;
    ws.rect = {0, 0, c.w, c.h};
    ASSERT_TRUE(plain.Create(ws));
    std::array<std::int64_t, 2> shown{};
    for (CAquaWnd* t : {wnd.get(), &plain}) {
      ASSERT_TRUE(t->LoadScene());
      host.RunUntilIdle();
      t->window()->KillTimer(rw::kTimerFrame);
      host.windows().Of(*t->window())->ClearDirty();
    }
    for (int frame = 0; frame < 300; ++frame) {
      for (int k = 0; k < 2; ++k) {
        CAquaWnd& t = k == 0 ? *wnd : plain;
        if (frame % 90 == 20) Feed(&t);
        t.OnTimer(*t.window(), rw::kTimerFrame);
        rw::headless::HeadlessWindow& hw = *host.windows().Of(*t.window());
        for (const rw::platform::Rect& r : hw.dirty()) shown[static_cast<std::size_t>(k)] += std::int64_t{r.w} * r.h;
        hw.ClearDirty();
      }
      ASSERT_TRUE(Same("presented", Win().presented(), Win().canvas(), c.w, c.h)) << "after frame " << frame;
    }
    // Where no weed sways, only the fish's inks are shown (with weeds, the
    // repairs' reach too, and no fewer pixels than that).
    if (*c.sway == '0') {
      EXPECT_LT(shown[0], shown[1]);
    }
  }
}

// ---- the overlap analysis -------------------------------------------------------

class OverlapTest : public FrameTest {
 protected:
  // Two fish of a 20 x 10 kind, no bubbles, and a front accessory (a solid
  // 60 x 40 block of its own colour) in mid water at x 200.
  CAquaWnd& LoadPair(int fish = 2) {
    Set("FishNo", std::to_string(fish));
    Set("Airation", "0");
    WriteCalmFish();
    dir.Write("block.bmp", tanktest::SolidBmp(60, 40, 0x3050a0));
    dir.Write("blockm.bmp", tanktest::SolidBmp(60, 40, 0));
    WriteTank(Lines({kHeader, "[FISH]", "a,A,1,1", "DATA END", "[OBJECTBMP]", "block", "DATA END", "[OBJECT]",
                     "0,FRONT,MIDDLE,7", "DATA END"}));
    CAquaWnd& w = Make(640, 480);
    EXPECT_TRUE(w.LoadScene());
    host.RunUntilIdle();
    return w;
  }
  // Keeps fish i where it is for the next frame, still (not stepping) or
  // resting (stepping in place, so redrawn); see Place.
  void Hold(int i, bool still = true) {
    rw::CFish& f = *wnd->m_pFish[i];
    f.m_nDir = still ? rw::kDirLeft : (rw::kDirLeft | rw::kDirRest);
    f.m_nDX = f.m_nDY = 0;
    f.m_nPace = still ? 3 : 1;
    f.m_nTick = 0;
    f.m_nSpurtLeft = 0;
  }
  // Puts fish i at (x, y) facing left; a still fish is given pace 3 with its
  // tick at the start, so that the next frame is not one of its steps.
  void Place(int i, int x, int y, bool still, std::uint8_t layer) {
    rw::CFish& f = *wnd->m_pFish[i];
    f.m_rc = {x, y, x + 19, y + 9};
    f.m_rcPrev = f.m_rc;
    f.m_nDir = still ? rw::kDirLeft : (rw::kDirLeft | rw::kDirRest);
    f.m_nDX = f.m_nDY = 0;
    f.m_nPace = still ? 3 : 1;
    f.m_nTick = 0;
    f.m_nLayer = layer;
    f.m_nSpurtLeft = 0;
  }
};

// Still fish that touch each other (or an accessory) are busy: they keep
// their layers and are not redrawn. Alone, a still fish changes layer now
// and then. Without fish overlap processing nothing but a change is busy.
TEST_F(OverlapTest, StillFishThatTouchAreBusy) {
  struct Case {
    const char* name;
    int x1, y1;  // the second fish; the first stands at (100, 100)
    bool overlap2;
    bool busy0, busy1;
  };
  const Case cases[] = {
      {"overlapping", 110, 105, true, true, true},
      {"touching by one pixel", 119, 109, true, true, true},
      {"apart", 121, 100, true, false, false},
      {"one on the accessory", 205, 222, true, false, true},
      {"overlapping, no overlap processing", 110, 105, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wnd.reset();
    Set("Overlap2", c.overlap2 ? "1" : "0");
    CAquaWnd& w = LoadPair();
    ASSERT_EQ(w.m_nFishCount, 2);
    Place(0, 100, 100, false, 1);
    Place(1, c.x1, c.y1, false, 5);
    Tick();  // drawn where they now are
    std::set<int> layers0, layers1;
    for (int frame = 0; frame < 60; ++frame) {
      Place(0, 100, 100, true, w.m_pFish[0]->m_nLayer);
      Place(1, c.x1, c.y1, true, w.m_pFish[1]->m_nLayer);
      const gfx::Surface before = *w.m_pFrameDC;
      Tick();
      const rw::FrameWork& f = w.LastFrame();
      ASSERT_FALSE(f.changed[0]);
      ASSERT_FALSE(f.changed[1]);
      EXPECT_EQ(f.busy[0], c.busy0);
      EXPECT_EQ(f.busy[1], c.busy1);
      EXPECT_FALSE(f.partial[0]);
      EXPECT_EQ(f.repaint[0].left, -1);
      // Neither is redrawn: the frame stays as it was.
      EXPECT_EQ(w.m_pFrameDC->pixels(), before.pixels());
      layers0.insert(w.m_pFish[0]->m_nLayer);
      layers1.insert(w.m_pFish[1]->m_nLayer);
    }
    EXPECT_EQ(layers0.size() == 1, c.busy0);
    EXPECT_EQ(layers1.size() == 1, c.busy1);
  }
}

// A still fish that a moving neighbour cuts into: with fish overlap
// processing only the part within the neighbour's old and new places is
// redrawn, clipped; without it the still fish keeps the hole.
TEST_F(OverlapTest, StillFishIsRepairedWhereANeighbourWasErased) {
  for (const bool overlap2 : {true, false}) {
    SCOPED_TRACE(overlap2 ? "Overlap2 on" : "Overlap2 off");
    wnd.reset();
    Set("Overlap2", overlap2 ? "1" : "0");
    CAquaWnd& w = LoadPair();
    Place(0, 100, 100, false, 5);  // in front
    Place(1, 110, 104, false, 1);  // behind it; both resting, so both are drawn
    Tick();
    Hold(0);
    // The neighbour swims off to the right (the step of this frame).
    w.m_pFish[1]->m_nDir = rw::kDirRight;
    w.m_pFish[1]->m_nDX = 30;
    w.m_pFish[1]->m_nPace = 1;
    w.m_pFish[1]->m_nTick = 0;
    Tick();
    const rw::FrameWork& f = w.LastFrame();
    ASSERT_TRUE(f.changed[1]);
    EXPECT_EQ(f.partial[0], overlap2);
    if (overlap2) {
      // The neighbour's old and new places met the still fish at (110, 104) .. (119, 109)
      // (its new place may be a pixel higher: the step jitters).
      const int top = std::max(100, std::min(104, w.m_pFish[1]->m_rc.top));
      EXPECT_EQ(f.repaint[0], (TankRect{110, top, 119, 109}));
      EXPECT_EQ(f.pieceCount[0], 1);
    }
    // The still fish as it should be: drawn alone over the still tank.
    gfx::Surface alone(640, 480);
    gfx::Blit(alone, 0, 0, 640, 480, *w.m_pBackDC, 0, 0, gfx::Rop::Copy);
    w.m_pFish[0]->m_pKind->DrawFish(*w.m_pFish[0], alone);
    int wrong = 0, hole = 0;
    for (int y = 100; y <= 109; ++y) {
      for (int x = 100; x <= 119; ++x) {
        wrong += w.m_pFrameDC->at(x, y) != alone.at(x, y);
        hole += x >= 110 && y >= 104 && alone.at(x, y) != w.m_pBackDC->at(x, y) &&
                w.m_pFrameDC->at(x, y) == w.m_pBackDC->at(x, y);
      }
    }
    if (overlap2) {
      EXPECT_EQ(wrong, 0);
    } else {
      EXPECT_GT(hole, 0);  // the erase cut into it and nothing mended it
    }
    EXPECT_TRUE(WindowShowsFrame());
  }
}

// A still fish cut into at two corners by resting neighbours is mended
// in those two places only: a third still fish in front of it, between
// them, stays in front.
TEST_F(OverlapTest, RepairsOnlyWhereNeighboursCut) {
  CAquaWnd& w = LoadPair(4);
  struct Spot {
    int x, y;
    std::uint8_t layer;
  };
  // Fish 0 behind, 1 in front of it over its middle, 2 and 3 on two of
  // its corners (their step jitters them by a row at most, which keeps 2
  // and 3 clear of 1).
  const Spot spots[] = {{100, 100, 1}, {93, 102, 3}, {88, 91, 5}, {113, 105, 5}};
  for (int i = 0; i < 4; ++i) Place(i, spots[i].x, spots[i].y, i < 2, spots[i].layer);
  // The frame (and window) as a from-scratch drawing of them.
  gfx::Blit(*w.m_pFrameDC, 0, 0, 640, 480, *w.m_pBackDC, 0, 0, gfx::Rop::Copy);
  for (int i = 0; i < 4; ++i) w.m_pFish[i]->m_pKind->DrawFish(*w.m_pFish[i], *w.m_pFrameDC);
  w.OnPaint(*w.window());
  Tick();
  const rw::FrameWork& f = w.LastFrame();
  ASSERT_TRUE(f.changed[2] && f.changed[3]);
  ASSERT_FALSE(f.changed[0] || f.changed[1]);
  EXPECT_EQ(f.pieceCount[0], 2);
  EXPECT_EQ(f.pieceCount[1], 0);
  // The four drawn back to front over the still tank.
  gfx::Surface tank(640, 480);
  gfx::Blit(tank, 0, 0, 640, 480, *w.m_pBackDC, 0, 0, gfx::Rop::Copy);
  for (int i = 0; i < 4; ++i) w.m_pFish[i]->m_pKind->DrawFish(*w.m_pFish[i], tank);
  for (int y = 90; y < 120; ++y) {
    for (int x = 80; x < 135; ++x) ASSERT_EQ(w.m_pFrameDC->at(x, y), tank.at(x, y)) << x << ", " << y;
  }
  EXPECT_TRUE(WindowShowsFrame());
}

// A fish in the back layer behind a front accessory: with accessory
// overlap processing the accessory is repaired over it every frame, so the
// fish disappears behind it; without, the fish swims in front.
TEST_F(OverlapTest, FishBehindAFrontAccessory) {
  for (const bool overlap1 : {true, false}) {
    SCOPED_TRACE(overlap1 ? "Overlap1 on" : "Overlap1 off");
    wnd.reset();
    Set("Overlap1", overlap1 ? "1" : "0");
    CAquaWnd& w = LoadPair();
    const TankRect acc = w.m_pAccessory[0]->m_rc;
    ASSERT_EQ(w.m_pAccessory[0]->m_nLayer, 4);
    Place(0, acc.left + 10, acc.top + 10, false, 1);  // resting behind it, redrawn every frame
    Place(1, 10, 10, true, 1);
    for (int frame = 0; frame < 5; ++frame) Tick();
    int fishPixels = 0;  // anything but the accessory's colour
    const TankRect& r = w.m_pFish[0]->m_rc;
    for (int y = r.top; y <= r.bottom; ++y) {
      for (int x = r.left; x <= r.right; ++x) {
        fishPixels += Win().presented().at(x, y) != 0x3050a0u;
      }
    }
    if (overlap1) {
      EXPECT_EQ(fishPixels, 0);
    } else {
      EXPECT_GT(fishPixels, 50);
    }
    EXPECT_TRUE(WindowShowsFrame());
  }
}

// Where a repair is not what the still tank drew, it changes pixels of a
// move where nothing of the fish changed: in the margins of the cell it
// enters (its body, a 10 x 4 oval, is all it draws). Block "one" is behind
// block "two" in the still tank, and a repair puts it in front:
// - a weed that may sway stands first in the table, so the table (and the
//   repairs) take the blocks in the other order than the still tank;
// - in a scaled tank "two", as large as the tank, gets no sheet (the sheets
//   may not hold more than the tank's pixels) and is never repaired.
// The window shows those pixels too, with the fish moving either way.
TEST_F(OverlapTest, RepairsNotAsTheStillTankDrewAreShown) {
  struct Case {
    const char* name;
    const char* two;  // its size, and its [OBJECT] line
    std::vector<std::string> objects;
    int w, h, sw, sh;
  } cases[] = {
      {"a weed first in the table", "80x40",
       {"2,FRONT,BOTTOM,19,MOVE", "0,FRONT,MIDDLE,7", "1,FRONT,MIDDLE,8"}, 640, 480, 0, 0},
      {"no sheet for the front block", "641x481", {"0,MIDDLE,MIDDLE,10", "1,FRONT,TOP,10"}, 800, 600, 1920, 1080},
  };
  for (const Case& c : cases) {
    for (const int dx : {3, -3}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", moving " << dx);
      wnd.reset();
      Set("YureruMizukusa", "1");
      Set("Airation", "0");
      Set("FishNo", "1");
      dir.Write("m.bmp", Picture(40, 20, [](int x, int y) -> std::uint32_t {
        const int cx = x % 20, cy = y % 10;
        const bool body = y < 10 && cx >= 5 && cx < 15 && cy >= 3 && cy < 7 && InEllipse(cx - 5, cy - 3, 10, 4);
        if (x >= 20) return y >= 10 || !body ? 0xffffffu : 0u;
        return body ? 0xc08040u + static_cast<std::uint32_t>(cx) : 0u;
      }));
      dir.Write("m.rwc", std::string(kCharHeader) + "[MOV DATA]\n150\n4\n0\n\n5\n20\n0\n6\nNormal\n");
      WritePicture("one", 80, 40, 0x3050a0);
      const int twoW = std::atoi(c.two), twoH = std::atoi(std::strchr(c.two, 'x') + 1);
      WritePicture("two", twoW, twoH, 0xa05030);
      WriteAccessory("weed", 40, 96, 0x106010);
      std::string tank = Lines({kHeader, "[FISH]", "m,M,1,1", "DATA END", "[OBJECTBMP]", "one", "two", "weed",
                                "DATA END", "[OBJECT]"});
      for (const std::string& line : c.objects) tank += line + "\n";
      WriteTank(tank + "DATA END\n");
      CAquaWnd& w = Make(c.w, c.h, c.sw, c.sh);
      ASSERT_TRUE(w.LoadScene());
      host.RunUntilIdle();
      TankRect one{}, two{};
      for (int k = 0; k < Accessories(); ++k) {
        if (w.m_pAccessory[k]->m_nImage == 0) one = w.m_pAccessory[k]->m_rc;
        if (w.m_pAccessory[k]->m_nImage == 1) two = w.m_pAccessory[k]->m_rc;
      }
      const TankRect both{std::max(one.left, two.left), std::max(one.top, two.top), std::min(one.right, two.right),
                          std::min(one.bottom, two.bottom)};
      rw::CFish& fish = *w.m_pFish[0];
      const int fw = fish.m_rc.right - fish.m_rc.left + 1, fh = fish.m_rc.bottom - fish.m_rc.top + 1;
      ASSERT_GT(both.right - both.left + 1, fw + 12);
      Place(0, dx > 0 ? both.left + 1 : both.right - fw, both.top + 5, false, 3);
      fish.m_rc.right = fish.m_rc.left + fw - 1;
      fish.m_rc.bottom = fish.m_rc.top + fh - 1;
      fish.m_rcPrev = fish.m_rc;
      gfx::Surface before(c.w, c.h);
      int flipped = 0;
      for (int frame = 0; frame < 3; ++frame) {
        fish.m_nDir = dx > 0 ? rw::kDirRight : rw::kDirLeft;
        fish.m_nDX = dx;
        fish.m_nDY = 0;
        fish.m_nPace = 1;
        fish.m_nTick = 0;
        before = Win().presented();
        Tick();
        const rw::FrameWork& f = w.LastFrame();
        ASSERT_TRUE(f.changed[0] && !f.alone[0]);
        ASSERT_TRUE(WindowShowsFrame()) << "after frame " << frame;
        // The blocks changed outside the fish's own box.
        const TankRect own = f.inkShown[0];
        for (int y = fish.m_rc.top; f.tight[0] && y <= fish.m_rc.bottom; ++y) {
          for (int x = std::min(fish.m_rc.left, fish.m_rcPrev.left); x <= std::max(fish.m_rc.right, fish.m_rcPrev.right);
               ++x) {
            const bool inOwn = x >= own.left && x <= own.right && y >= own.top && y <= own.bottom;
            flipped += !inOwn && Win().presented().at(x, y) != before.at(x, y);
          }
        }
      }
      EXPECT_GT(flipped, 0);
    }
  }
}

// A still accessory placed in mid water (not stood on the sand) is repaired
// from the rows the still tank drew there.
TEST_F(FrameTest, MidWaterAccessoryIsRepairedRowForRow) {
  Set("FishNo", "1");
  Set("Airation", "0");
  WriteCommon();
  WriteCalmFish();
  WriteAccessory("rock", 90, 60, 0x604000);
  WriteTank(Lines({kHeader, "[FISH]", "a,A,1,1", "DATA END", "[BOTTOM]", "sand", "[OBJECTBMP]", "rock", "DATA END",
                   "[OBJECT]", "0,FRONT,MIDDLE,10", "0,MIDDLE,BOTTOM,10", "DATA END"}));
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{300, 225}}) {
    SCOPED_TRACE(w);
    wnd.reset();
    CAquaWnd& t = Make(w, h, 640, 480);
    ASSERT_TRUE(t.LoadScene());
    host.RunUntilIdle();
    rw::CFish& f = *t.m_pFish[0];
    // With the fish in the back layer, wholly within the oval of a rock,
    // the rock's pixels are the still tank's.
    for (const int k : {0, 1}) {
      const TankRect acc = t.m_pAccessory[k]->m_rc;
      const int fw = f.m_pKind->m_nFrameW[0], fh = f.m_pKind->m_nFrameH[0];
      f.m_rc = {(acc.left + acc.right) / 2 - fw / 2, acc.top + 30 * (acc.bottom - acc.top) / 62 - fh / 2, 0, 0};
      f.m_rc.right = f.m_rc.left + fw - 1;
      f.m_rc.bottom = f.m_rc.top + fh - 1;
      // (The fish moved by hand: wipe where it was drawn before.)
      gfx::Blit(*t.m_pFrameDC, 0, 0, w, h, *t.m_pBackDC, 0, 0, gfx::Rop::Copy);
      f.m_nDir = rw::kDirLeft | rw::kDirRest;
      f.m_nDX = f.m_nDY = 0;
      f.m_nLayer = 1;
      f.m_nPace = 1;
      Tick();
      Tick();
      const TankRect& r = f.m_rc;
      int differ = 0, fishShows = 0;
      for (int y = std::max(r.top, acc.top); y <= std::min(r.bottom, acc.bottom); ++y) {
        for (int x = r.left; x <= r.right; ++x) {
          differ += t.m_pFrameDC->at(x, y) != t.m_pBackDC->at(x, y);
          fishShows += (t.m_pFrameDC->at(x, y) & 0xff0000u) == 0xd00000u;
        }
      }
      EXPECT_EQ(differ, 0) << "accessory " << k;
      EXPECT_EQ(fishShows, 0) << "accessory " << k;
    }
  }
}

// Accessories far larger than the tank, in every layer and partly off the
// edges, in a preview and at full scale (more of them than the repair
// pictures may hold): frames run, the window still shows the frame, and
// at full scale the frame is the tank.
TEST_F(FrameTest, HugeAccessories) {
  Set("FishNo", "12");
  WriteCommon();
  WriteFish("a", 20, 10, 0xd04020, "[MOV DATA]\n20\n6\n3\n\n5\n20\n0\n6\nNormal\n", 1);
  WriteAccessory("huge", 1600, 1200, 0x604000);
  std::vector<std::string> lines = {kHeader, "[FISH]", "a,A,1,1", "DATA END", "[BOTTOM]", "sand", "[OBJECTBMP]",
                                    "huge", "DATA END", "[OBJECT]"};
  const char* layers[] = {"FRONT", "MIDDLE", "BACK"};
  const char* rows[] = {"TOP", "MIDDLE", "BOTTOM"};
  for (int i = 0; i < 20; ++i) {
    lines.push_back("0," + std::string(layers[i % 3]) + "," + rows[(i / 3) % 3] + "," + std::to_string(i));
  }
  lines.push_back("DATA END");
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  WriteTank(text);
  for (const auto& [w, h] : {std::pair{160, 120}, std::pair{320, 240}}) {
    SCOPED_TRACE(w);
    wnd.reset();
    CAquaWnd& t = Make(w, h, w == 160 ? 640 : 320, w == 160 ? 480 : 240);
    ASSERT_TRUE(t.LoadScene());
    host.RunUntilIdle();
    std::vector<bool> clean(rw::kMaxFish + rw::kMaxAccessories, false);
    for (int frame = 0; frame < 30; ++frame) {
      const std::vector<bool> turned = Turning();
      Tick();
      NoteDrawn(clean, turned);
      ASSERT_TRUE(WindowShowsFrame()) << frame;
      if (w == 320) {
        ASSERT_TRUE(FrameIsTheTank(clean)) << frame;
      }
    }
  }
}

// ---- bubbles ----------------------------------------------------------------

// A bubble that rises above the top or drifts out of the allowed columns
// starts again near the bottom; x = swim width - 12 exactly is allowed.
TEST_F(FrameTest, BubblesStartAgainAtTheBottom) {
  Set("BubbleNo", "10");
  WriteCommon();
  WriteCalmFish();
  WriteTank(Lines({kHeader, "[OPTION]", "POSOFAIRATION=RIGHT", "[FISH]", "a,A,1,1", "DATA END", "[BOTTOM]", "sand",
                   "[BUBBLE]", "awa", "DATA END"}));
  CAquaWnd& w = Make(640, 480);
  ASSERT_TRUE(w.LoadScene());
  const int W = w.m_nSwimWidth, H = w.m_nSwimHeight;
  ASSERT_EQ(H, 480 - 24);
  struct Case {
    const char* name;
    int x, y;      // where the bubble moves to before any restart (dx, dy added by the test)
    bool restart;
  };
  const Case cases[] = {
      {"above the top", 300, -1, true},   {"at the top", 300, 0, false},
      {"past the left edge", -1, 200, true}, {"at the left edge", 0, 200, false},
      {"at the right limit", W - 12, 200, false}, {"past the right limit", W - 11, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The draws bubble 0 is about to make.
    rw::Random next = w.random();
    const int dx = next.RandBelow(15) - 8;
    const int dy = -(next.RandBelow(16) + 15);
    w.m_ptBubble[0] = {c.x - dx, c.y - dy};
    w.StepBubbles();
    const rw::platform::Point p = w.m_ptBubble[0];
    if (c.restart) {
      EXPECT_GE(p.x, w.m_nBubbleX0);
      EXPECT_LT(p.x, w.m_nBubbleX0 + W / 8);
      EXPECT_LE(p.y, H - 12);
      EXPECT_GE(p.y, H - 12 - (H / 10 - 1));
    } else {
      EXPECT_EQ(p, (rw::platform::Point{c.x, c.y}));
    }
    EXPECT_EQ(w.m_ptBubblePrev[0], (rw::platform::Point{c.x - dx, c.y - dy}));
  }
}

// ---- food -----------------------------------------------------------------------

// Pellets handled per frame: the first max(fish count, 10); a pellet at x 0
// is wiped from x 0 over its width plus two; the flag goes when the last
// pellet has finished.
TEST_F(FrameTest, FoodPelletsOnTheWindow) {
  struct Case {
    int fish;
    int handled;
  };
  for (const Case c : {Case{3, 10}, Case{40, 40}}) {
    SCOPED_TRACE(c.fish);
    wnd.reset();
    Set("FishNo", std::to_string(c.fish));
    Set("Airation", "0");
    WriteCommon();
    WriteCalmFish();
    WriteCalmFishTank();
    CAquaWnd& w = Make(640, 480);
    ASSERT_TRUE(w.LoadScene());
    host.RunUntilIdle();
    for (int i = 0; i < w.m_nFishCount; ++i) w.m_pFish[i]->m_nSatiety = 100000;  // nobody eats
    for (int i = 0; i < 50; ++i) w.m_pFood[i]->Drop(100 + 8 * i, 10, 600, 400);
    w.m_pFood[0]->Drop(0, 50, 600, 400);
    w.m_bFeeding = 1;
    Win().ClearDirty();
    Tick();
    // Pellet 0 at x 0: wiped from (0, 49), 4 + 2 wide, 4 + 2 high.
    const auto& dirty = Win().dirty();
    EXPECT_NE(std::find(dirty.begin(), dirty.end(), rw::platform::Rect{0, 49, 6, 6}), dirty.end());
    // The handled ones sank (or drifted); the others stand where they were dropped.
    for (int i = 1; i < 50; ++i) {
      const rw::CFoodPellet& p = *w.m_pFood[i];
      const bool moved = p.m_nX != 100 + 8 * i || p.m_nY != 10;
      if (i >= c.handled) {
        EXPECT_FALSE(moved) << i;
      }
    }
    EXPECT_TRUE(WindowShowsFrame());
    // Every handled pellet finished: one more frame frees them and ends the feeding.
    for (int i = 0; i < c.handled; ++i) w.m_pFood[i]->m_nState = rw::CFoodPellet::kFinished;
    Tick();
    EXPECT_EQ(w.m_bFeeding, 0);
    EXPECT_EQ(w.m_pFood[0]->m_nState, rw::CFoodPellet::kFree);
    EXPECT_TRUE(WindowShowsFrame());
  }
}

// Pellets too large for the pixels under them to be kept (50 of them would
// need more than the tank's own pixels): the frame is a surface of its own
// for that scene, and the window still shows it with the pellets on top.
TEST_F(FrameTest, LargePelletsKeepTheFrameApart) {
  Set("Airation", "0");
  WriteCommon();
  WriteCalmFish();
  dir.Write("big.bmp", Picture(200, 80, [](int x, int y) -> std::uint32_t {
    const bool in = (x % 100) > 10 && y > 10;
    if (x < 100) return in ? 0xc08020u : 0u;
    return in ? 0u : 0xffffffu;
  }));
  WriteTank(Lines({kHeader, "[FISH]", "a,A,1,1", "DATA END", "[FOOD]", "big", "DATA END"}));
  CAquaWnd& w = Make(640, 480);
  ASSERT_TRUE(w.LoadScene());
  host.RunUntilIdle();
  EXPECT_FALSE(w.FrameOnCanvas());
  for (int i = 0; i < 10; ++i) w.m_pFood[i]->Drop(40 * i, 10, 600, 400);
  w.m_bFeeding = 1;
  for (int t = 0; t < 3; ++t) {
    Tick();
    EXPECT_TRUE(WindowShowsFrame()) << t;
  }
  // The next scene's small pellets have the frame in the canvas again.
  WriteCalmFishTank();
  ASSERT_TRUE(w.LoadScene());
  EXPECT_TRUE(w.FrameOnCanvas());
}

// Pellets in the figure's corner: the figure is drawn over them, and the
// frame under them (what the next frame starts from) is the figure, then,
// once it is switched off, the still tank.
TEST_F(FrameTest, PelletsUnderTheFigure) {
  Set("DrawingTime", "1");
  Set("Airation", "0");
  WriteCommon();
  WriteCalmFish();
  WriteCalmFishTank();
  CAquaWnd& w = Make(640, 480);
  ASSERT_TRUE(w.LoadScene());
  host.RunUntilIdle();
  if (host.fonts().FontFileFor(rw::LoadResString(rw::kIdsTankFace), 700).empty()) {
    GTEST_SKIP() << "no font for the tank's face";
  }
  for (int i = 0; i < w.m_nFishCount; ++i) w.m_pFish[i]->m_nSatiety = 100000;  // nobody eats
  for (int i = 0; i < 10; ++i) w.m_pFood[i]->Drop(600 + 3 * i, 472, 636, 476);
  w.m_bFeeding = 1;
  const gfx::Rect corner{560, 472, 80, 8};  // inside the figure's box
  // Pixels of the corner where the frame without its pellets is not want.
  auto differ = [&](const gfx::Surface& want) {
    gfx::Surface s = *w.m_pFrameDC;
    w.TakeFoodOff(s);
    int n = 0;
    for (int y = corner.y; y < corner.y + corner.h; ++y)
      for (int x = corner.x; x < corner.x + corner.w; ++x) n += s.at(x, y) != want.at(x, y);
    return n;
  };
  for (int t = 0; t < 4; ++t) {
    Tick();
    EXPECT_EQ(differ(*w.m_pFrameDC), 0) << "frame " << t;
  }
  w.EraseDrawingTime(*w.window());
  EXPECT_EQ(differ(*w.m_pBackDC), 0);
  w.DrawingTime = 0;
  Tick();
  EXPECT_TRUE(WindowShowsFrame());
}

// ---- the frame loop ---------------------------------------------------------------

// A host whose tick counter moves on by a step at every reading, so that a
// frame takes that long.
class TickingClock final : public rw::platform::Clock {
 public:
  TickingClock(rw::platform::Clock& base, std::uint32_t step) : base_(base), step_(step) {}
  std::uint32_t TickMs() const override { return base_.TickMs() + step_ * ++reads_; }
  std::int64_t UnixSeconds() const override { return base_.UnixSeconds(); }
  rw::platform::LocalTime Now() const override { return base_.Now(); }

 private:
  rw::platform::Clock& base_;
  std::uint32_t step_;
  mutable std::uint32_t reads_ = 0;
};

class TickingHost final : public rw::platform::Host {
 public:
  TickingHost(rw::headless::HeadlessHost& h, std::uint32_t step) : h_(h), clock_(h.clock(), step) {}
  rw::platform::Clock& clock() override { return clock_; }
  rw::platform::Files& files() override { return h_.files(); }
  rw::platform::SettingsStore& store() override { return h_.store(); }
  rw::platform::TextCodec& codec() override { return h_.codec(); }
  rw::platform::FontLocator& fonts() override { return h_.fonts(); }
  rw::platform::WindowSystem& windows() override { return h_.windows(); }
  rw::platform::Dialogs& dialogs() override { return h_.dialogs(); }
  rw::platform::Menus& menus() override { return h_.menus(); }
  rw::platform::Sound& sound() override { return h_.sound(); }
  rw::platform::Programs& programs() override { return h_.programs(); }
  rw::platform::SingleInstance& instance() override { return h_.instance(); }
  rw::platform::EventLoop& loop() override { return h_.loop(); }

 private:
  rw::headless::HeadlessHost& h_;
  TickingClock clock_;
};

TEST(DrawingTimeRing, AveragesFiftySlots) {
  rw::DrawingTimeRing ring;
  EXPECT_EQ(ring.Add(500), 10);  // one value, 49 zeros
  EXPECT_EQ(ring.Add(49), 10);   // 549 / 50
  for (int i = 0; i < 48; ++i) ring.Add(100);
  EXPECT_EQ(ring.next, 0);
  EXPECT_EQ(ring.Add(100), (100 * 49 + 49) / 50);  // the 500 is gone
}

// The figure: the first one after program start shows a fiftieth of that
// frame's time; the ring is shared by the program's windows and keeps its
// values while the figure is off; the grey box sits in the bottom-right
// corner of the frame and the window.
TEST_F(FrameTest, DrawingTimeFigure) {
  Set("DrawingTime", "1");
  Set("Airation", "0");
  WriteCommon();
  WriteCalmFish();
  WriteTank(Lines({kHeader, "[FISH]", "a,A,1,1", "DATA END"}));
  host.windows().SetScreenSize({640, 480});
  TickingHost ticking(host, 500);  // every frame takes 500 ms
  rw::AquaProgram program;
  CAquaWnd first(ticking, false, &program), second(ticking, false, &program);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, 640, 480};
  ASSERT_TRUE(first.Create(ws));
  ASSERT_TRUE(second.Create(ws));
  ASSERT_TRUE(first.LoadScene());
  ASSERT_TRUE(second.LoadScene());
  second.window()->KillTimer(rw::kTimerFrame);
  host.RunUntilIdle();

  host.Advance(first.Interval);
  EXPECT_EQ(program.drawingTime.ms[0], 500);
  EXPECT_EQ(program.drawingTime.next, 1);
  // The other window goes on from there.
  second.OnTimer(*second.window(), rw::kTimerFrame);
  EXPECT_EQ(program.drawingTime.next, 2);
  // Off: not measured; on again: the ring continues.
  first.DrawingTime = 0;
  host.Advance(first.Interval);
  EXPECT_EQ(program.drawingTime.next, 2);
  first.DrawingTime = 1;
  host.Advance(first.Interval);
  EXPECT_EQ(program.drawingTime.next, 3);
  // A window without a program of its own measures alone.
  CAquaWnd alone(ticking, false);
  EXPECT_NE(&alone.program(), &program);

  if (host.fonts().FontFileFor(rw::LoadResString(rw::kIdsTankFace), 700).empty()) {
    GTEST_SKIP() << "no font for the tank's face";
  }
  // The box: grey at the corner of frame and window alike.
  auto& hw = *host.windows().Of(*first.window());
  EXPECT_EQ(first.m_pFrameDC->at(639, 479), 0x808080u);
  EXPECT_EQ(hw.presented().at(639, 479), 0x808080u);
  int grey = 0, dark = 0;
  for (int x = 500; x < 640; ++x) {
    for (int y = 440; y < 480; ++y) {
      grey += first.m_pFrameDC->at(x, y) == 0x808080u;
      dark += first.m_pFrameDC->at(x, y) < 0x404040u;
    }
  }
  EXPECT_GT(grey, 500);
  EXPECT_GT(dark, 20);  // the text
  // Switching it off wipes the corner with the still tank.
  first.EraseDrawingTime(*first.window());
  EXPECT_EQ(first.m_pFrameDC->at(639, 479), first.m_pBackDC->at(639, 479));
  EXPECT_EQ(hw.presented().at(639, 479), first.m_pBackDC->at(639, 479));
}

// Minimised, the fish swim on but nothing is drawn: no bubble, sway or
// pellet moves either.
TEST_F(FrameTest, MinimisedWindowOnlyStepsTheFish) {
  Set("YureruMizukusa", "1");
  CAquaWnd& w = LoadBusy();
  for (int i = 0; i < 3; ++i) Tick();
  Feed();
  Win().Minimize();
  const gfx::Surface frame = *w.m_pFrameDC, canvas = Win().canvas();
  std::vector<TankRect> where;
  for (int i = 0; i < w.m_nFishCount; ++i) where.push_back(w.m_pFish[i]->m_rc);
  const auto bubbles = w.m_ptBubble;
  int weed = 0;
  while (weed < rw::kMaxAccessories - 1 && w.m_pAccessory[weed + 1] && !w.m_pAccessory[weed]->m_bMoves) ++weed;
  ASSERT_TRUE(w.m_pAccessory[weed]->m_bMoves);
  const int phase = w.m_pAccessory[weed]->m_nPhase;
  const int tick = w.m_pAccessory[weed]->m_nTick;
  const int pelletY = w.m_pFood[0]->m_nY;
  int moved = 0;
  for (int t = 0; t < 10; ++t) {
    Tick();
    for (int i = 0; i < w.m_nFishCount; ++i) moved += !(w.m_pFish[i]->m_rc == where[i]);
  }
  EXPECT_GT(moved, 0);
  EXPECT_EQ(w.m_pFrameDC->pixels(), frame.pixels());
  EXPECT_EQ(Win().canvas().pixels(), canvas.pixels());
  EXPECT_EQ(w.m_ptBubble, bubbles);
  EXPECT_EQ(w.m_pAccessory[weed]->m_nPhase, phase);
  EXPECT_EQ(w.m_pAccessory[weed]->m_nTick, tick);
  EXPECT_EQ(w.m_pFood[0]->m_nY, pelletY);
  // Restored, it is painted from the frame surface and goes on.
  Win().Restore();
  host.RunUntilIdle();
  EXPECT_EQ(Win().canvas().pixels(), w.m_pFrameDC->pixels());
  Tick();
  EXPECT_TRUE(WindowShowsFrame());
}

// A preview stands still, fish and all, while the program has no active
// window; a full-screen tank does not.
TEST_F(FrameTest, PreviewPausesWhileTheProgramIsInactive) {
  for (const bool preview : {true, false}) {
    SCOPED_TRACE(preview ? "preview" : "full screen");
    wnd.reset();
    CAquaWnd& w = LoadBusy(preview ? 200 : 640, preview ? 150 : 480);
    Tick();
    host.windows().SetProgramHasNoActiveWindow(true);
    const std::uint32_t random = w.random().state();
    const TankRect where = w.m_pFish[0]->m_rc;
    const gfx::Surface frame = *w.m_pFrameDC;
    for (int t = 0; t < 5; ++t) Tick();
    EXPECT_EQ(w.random().state() == random, preview);
    EXPECT_EQ(w.m_pFrameDC->pixels() == frame.pixels(), preview);
    if (preview) {
      EXPECT_EQ(w.m_pFish[0]->m_rc, where);
    }
    host.windows().SetProgramHasNoActiveWindow(false);
    Tick();
    EXPECT_NE(w.random().state(), random);
    host.windows().SetProgramHasNoActiveWindow(std::nullopt);
  }
}

// The pointer is asked for only where a fish may swim to it: a full-screen
// tank whose cursor shows. A preview, or a hidden cursor, never asks (on a
// desktop each question can be a round trip to the display).
TEST_F(FrameTest, ThePointerIsAskedForOnlyWhereFishMaySwimToIt) {
  struct Case {
    int w, h;
    bool shown;
    bool asks;
  };
  for (const Case c : {Case{640, 480, true, true}, Case{640, 480, false, false}, Case{200, 150, true, false}}) {
    SCOPED_TRACE(std::to_string(c.w) + (c.shown ? " shown" : " hidden"));
    wnd.reset();
    CAquaWnd& w = LoadBusy(c.w, c.h);
    if (c.shown) {
      w.ShowMouseCursor();
    } else {
      w.HideMouseCursor();
    }
    const int before = host.windows().cursor_questions();
    for (int t = 0; t < 5; ++t) Tick();
    EXPECT_EQ(host.windows().cursor_questions() - before, c.asks ? 5 : 0);
  }
}

// No first kind, or a first kind without pictures: the frame step does
// nothing at all (the fish do not even step).
TEST_F(FrameTest, NoFrameWithoutAFirstKindSheet) {
  WriteFish("b", 20, 10, 0xd04020, "", 1);
  WriteTank(Lines({kHeader, "[FISH]", "ghost,G,1,1", "b,B,1,1", "DATA END"}));
  CAquaWnd& w = Make(640, 480);
  ASSERT_TRUE(w.LoadScene());
  ASSERT_TRUE(w.m_pFishKind[0]);
  ASSERT_FALSE(w.m_pFishKind[0]->m_pSheetDC);
  host.RunUntilIdle();
  const std::uint32_t random = w.random().state();
  const gfx::Surface frame = *w.m_pFrameDC;
  for (int t = 0; t < 5; ++t) Tick();
  EXPECT_EQ(w.random().state(), random);
  EXPECT_EQ(w.m_pFrameDC->pixels(), frame.pixels());
}

// Timer 4 reloads the scene with another file of the random list; a reload
// that finds no file leaves the frame and reload timers stopped.
TEST_F(FrameTest, DataChangeTimerReloads) {
  WriteFish("a", 20, 10, 0xd04020, "", 1);
  WriteFish("b", 30, 12, 0x2060d0, "", 1);
  dir.Write("one.rwd", Lines({kHeader, "[FISH]", "a,A,1,1", "DATA END"}));
  dir.Write("two.rwd", Lines({kHeader, "[FISH]", "b,B,1,1", "DATA END"}));
  dir.Write("RANDOM.RWD", Lines({"one.rwd", "two.rwd"}));
  Set("DataFile", dir / "RANDOM.RWD");
  Set("DataChangeTime", "1");  // minutes
  CAquaWnd& w = Make(320, 240);
  ASSERT_TRUE(w.LoadScene());
  EXPECT_EQ(Win().TimerPeriod(rw::kTimerDataChange), 60000);
  std::set<std::string> kinds;
  for (int n = 0; n < 8; ++n) {
    Win().ClearLog();
    host.Advance(60000);
    const auto& log = Win().log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "kill 1");
    EXPECT_EQ(log[1], "kill 4");
    EXPECT_NE(std::find(log.begin(), log.end(), "timer 4 60000"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "timer 1 50"), log.end());
    kinds.insert(w.m_strKindPath[0]);
  }
  EXPECT_EQ(kinds.size(), 2u);  // both files came up
  // The list now names only a missing file.
  dir.Write("RANDOM.RWD", Lines({"gone.rwd"}));
  host.Advance(60000);
  EXPECT_FALSE(Win().TimerPeriod(rw::kTimerFrame));
  EXPECT_FALSE(Win().TimerPeriod(rw::kTimerDataChange));
}

// Timer 5 does nothing here (the full-screen window gives it its work).
TEST_F(FrameTest, TwoMinuteTimerDoesNothingHere) {
  Set("Airation", "0");
  WriteFish("a", 20, 10, 0xd04020, "", 1);
  WriteTank(Lines({kHeader, "[FISH]", "a,A,1,1", "DATA END"}));
  CAquaWnd& w = Make(640, 480);
  ASSERT_TRUE(w.LoadScene());
  host.RunUntilIdle();
  const std::uint32_t random = w.random().state();
  const gfx::Surface frame = *w.m_pFrameDC;
  w.OnTimer(*w.window(), rw::kTimerTwoMinutes);
  EXPECT_EQ(w.random().state(), random);
  EXPECT_EQ(w.m_pFrameDC->pixels(), frame.pixels());
}

// Two tanks in one process run side by side without touching each other.
TEST_F(FrameTest, TwoTanksRunSideBySide) {
  WriteBusyTank();
  host.windows().SetScreenSize({640, 480});
  CAquaWnd first(host, false), second(host, false);
  first.random().Seed(3);
  second.random().Seed(3);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, 640, 480};
  ASSERT_TRUE(first.Create(ws));
  ASSERT_TRUE(first.LoadScene());
  for (int t = 0; t < 30; ++t) first.OnTimer(*first.window(), rw::kTimerFrame);
  ASSERT_TRUE(second.Create(ws));
  ASSERT_TRUE(second.LoadScene());
  first.window()->KillTimer(rw::kTimerFrame);
  second.window()->KillTimer(rw::kTimerFrame);
  for (int t = 0; t < 30; ++t) second.OnTimer(*second.window(), rw::kTimerFrame);
  for (int i = 0; i < first.m_nFishCount; ++i) EXPECT_EQ(first.m_pFish[i]->m_rc, second.m_pFish[i]->m_rc);
  EXPECT_EQ(first.m_pFrameDC->pixels(), second.m_pFrameDC->pixels());
}

// Fast paths held against the plain ones: two tanks from one seed at
// 1920 x 1080 with 50 fish, the second taking the plain path, every frame
// the same. The tank has fish that turn, school, reach past the edges and
// change layer; still accessories in every layer, some over others, one
// with empty margins and a mask of greys; swaying weeds in front of and
// behind them; food, bubbles and, with Overlap2 off, the drawing-time
// figure, which fish swimming under it erase.
class SideBySideTest : public FrameTest {
 protected:
  void WriteLargeTank() {
    WriteCommon();
    WriteFish("a", 24, 12, 0xd04020, "[MOV DATA]\n8\n6\n3\nMiddle\n5\n20\n0\n6\nNormal\n");
    WriteFish("b", 40, 20, 0x2060d0, "[MOV DATA]\n40\n3\n2\nLower\n4\n20\n60\n3\n恐がり\n20\n");
    WriteFish("c", 96, 48, 0x40a0c0, "[MOV DATA]\n30\n8\n2\nUpper\n6\n20\n0\n6\nNormal\n", 4, true);
    WriteFish("d", 32, 14, 0xa0a040, "[MOV DATA]\n6\n6\n3\nMiddle\n5\n20\n0\n6\nNormal\n", 2, true);
    WriteFish("glass", 30, 16, 0x20c060,
              "[MOV DATA]\n20\n4\n3\n\n5\n20\n0\n6\nNormal\n[MOV EXTRA DATA]\n前面ガラスにへばりつき\nDATA END\n");
    WriteAccessory("rock", 90, 60, 0x604000);
    WriteAccessory("weed", 40, 96, 0x106010);
    // Its picture only in the lower right: the rows above and the columns
    // to the left are left as they are.
    auto inLedge = [](int x, int y) { return x >= 40 && y >= 50 && InEllipse(x - 40, y - 50, 80, 60); };
    dir.Write("ledge.bmp", Picture(120, 110, [&](int x, int y) -> std::uint32_t {
      return inLedge(x, y) ? 0x705030u + static_cast<std::uint32_t>(y * 0x0102 + x) : 0u;
    }));
    dir.Write("ledgem.bmp", Picture(120, 110, [&](int x, int y) -> std::uint32_t {
      if (!inLedge(x, y)) return 0xffffffu;
      return (x + y) % 5 == 0 ? 0x606060u : 0u;
    }));
    WriteTank(Lines({kHeader, "[OPTION]", "NUMBEROFFISHES=50", "POSOFAIRATION=CENTER", "BITMAPFILE=sea.bmp,STRETCH",
                     "[FISH]", "a,A,2,3", "b,B,2,2", "c,C,4,3", "d,D,2,3", "glass,G,2,1", "DATA END", "[BOTTOM]",
                     "sand", "[BUBBLE]", "awa", "[FOOD]", "esa", "[OBJECTBMP]", "rock", "weed", "ledge", "DATA END",
                     "[OBJECT]", "0,FRONT,BOTTOM,4", "2,MIDDLE,BOTTOM,4", "0,MIDDLE,TOP,12", "2,FRONT,TOP,12",
                     "0,BACK,BOTTOM,15", "2,MIDDLE,MIDDLE,9", "1,MIDDLE,BOTTOM,7,MOVE", "2,FRONT,BOTTOM,7",
                     "1,FRONT,BOTTOM,17,MOVE", "0,MIDDLE,BOTTOM,17", "DATA END"}));
    Set("YureruMizukusa", "1");
    Set("BubbleNo", "60");
    host.windows().SetScreenSize({1920, 1080});
  }

  // 400 frames of the two tanks of `fish` fish, `plain` applied to the
  // second; `each` hears the first after every frame.
  template <typename Plain, typename Each>
  void RunBesidePlain(bool overlap2, Plain plain, Each each, int fish = 50) {
    SCOPED_TRACE(::testing::Message() << "Overlap2 " << overlap2);
    shown = {};
    Set("Overlap1", "1");
    Set("Overlap2", overlap2 ? "1" : "0");
    Set("DrawingTime", overlap2 ? "0" : "1");
    CAquaWnd fast(host, false), slow(host, false);
    plain(slow);
    rw::platform::WindowSpec ws;
    ws.rect = {0, 0, 1920, 1080};
    for (CAquaWnd* t : {&fast, &slow}) {
      t->random().Seed(21);
      ASSERT_TRUE(t->Create(ws));
      ASSERT_TRUE(t->LoadScene());
      t->window()->KillTimer(rw::kTimerFrame);
    }
    ASSERT_EQ(fast.m_nFishCount, fish);
    ASSERT_TRUE(fast.m_pFoodImage);
    auto feed = [](CAquaWnd& w) {
      if (w.m_bFeeding == 0) {
        for (int i = 0; i < 30; ++i) w.m_pFood[i]->m_nState = rw::CFoodPellet::kFree;
      }
      w.m_bFeeding = 1;
      const int right = w.m_nSwimWidth - w.m_pFoodImage->GetWidth() / 2;
      for (int i = 0; i < 30; ++i) {
        rw::CFoodPellet& p = *w.m_pFood[i];
        if (p.m_nState == rw::CFoodPellet::kFree) p.Drop(w.random().RandBelow(right), 0, right, w.m_nSwimHeight - 8);
      }
    };
    for (int t = 0; t < 400; ++t) {
      for (CAquaWnd* w : {&fast, &slow}) {
        if (t % 90 == 40) feed(*w);
        w->OnTimer(*w->window(), rw::kTimerFrame);
      }
      each(fast);
      ASSERT_TRUE(Same("frame", *fast.m_pFrameDC, *slow.m_pFrameDC, 1920, 1080)) << "frame " << t;
      // Each shows no less than what changed: the window is the frame.
      for (int k = 0; k < 2; ++k) {
        rw::headless::HeadlessWindow& hw = *host.windows().Of(*(k == 0 ? fast : slow).window());
        ASSERT_TRUE(Same("presented", hw.presented(), hw.canvas(), 1920, 1080)) << "frame " << t;
        for (const rw::platform::Rect& r : hw.dirty()) shown[k] += std::int64_t{r.w} * r.h;
        hw.ClearDirty();
      }
    }
  }
  // Pixels the fast and the plain tank showed, since the last run began.
  std::array<std::int64_t, 2> shown{};
};

// A lone fish's move erases only what its last draw changed; any other
// changed fish's erase, and a swayed weed's, leaves out what its new draw
// copies over. The plain path erases whole rectangles.
TEST_F(SideBySideTest, ShortenedErasesGiveWhatWholeRectanglesGive) {
  WriteLargeTank();
  for (const bool overlap2 : {true, false}) {
    int alone = 0, around = 0;
    RunBesidePlain(overlap2, [](CAquaWnd& w) { w.EraseWholeRectangles(true); }, [&](const CAquaWnd& w) {
      const rw::FrameWork& f = w.LastFrame();
      for (int i = 0; i < f.fishCount; ++i) {
        alone += f.alone[i];
        around += f.erasedAround[i];
      }
    });
    // Most moves were lone ones, and many of the others left pixels out.
    EXPECT_GT(alone, 400 * 10);
    EXPECT_GT(around, 400 * 2);
  }
}

// An accessory is repaired once where disturbing areas overlap, and only
// where its picture changes pixels; the plain path repairs it over every
// area in turn. Pieces of still fish cut by a weed in front of a still
// accessory are repaired there too.
TEST_F(SideBySideTest, AccessoriesRepairedOnceAsOverEveryArea) {
  WriteLargeTank();
  for (const bool overlap2 : {true, false}) {
    int cutByWeeds = 0;
    RunBesidePlain(overlap2, [](CAquaWnd& w) { w.RepairEveryArea(true); }, [&](const CAquaWnd& w) {
      const rw::FrameWork& f = w.LastFrame();
      for (int p = 0; p < f.piecesUsed; ++p) cutByWeeds += f.pieceCause[p] >= 0;
    });
    EXPECT_EQ(cutByWeeds > 0, overlap2);
  }
}

// A swayed weed is erased, drawn and shown only over the bands of strips
// its step moved; the plain path takes its whole place. Both tanks: the
// large one (weeds over and under still accessories, fish of every layer
// among them, Overlap2 off and the drawing-time figure, where the whole
// place is taken), and the bundled tank's own weeds, scaled. The window
// is the frame after every frame.
TEST_F(SideBySideTest, SwayedBandsGiveWhatWholeRectanglesGive) {
  struct Case {
    bool bundled, overlap2;
  };
  for (const Case c : {Case{false, true}, Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(::testing::Message() << (c.bundled ? "bundled" : "large"));
    if (c.bundled) {
      Set("DataFile", std::string(REEFWICK_SHARE_DIR) + "/tanks/tetra.rwd");
      Set("BubbleNo", "60");
      Set("YureruMizukusa", "1");
      host.windows().SetScreenSize({1920, 1080});
    } else {
      WriteLargeTank();
    }
    // Sways taking less than the whole place; still fish met there but
    // left uncut; weeds moved alone in bands.
    int banded = 0, uncut = 0, loneBanded = 0;
    RunBesidePlain(c.overlap2, [](CAquaWnd& w) { w.SwayWholeRectangles(true); }, [&](const CAquaWnd& w) {
      const rw::FrameWork& f = w.LastFrame();
      for (int k = 0; k < f.accessoryCount; ++k) {
        if (!f.accessoryChanged[k]) continue;
        const rw::CAccessory& a = *w.m_pAccessory[k];
        const TankRect K{a.m_rc.left, a.m_rc.top, a.m_rc.left + a.m_nWidth - 33, a.m_rc.top + a.m_nHeight - 1};
        std::int64_t area = 0;
        for (int b = 0; b < f.swayedCount[k]; ++b) area += std::int64_t{f.swayed[k][b].Width()} * f.swayed[k][b].Height();
        if (area == std::int64_t{K.Width()} * K.Height()) continue;
        ++banded;
        loneBanded += f.accessoryAlone[k];
        for (int i = 0; i < f.fishCount; ++i) {
          const TankRect& r = w.m_pFish[i]->m_rc;
          if (f.changed[i] || !Overlaps(r, K)) continue;
          bool cut = false;
          for (int b = 0; b < f.swayedCount[k]; ++b) cut = cut || Overlaps(r, f.swayed[k][b]);
          uncut += !cut;
        }
      }
    }, c.bundled ? 26 : 50);
    if (c.overlap2) {
      EXPECT_GT(banded, 100);
      EXPECT_GT(uncut, 0);
      // The bundled tank's weeds often meet nothing else that is drawn.
      if (c.bundled) {
        EXPECT_GT(loneBanded, 0);
      }
    } else {
      EXPECT_EQ(banded, 0);
    }
  }
}

// A changed fish shows where its draws differ and where repairs may have
// changed pixels; the plain path shows its whole old and new rectangles.
// With weeds swaying and without (then the still tank's order holds).
TEST_F(SideBySideTest, ShownBoxesShowWhatWholeRectanglesShow) {
  WriteLargeTank();
  for (const char* sway : {"1", "0"}) {
    SCOPED_TRACE(::testing::Message() << "sway " << sway);
    Set("YureruMizukusa", sway);
    for (const bool overlap2 : {true, false}) {
      RunBesidePlain(overlap2, [](CAquaWnd& w) { w.ShowWholeRectangles(true); }, [](const CAquaWnd&) {});
      if (!overlap2) {
        EXPECT_EQ(shown[0], shown[1]);  // not the frame the boxes need: whole rectangles
      }
    }
  }
}

// ---- nothing allocated -------------------------------------------------------------

// The frame's work data are fixed tables in the window: once the tank has
// settled (fish spread, weeds swayed, pellets dropped), frames with food,
// swaying weeds, bubbles, both overlap repairs and the drawing-time figure
// make no heap allocation at all, at full scale and in a preview.
TEST_F(FrameTest, AFrameAllocatesNothing) {
  struct Case {
    int w, h;
    const char* drawingTime;
  };
  for (const Case c : {Case{640, 480, "1"}, Case{152, 112, "0"}}) {
    SCOPED_TRACE(c.w);
    wnd.reset();
    Set("Overlap1", "1");
    Set("Overlap2", "1");
    Set("YureruMizukusa", "1");
    Set("BubbleNo", "100");
    Set("DrawingTime", c.drawingTime);
    const std::uint64_t atStart = rw::test::AllocationCount();
    CAquaWnd& w = LoadBusy(c.w, c.h);
    rw::platform::Window& window = *w.window();
    window.KillTimer(rw::kTimerFrame);  // driven by hand: the host's timer queue is not the frame
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        if (i % 30 == 5) Feed();
        w.OnTimer(window, rw::kTimerFrame);
        Win().ClearDirty();
      }
    };
    frames(100);
    const std::uint64_t before = rw::test::AllocationCount();
    ASSERT_GT(before, atStart) << "the count is not live: loading a tank allocates";
    frames(200);
    EXPECT_EQ(rw::test::AllocationCount() - before, 0u);
  }
}

}  // namespace
}  // namespace aquatest
