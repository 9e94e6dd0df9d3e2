// PNG files of surfaces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/gfx.h"
#include "support/test_support.h"

namespace rw::gfx {
namespace {

// Takes a surface through a PNG file and back to compare every pixel, then checks that failed
// reads and writes return false and that a failed read keeps the target's size and colours.
TEST(Png, RoundTripKeepsEveryPixel) {
  if (test::kGfxBare) GTEST_SKIP() << "this build's gfx writes PNGs but has no libpng to read them";
  Surface s(37, 23);
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      s.set(x, y, Rgb(x * 7, y * 11, (x * y) ^ 0xa5));
  const std::string path = ::testing::TempDir() + "/gfx_round_trip.png";
  ASSERT_TRUE(WritePng(s, path));
  Surface back;
  ASSERT_TRUE(ReadPng(path, back));
  EXPECT_EQ(back.width(), 37);
  EXPECT_EQ(back.height(), 23);
  EXPECT_EQ(back.pixels(), s.pixels());
  std::filesystem::remove(path);
}

TEST(Png, FaultsLeaveTheSurfaceAlone) {
  const std::string junk = ::testing::TempDir() + "/gfx_junk.png";
  // The signature is valid, so a reader gets past it before meeting the fault. The temporary
  // stream closes here, before ReadPng opens the file.
  std::ofstream(junk, std::ios::binary) << "\x89PNG\r\n\x1a\n but then nothing sensible";
  Surface out(2, 2, 0x010203);
  EXPECT_FALSE(ReadPng(junk, out));
  EXPECT_FALSE(ReadPng("/nonexistent/x.png", out));
  EXPECT_EQ(out.width(), 2);
  EXPECT_EQ(out.at(1, 1), 0x010203u);
  EXPECT_FALSE(WritePng(Surface(), junk + ".empty"));
  EXPECT_FALSE(WritePng(out, "/nonexistent/dir/x.png"));
  std::filesystem::remove(junk);
}

}  // namespace
}  // namespace rw::gfx
