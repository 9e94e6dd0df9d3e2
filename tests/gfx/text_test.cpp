// Text through the installed Japanese gothic face.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/gfx.h"
#include "support/test_support.h"

// gfx's own rasteriser opens the IPAGothic file. win32_tests compile these
// cases again for the host's rasteriser (GDI), which opens faces by name.
#ifdef REEFWICK_TEST_FONT_FACE
#include "platform/win32/gdi_font.h"
#endif

namespace rw::gfx {
namespace {

#ifdef REEFWICK_TEST_FONT_FACE
constexpr const char* kGothic = REEFWICK_TEST_FONT_FACE;
constexpr bool kByFace = true;
#else
constexpr const char* kGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr bool kByFace = false;
#endif
constexpr Pixel kBack = 0x3366cc;

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef REEFWICK_TEST_FONT_FACE
    win32::UseGdiFonts();
#endif
    if (!kByFace && test::kGfxBare) {
      GTEST_SKIP() << "this build's gfx has no rasteriser of its own; win32_tests run these cases through GDI";
    }
    if (!kByFace && !std::filesystem::exists(kGothic)) GTEST_SKIP() << "IPAGothic is not installed";
    font_ = Font::Open(kGothic, 24);
    ASSERT_NE(font_, nullptr);
  }

  // Pixels that differ from kBack inside and outside the text cell at (x, y).
  struct Count {
    int inside = 0, outside = 0, partial = 0;
  };
  static Count Changed(const Surface& s, const Rect& cell, Pixel ink) {
    Count c;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) {
        const Pixel p = s.at(x, y);
        if (p == kBack) continue;
        const bool in = x >= cell.x && x < cell.x + cell.w && y >= cell.y && y < cell.y + cell.h;
        (in ? c.inside : c.outside)++;
        if (p != ink) c.partial++;
      }
    return c;
  }

  std::unique_ptr<Font> font_;
};

TEST_F(TextTest, OpenRefusesWhatIsNotAFont) {
  EXPECT_EQ(Font::Open("", 24), nullptr);
  if (kByFace) {
    // GDI maps any face name to one it has; only a name it cannot hold is refused.
    EXPECT_EQ(Font::Open(std::string(40, 'x'), 24), nullptr);
    return;
  }
  EXPECT_EQ(Font::Open("/nonexistent/font.ttf", 24), nullptr);
  const std::string junk = ::testing::TempDir() + "/gfx_not_a_font.ttf";
  std::ofstream(junk) << "this is not a font file at all";
  EXPECT_EQ(Font::Open(junk, 24), nullptr);
  std::filesystem::remove(junk);
}

TEST_F(TextTest, ExtentIsAdvanceWidthAndLineHeight) {
  const TextExtent empty = font_->Extent("");
  EXPECT_EQ(empty.cx, 0);
  EXPECT_GE(empty.cy, 24);
  EXPECT_LE(empty.cy, 36);
  // Full-width kana are one em wide in this face; ASCII half of that.
  const TextExtent a = font_->Extent("あ");
  EXPECT_NEAR(a.cx, 24, 1);
  EXPECT_EQ(a.cy, empty.cy);
  EXPECT_EQ(font_->Extent("あいう").cx, 3 * a.cx);
  EXPECT_EQ(font_->Extent("ab").cx, font_->Extent("a").cx + font_->Extent("b").cx);
  EXPECT_NEAR(font_->Extent("m").cx, 12, 1);
  // Small sizes keep the line at least as high as asked.
  auto tiny = Font::Open(kGothic, 3);
  ASSERT_NE(tiny, nullptr);
  EXPECT_GE(tiny->Extent("x").cy, 3);
}

