// Bitmap files written from surfaces: the standard headers, and what is
// written draws back as it was through the library's own DIB drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "gfx/gfx.h"

namespace rw::gfx {
namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint32_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8;
}

// Draws a written bitmap file back with the pixel library's DIB drawing.
Surface DrawBack(const std::vector<std::uint8_t>& file) {
  const std::uint32_t offset = Le32(file, 10);
  DibView v{file.data() + 14, offset - 14, file.data() + offset, file.size() - offset};
  DibInfo info = InspectDib(v);
  Surface s;
  if (!info.ok) return s;
  s.Reset(info.width, info.height < 0 ? -info.height : info.height, 0x123456);
  StretchDib(s, 0, 0, s.width(), s.height(), v, 0, 0, s.width(), s.height(), Rop::Copy);
  return s;
}

Surface Checker(int w, int h, int colours) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.set(x, y, Rgb(unsigned((x * 37 + y * 11) % colours), unsigned(y * 50), 7));
  return s;
}

TEST(BmpWriter, TwentyFourBitsHasTheStandardHeadersAndReadsBack) {
  // Odd widths need row padding: 3 pixels are 9 bytes, padded to 12.
  for (int w : {1, 3, 4, 7}) {
    Surface s = Checker(w, 5, 256);
    std::vector<std::uint8_t> b = EncodeBmp24(s);
    const std::uint32_t stride = (std::uint32_t(w) * 3 + 3) & ~3u;
    ASSERT_EQ(b.size(), 54 + stride * 5) << w;
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le32(b, 2), b.size());
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), std::uint32_t(w));
    EXPECT_EQ(Le32(b, 22), 5u);  // positive height: bottom-up
    EXPECT_EQ(Le16(b, 26), 1u);
    EXPECT_EQ(Le16(b, 28), 24u);
    EXPECT_EQ(Le32(b, 30), 0u);
    // The first stored row is the picture's bottom row, blue first.
    const Pixel bottom_left = s.at(0, 4);
    EXPECT_EQ(b[54], bottom_left & 0xff);
    EXPECT_EQ(b[56], (bottom_left >> 16) & 0xff);
    Surface back = DrawBack(b);
    ASSERT_TRUE(back.valid()) << w;
    EXPECT_EQ(back.pixels(), s.pixels()) << w;
    // Top-down: a negative height, the top row first, the same picture.
    const std::vector<std::uint8_t> t = EncodeBmp24(s, true);
    EXPECT_EQ(static_cast<std::int32_t>(Le32(t, 22)), -5) << w;
    EXPECT_EQ(t[54], s.at(0, 0) & 0xff) << w;
    EXPECT_EQ(DrawBack(t).pixels(), s.pixels()) << w;
  }
}

TEST(BmpWriter, EightBitsKeepsEveryColourInItsTable) {
  Surface s = Checker(6, 3, 4);
  std::vector<std::uint8_t> b = EncodeBmp8(s);
  std::set<Pixel> distinct(s.pixels().begin(), s.pixels().end());
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(Le16(b, 28), 8u);
  EXPECT_EQ(Le32(b, 46), distinct.size());
  EXPECT_EQ(Le32(b, 10), 54 + 4 * distinct.size());
  EXPECT_EQ(b.size(), Le32(b, 10) + 8 * 3);  // 6 pixels padded to 8 per row
  Surface back = DrawBack(b);
  ASSERT_TRUE(back.valid());
  EXPECT_EQ(back.pixels(), s.pixels());
}

TEST(BmpWriter, EightBitsRefusesMoreThan256Colours) {
  Surface s(20, 20);
  for (int i = 0; i < 400; ++i) s.set(i % 20, i / 20, Pixel(i));
  EXPECT_TRUE(EncodeBmp8(s).empty());
}

}  // namespace
}  // namespace rw::gfx
