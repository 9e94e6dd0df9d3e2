// Surfaces, fills, block copies and the stretch mapping, pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gfx/gfx.h"

namespace rw::gfx {
namespace {

// Checks the drawing library pixel by pixel against answers reached by simpler means. Numbered
// surfaces record in each pixel where it came from, and ReferenceBlit, a plain loop, says what
// clipped blocks must look like. Other tests set one library path against another: a masked draw
// against And then Or, a sprite move against its separate steps, a clipped stretch against a
// cut-out of a larger one. Random input comes from fixed seeds, so a failing case can be run
// again.
constexpr Pixel kBack = 0x123456;

// A surface whose pixel (x, y) is (y << 8) | x + 1: every pixel tells where
// it came from, and 0 never occurs.
Surface Numbered(int w, int h) {
  Surface s(w, h);
  // Values stay distinct up to a width of 255: pixel (3, 2) is 0x204, but an x + 1 of 256 would
  // spill into the bits of the row.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.set(x, y, static_cast<Pixel>((y << 8) | (x + 1)));
  return s;
}

// Naive per-pixel block copy: the oracle for clipping.
void ReferenceBlit(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx,
                   int sy, Rop rop) {
  // Pixels are written in rising order with no buffer, so src must not overlap the written part of
  // dst; callers pass a separate copy where it would.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int x = dx + i, y = dy + j, u = sx + i, v = sy + j;
      // A pixel outside either surface is skipped and the others keep their pairing, so clipping
      // never shifts the picture.
      if (x < 0 || y < 0 || x >= dst.width() || y >= dst.height()) continue;
      if (u < 0 || v < 0 || u >= src.width() || v >= src.height()) continue;
      const Pixel d = dst.at(x, y), s = src.at(u, v);
      Pixel r = s;
      if (rop == Rop::And) r = d & s;
      if (rop == Rop::Or) r = d | s;
      if (rop == Rop::Xor) r = d ^ s;
      dst.set(x, y, r);
    }
}

TEST(Surface, RefusesSizesOutsideTheLimits) {
  // The last two sizes have positive sides and fail on their area alone. 1 << 20 squared is 2 to
  // the 40th, which a 32-bit product would wrap to 0.
  struct Case {
    int w, h;
    bool ok;
  } cases[] = {{1, 1, true},   {0, 5, false},          {5, 0, false},
               {-3, 4, false}, {1 << 14, 1 << 14, false}, {1 << 20, 1 << 20, false}};
  for (const Case& c : cases) {
    Surface s;
    EXPECT_EQ(s.Reset(c.w, c.h, 7), c.ok) << c.w << "x" << c.h;
    EXPECT_EQ(s.valid(), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(s.pixels().empty());
    }
  }
}

// Where the pixels live: our own blocks (large ones on 2 MiB boundaries,
// offered to the hook), memory handed in, copies and moves.
std::vector<std::pair<void*, std::size_t>> g_offered;

TEST(Surface, OffersLargeBlocksToTheHookAligned) {
  g_offered.clear();
  // The list is a global, so the hook needs no capture to reach it.
  SetLargeBlockHook([](void* p, std::size_t n) { g_offered.emplace_back(p, n); });
  {
    // At four bytes a pixel this is 1,046,528 bytes, 2,048 short of the 1,048,576 that the next
    // surface takes. The pair brackets the threshold.
    const Surface small(511, 512);   // just under a megabyte
    const Surface large(1024, 256);  // exactly one
    ASSERT_EQ(g_offered.size(), 1u);
    EXPECT_EQ(g_offered[0].first, large.row(0));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large.row(0)) % kLargeBlockAlign, 0u);
    // The length offered is a whole number of alignment units, so it can be more than the pixels
    // themselves need.
    EXPECT_EQ(g_offered[0].second % kLargeBlockAlign, 0u);
    EXPECT_GE(g_offered[0].second, kLargeBlockBytes);
    EXPECT_EQ(small.at(510, 511), 0u);
  }
  // The hook outlives the test unless taken off, and large surfaces made later would go on adding
  // to the list. The next surface proves that it is off.
  SetLargeBlockHook(nullptr);
  const Surface unadvised(1024, 256);
  EXPECT_EQ(g_offered.size(), 1u);
}

