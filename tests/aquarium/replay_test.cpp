// Seeded runs replay: the first frames of a few tanks, pinned fish by fish
// and bubble by bubble, so that any change to the random sequence or to
// the rules it drives shows here.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "aqua_fixture.h"

namespace aquatest {
namespace {

using rw::CAquaWnd;

// One fish as a frame leaves it: rectangle, direction bits, pace.
struct FishAt {
  int left, top, right, bottom, dir, pace;
  bool operator==(const FishAt&) const = default;
};
// One bubble: place and size class.
struct BubbleAt {
  int x, y, size;
  bool operator==(const BubbleAt&) const = default;
};

std::ostream& operator<<(std::ostream& os, const FishAt& f) {
  return os << "{" << f.left << ", " << f.top << ", " << f.right << ", " << f.bottom << ", " << f.dir << ", "
            << f.pace << "}";
}
std::ostream& operator<<(std::ostream& os, const BubbleAt& b) {
  return os << "{" << b.x << ", " << b.y << ", " << b.size << "}";
}

class ReplayTest : public AquaTest {
 protected:
  void Noon() { host.clock().SetLocalTime({2026, 6, 1, 12, 0, 0}); }
  void Tick() { host.Advance(wnd->Interval); }

  FishAt Fish(int i) const {
    const rw::CFish& f = *wnd->m_pFish[i];
    return {f.m_rc.left, f.m_rc.top, f.m_rc.right, f.m_rc.bottom, f.m_nDir, f.m_nPace};
  }
  std::vector<FishAt> AllFish() const {
    std::vector<FishAt> out;
    for (int i = 0; i < wnd->m_nFishCount; ++i) out.push_back(Fish(i));
    return out;
  }
  std::vector<BubbleAt> Bubbles() const {
    std::vector<BubbleAt> out;
    for (int i = 0; i < wnd->BubbleNo; ++i) {
      out.push_back({wnd->m_ptBubble[i].x, wnd->m_ptBubble[i].y, wnd->m_nBubbleSize[i]});
    }
    return out;
  }

  // Every fish and bubble after each of the first n frames, folded into
  // one 64-bit digest per 25 frames (FNV-1a over the numbers, running on
  // from one checkpoint to the next), so that a change shows within 25
  // frames of where it begins.
  std::vector<std::uint64_t> Digests(int frames) {
    std::vector<std::uint64_t> out;
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](std::int64_t v) {
      for (int b = 0; b < 8; ++b) {
        h ^= static_cast<std::uint8_t>(v >> (8 * b));
        h *= 1099511628211ull;
      }
    };
    for (int frame = 1; frame <= frames; ++frame) {
      Tick();
      for (const FishAt& f : AllFish()) {
        for (int v : {f.left, f.top, f.right, f.bottom, f.dir, f.pace}) mix(v);
      }
      for (const BubbleAt& b : Bubbles()) {
        for (int v : {b.x, b.y, b.size}) mix(v);
      }
      if (frame % 25 == 0) out.push_back(h);
    }
    return out;
  }
  static std::string Hex(const std::vector<std::uint64_t>& d) {
    std::string out = "{";
    char buf[32];
    for (std::uint64_t v : d) {
      std::snprintf(buf, sizeof buf, "0x%016llxull, ", static_cast<unsigned long long>(v));
      out += buf;
    }
    return out + "}";
  }

