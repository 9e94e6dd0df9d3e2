// Comparing whole pictures in tests. When two pictures differ, the message
// gives the first differing pixel and how many differ, and three PNGs are
// written next to ctest's log (build/Testing/Temporary): what the test got,
// what it expected, and the difference (black where equal, red where they
// differ, a dimmed copy of the expected picture underneath), named after
// the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "gfx/gfx.h"

namespace rw::test {

// Where failing comparisons put their pictures.
inline std::filesystem::path ImageOutputDir() {
#ifdef REEFWICK_TEST_OUTPUT_DIR
  return std::filesystem::path(REEFWICK_TEST_OUTPUT_DIR) / "images";
#else
  return std::filesystem::temp_directory_path() / "reefwick-test-images";
#endif
}

inline std::string HexPixel(gfx::Pixel p) {
  std::ostringstream s;
  s << "0x" << std::hex << p;
  return s.str();
}

// "<Suite>.<Test>-<what>", safe as a file name.
inline std::string ImageFileStem(std::string_view what) {
  std::string stem;
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    stem = std::string(info->test_suite_name()) + "." + info->name() + "-";
  }
  stem += what;
  for (char& c : stem) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    if (!plain) c = '_';
  }
  return stem;
}

// The top-left w x h of actual and expected are equal (w, h < 0: the whole
// pictures, which must then have the same size).
inline ::testing::AssertionResult SameImage(std::string_view what, const gfx::Surface& actual,
                                            const gfx::Surface& expected, int w = -1, int h = -1) {
  if (w < 0 || h < 0) {
    if (actual.width() != expected.width() || actual.height() != expected.height()) {
      return ::testing::AssertionFailure() << what << ": " << actual.width() << "x" << actual.height()
                                           << " instead of " << expected.width() << "x" << expected.height();
    }
    w = actual.width();
    h = actual.height();
  }
  w = std::min({w, actual.width(), expected.width()});
  h = std::min({h, actual.height(), expected.height()});
  std::int64_t differing = 0;
  int fx = -1, fy = -1;
  for (int y = 0; y < h; ++y) {
    if (std::equal(actual.row(y), actual.row(y) + w, expected.row(y))) continue;
    for (int x = 0; x < w; ++x) {
      if (actual.at(x, y) == expected.at(x, y)) continue;
      if (differing++ == 0) fx = x, fy = y;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();

  gfx::Surface got(w, h), want(w, h), diff(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const gfx::Pixel a = actual.at(x, y), e = expected.at(x, y);
      got.set(x, y, a);
      want.set(x, y, e);
      diff.set(x, y, a == e ? (e >> 2) & 0x3f3f3fu : 0xff0000u);
    }
  }
  const std::filesystem::path dir = ImageOutputDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string stem = (dir / ImageFileStem(what)).string();
  const bool written = gfx::WritePng(got, stem + "-actual.png") && gfx::WritePng(want, stem + "-expected.png") &&
                       gfx::WritePng(diff, stem + "-diff.png");
  auto failure = ::testing::AssertionFailure();
  failure << what << " differs in " << differing << " pixels, first at (" << fx << ", " << fy
          << "): " << HexPixel(actual.at(fx, fy)) << " instead of " << HexPixel(expected.at(fx, fy));
  if (written) {
    failure << "; pictures: " << stem << "-{actual,expected,diff}.png";
  } else {
    failure << "; the pictures could not be written to " << dir.string();
  }
  return failure;
}

}  // namespace rw::test