TEST(Surface, DrawsIntoMemoryItIsHanded) {
  // Memory that reports its own end through a flag, which must therefore outlive it. The fill
  // colour shows whether the surface clears what it is handed.
  struct Block final : PixelMemory {
    std::vector<Pixel> px;
    bool* freed;
    Block(std::size_t n, bool* f) : px(n, 0xabcdef), freed(f) {}
    ~Block() override { *freed = true; }
    Pixel* data() override { return px.data(); }
  };
  bool freed = false;
  auto block = std::make_unique<Block>(12, &freed);
  // The address is taken now because the unique_ptr is empty once it has been moved into the
  // surface.
  Pixel* mem = block->data();
  {
    Surface s(4, 3, std::move(block));
    ASSERT_TRUE(s.valid());
    EXPECT_EQ(s.at(3, 2), 0xabcdefu);  // left as it was
    Fill(s, {1, 1, 2, 1}, 0x010203);
    // The rectangle covers columns 1 and 2 of row 1. With 4 pixels to a row these are indices 5
    // and 6, so index 7 must keep its old colour.
    EXPECT_EQ(mem[4 + 1], 0x010203u);
    EXPECT_EQ(mem[4 + 3], 0xabcdefu);
    const Surface copy = s;  // a copy owns pixels of its own
    EXPECT_NE(copy.row(0), s.row(0));
    EXPECT_EQ(copy.pixels(), s.pixels());
    // A move hands over the same memory and leaves the source invalid. The block is freed once,
    // when the new owner goes out of scope, and not by the copy.
    Surface moved = std::move(s);
    EXPECT_FALSE(s.valid());
    EXPECT_EQ(moved.row(0), mem);
    EXPECT_FALSE(freed);
  }
  EXPECT_TRUE(freed);
  bool refused_freed = false;
  // Even a surface that refuses its size has taken ownership, so it must still free the block.
  const Surface refused(0, 3, std::make_unique<Block>(3, &refused_freed));
  EXPECT_FALSE(refused.valid());
  EXPECT_TRUE(refused_freed);
}

TEST(Surface, KeepsTheTopByteClear) {
  // The constructor, Fill and set each have to drop the top byte: 0xabcdef01 becomes 0xcdef01.
  Surface s(2, 2, 0xff123456);
  EXPECT_EQ(s.at(1, 1), 0x123456u);
  Fill(s, s.bounds(), 0xabcdef01);
  EXPECT_EQ(s.at(0, 0), 0xcdef01u);
  s.set(0, 1, 0xff000001);
  EXPECT_EQ(s.at(0, 1), 1u);
}

TEST(Rop, ActsOnAllBitsWithMaskSemantics) {
  struct Case {
    Pixel dst, src;
    Rop rop;
    Pixel want;
  } cases[] = {
      {0x123456, 0xabcdef, Rop::Copy, 0xabcdef},
      {0x123456, 0xffffff, Rop::And, 0x123456},  // white mask keeps
      {0x123456, 0x000000, Rop::And, 0x000000},  // black mask cuts
      {0x0f0f0f, 0x3c3c3c, Rop::And, 0x0c0c0c},
      {0x000000, 0xabcdef, Rop::Or, 0xabcdef},   // picture into a cut hole
      {0x123456, 0x000000, Rop::Or, 0x123456},   // black picture keeps
      {0x0f0f0f, 0x3c3c3c, Rop::Or, 0x3f3f3f},
      {0x0f0f0f, 0x3c3c3c, Rop::Xor, 0x333333},
  };
  for (const Case& c : cases) {
    Surface d(3, 2, c.dst), s(3, 2, c.src);
    Blit(d, 0, 0, 3, 2, s, 0, 0, c.rop);
    // This runs before the pixels are checked. If an empty block drew anything, the plain source
    // colour would show up in place of the combined one.
    StretchBlit(d, 0, 0, 0, 0, s, 0, 0, 3, 2, Rop::Copy);  // empty: no effect
    for (Pixel p : d.pixels()) EXPECT_EQ(p, c.want) << std::hex << c.dst << " " << c.src;
    // Both surfaces are of one colour, so this doubling tests the operation on the stretch path
    // and not the mapping.
    Surface d2(6, 4, c.dst);
    StretchBlit(d2, 0, 0, 6, 4, s, 0, 0, 3, 2, c.rop);
    for (Pixel p : d2.pixels()) EXPECT_EQ(p, c.want) << "stretched";
  }
}

