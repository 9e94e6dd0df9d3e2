// Drawing bitmaps from raw header, colour table and rows, built byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "gfx/gfx.h"

namespace rw::gfx {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr Pixel kBack = 0x5a5a5a;

// The 40-byte header followed by `extra` (colour table or bit-field masks),
// as a bitmap file holds them after its file header.
Bytes Info(std::int32_t w, std::int32_t h, int bits, std::uint32_t compression,
           std::uint32_t used, const Bytes& extra) {
  BmpFile b;
  b.width = w;
  b.height = h;
  b.bit_count = static_cast<std::uint16_t>(bits);
  b.compression = compression;
  b.colors_used = used;
  b.table = extra;
  const Bytes file = b.Encode();
  return Bytes(file.begin() + 14, file.end());
}

struct Dib {
  Bytes info, bits;
  DibView view() const { return {info.data(), info.size(), bits.data(), bits.size()}; }
};

// Rows are given top first; a bottom-up image stores them in reverse.
Dib Make(int w, int bits, std::uint32_t compression, std::uint32_t used, const Bytes& extra,
         const std::vector<Bytes>& rows_top_first, bool top_down) {
  const int h = static_cast<int>(rows_top_first.size());
  Dib d{Info(w, top_down ? -h : h, bits, compression, used, extra), {}};
  for (int i = 0; i < h; ++i) {
    const Bytes& r = rows_top_first[top_down ? i : h - 1 - i];
    d.bits.insert(d.bits.end(), r.begin(), r.end());
  }
  return d;
}

std::vector<Pixel> Draw(const Dib& d, int w, int h) {
  Surface s(w, h, kBack);
  EXPECT_TRUE(StretchDib(s, 0, 0, w, h, d.view(), 0, 0, w, h, Rop::Copy));
  return {s.pixels().begin(), s.pixels().end()};
}

struct DepthCase {
  const char* what;
  int width, bits;
  std::uint32_t compression, used;
  Bytes extra;
  std::vector<Bytes> rows;   // top first, padded to 4 bytes
  std::vector<Pixel> want;   // top first
};

TEST(StretchDib, EveryDepthInBothOrientations) {
  const Pixel W = 0xffffff;
  const DepthCase cases[] = {
      {"1 bit", 3, 1, 0, 2,
       {0x10, 0x20, 0x30, 0, 0xff, 0xff, 0xff, 0},
       {{0xa0, 0, 0, 0}, {0x60, 0, 0, 0}},
       {W, 0x302010, W, 0x302010, W, W}},
      {"4 bits, index past the table is black", 3, 4, 0, 3,
       {0, 0, 0, 0, 0, 0, 0xff, 0, 0xff, 0, 0, 0},
       {{0x12, 0x00, 0, 0}, {0x21, 0x50, 0, 0}},
       {0xff0000, 0x0000ff, 0, 0x0000ff, 0xff0000, 0}},
      {"8 bits", 2, 8, 0, 2,
       {1, 2, 3, 0, 0x40, 0x80, 0xc0, 0},
       {{1, 0, 0xee, 0xee}, {0, 7, 0xee, 0xee}},
       {0xc08040, 0x030201, 0x030201, 0}},
      {"8 bits, table cut short by the block", 2, 8, 0, 0,
       {1, 2, 3, 0, 0x40, 0x80, 0xc0, 0},
       {{1, 0, 0, 0}, {0, 255, 0, 0}},
       {0xc08040, 0x030201, 0x030201, 0}},
      {"16 bits 5-5-5, top bit ignored", 2, 16, 0, 0, {},
       {{0x00, 0xfc, 0xe0, 0x03}, {0x1f, 0x00, 0x10, 0x42}},
       {0xff0000, 0x00ff00, 0x0000ff, 0x848484}},
      {"16 bits 5-6-5 fields", 2, 16, 3, 0,
       {0x00, 0xf8, 0, 0, 0xe0, 0x07, 0, 0, 0x1f, 0, 0, 0},
       {{0xff, 0xff, 0xe0, 0x07}, {0x00, 0xf8, 0x00, 0x04}},
       {W, 0x00ff00, 0xff0000, 0x008200}},
      {"24 bits", 3, 24, 0, 0, {},
       {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, {0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff, 0, 0, 0}},
       {0x030201, 0x060504, 0x090807, 0x0000ff, 0x00ff00, 0xff0000}},
      {"32 bits, fourth byte dropped", 2, 32, 0, 0, {},
       {{1, 2, 3, 0xff, 0x10, 0x20, 0x30, 0x40}, {0, 0, 0, 0x80, 0xff, 0xff, 0xff, 0xff}},
       {0x030201, 0x302010, 0, W}},
      {"32 bits, standard fields", 2, 32, 3, 0,
       {0, 0, 0xff, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0},
       {{1, 2, 3, 0xff, 0x10, 0x20, 0x30, 0x40}, {0, 0, 0, 0x80, 0xff, 0xff, 0xff, 0xff}},
       {0x030201, 0x302010, 0, W}},
      {"32 bits, fields in another order", 2, 32, 3, 0,
       {0xff, 0, 0, 0, 0, 0xff, 0, 0, 0, 0, 0xff, 0},
       {{0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0}, {0xff, 0xff, 0xff, 0, 0xff, 0, 0, 0}},
       {0x112233, 0, W, 0xff0000}},
      {"32 bits, 10-10-10 fields", 2, 32, 3, 0,
       {0, 0, 0xf0, 0x3f, 0, 0xfc, 0x0f, 0, 0xff, 0x03, 0, 0},
       {{0xff, 0xff, 0xff, 0x3f, 0, 0, 0, 0x20}, {0xff, 0x03, 0, 0, 0, 0, 0, 0xc0}},
       {W, 0x800000, 0x0000ff, 0}},
  };
  for (const DepthCase& c : cases) {
    for (bool top_down : {false, true}) {
      const Dib d = Make(c.width, c.bits, c.compression, c.used, c.extra, c.rows, top_down);
      const int h = static_cast<int>(c.rows.size());
      EXPECT_EQ(Draw(d, c.width, h), c.want) << c.what << (top_down ? " top-down" : " bottom-up");
    }
  }
}

TEST(InspectDib, ReadsTheFactsDrawingNeeds) {
  struct Case {
    int w, h, bits;
    std::uint32_t compression, used;
    std::size_t table_bytes;
    std::size_t stride;
    int colors;
  } cases[] = {
      {3, 2, 1, 0, 0, 8, 4, 2},        {33, 2, 1, 0, 0, 8, 8, 2},
      {9, -2, 4, 0, 0, 64, 8, 16},     {9, 2, 4, 0, 0, 16, 8, 4},
      {5, 1, 8, 0, 0, 1024, 8, 256},   {5, 1, 8, 0, 300, 2000, 8, 256},
      {5, 1, 8, 0, 7, 1024, 8, 7},     {3, 1, 24, 0, 0, 0, 12, 0},
      {3, 1, 16, 3, 0, 12, 8, 0},      {1, 1, 32, 0, 0, 0, 4, 0},
  };
  for (const Case& c : cases) {
    const Dib d{Info(c.w, c.h, c.bits, c.compression, c.used, Bytes(c.table_bytes)),
                Bytes(c.stride * (c.h < 0 ? -c.h : c.h))};
    const DibInfo i = InspectDib(d.view());
    EXPECT_TRUE(i.ok);
    EXPECT_EQ(i.width, c.w);
    EXPECT_EQ(i.height, c.h);
    EXPECT_EQ(i.bit_count, c.bits);
    EXPECT_EQ(i.stride, c.stride) << c.w << " x " << c.bits;
    EXPECT_EQ(i.colors, c.colors) << c.w << " x " << c.bits;
    EXPECT_EQ(i.rows, c.h < 0 ? -c.h : c.h);
  }
}

TEST(StretchDib, RefusesWhatItCannotDraw) {
  const Bytes pal(8), masks(12), bits(64, 0x11);
  const Bytes full = Info(2, 2, 24, 0, 0, {});
  struct Case {
    const char* what;
    Bytes info;
    Bytes bits;
  } cases[] = {
      {"run-length 8", Info(2, 2, 8, 1, 2, pal), bits},
      {"run-length 4", Info(2, 2, 4, 2, 2, pal), bits},
      {"2 bits", Info(2, 2, 2, 0, 2, pal), bits},
      {"0 bits", Info(2, 2, 0, 0, 0, {}), bits},
      {"fields on 24 bits", Info(2, 2, 24, 3, 0, masks), bits},
      {"fields on 8 bits", Info(2, 2, 8, 3, 0, masks), bits},
      {"fields without masks", Info(2, 2, 16, 3, 0, {}), bits},
      {"jpeg", Info(2, 2, 24, 4, 0, {}), bits},
      {"width 0", Info(0, 2, 24, 0, 0, {}), bits},
      {"negative width", Info(-2, 2, 24, 0, 0, {}), bits},
      {"height 0", Info(2, 0, 24, 0, 0, {}), bits},
      {"most negative height", Info(2, INT32_MIN, 24, 0, 0, {}), bits},
      {"absurd size", Info(1 << 16, 1 << 16, 1, 0, 0, pal), bits},
      {"short header", Bytes(full.begin(), full.begin() + 39), bits},
      {"no bits", Info(2, 2, 24, 0, 0, {}), {}},
      {"not one row", Info(20, 2, 24, 0, 0, {}), Bytes(59)},
  };
  for (const Case& c : cases) {
    Surface s(4, 4, kBack);
    const DibView v{c.info.data(), c.info.size(), c.bits.data(), c.bits.size()};
    EXPECT_FALSE(InspectDib(v).ok) << c.what;
    EXPECT_FALSE(StretchDib(s, 0, 0, 4, 4, v, 0, 0, 2, 2, Rop::Copy)) << c.what;
    for (Pixel p : s.pixels()) ASSERT_EQ(p, kBack) << c.what;
  }
  // A header size other than 40 (a core or a larger header) is not ours.
  Bytes other = Info(2, 2, 24, 0, 0, Bytes(84));
  other[0] = 124;
  EXPECT_FALSE(InspectDib({other.data(), other.size(), bits.data(), bits.size()}).ok);
  EXPECT_FALSE(InspectDib({nullptr, 40, bits.data(), bits.size()}).ok);
}

// A 1 x 4 image whose rows, top first, are colours A, B, C, D.
Dib Column(bool top_down) {
  const Bytes pal{0, 0, 0xa0, 0, 0, 0, 0xb0, 0, 0, 0, 0xc0, 0, 0, 0, 0xd0, 0};
  return Make(1, 8, 0, 4, pal, {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}, top_down);
}

TEST(StretchDib, SourceRowsFollowTheStoredOrientation) {
  const Pixel A = 0xa00000, B = 0xb00000, C = 0xc00000, D = 0xd00000;
  struct Case {
    bool top_down;
    int sy, sh, dh;
    std::vector<Pixel> want;  // top first
  } cases[] = {
      {false, 0, 1, 1, {D}},           // bottom-up: row 0 is the bottom row
      {false, 3, 1, 1, {A}},
      {false, 1, 2, 2, {B, C}},        // drawn upright
      {false, 4 - 2, 2, 2, {A, B}},    // the top s rows start at H - s
      {false, 0, 4, 4, {A, B, C, D}},
      {false, 0, 4, -4, {D, C, B, A}},
      {false, 4, -4, 4, {D, C, B, A}},
      {false, 0, 2, 4, {C, C, D, D}},
      {false, 3, 2, 2, {kBack, A}},    // one row above the image: skipped
      {true, 0, 1, 1, {A}},
      {true, 3, 1, 1, {D}},
      {true, 1, 2, 2, {B, C}},
      {true, 0, 4, -4, {D, C, B, A}},
      {true, -1, 2, 2, {kBack, A}},
  };
  for (const Case& c : cases) {
    const int n = c.dh < 0 ? -c.dh : c.dh;
    Surface s(1, n, kBack);
    const Dib d = Column(c.top_down);
    EXPECT_TRUE(StretchDib(s, 0, c.dh < 0 ? n : 0, 1, c.dh, d.view(), 0, c.sy, 1, c.sh, Rop::Copy));
    EXPECT_EQ(s.pixels(), c.want) << (c.top_down ? "top-down" : "bottom-up") << " sy " << c.sy
                                  << " sh " << c.sh;
  }
}

// The bitmap stretch uses the surface stretch's mapping: drawing a bitmap
// equals converting it 1:1 and stretching the surface (with the source rows
// turned upright for a bottom-up bitmap).
TEST(StretchDib, SharesTheSurfaceMapping) {
  constexpr int kW = 13, kH = 11;
  std::vector<Bytes> rows;
  Bytes pal;
  for (int i = 0; i < 256; ++i) {
    pal.insert(pal.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i * 7), 0});
  }
  for (int y = 0; y < kH; ++y) {
    Bytes r(16, 0);
    for (int x = 0; x < kW; ++x) r[x] = static_cast<std::uint8_t>(y * kW + x);
    rows.push_back(r);
  }
  std::mt19937 rng(777);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (bool top_down : {false, true}) {
    const Dib d = Make(kW, 8, 0, 0, pal, rows, top_down);
    Surface plain(kW, kH, 0);
    ASSERT_TRUE(StretchDib(plain, 0, 0, kW, kH, d.view(), 0, 0, kW, kH, Rop::Copy));
    for (int iter = 0; iter < 300; ++iter) {
      const int dx = pick(-10, 20), dy = pick(-10, 20), dw = pick(-25, 25), dh = pick(-25, 25);
      const int sx = pick(-3, 14), sy = pick(-3, 12), sw = pick(-15, 15), sh = pick(-13, 13);
      Surface a(16, 16, kBack), b(16, 16, kBack);
      StretchDib(a, dx, dy, dw, dh, d.view(), sx, sy, sw, sh, Rop::Xor);
      const int upright_sy = top_down ? sy : kH - sy - sh;
      StretchBlit(b, dx, dy, dw, dh, plain, sx, upright_sy, sw, sh, Rop::Xor);
      ASSERT_EQ(a.pixels(), b.pixels()) << dx << "," << dy << " " << dw << "x" << dh << " from "
                                        << sx << "," << sy << " " << sw << "x" << sh;
    }
  }
}