TEST_F(TextTest, InvalidUtf8CountsAsReplacementCharacters) {
  const std::string r = "\xef\xbf\xbd";  // U+FFFD
  ASSERT_GT(font_->Extent(r).cx, 0);
  struct Case {
    std::string bad, same_as;
  } cases[] = {
      {"\xff", r},
      {"a\xe3\x81", "a" + r},              // cut short at the end
      {"\xe3\x81" "a", r + "a"},           // cut short before a letter
      {"\xc0\xaf", r + r},                 // overlong: two bad bytes
      {"\xed\xa0\x80", r + r + r},         // surrogate
      {"\xf4\x90\x80\x80", r + r + r + r}, // past U+10FFFF
      {"\x80\x80" "b", r + r + "b"},       // stray continuation bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font_->Extent(c.bad).cx, font_->Extent(c.same_as).cx) << c.same_as.size();
    Surface s(200, 40, kBack);
    s.opaque_text = false;
    font_->Draw(s, 0, 0, c.bad);  // must not crash or read past
  }
}

TEST_F(TextTest, DrawsAntiAliasedInkInsideTheCellOnly) {
  const std::string texts[] = {"  12 msec for Drawing", "ＭＳ ゴシック", "ﾊﾟｽﾜｰﾄﾞの変更", "g|Ájy"};
  for (const std::string& t : texts) {
    Surface s(400, 80, kBack);
    s.opaque_text = false;
    s.text_color = 0x000000;
    const TextExtent e = font_->Extent(t);
    font_->Draw(s, 13, 17, t);
    const Count c = Changed(s, {13, 17, e.cx, e.cy}, 0x000000);
    EXPECT_GT(c.inside, 20) << t;
    EXPECT_EQ(c.outside, 0) << t;
    EXPECT_GT(c.partial, 0) << t << ": edges are blended";
  }
}

TEST_F(TextTest, OpaqueTextFillsTheCellWithTheBackColour) {
  Surface s(200, 60, kBack);
  s.text_color = 0x000000;
  s.back_color = 0xffffff;
  s.opaque_text = true;
  const TextExtent e = font_->Extent("水槽");
  font_->Draw(s, 5, 6, "水槽");
  EXPECT_EQ(Changed(s, {5, 6, e.cx, e.cy}, 0).outside, 0);
  int black = 0;
  for (int y = 6; y < 6 + e.cy; ++y)
    for (int x = 5; x < 5 + e.cx; ++x) {
      const Pixel p = s.at(x, y);
      // Blends of black over white are greys.
      ASSERT_TRUE((p >> 16) == (p & 0xff) && ((p >> 8) & 0xff) == (p & 0xff)) << std::hex << p;
      black += p == 0;
    }
  EXPECT_GT(black, 10);
  EXPECT_EQ(s.at(5, 6), 0xffffffu);  // the cell's corner is background
}

TEST_F(TextTest, BoldInksMore) {
  auto bold = Font::Open(kGothic, 24, 700);
  ASSERT_NE(bold, nullptr);
  EXPECT_GE(bold->Extent("水槽").cx, font_->Extent("水槽").cx);
  auto ink = [](const Font& f) {
    Surface s(200, 60, 0xffffff);
    s.opaque_text = false;
    f.Draw(s, 2, 2, "水槽の魚");
    long sum = 0;
    for (Pixel p : s.pixels()) sum += 255 - (p & 0xff);
    return sum;
  };
  EXPECT_GT(ink(*bold), ink(*font_) * 11 / 10);
}

TEST_F(TextTest, ClipsAtTheSurfaceEdges) {
  const std::string t = "魚 fish";
  const TextExtent e = font_->Extent(t);
  const struct {
    int x, y;
  } places[] = {{-15, -10}, {190, 50}, {-500, 0}, {0, 500}, {-e.cx + 1, -e.cy + 1}};
  for (const auto& p : places) {
    Surface s(200, 60, kBack);
    s.opaque_text = true;
    s.back_color = 0xffffff;
    font_->Draw(s, p.x, p.y, t);
    EXPECT_EQ(Changed(s, {p.x, p.y, e.cx, e.cy}, 0).outside, 0) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace rw::gfx