TEST(Rop, MaskedDrawAndDoubleXor) {
  // Mask white where the background shows, picture black there.
  Surface back = Numbered(4, 1), frame = back;
  Surface mask(4, 1, 0xffffff), pic(4, 1, 0);
  mask.set(1, 0, 0);
  pic.set(1, 0, 0xff8000);
  // And must come first: it clears column 1 to 0, and Or then puts the picture's 0xff8000 there.
  // Elsewhere white keeps the background and black adds nothing. In the other order the mask would
  // cut the picture away.
  Blit(frame, 0, 0, 4, 1, mask, 0, 0, Rop::And);
  Blit(frame, 0, 0, 4, 1, pic, 0, 0, Rop::Or);
  EXPECT_EQ(frame.at(0, 0), back.at(0, 0));
  EXPECT_EQ(frame.at(1, 0), 0xff8000u);
  EXPECT_EQ(frame.at(2, 0), back.at(2, 0));

  Surface bubble = Numbered(3, 3);
  Surface f = Numbered(8, 8), orig = f;
  Blit(f, 2, 3, 3, 3, bubble, 0, 0, Rop::Xor);
  // Without this check a Blit that did nothing would pass. Numbered pixels are never 0, so Xor has
  // to change something.
  EXPECT_NE(f.pixels(), orig.pixels());
  Blit(f, 2, 3, 3, 3, bubble, 0, 0, Rop::Xor);
  EXPECT_EQ(f.pixels(), orig.pixels());
}

TEST(Fill, ClipsAtEveryEdge) {
  // Besides blocks hanging over each edge, some only touch the surface from outside: one starts at
  // column 5, one at row 5, and one ends where column 0 begins. The others include a zero width
  // and a negative height.
  const Rect cases[] = {{-2, -2, 4, 4}, {3, 3, 10, 10}, {-5, 1, 20, 1}, {1, -9, 1, 20},
                        {5, 0, 3, 3},   {0, 5, 3, 3},   {-4, 0, 4, 4},  {2, 2, 0, 3},
                        {2, 2, 3, -1},  {1, 1, 2, 2}};
  for (const Rect& r : cases) {
    Surface s(5, 5, kBack);
    Fill(s, r, 0xff0000);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        // The half-open test needs no special case for empty sizes: a height of -1 at y = 2 asks
        // for y >= 2 and y < 1, which no row meets.
        const bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        EXPECT_EQ(s.at(x, y), in ? 0xff0000u : kBack) << r.x << "," << r.y << " " << x << "," << y;
      }
  }
}