// Pictures drawn at or near their own size take consecutive source pixels
// in runs, converted without the column table (24 bits: four pixels at a
// time, each from a word that reaches into the next one). Every such draw must equal the plain surface stretch of the
// same pixels: odd widths whose rows carry padding, both row orders, blocks
// one pixel wider or narrower, offsets, clipping, mirrors, every operation.
TEST(StretchDib, RunsOfConsecutivePixelsMatchTheSurfaceStretch) {
  struct Size {
    int w, h;
  } sizes[] = {{1, 2}, {3, 3}, {5, 2}, {7, 3}, {8, 2}, {37, 3}, {2100, 2}};
  for (const Size sz : sizes) {
    // Known pixels, encoded as 24-bit rows top first.
    Surface plain(sz.w, sz.h, 0);
    std::vector<Bytes> rows;
    for (int y = 0; y < sz.h; ++y) {
      Bytes r((3 * sz.w + 3) / 4 * 4, 0xee);  // padding bytes that must not show
      for (int x = 0; x < sz.w; ++x) {
        const Pixel p = (static_cast<Pixel>(x * 2654435761u) ^ static_cast<Pixel>(y * 40503u)) & 0xffffff;
        plain.set(x, y, p);
        r[3 * x] = static_cast<std::uint8_t>(p);
        r[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
        r[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
      }
      rows.push_back(r);
    }
    struct Block {
      int dx, dw, sx, sw;
    } blocks[] = {
        {0, sz.w, 0, sz.w},          {0, sz.w + 1, 0, sz.w},      {1, sz.w - 1, 0, sz.w},
        {0, sz.w - 1, 1, sz.w - 1},  {-2, sz.w, 0, sz.w},         {0, 2 * sz.w, 0, sz.w},
        {sz.w, -sz.w, 0, sz.w},      {0, sz.w, sz.w, -sz.w},      {0, sz.w + 3, 0, sz.w + 2},
    };
    for (bool top_down : {false, true}) {
      const Dib d = Make(sz.w, 24, 0, 0, {}, rows, top_down);
      for (const Block& b : blocks) {
        for (Rop rop : {Rop::Copy, Rop::And, Rop::Or, Rop::Xor}) {
          const int dh = sz.h + 1;  // the first row repeats, as a background one pixel taller does
          Surface got(2 * sz.w + 4, dh + 1, 0), want(2 * sz.w + 4, dh + 1, 0);
          for (int y = 0; y <= dh; ++y) {
            for (int x = 0; x < got.width(); ++x) {
              got.set(x, y, 0x5a3c96u * static_cast<Pixel>(x + 7 * y + 1));
              want.set(x, y, got.at(x, y));
            }
          }
          ASSERT_TRUE(StretchDib(got, b.dx, 0, b.dw, dh, d.view(), b.sx, 0, b.sw, sz.h, rop));
          StretchBlit(want, b.dx, 0, b.dw, dh, plain, b.sx, 0, b.sw, sz.h, rop);
          ASSERT_EQ(got.pixels(), want.pixels())
              << sz.w << "x" << sz.h << (top_down ? " top-down" : " bottom-up") << ": " << b.dx << " " << b.dw
              << " from " << b.sx << " " << b.sw << " rop " << static_cast<int>(rop);
        }
      }
    }
  }
}

TEST(StretchDib, DrawsOnlyTheRowsTheBitsHold) {
  // 2 x 4, 8 bits, rows top first of colours 1, 2, 3, 4; stride 4.
  const Bytes pal{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0};
  const std::vector<Bytes> rows{{0, 0, 9, 9}, {1, 1, 9, 9}, {2, 2, 9, 9}, {3, 3, 9, 9}};
  struct Case {
    bool top_down;
    std::size_t keep;               // bytes of bits handed over
    std::vector<Pixel> want_column; // top first, one pixel per row
  } cases[] = {
      {false, 16, {1, 2, 3, 4}},
      {false, 14, {1, 2, 3, 4}},     // last row's padding missing: still drawn
      {false, 13, {kBack, 2, 3, 4}}, // bottom-up: the top row is the one missing
      {false, 9, {kBack, kBack, 3, 4}},
      {false, 2, {kBack, kBack, kBack, 4}},
      {true, 13, {1, 2, 3, kBack}},
      {true, 5, {1, kBack, kBack, kBack}},
  };
  for (const Case& c : cases) {
    Dib d = Make(2, 8, 0, 5, pal, rows, c.top_down);
    d.bits.resize(c.keep);
    d.bits.shrink_to_fit();  // exact size: any read past it is caught
    EXPECT_EQ(InspectDib(d.view()).rows, static_cast<int>(c.want_column.size()) -
                                             static_cast<int>(std::count(c.want_column.begin(),
                                                                         c.want_column.end(), kBack)));
    // Up-scaled and mirrored as well, to walk every row of the source.
    Surface s(2, 8, kBack), m(4, 4, kBack);
    EXPECT_TRUE(StretchDib(s, 0, 0, 2, 8, d.view(), 0, 0, 2, 4, Rop::Copy));
    EXPECT_TRUE(StretchDib(m, 4, 4, -4, -4, d.view(), 0, 0, 2, 4, Rop::Copy));
    for (int y = 0; y < 8; ++y) EXPECT_EQ(s.at(1, y), c.want_column[y / 2]) << c.keep << " " << y;
    for (int y = 0; y < 4; ++y) EXPECT_EQ(m.at(0, y), c.want_column[3 - y]) << c.keep << " " << y;
  }
}

TEST(StretchDib, AppliesTheRasterOperationToConvertedPixels) {
  // Mask (1 bit, black and white) then picture (24 bits), as sprites draw.
  const Dib mask = Make(2, 1, 0, 2, {0, 0, 0, 0, 0xff, 0xff, 0xff, 0}, {{0x40, 0, 0, 0}}, false);
  const Dib pic = Make(2, 24, 0, 0, {}, {{0x33, 0x22, 0x11, 0, 0, 0, 0, 0}}, false);
  Surface s(2, 1, 0x808080);
  ASSERT_TRUE(StretchDib(s, 0, 0, 2, 1, mask.view(), 0, 0, 2, 1, Rop::And));
  ASSERT_TRUE(StretchDib(s, 0, 0, 2, 1, pic.view(), 0, 0, 2, 1, Rop::Or));
  EXPECT_EQ(s.at(0, 0), 0x112233u);
  EXPECT_EQ(s.at(1, 0), 0x808080u);
  ASSERT_TRUE(StretchDib(s, 0, 0, 2, 1, pic.view(), 0, 0, 2, 1, Rop::Xor));
  EXPECT_EQ(s.at(0, 0), 0u);
}

}  // namespace
}  // namespace rw::gfx
