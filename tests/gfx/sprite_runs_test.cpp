// Masked draws through run lists against the plain masked draw: the same
// pixels for every kind of mask, every clip and every block the lists
// cannot serve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gfx/gfx.h"

namespace rw::gfx {
namespace {

// A sheet of 120 x 40: masks in the left half, pictures in the right, each
// row made of segments of one kind. Cells sit at the sheet's edges.
constexpr int kHalf = 60;

// Segment kinds: s skip (white over black), c copy (black mask), z a black
// copy, g any colours, w white over a coloured picture, p a mask one bit
// short of white over black.
void PaintRow(Surface& sheet, int y, int x0, int w, const std::string& segments, std::mt19937& rng) {
  int x = x0;
  std::size_t k = 0;
  while (x < x0 + w) {
    const char kind = segments[k % segments.size()];
    const int len = segments[(k + 1) % segments.size()] - '0';
    k += 2;
    for (int i = 0; i < len && x < x0 + w; ++i, ++x) {
      Pixel m = 0xffffff, p = 0;
      switch (kind) {
        case 'c': m = 0; p = rng() | 1; break;
        case 'z': m = 0; p = 0; break;
        case 'g': m = rng(); p = rng(); break;
        case 'w': p = rng() | 0x10; break;
        case 'p': m = 0xfffffe; break;
        default: break;
      }
      sheet.set(x, y, m);
      sheet.set(x + kHalf, y, p);
    }
  }
}

// Rows as segment lists (kind, length 0-9 as a digit), cycling.
const char* const kRows[] = {
    "s9",                          // all skipped
    "c9",                          // all copied
    "g9",                          // full colour
    "s9s1c9c9c2s9s9s9",            // a fish: long gaps, one long copy
    "s3c5g2c7s7c8s9",              // short runs, a short gap between drawn pixels
    "w1s1",                        // alternating general and skip pixels
    "p4s9z9z3",                    // partial mask, black copies
    "c1s1",                        // alternating single copy and gap
    "g1s8c8s7c1",                  // exactly the short-run boundary on both sides
    "s9s9s9s9s9s9s3c3",            // one copy at the right edge
};

Surface MakeSheet(std::mt19937& rng) {
  Surface sheet(2 * kHalf, 40);
  for (int y = 0; y < sheet.height(); ++y) {
    if (y < 20) {
      PaintRow(sheet, y, 0, kHalf, kRows[y % std::size(kRows)], rng);
    } else {
      // Random binary fish rows with runs of 1 to 12.
      std::string segs;
      for (int i = 0; i < 12; ++i) {
        segs += (rng() % 3 == 0) ? 'c' : (rng() % 5 == 0 ? 'g' : 's');
        segs += static_cast<char>('1' + rng() % 9);
      }
      PaintRow(sheet, y, 0, kHalf, segs, rng);
    }
  }
  return sheet;
}

Surface Random(int w, int h, std::mt19937& rng) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.set(x, y, rng());
  return s;
}

const SpriteCell kCells[] = {
    {0, 0, kHalf, 0, kHalf, 10},      // top-left corner, picture at the right edge
    {0, 10, kHalf, 10, kHalf, 10},
    {5, 20, kHalf + 5, 20, 41, 20},   // at the bottom edge
    {0, 0, kHalf, 0, kHalf, 10},      // a repeat, kept once
    {100, 0, 110, 0, 30, 10},         // outside the sheet: no lists
};

// Blocks relative to a cell: offset and size within it, and where it goes.
struct Block {
  int ox, oy, w, h, dx, dy;
};

std::vector<Block> BlocksOf(const SpriteCell& c) {
  return {
      {0, 0, c.w, c.h, 0, 0},          {0, 0, c.w, c.h, 3, 2},           {0, 0, c.w, c.h, -7, -3},
      {0, 0, c.w, c.h, 45, 20},        {0, 0, c.w, c.h, -70, 0},         {0, 0, c.w, c.h, 10, 30},
      {0, 0, c.w, c.h, -c.w + 1, 24},  {3, 1, 9, 4, 5, 5},               {c.w - 1, c.h - 1, 1, 1, 49, 24},
      {8, 0, 1, c.h, 0, 0},            {2, 3, c.w - 2, c.h - 3, -1, -1}, {0, 0, c.w, c.h + 1, 2, 2},
      {0, -1, c.w, c.h, 2, 2},         {-1, 0, c.w, c.h, 2, 2},          {1, 0, c.w, c.h, 2, 2},
  };
}

TEST(SpriteRuns, DrawsWhatThePlainDrawDraws) {
  std::mt19937 rng(5);
  const Surface sheet = MakeSheet(rng);
  SpriteRuns runs;
  ASSERT_TRUE(runs.Build(sheet, sheet, kCells));
  EXPECT_EQ(runs.Find(0, 0, kHalf, 0, kHalf, 10), 0);
  EXPECT_EQ(runs.Find(100, 0, 110, 0, 1, 1), -1);
  const Surface dst0 = Random(50, 25, rng);
  for (const SpriteCell& c : kCells) {
    for (const Block& b : BlocksOf(c)) {
      const std::string at = "cell " + std::to_string(c.mask_x) + "," + std::to_string(c.mask_y) + " block " +
                             std::to_string(b.ox) + "," + std::to_string(b.oy) + " " + std::to_string(b.w) + "x" +
                             std::to_string(b.h) + " at " + std::to_string(b.dx) + "," + std::to_string(b.dy);
      const int mx = c.mask_x + b.ox, my = c.mask_y + b.oy, px = c.picture_x + b.ox, py = c.picture_y + b.oy;
      // Picture blocks in and out of step with the mask (the last fall back).
      for (const int shift : {0, 1}) {
        Surface got = dst0, want = dst0;
        BlitMasked(got, b.dx, b.dy, b.w, b.h, sheet, mx, my, sheet, px + shift, py, runs);
        BlitMasked(want, b.dx, b.dy, b.w, b.h, sheet, mx, my, sheet, px + shift, py);
        EXPECT_EQ(got.pixels(), want.pixels()) << at << " shift " << shift;
      }
      // The one-pass move: erased a little above-left or to the right (the
      // erase skips what the copies cover), drawn, shown.
      for (const int windowW : {50, 30}) {
        const Rect d{b.dx, b.dy, b.w, b.h}, e{b.dx - 2 + (windowW == 30 ? 5 : 0), b.dy - 1, b.w, b.h};
        const Rect s{std::min(d.x, e.x), e.y, b.w + std::abs(d.x - e.x), b.h + 1};
        const Surface still = Random(50, 25, rng);
        Surface frame = dst0, window(windowW, 25, 0x123456);
        Surface wantFrame = frame, wantWindow = window;
        MoveSprite(frame, still, sheet, {e, d, s, mx, my, px, py}, window, runs);
        MoveSprite(wantFrame, still, sheet, {e, d, s, mx, my, px, py}, wantWindow);
        EXPECT_EQ(frame.pixels(), wantFrame.pixels()) << "move " << at;
        EXPECT_EQ(window.pixels(), wantWindow.pixels()) << "move " << at;
        // Composed in the window itself.
        Surface canvas = dst0;
        MoveSprite(canvas, still, sheet, {e, d, s, mx, my, px, py}, canvas, runs);
        EXPECT_EQ(canvas.pixels(), wantFrame.pixels()) << "move in place " << at;
      }
    }
  }
}

// A move that knows the sprite's last draw erases only what that draw
// changed. The frame holds the still picture wherever that draw left it
// alone, as its caller vouches, and elsewhere pixels of its own outside the
// old rectangle, which no erase may touch. Against the plain move: short
// and long moves, a change of cell, the old rectangle smaller or larger
// than the old block, old blocks past every edge, a part of a cell, blocks
// the lists do not serve, a window apart and the frame in the window.
TEST(SpriteRuns, MoveKnowingTheLastDrawErasesOnlyWhatItDrew) {
  std::mt19937 rng(17);
  const Surface sheet = MakeSheet(rng);
  SpriteRuns runs;
  ASSERT_TRUE(runs.Build(sheet, sheet, kCells));
  const Surface still = Random(80, 30, rng);
  struct Case {
    int was, now;      // cells of kCells
    Rect last;         // the last draw's block (its size a part of the cell's, from ox, oy)
    int ox, oy;
    Rect erased;       // the old rectangle
    int dx, dy;        // where the new cell is drawn
  } cases[] = {
      {1, 1, {3, 4, 60, 10}, 0, 0, {3, 4, 60, 10}, 5, 6},      // a short move
      {1, 1, {3, 4, 60, 10}, 0, 0, {3, 4, 60, 10}, 3, 4},      // standing still
      {0, 1, {3, 4, 60, 10}, 0, 0, {3, 4, 60, 10}, 1, 3},      // another cell
      {2, 0, {5, 2, 41, 20}, 0, 0, {5, 2, 41, 20}, 0, 19},     // far, to the bottom-left corner
      {1, 2, {3, 4, 60, 10}, 0, 0, {3, 4, 45, 8}, 2, 3},       // a rectangle smaller than the block
      {1, 1, {3, 4, 60, 10}, 0, 0, {1, 2, 66, 14}, 4, 5},      // and larger
      {1, 1, {-9, -3, 60, 10}, 0, 0, {0, 0, 51, 7}, 0, 0},     // the old block past the top-left corner
      {2, 2, {45, 15, 41, 20}, 0, 0, {45, 15, 35, 15}, 39, 10},  // past the bottom-right corner
      {2, 1, {-9, -3, 41, 20}, 0, 0, {0, 0, 32, 17}, -2, 0},   // a new block past the edge (the plain path)
      {2, 1, {7, 3, 20, 9}, 4, 6, {7, 3, 20, 9}, 8, 3},        // part of a cell
      {4, 1, {3, 4, 30, 10}, 0, 0, {3, 4, 30, 10}, 4, 4},      // a block the lists do not hold
      {1, 4, {3, 4, 60, 10}, 0, 0, {3, 4, 60, 10}, 4, 5},      // a new block they do not hold
      {1, 1, {3, 4, 60, 10}, 0, 0, {-2, 4, 60, 10}, 4, 5},     // an erase past the edge (the plain path)
  };
  for (const Case& c : cases) {
    const SpriteCell& was = kCells[c.was];
    const SpriteCell& now = kCells[c.now];
    const SpriteDraw last{c.last, was.mask_x + c.ox, was.mask_y + c.oy, was.picture_x + c.ox, was.picture_y + c.oy};
    const Rect d{c.dx, c.dy, now.w, now.h};
    const Rect& e = c.erased;
    const int l = std::min(e.x, d.x), t = std::min(e.y, d.y);
    const Rect s{l, t, std::max(e.x + e.w, d.x + d.w) - l, std::max(e.y + e.h, d.y + d.h) - t};
    const SpriteMove m{e, d, s, now.mask_x, now.mask_y, now.picture_x, now.picture_y};
    // The still picture with the last draw over it; outside the old
    // rectangle, pixels of something else.
    Surface frame0 = still;
    BlitMasked(frame0, c.last.x, c.last.y, c.last.w, c.last.h, sheet, last.mask_x, last.mask_y, sheet, last.picture_x,
               last.picture_y);
    for (int y = 0; y < frame0.height(); ++y) {
      for (int x = 0; x < frame0.width(); ++x) {
        if (!(x >= e.x && x < e.x + e.w && y >= e.y && y < e.y + e.h) && (x + y) % 3 == 0) frame0.set(x, y, rng());
      }
    }
    const std::string at = "cell " + std::to_string(c.was) + " at " + std::to_string(c.last.x) + "," +
                           std::to_string(c.last.y) + " to cell " + std::to_string(c.now) + " at " +
                           std::to_string(c.dx) + "," + std::to_string(c.dy);
    Surface frame = frame0, window(80, 30, 0x123456);
    Surface wantFrame = frame0, wantWindow = window;
    MoveSprite(frame, still, sheet, m, window, runs, last);
    MoveSprite(wantFrame, still, sheet, m, wantWindow);
    EXPECT_EQ(frame.pixels(), wantFrame.pixels()) << at;
    EXPECT_EQ(window.pixels(), wantWindow.pixels()) << at;
    Surface canvas = frame0;
    MoveSprite(canvas, still, sheet, m, canvas, runs, last);
    EXPECT_EQ(canvas.pixels(), wantFrame.pixels()) << "in place " << at;
  }
}

// Find gives the first cell that holds a block, whether the block is a
// whole cell or a part: a cell inside an earlier one is found as that one.
TEST(SpriteRuns, FindGivesTheFirstCellHoldingTheBlock) {
  std::mt19937 rng(29);
  const Surface sheet = MakeSheet(rng);
  const SpriteCell cells[] = {
      {0, 10, kHalf, 10, kHalf, 10},   // 0
      {2, 12, kHalf + 2, 12, 10, 5},   // inside 0: never found itself
      {0, 20, kHalf, 20, 30, 20},      // 2
      {0, 20, kHalf + 30, 20, 30, 20}, // 3: the same mask, another picture
      {4, 25, kHalf + 4, 25, 8, 8},    // inside 2
  };
  SpriteRuns runs;
  ASSERT_TRUE(runs.Build(sheet, sheet, cells));
  struct Case {
    SpriteCell block;
    int found;
  } cases[] = {
      {cells[0], 0}, {cells[1], 0}, {cells[2], 2}, {cells[3], 3}, {cells[4], 2},
      {{1, 11, kHalf + 1, 11, 5, 5}, 0},        // a part of 0 only
      {{0, 20, kHalf + 30, 20, 30, 19}, 3},     // a part of 3
      {{0, 20, kHalf + 29, 20, 30, 20}, -1},    // a picture out of step
      {{0, 0, kHalf, 0, kHalf, 10}, -1},        // no cell there
  };
  for (const Case& c : cases) {
    const SpriteCell& b = c.block;
    EXPECT_EQ(runs.Find(b.mask_x, b.mask_y, b.picture_x, b.picture_y, b.w, b.h), c.found)
        << b.mask_x << "," << b.mask_y << " " << b.w << "x" << b.h;
  }
}

// An erase that leaves out what the next draw copies over, followed by
// that draw, against the whole erase and the plain draw: moves short and
// long, the erase and the block past every edge, a part of a cell, blocks
// the lists do not hold, lists of another sheet, a draw that misses the
// erase. Both frames start with pixels of their own everywhere.
TEST(SpriteRuns, EraseBeforeDrawLeavesOutOnlyWhatTheDrawCopies) {
  std::mt19937 rng(23);
  const Surface sheet = MakeSheet(rng);
  // Another sheet of that size, whose masks keep every pixel.
  Surface other = sheet;
  Fill(other, {0, 0, kHalf, other.height()}, 0xffffff);
  SpriteRuns runs;
  ASSERT_TRUE(runs.Build(sheet, sheet, kCells));
  const Surface still = Random(81, 31, rng);
  const Surface frame0 = Random(80, 30, rng);
  struct Case {
    int cell;
    Rect erased;
    int dx, dy;
    int ox = 0, oy = 0, w = 0, h = 0;  // a part of the cell (0: all of it)
  } cases[] = {
      {1, {3, 4, 60, 10}, 5, 6},                   // a short move
      {1, {3, 4, 60, 10}, 3, 4},                   // standing still
      {2, {5, 2, 41, 20}, 0, 9},                   // a taller cell, moved far
      {1, {1, 2, 66, 14}, 4, 5},                   // an old rectangle larger than the block
      {1, {-5, -3, 60, 10}, -2, -1},               // both past the top-left corner
      {2, {45, 15, 41, 20}, 50, 12},               // both past the bottom-right corner
      {0, {10, 10, 60, 10}, -30, 12},              // the block mostly outside
      {2, {7, 3, 20, 9}, 8, 3, 4, 6, 20, 9},       // part of a cell
      {4, {3, 4, 30, 10}, 4, 4},                   // a block the lists do not hold
      {1, {3, 4, 20, 5}, 40, 20},                  // a draw that misses the erase
      {1, {0, 0, 0, 0}, 4, 4},                     // nothing to erase
  };
  for (const Case& c : cases) {
    const SpriteCell& k = kCells[c.cell];
    const int w = c.w > 0 ? c.w : k.w, h = c.h > 0 ? c.h : k.h;
    const SpriteDraw next{{c.dx, c.dy, w, h}, k.mask_x + c.ox, k.mask_y + c.oy, k.picture_x + c.ox, k.picture_y + c.oy};
    const Rect& e = c.erased;
    for (const Surface* from : {&sheet, static_cast<const Surface*>(&other)}) {
      const std::string at = "cell " + std::to_string(c.cell) + " at " + std::to_string(c.dx) + "," +
                             std::to_string(c.dy) + " erasing " + std::to_string(e.x) + "," + std::to_string(e.y) +
                             (from == &other ? " with lists of another sheet" : "");
      Surface got = frame0, want = frame0;
      EraseBeforeDraw(got, still, e, *from, *from, next, runs);
      BlitMasked(got, c.dx, c.dy, w, h, *from, next.mask_x, next.mask_y, *from, next.picture_x, next.picture_y, runs);
      Blit(want, e.x, e.y, e.w, e.h, still, e.x, e.y, Rop::Copy);
      BlitMasked(want, c.dx, c.dy, w, h, *from, next.mask_x, next.mask_y, *from, next.picture_x, next.picture_y);
      EXPECT_EQ(got.pixels(), want.pixels()) << at;
    }
  }
}

// A repair sheet: mask and picture in surfaces of their own, and lists
// handed a surface they were not read from.
TEST(SpriteRuns, TwoSurfacesAndForeignSheets) {
  std::mt19937 rng(9);
  const Surface sheet = MakeSheet(rng);
  Surface mask(kHalf, 40), picture(kHalf, 40);
  Blit(mask, 0, 0, kHalf, 40, sheet, 0, 0, Rop::Copy);
  Blit(picture, 0, 0, kHalf, 40, sheet, kHalf, 0, Rop::Copy);
  const SpriteCell whole{0, 0, 0, 0, kHalf, 40};
  SpriteRuns runs;
  ASSERT_TRUE(runs.Build(mask, picture, std::span(&whole, 1)));
  Surface other = picture;
  other.set(20, 3, 0x00ff00);
  const Surface dst0 = Random(50, 45, rng);
  for (const Block& b : BlocksOf(whole)) {
    for (const Surface* p : {&picture, &other}) {
      Surface got = dst0, want = dst0;
      BlitMasked(got, b.dx, b.dy, b.w, b.h, mask, b.ox, b.oy, *p, b.ox, b.oy, runs);
      BlitMasked(want, b.dx, b.dy, b.w, b.h, mask, b.ox, b.oy, *p, b.ox, b.oy);
      EXPECT_EQ(got.pixels(), want.pixels()) << b.ox << "," << b.oy << " at " << b.dx << "," << b.dy
                                             << (p == &other ? " foreign picture" : "");
    }
  }
}

// Rows changed after the lists were read: reread, they draw the new
// pixels, including rows grown past their room and rows gone transparent.
TEST(SpriteRuns, RereadRowsDrawTheirNewPixels) {
  std::mt19937 rng(13);
  Surface sheet = MakeSheet(rng);
  SpriteRuns runs;
  ASSERT_TRUE(runs.Build(sheet, sheet, kCells));
  for (int y = 10; y < 14; ++y) PaintRow(sheet, y, 0, kHalf, "c9s9c1s1c1s1c1s1c1s1c1s1", rng);  // more runs
  for (int y = 14; y < 16; ++y) PaintRow(sheet, y, 0, kHalf, "s9", rng);
  PaintRow(sheet, 39, 0, kHalf, "g9", rng);
  runs.Reread(10, 6);
  runs.Reread(39, 1);
  const Surface dst0 = Random(70, 25, rng);
  for (const SpriteCell& c : kCells) {
    Surface got = dst0, want = dst0;
    BlitMasked(got, 1, 1, c.w, c.h, sheet, c.mask_x, c.mask_y, sheet, c.picture_x, c.picture_y, runs);
    BlitMasked(want, 1, 1, c.w, c.h, sheet, c.mask_x, c.mask_y, sheet, c.picture_x, c.picture_y);
    EXPECT_EQ(got.pixels(), want.pixels()) << c.mask_x << "," << c.mask_y;
  }
}

}  // namespace
}  // namespace rw::gfx