TEST(Blit, ClipsToBothSurfaces) {
  struct Case {
    // A negative source start moves the first drawn pixel too. For {1, 1, 3, 3, -2, -1} only i = 2
    // reaches source column 0, so the block shrinks to column 3, rows 2 and 3.
    int dx, dy, w, h, sx, sy;
  } cases[] = {
      {0, 0, 4, 3, 0, 0},    {-2, 0, 4, 3, 0, 0},   {0, -2, 4, 3, 0, 0},
      {4, 3, 4, 4, 0, 0},    {5, 1, 9, 2, 1, 0},    {1, 1, 3, 3, -2, -1},
      {0, 0, 9, 9, 2, 1},    {-3, -3, 20, 20, -1, -1}, {6, 0, 2, 2, 0, 0},
      {0, 5, 2, 2, 0, 0},    {-2, -2, 2, 2, 0, 0},  {0, 0, 3, 3, 4, 0},
      {0, 0, 3, 3, 0, 3},    {0, 0, 0, 3, 0, 0},    {0, 0, 3, -1, 0, 0},
      {2, 2, 3, 3, -3, -3},  {-1, 1, 3, 3, 3, -1},
  };
  const Surface src = Numbered(4, 3);
  // Xor also reveals a pixel drawn twice, which Copy would hide.
  for (Rop rop : {Rop::Copy, Rop::Xor}) {
    for (const Case& c : cases) {
      Surface got(6, 5, kBack), want(6, 5, kBack);
      Blit(got, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, rop);
      ReferenceBlit(want, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, rop);
      EXPECT_EQ(got.pixels(), want.pixels())
          << c.dx << "," << c.dy << " " << c.w << "x" << c.h << " from " << c.sx << "," << c.sy;
    }
  }
}

TEST(Blit, OverlappingBlocksOfOneSurface) {
  // The blocks move right, left, down, up and diagonally, since a copy loop running in one fixed
  // direction would overwrite some source pixels before reading them.
  struct Case {
    int dx, dy, sx, sy;
  } cases[] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {1, 1, 0, 0}, {0, 0, 2, 1}};
  for (Rop rop : {Rop::Copy, Rop::Or}) {
    for (const Case& c : cases) {
      Surface s = Numbered(6, 5);
      // The oracle reads from this untouched copy. Reading the surface it writes, a shift by one
      // column would smear the first column along the row.
      const Surface copy = s;
      Surface want = s;
      ReferenceBlit(want, c.dx, c.dy, 4, 3, copy, c.sx, c.sy, rop);
      Blit(s, c.dx, c.dy, 4, 3, s, c.sx, c.sy, rop);
      EXPECT_EQ(s.pixels(), want.pixels()) << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy;
    }
  }
}