  void WriteSmall() {
    WriteKind("school", 2, "[MOV DATA]\n40\n4\n3\nUpper\n5\n20\n60\n3\nNormal\n");
    dir.Write("schoolu.bmp", tanktest::SolidBmp(40, 3 * 14, 0x00ff00));
    dir.Write("schoold.bmp", tanktest::SolidBmp(48, 3 * 10, 0x0000ff));
    WriteKind("shy", 1,
              "[MOV EXTRA DATA]\n上下大大好き\n上に動く範囲=30\n5\nDATA END\n"
              "[MOV DATA]\n40\n5\n4\nBottom\n5\n20\n0\n6\n恐がり\n",
              30, 16);
    WritePicture("rock", 60, 40, 0x808080);
    dir.Write("awa.bmp", tanktest::SolidBmp(24, 12, 0x404040));
    Set("FishNo", "6");
    Set("BubbleNo", "4");
    WriteTank(Lines({kHeader, "[FISH]", "school,S,2,2", "shy,T,1,1", "DATA END", "[BUBBLE]", "awa", "[OBJECTBMP]",
                     "rock", "DATA END", "[OBJECT]", "0,FRONT,BOTTOM,8", "DATA END"}));
  }
};

// A small tank of two kinds: a schooling kind whose up and down pictures
// differ in size from its level one, and a timid bottom dweller that
// dashes, with a front rock to hide behind and a few bubbles.

// One fish of a 20 x 10 kind in a 640 x 480 tank without sand, at noon,
// seed 5, derived draw by draw:
// - creation: satiety RandBelow(40) = 0, so 0 + 9 x ((33 - 12) mod 12) -
//   20 = 61; x RandBelow(620) = 542; zone 0: y RandBelow(470) = 175;
//   layer 2 x RandBelow(3) + 1 = 5; direction RandBelow(2) + 1 = 2 (right);
//   pace RandBelow(3) + 1 = 3; variant RandBelow(1) = 0. The rectangle is
//   (542, 175, 562, 185) until the first step.
// - frames 1 and 2: no step (tick 1, 2 of pace 3); the fish is not busy,
//   so the layer rule draws: RandBelow(5) = 2, then 4: no change.
// - frame 3, a step: jitter RandBelow(2) = 1 minus RandBelow(2) = 0, y 176;
//   the pointer is hidden at full scale, the fish leads its own kind, so
//   the wander step: zone RandBelow(3) = 2 (not consulted), course
//   RandBelow(150) = 61 (nothing); rest RandBelow(100) = 53; no change, so
//   dx stays 0. Right and bottom follow the level picture: (542, 176, 561,
//   185). Changed, so busy: no layer draw.
// - frame 4: no step; layer RandBelow(5) = 0, RandBelow(3) = 0: layer 1.
// - frame 5: no step; RandBelow(5) = 1: no change.
// - frame 6, a step: jitter 1 - 0, y 177; zone RandBelow(3) = 0
//   (consulted, no rule for zone 0), course RandBelow(150) = 57, rest
//   RandBelow(100) = 33; consulted, so a new velocity: dx = 4, pace
//   RandBelow(3) + 1 = 3 (no spurt draw at pace 3).
TEST_F(ReplayTest, OneFishByHand) {
  Noon();
  Set("FishNo", "1");
  WriteKind("a", 1, "[MOV DATA]\n150\n4\n2\n\n5\n20\n0\n6\nNormal\n");
  WriteTank(Lines({kHeader, "[FISH]", "a,A,1,1", "DATA END"}));
  Make(640, 480, 0, 0, 5);
  ASSERT_TRUE(wnd->LoadScene());
  host.RunUntilIdle();
  const rw::CFish& f = *wnd->m_pFish[0];
  EXPECT_EQ(f.m_nSatiety, 61);
  EXPECT_EQ(Fish(0), (FishAt{542, 175, 562, 185, 2, 3}));
  EXPECT_EQ(f.m_nLayer, 5);
  const struct {
    FishAt at;
    int layer, dx;
  } frames[] = {
      {{542, 175, 562, 185, 2, 3}, 5, 0}, {{542, 175, 562, 185, 2, 3}, 5, 0}, {{542, 176, 561, 185, 2, 3}, 5, 0},
      {{542, 176, 561, 185, 2, 3}, 1, 0}, {{542, 176, 561, 185, 2, 3}, 1, 0}, {{542, 177, 561, 186, 2, 3}, 1, 4},
  };
  int n = 0;
  for (const auto& want : frames) {
    Tick();
    ++n;
    EXPECT_EQ(Fish(0), want.at) << "frame " << n;
    EXPECT_EQ(f.m_nLayer, want.layer) << "frame " << n;
    EXPECT_EQ(f.m_nDX, want.dx) << "frame " << n;
  }
  EXPECT_EQ(wnd->random().state(), 4191802626u);
}

// The small tank's first three frames at seed 1, taken from the program:
// school fish 0 to 3 (level 20 x 10, up 20 x 14, down 24 x 10), shy fish
// 4 and 5 (30 x 16) near the bottom, then the four bubbles.
TEST_F(ReplayTest, SmallTankFirstFrames) {
  Noon();
  WriteSmall();
  Make(640, 480, 0, 0, 1);
  ASSERT_TRUE(wnd->LoadScene());
  host.RunUntilIdle();
  const struct {
    std::vector<FishAt> fish;
    std::vector<BubbleAt> bubbles;
  } frames[] = {
      {{{349, 45, 369, 55, 2, 2},
        {510, 175, 530, 185, 2, 3},
        {9, 22, 28, 31, 1, 3},
        {73, 1, 93, 11, 1, 2},
        {370, 459, 400, 475, 1, 2},
        {477, 463, 507, 479, 1, 3}},
       {{81, 386, 1}, {5, 179, 2}, {75, 61, 1}, {62, 420, 0}}},
      {{{349, 46, 368, 55, 2, 3},
        {510, 175, 530, 185, 2, 3},
        {9, 22, 28, 31, 1, 3},
        {73, 1, 92, 10, 17, 1},
        {370, 460, 399, 475, 17, 2},
        {477, 463, 507, 479, 1, 3}},
       {{77, 365, 1}, {54, 461, 0}, {79, 37, 1}, {56, 403, 0}}},
      {{{349, 46, 368, 55, 2, 3},
        {510, 175, 529, 184, 2, 3},
        {9, 22, 28, 31, 1, 3},
        {73, 1, 92, 10, 17, 2},
        {370, 460, 399, 475, 17, 2},
        {477, 463, 506, 478, 1, 3}},
       {{73, 335, 1}, {50, 435, 0}, {79, 19, 1}, {59, 375, 0}}},
  };
  int n = 0;
  for (const auto& want : frames) {
    Tick();
    ++n;
    EXPECT_EQ(AllFish(), want.fish) << "frame " << n;
    EXPECT_EQ(Bubbles(), want.bubbles) << "frame " << n;
  }
}

// Longer runs, by digest: the small tank at full scale and as a tank of
// 240 x 180 (where the walls are met often), and the bundled default tank
// (these digests change when its pictures change size or its data file
// changes).
TEST_F(ReplayTest, SeededRunsReplay) {
  struct Run {
    const char* tank;
    int w, h;
    std::uint32_t seed;
    std::vector<std::uint64_t> digests;
  };
  const Run runs[] = {
      {"small", 640, 480, 1,
       {0x4a7e785d307b3f83ull, 0x09a0283e9b350c6full, 0x95a75d9ac42740b7ull, 0x938d493b799d70e5ull,
        0xded7f544ab8e03adull, 0x997bd1bdecd342e8ull, 0xd54fc8470586b823ull, 0x6f91215c29806ed6ull}},
      {"small", 640, 480, 2,
       {0x4b8eadc03af32549ull, 0x08da2f495b8d1823ull, 0xe337886b5abaea59ull, 0xdb0c797cedf41ce6ull,
        0x5293d0d350d1a922ull, 0xdef000562807bef6ull, 0xdff80230300fe163ull, 0x9c916c70f1bbc762ull}},
      {"small", 240, 180, 1,
       {0xcb2453743a143874ull, 0x362d52ab3176fc01ull, 0x5e4249d75dc8c0afull, 0xdade4a6b4826f6b3ull,
        0x86491a6795e108f9ull, 0xeaf169b7a5235232ull, 0x74762a4530113102ull, 0xdcff0f26f0df0755ull}},
      {"small", 240, 180, 3,
       {0xddd2f4b8e0d7456cull, 0x955780f2513b1f3dull, 0xba32c789b3e4235cull, 0xdb237ca0a664ba0aull,
        0xfbdaaefbde6b23bcull, 0xc914c6f7252fe483ull, 0x1a03a74f6bf1396aull, 0x9aa1925b4d8f64e3ull}},
      {"default", 640, 480, 1,
       {0x4601d7a69611e2c5ull, 0x37acb49e1cc22f08ull, 0xbcdc68ce2925a894ull, 0x3e74f1d8c972d08bull,
        0x0fcae80b308b3ea7ull, 0x3b3e39bf23e62f4bull, 0xfcb08936acdf82aeull, 0x2fa10573e01a6a3full}},
      {"default", 640, 480, 2,
       {0x3ad5bf513371f29aull, 0x7c9c94d591c7d91full, 0xb04831d8b944b111ull, 0xc7a58bdc1811b36cull,
        0x934dbae53b0de0b8ull, 0x08f3aef4806f036eull, 0xbc5a39d43e1a1424ull, 0xeafffed533f813d8ull}},
      {"default", 640, 480, 3,
       {0x6600b66a267b43d8ull, 0x2308beab4838e418ull, 0x898a870e40acdf37ull, 0xdbe49bfaba892293ull,
        0xd60fd0c5846cbc63ull, 0xacba797dbebfca5aull, 0xda7891613e058209ull, 0x6796d8dfc3e2c688ull}},
  };
  Noon();
  const std::string bundled = std::string(REEFWICK_SHARE_DIR) + "/tanks/tetra.rwd";
  for (const Run& r : runs) {
    SCOPED_TRACE(::testing::Message() << r.tank << " " << r.w << "x" << r.h << " seed " << r.seed);
    if (std::string(r.tank) == "small") {
      WriteSmall();
    } else {
      if (!std::filesystem::exists(bundled)) {
        ADD_FAILURE() << "no bundled tank " << bundled;
        continue;
      }
      Set("FishNo", "8");  // the default settings (the data file names 26 fish)
      Set("BubbleNo", "20");
      Set("DataFile", bundled);
    }
    Make(r.w, r.h, 0, 0, r.seed);
    ASSERT_TRUE(wnd->LoadScene());
    host.RunUntilIdle();
    const std::vector<std::uint64_t> got = Digests(200);
    EXPECT_EQ(got, r.digests) << "now " << Hex(got);
  }
}

}  // namespace
}  // namespace aquatest
