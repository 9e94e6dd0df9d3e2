// Face names to font files through the alias table and fontconfig.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/posix.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

// The spellings differ in letter case, in full-width and half-width letters and in the kind of
// blank, yet must reach the same family. A name outside the alias table, such as Arial, comes back
// as it is.
TEST(FontLocator, TheSystemsFaceNamesMapToTheInstalledGothicFaces) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ＭＳ ゴシック", "IPAGothic"},  {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS Gothic", "IPAGothic"},
      {"ms pgothic", "IPAPGothic"},     {"MSゴシック", "IPAGothic"},       {"ＭＳ　ゴシック", "IPAGothic"},
      {"Arial", "Arial"},
  };
  for (const auto& [face, family] : cases) EXPECT_EQ(posix::InstalledFamilyFor(face), family) << face;
}

TEST(FontLocator, FindsTheIpaFilesForTheSystemsFaces) {
  const fs::path gothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
  const fs::path pgothic = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
  if (!fs::exists(gothic) || !fs::exists(pgothic)) GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
  posix::FontconfigLocator fonts;
  // Bold must give the same file as regular, so the weight never leads away from the asked face.
  for (int weight : {400, 700}) {
    const std::string g = fonts.FontFileFor("ＭＳ ゴシック", weight);
    ASSERT_FALSE(g.empty());
    // Both sides are resolved first, as fontconfig may name the file through a symbolic link.
    EXPECT_EQ(fs::canonical(g), fs::canonical(gothic)) << weight;
    const std::string p = fonts.FontFileFor("ＭＳ Ｐゴシック", weight);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(fs::canonical(p), fs::canonical(pgothic)) << weight;
  }
}

TEST(FontLocator, AnUnknownFaceFallsBackToAJapaneseFace) {
  posix::FontconfigLocator fonts;
  const std::string file = fonts.FontFileFor("No Such Face At All", 400);
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(fonts.FontFileFor("No Such Face At All", 400), file);  // the same answer again
  // The explicit length 8 keeps the NUL inside the name; such a name must still get the fallback
  // and not an empty answer.
  EXPECT_FALSE(fonts.FontFileFor(std::string("bad\0face", 8), 400).empty());
}

}  // namespace
}  // namespace rw