// The fused masked draw against AND then OR through the oracle: mask and
// picture blocks clipped alike, differently, by one side only, from one
// sheet or two, and reading the destination itself.
TEST(BlitMasked, EqualsAndThenOr) {
  // Mask and picture are clipped separately, so one can act without the other. With mx = 9 the
  // mask lies outside the 8-wide sheet and only the Or remains; with py = 9 only the And does.
  struct Case {
    int dx, dy, w, h, mx, my, px, py;
  } cases[] = {
      {0, 0, 4, 3, 0, 0, 4, 0},      {-2, -1, 4, 3, 0, 0, 4, 0},  {5, 3, 4, 3, 0, 0, 4, 0},
      {1, 1, 4, 3, -1, 0, 4, 0},     {1, 1, 4, 3, 0, 0, 5, 1},    {0, 0, 4, 3, 6, 0, 2, 0},
      {0, 0, 4, 3, 0, -2, 4, 2},     {-3, -3, 20, 20, -1, -1, 3, 0}, {0, 0, 0, 3, 0, 0, 4, 0},
      {0, 0, 3, -1, 0, 0, 4, 0},     {2, 1, 3, 3, 9, 0, 0, 0},    {2, 1, 3, 3, 0, 0, 0, 9},
      {100000, 0, 4, 3, 0, 0, 4, 0}, {0, -100000, 4, 3, 0, 0, 4, 0},
  };
  // Left half a mask (white keeps, black and partial bits cut), right half
  // a numbered picture, in one 8 x 3 sheet.
  Surface sheet = Numbered(8, 3);
  // Row 0 of the mask reads white, 0xf0f00f, black, white, so one row holds kept, partly kept and
  // cut pixels.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) sheet.set(x, y, (x + y) % 3 == 0 ? 0xffffff : (x == 1 ? 0xf0f00f : 0));
  const Surface other = Numbered(5, 4);
  for (const Case& c : cases) {
    const std::string at = std::to_string(c.dx) + "," + std::to_string(c.dy) + " " +
                           std::to_string(c.w) + "x" + std::to_string(c.h) + " mask " +
                           std::to_string(c.mx) + "," + std::to_string(c.my) + " picture " +
                           std::to_string(c.px) + "," + std::to_string(c.py);
    {
      Surface got = Numbered(6, 5), want = got;
      BlitMasked(got, c.dx, c.dy, c.w, c.h, sheet, c.mx, c.my, c.px, c.py);
      ReferenceBlit(want, c.dx, c.dy, c.w, c.h, sheet, c.mx, c.my, Rop::And);
      ReferenceBlit(want, c.dx, c.dy, c.w, c.h, sheet, c.px, c.py, Rop::Or);
      EXPECT_EQ(got.pixels(), want.pixels()) << "one sheet " << at;
    }
    {
      // On white the And leaves exactly the mask's bits, and where no mask applies the Or changes
      // nothing.
      Surface got(6, 5, 0xffffff), want = got;
      BlitMasked(got, c.dx, c.dy, c.w, c.h, sheet, c.mx, c.my, other, c.px, c.py);
      ReferenceBlit(want, c.dx, c.dy, c.w, c.h, sheet, c.mx, c.my, Rop::And);
      ReferenceBlit(want, c.dx, c.dy, c.w, c.h, other, c.px, c.py, Rop::Or);
      EXPECT_EQ(got.pixels(), want.pixels()) << "two surfaces " << at;
    }
    {
      // The destination is the sheet: each pass sees the one before.
      Surface got = sheet;
      // Blit replaces the oracle here because source and destination are one surface and may
      // overlap. In the fourth case the And clears (4, 1), and the Or then reads that cleared
      // pixel for (1, 2).
      Surface want = sheet;
      BlitMasked(got, c.dx, c.dy, c.w, c.h, got, c.mx, c.my, c.px, c.py);
      Blit(want, c.dx, c.dy, c.w, c.h, want, c.mx, c.my, Rop::And);
      Blit(want, c.dx, c.dy, c.w, c.h, want, c.px, c.py, Rop::Or);
      EXPECT_EQ(got.pixels(), want.pixels()) << "into the sheet " << at;
    }
  }
}

// Rows long enough for the vector loops, with odd widths and offsets so
// the loop tails run too.
TEST(BlitMasked, LongRowsMatchAndThenOr) {
  std::mt19937 rng(7);
  Surface sheet(203, 9), dst0(150, 7);
  // The generator gives 32-bit values; set drops the top byte.
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x) sheet.set(x, y, rng());
  for (int y = 0; y < dst0.height(); ++y)
    for (int x = 0; x < dst0.width(); ++x) dst0.set(x, y, rng());
  for (int w : {1, 3, 7, 33, 97, 140}) {
    Surface got = dst0, want = dst0;
    // Nothing is clipped even at width 140: the picture ends at column 200 of 203 and the drawn
    // block at column 143 of 150.
    BlitMasked(got, 3, 1, w, 5, sheet, 1, 2, 60, 3);
    Blit(want, 3, 1, w, 5, sheet, 1, 2, Rop::And);
    Blit(want, 3, 1, w, 5, sheet, 60, 3, Rop::Or);
    EXPECT_EQ(got.pixels(), want.pixels()) << w;
  }
}

