// The image comparison tells where pictures differ and leaves them to look at.
#include "support/image_check.h"
#include "support/test_support.h"

#include <filesystem>
#include <string>

namespace {

using rw::gfx::Surface;
namespace fs = std::filesystem;

TEST(SameImage, EqualPicturesPassAndWriteNothing) {
  const Surface a(8, 6, 0x123456);
  // Only its own files: other tests write into the folder meanwhile.
  const fs::path stem = rw::test::ImageOutputDir() / rw::test::ImageFileStem("equal");
  // Pictures left by an earlier run would make the check below fail although nothing was written.
  for (const char* what : {"-actual.png", "-expected.png", "-diff.png"}) fs::remove(stem.string() + what);
  EXPECT_TRUE(rw::test::SameImage("equal", a, a));
  EXPECT_FALSE(fs::exists(rw::test::ImageOutputDir() / (rw::test::ImageFileStem("equal") + "-diff.png")));
}

TEST(SameImage, ADifferenceIsPlacedCountedAndWrittenAsThreePictures) {
  Surface expected(8, 6, 0x808080), actual(8, 6, 0x808080);
  actual.set(5, 2, 0x00ff00);
  actual.set(6, 4, 0x0000ff);
  const ::testing::AssertionResult r = rw::test::SameImage("frame", actual, expected);
  ASSERT_FALSE(r);
  const std::string message = r.message();
  // Rows are searched from the top, so (5, 2) comes before (6, 4). The hex text has no leading
  // zeros, which turns 0x00ff00 into 0xff00.
  EXPECT_NE(message.find("differs in 2 pixels, first at (5, 2): 0xff00 instead of 0x808080"), std::string::npos)
      << message;

  const std::string stem = (rw::test::ImageOutputDir() / rw::test::ImageFileStem("frame")).string();
  EXPECT_NE(message.find(stem), std::string::npos) << message;
  // Such a build can check only that the three files exist, so the test ends here.
  if (rw::test::kGfxBare) {
    // Written, but this build's gfx cannot read PNGs back.
    for (const char* what : {"-actual.png", "-expected.png", "-diff.png"}) EXPECT_TRUE(fs::exists(stem + what));
    return;
  }
  Surface got, want, diff;
  ASSERT_TRUE(rw::gfx::ReadPng(stem + "-actual.png", got));
  ASSERT_TRUE(rw::gfx::ReadPng(stem + "-expected.png", want));
  ASSERT_TRUE(rw::gfx::ReadPng(stem + "-diff.png", diff));
  EXPECT_EQ(got.pixels(), actual.pixels());
  EXPECT_EQ(want.pixels(), expected.pixels());
  EXPECT_EQ(diff.at(5, 2), 0xff0000u);
  EXPECT_EQ(diff.at(6, 4), 0xff0000u);
  // An equal pixel is the expected one at a quarter of its brightness: 0x80 >> 2 = 0x20 in each
  // channel. Differing pixels are plain red.
  EXPECT_EQ(diff.at(0, 0), 0x202020u);
}

TEST(SameImage, SizesAndRegions) {
  const Surface small(4, 4, 0), large(6, 4, 0);
  const ::testing::AssertionResult r = rw::test::SameImage("sizes", small, large);
  ASSERT_FALSE(r);
  // Without a region the sizes are compared first, and a mismatch is reported before any pixel is
  // read.
  EXPECT_NE(std::string(r.message()).find("4x4 instead of 6x4"), std::string::npos) << r.message();
  // Within a region only the region counts.
  Surface a(6, 4, 0);
  a.set(5, 0, 1);
  // A region 5 wide covers x = 0 to 4 and misses the changed pixel at x = 5; a width of 6 takes it
  // in.
  EXPECT_TRUE(rw::test::SameImage("region", a, large, 5, 4));
  EXPECT_FALSE(rw::test::SameImage("region", a, large, 6, 4));
}

}  // namespace
