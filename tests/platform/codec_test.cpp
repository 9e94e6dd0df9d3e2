// CP932 <-> UTF-8: the same cases for the codec of every host (iconv on
// Linux, the system's code page 932 on Windows).
#include <gtest/gtest.h>

#include "platform/headless/host_services.h"

namespace rw {
namespace {

struct Pair {
  const char* utf8;
  std::string cp932;
};

TEST(HostTextCodec, JapaneseTextRoundTrips) {
  const auto host_codec = headless::MakeHostTextCodec();
  const platform::TextCodec& codec = *host_codec;
  const std::vector<Pair> cases = {
      {"恐がり", "\x8B\xB0\x82\xAA\x82\xE8"},
      {"ＭＳ ゴシック", "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E"},
      {"ﾊﾟｽﾜｰﾄﾞ", "\xCA\xDF\xBD\xDC\xB0\xC4\xDE"},  // half-width kana: one byte each
      {"C:\\fish\\a.rwd ~", "C:\\fish\\a.rwd ~"},        // ASCII as it is, "\" and "~" included
      {"魚の満腹度 37%", "\x8B\x9B\x82\xCC\x96\x9E\x95\xA0\x93\x78\x20\x33\x37\x25"},
  };
  for (const Pair& c : cases) {
    EXPECT_EQ(codec.Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(codec.Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
  }
  const std::string with_nul("a\0b", 3);
  EXPECT_EQ(codec.Cp932ToUtf8(with_nul), with_nul);
}

TEST(HostTextCodec, UndecodableBytesBecomeReplacementsAndDecodingGoesOn) {
  const auto host_codec = headless::MakeHostTextCodec();
  const platform::TextCodec& codec = *host_codec;
  const std::string r = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"A\xFF" "B", "A" + r + "B"},
      {"\x80", r},
      {"x\x81", "x" + r},                      // a lead byte cut off at the end
      {"\x81\x20", r + " "},                   // a lead byte with no valid trail: the blank stays
      {"\x8B\xB0\xA0\x82\xAA", "恐" + r + "が"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(codec.Cp932ToUtf8(in), want);
}

TEST(HostTextCodec, CharactersWithoutACodePageFormBecomeQuestionMarks) {
  const auto host_codec = headless::MakeHostTextCodec();
  const platform::TextCodec& codec = *host_codec;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"é", "?"},
      {"a\xF0\x9F\x98\x80" "b", "a?b"},  // an emoji
      {"\xC3", "?"},                      // not UTF-8
      {"\xED\xA0\x80", "???"},            // a surrogate: not UTF-8 either, byte by byte
      {"恐é", "\x8B\xB0?"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(codec.Utf8ToCp932(in), want) << in;
}

TEST(HostTextCodec, LongTextCrossesTheConversionBuffer) {
  const auto host_codec = headless::MakeHostTextCodec();
  const platform::TextCodec& codec = *host_codec;
  std::string utf8, cp932;
  for (int i = 0; i < 3000; ++i) {
    utf8 += "恐";
    cp932 += "\x8B\xB0";
  }
  EXPECT_EQ(codec.Cp932ToUtf8(cp932), utf8);
  EXPECT_EQ(codec.Utf8ToCp932(utf8), cp932);
}

}  // namespace
}  // namespace rw