// The one-pass move of a sprite against its three steps: erase from the
// still picture, masked draw, copy to the window. Small and long moves,
// a sprite standing still, blocks at and past every edge (those take the
// three steps), a window smaller than the frame, a still picture larger.
TEST(MoveSprite, EqualsEraseDrawAndCopy) {
  // Some blocks leave their surface by very little: 64 + 37 is 101 on a frame 100 wide. Others
  // overrun the sheet, with a mask 37 wide starting at column 190 of 200 or at row -1, and the
  // last erases an area of no height.
  struct Case {
    Rect erased, drawn;
    int mx, my, px, py;
  } cases[] = {
      {{10, 5, 37, 9}, {13, 7, 37, 9}, 40, 2, 1, 2},   {{13, 7, 37, 9}, {10, 5, 37, 9}, 40, 2, 1, 2},
      {{20, 8, 37, 9}, {20, 8, 37, 9}, 40, 0, 1, 0},   {{2, 1, 20, 6}, {50, 14, 20, 6}, 80, 3, 100, 3},
      {{0, 0, 37, 9}, {1, 1, 37, 9}, 40, 2, 1, 2},     {{-3, 5, 37, 9}, {0, 5, 37, 9}, 40, 2, 1, 2},
      {{60, 15, 37, 9}, {64, 18, 37, 9}, 40, 2, 1, 2}, {{10, 5, 37, 9}, {13, 7, 37, 9}, 190, 2, 1, 2},
      {{10, 5, 37, 9}, {13, 7, 37, 9}, 40, -1, 1, 2},  {{10, 5, 37, 0}, {13, 7, 37, 9}, 40, 2, 1, 2},
  };
  std::mt19937 rng(11);
  auto filled = [&](int w, int h) {
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) s.set(x, y, rng());
    return s;
  };
  const Surface still = filled(101, 31), sheet = filled(200, 16);
  const Surface frame0 = filled(100, 30);
  for (const Case& c : cases) {
    for (const int windowW : {100, 70}) {
      const Rect& e = c.erased;
      const Rect& d = c.drawn;
      const int l = std::min(e.x, d.x), t = std::min(e.y, d.y);
      // The smallest rectangle around both blocks. For the first case it runs from (10, 5) to (50,
      // 16), so it is 40 x 11.
      const Rect shown{l, t, std::max(e.x + e.w, d.x + d.w) - l, std::max(e.y + e.h, d.y + d.h) - t};
      Surface frame = frame0, window(windowW, 30, 0x123456);
      Surface wantFrame = frame0, wantWindow = window;
      // The order matters where the two blocks overlap: erasing after the draw would wipe part of
      // the sprite, and the window must be copied from the finished frame.
      Blit(wantFrame, e.x, e.y, e.w, e.h, still, e.x, e.y, Rop::Copy);
      BlitMasked(wantFrame, d.x, d.y, d.w, d.h, sheet, c.mx, c.my, c.px, c.py);
      Blit(wantWindow, shown.x, shown.y, shown.w, shown.h, wantFrame, shown.x, shown.y, Rop::Copy);
      MoveSprite(frame, still, sheet, {e, d, shown, c.mx, c.my, c.px, c.py}, window);
      EXPECT_EQ(frame.pixels(), wantFrame.pixels()) << e.x << "," << e.y << " to " << d.x << "," << d.y;
      EXPECT_EQ(window.pixels(), wantWindow.pixels()) << e.x << "," << e.y << " to " << d.x << "," << d.y;
    }
    // Composed in the window itself: the frame's pixels, and no copy.
    Surface frame = frame0, wantFrame = frame0;
    Blit(wantFrame, c.erased.x, c.erased.y, c.erased.w, c.erased.h, still, c.erased.x, c.erased.y, Rop::Copy);
    BlitMasked(wantFrame, c.drawn.x, c.drawn.y, c.drawn.w, c.drawn.h, sheet, c.mx, c.my, c.px, c.py);
    const Rect all{0, 0, 100, 30};
    // The frame is passed as the window too, and the shown area is all of it, so any stray write
    // would appear in the comparison.
    MoveSprite(frame, still, sheet, {c.erased, c.drawn, all, c.mx, c.my, c.px, c.py}, frame);
    EXPECT_EQ(frame.pixels(), wantFrame.pixels()) << "in place " << c.erased.x << "," << c.erased.y;
  }
}

