/*
 * Checks the byte-level text helpers: ASCII case folding, trimming, number parsing, UTF-8
 * validation and the choice between UTF-8 and the codec. Inputs mix ASCII, UTF-8 and Shift-JIS
 * bytes, because the helpers must leave bytes they do not handle as they are. DecodeText is tested
 * with a FakeCodec, whose call count shows which way a text went.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "base/base.h"
#include "support/test_support.h"

namespace rw {
namespace {

using namespace std::string_literals;

TEST(CaseTest, OnlyAsciiLettersChange) {
  const std::string mixed = "aZ09[fish]\x82\xa0魚ｱ\x7f";
  EXPECT_EQ(ToUpperAscii(mixed), "AZ09[FISH]\x82\xa0魚ｱ\x7f");
  EXPECT_EQ(ToLowerAscii(mixed), "az09[fish]\x82\xa0魚ｱ\x7f");
  EXPECT_TRUE(EqualsIgnoreCaseAscii("Sea.BMP", "sEA.bmp"));
  EXPECT_FALSE(EqualsIgnoreCaseAscii("sea.bmp", "sea.bm"));
  // The second bytes, a9 and 89, differ by 0x20 just as the two cases of an ASCII letter do, so
  // folding by that bit alone would wrongly match them.
  EXPECT_FALSE(EqualsIgnoreCaseAscii("\xc3\xa9", "\xc3\x89"));  // é vs É: not ASCII
}

TEST(TrimTest, CLocaleWhiteSpaceOnly) {
  EXPECT_EQ(Trim(" \t\r\n\v\fab c\f\v\n\r\t "), "ab c");
  EXPECT_EQ(TrimLeft("  x  "), "x  ");
  EXPECT_EQ(TrimRight("  x  "), "  x");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
  // A fullwidth space and NUL are not white space.
  EXPECT_EQ(Trim("\xe3\x80\x80x\xe3\x80\x80"), "\xe3\x80\x80x\xe3\x80\x80");
  // The s suffix keeps the NUL and what follows it; a plain literal would end there.
  EXPECT_EQ(Trim(" \0x"s), "\0x"s);
}

TEST(ParseLongTest, AtolRules) {
  struct Case {
    std::string in;
    long want;
  };
  // Values beyond 32 bits clamp to the nearer limit, even where long has 64 bits: 2147483648 gives
  // 2147483647. The lower limit is written as a subtraction because 2147483648 does not fit a
  // 32-bit long. The octal escape in the last case takes three digits, so the input is "1", NUL,
  // "2" and parsing stops at the NUL.
  const Case cases[] = {
      {"42", 42},
      {"  \t42abc", 42},
      {"-7", -7},
      {"+3", 3},
      {"", 0},
      {"abc", 0},
      {"- 5", 0},
      {"--5", 0},
      {"0x10", 0},
      {"007", 7},
      {"\n\v12", 12},
      {"2147483647", 2147483647L},
      {"2147483648", 2147483647L},
      {"99999999999999999999999", 2147483647L},
      {"-2147483648", -2147483647L - 1},
      {"-99999999999999999999999", -2147483647L - 1},
      {"1\0002"s, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLong(c.in), c.want) << c.in;
}

TEST(Utf8Test, StrictValidation) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ascii", true},
      {"魚の満腹度 ﾊﾞ", true},
      {"\xf0\x9f\x90\x9f", true},        // U+1F41F
      {"\xf4\x8f\xbf\xbf", true},        // U+10FFFF
      {"\xed\x9f\xbf", true},            // U+D7FF
      {"\x00"s, true},
      {"\xc0\xaf", false},               // overlong "/"
      {"\xc1\xbf", false},               // overlong
      {"\xe0\x80\xaf", false},           // overlong
      {"\xf0\x80\x80\xaf", false},       // overlong
      {"\xed\xa0\x80", false},           // surrogate U+D800
      {"\xed\xbf\xbf", false},           // surrogate U+DFFF
      {"\xf4\x90\x80\x80", false},       // U+110000
      {"\xf5\x80\x80\x80", false},
      {"\xff", false},
      {"\x80", false},                   // lone continuation
      {"\xe3\x81", false},               // cut short
      {"\xe3\x81\x41", false},           // bad continuation
      {"\x8b\x9b\x82\xa0", false},       // Shift-JIS
  };
  // PrintToString escapes the bytes, which keeps a failure message readable for malformed input.
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
}

TEST(DecodeTextTest, ValidUtf8StaysAndOtherBytesGoToTheCodec) {
  test::FakeCodec codec;
  EXPECT_EQ(DecodeText("魚 fish", codec), "魚 fish");
  EXPECT_EQ(DecodeText("", codec), "");
  // Neither text reached the codec: the empty string counts as valid UTF-8 too.
  EXPECT_EQ(codec.calls, 0);
  EXPECT_EQ(DecodeText("\x8b\x9b\x82\xa0 fish", codec), "魚あ fish");
  EXPECT_EQ(codec.calls, 1);
  // A Shift-JIS character whose second byte is a backslash.
  EXPECT_EQ(DecodeText("\x83\x5c", codec), "ソ");
}

}  // namespace
}  // namespace rw