// Stretches row 0 of a numbered 1-row source and returns, per destination
// column, the source column shown (-1: untouched).
std::vector<int> StretchedRow(int dst_w, int dx, int dw, int sx, int sw, int src_w = 8) {
  const Surface src = Numbered(src_w, 1);
  Surface dst(dst_w, 1, 0);
  StretchBlit(dst, dx, 0, dw, 1, src, sx, 0, sw, 1, Rop::Copy);
  std::vector<int> out;
  // Row 0 holds x + 1 and the surface starts at 0, so taking 1 away gives the source column, or -1
  // where nothing was drawn.
  for (int x = 0; x < dst_w; ++x) out.push_back(static_cast<int>(dst.at(x, 0)) - 1);
  return out;
}

TEST(StretchBlit, NearestNeighbourMapping) {
  // Column i of a block shows source column i * sw / dw, rounded down, with i counted from the
  // block's unclipped start: 3 into 7 gives 0, 0, 0, 1, 1, 2, 2. A mirrored destination counts i
  // back from its right end. With dx = -3 the first visible column is i = 3, and 3 * 4 / 8 is 1.
  struct Case {
    const char* what;
    int dst_w, dx, dw, sx, sw;
    std::vector<int> want;
  } cases[] = {
      {"2x up-scale", 8, 0, 8, 0, 4, {0, 0, 1, 1, 2, 2, 3, 3}},
      {"3 into 7", 7, 0, 7, 0, 3, {0, 0, 0, 1, 1, 2, 2}},
      {"2:1 keeps even pixels", 4, 0, 4, 0, 8, {0, 2, 4, 6}},
      {"3:1", 2, 0, 2, 2, 6, {2, 5}},
      {"same size, offset", 6, 1, 4, 3, 4, {-1, 3, 4, 5, 6, -1}},
      {"mirrored destination covers dx+dw..dx-1", 6, 5, -4, 0, 4, {-1, 3, 2, 1, 0, -1}},
      {"mirrored source", 6, 1, 4, 4, -4, {-1, 3, 2, 1, 0, -1}},
      {"both mirrored: upright", 6, 5, -4, 4, -4, {-1, 0, 1, 2, 3, -1}},
      {"mirrored up-scale", 6, 6, -6, 0, 3, {2, 2, 1, 1, 0, 0}},
      {"mirrored reduction", 3, 3, -3, 0, 6, {4, 2, 0}},
      {"clipped left keeps mapping", 4, -3, 8, 0, 4, {1, 2, 2, 3}},
      {"clipped mirror keeps mapping", 4, 5, -8, 0, 4, {2, 1, 1, 0}},
      {"clipped both sides", 3, -2, 8, 0, 4, {1, 1, 2}},
      {"source partly left of the image", 6, 0, 6, -2, 6, {-1, -1, 0, 1, 2, 3}},
      {"source partly right of the image", 6, 0, 6, 5, 6, {5, 6, 7, -1, -1, -1}},
      {"source outside, mirrored", 6, 6, -6, -2, 6, {3, 2, 1, 0, -1, -1}},
      {"source wholly outside", 4, 0, 4, 8, 4, {-1, -1, -1, -1}},
      {"zero width", 4, 0, 0, 0, 4, {-1, -1, -1, -1}},
      {"zero source width", 4, 0, 4, 0, 0, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StretchedRow(c.dst_w, c.dx, c.dw, c.sx, c.sw), c.want) << c.what;
  }
}

TEST(StretchBlit, MirrorsRowsToo) {
  const Surface src = Numbered(2, 3);
  Surface dst(2, 6, 0);
  // A height of -6 from y = 6 covers rows 5 down to 0, so source row 0 lands at the bottom.
  StretchBlit(dst, 0, 6, 2, -6, src, 0, 0, 2, 3, Rop::Copy);
  const int want_rows[] = {2, 2, 1, 1, 0, 0};
  for (int y = 0; y < 6; ++y) EXPECT_EQ(dst.at(1, y), src.at(1, want_rows[y])) << y;
  Surface dst2(2, 2, 0);
  // Source rows are counted back from 2, and the second row takes 1 * 3 / 2, rounded down to 1,
  // which is row 1.
  StretchBlit(dst2, 0, 0, 2, 2, src, 0, 3, 2, -3, Rop::Copy);  // mirrored source: rows 2, 1
  EXPECT_EQ(dst2.at(0, 0), src.at(0, 2));
  EXPECT_EQ(dst2.at(0, 1), src.at(0, 1));
}

// Clipping must not move anything: a stretch into a small surface equals the
// same stretch into a large one, cut out. Random blocks, all signs.
TEST(StretchBlit, ClippedEqualsCutOutOfUnclipped) {
  std::mt19937 rng(12345);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const Surface src = Numbered(13, 11);
  for (int iter = 0; iter < 400; ++iter) {
    // Signs are mixed freely, so mirrored, empty and enlarged blocks all come up, with source
    // areas that reach outside the 13 x 11 image.
    const int dw = pick(-30, 30), dh = pick(-30, 30), sw = pick(-16, 16), sh = pick(-14, 14);
    const int dx = pick(-20, 30), dy = pick(-20, 30), sx = pick(-3, 14), sy = pick(-3, 12);
    // The cut-out lies well inside the large surface, so blocks that the small one clips are drawn
    // on past its edges there. A block may still cross the large edge, as 40 - 20 - 30 is -10, but
    // then it is clipped at another place.
    const int ox = 40, oy = 40;  // the small surface sits at (ox, oy) in the large one
    Surface big(120, 120, kBack), small(17, 15, kBack);
    StretchBlit(big, dx + ox, dy + oy, dw, dh, src, sx, sy, sw, sh, Rop::Copy);
    StretchBlit(small, dx, dy, dw, dh, src, sx, sy, sw, sh, Rop::Copy);
    Surface cut(17, 15, kBack);
    // This copy is 1:1, so it adds no stretch mapping of its own to the comparison.
    Blit(cut, 0, 0, 17, 15, big, ox, oy, Rop::Copy);
    ASSERT_EQ(small.pixels(), cut.pixels())
        << "dst " << dx << "," << dy << " " << dw << "x" << dh << " src " << sx << "," << sy << " "
        << sw << "x" << sh;
  }
}

TEST(StretchBlit, ExtremeCoordinatesAreSafe) {
  const Surface src = Numbered(4, 4);
  Surface dst(8, 8, kBack);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus is applied.
  const int big = 2147483647, small = -2147483647 - 1;
  // Here start plus size passes the largest int. Were the sum to wrap, the block's end could seem
  // to lie on or before the surface, so clipping must allow for it.
  StretchBlit(dst, big, big, big, big, src, 0, 0, 4, 4, Rop::Copy);
  StretchBlit(dst, small, small, big, big, src, small, small, big, big, Rop::Copy);
  // A mirrored block from 0 covers only negative columns and rows, and the size has no positive
  // counterpart in an int.
  StretchBlit(dst, 0, 0, small, small, src, 0, 0, 4, 4, Rop::Copy);
  // The smallest int plus the largest is -1, so this block ends just short of the surface.
  Blit(dst, small, small, big, big, src, big, big, Rop::Copy);
  Blit(dst, big, big, big, big, src, small, small, Rop::Copy);
  Fill(dst, {small, small, big, big}, 0);
  Fill(dst, {big, big, big, big}, 0);
  // None of these blocks has a visible pixel.
  for (Pixel p : dst.pixels()) ASSERT_EQ(p, kBack);
}

}  // namespace
}  // namespace rw::gfx
