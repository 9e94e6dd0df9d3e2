#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/base.h"
#include "support/test_support.h"

namespace rw {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(PathTest, IsAbsolutePath) {
  struct Case {
    const char* path;
    bool absolute;
  };
  const Case cases[] = {
      {"/usr/share", true}, {"\\TANK\\A.RWD", true}, {"C:\\TANK\\A.RWD", true},
      {"c:/tank", true},    {"C:\\", true},          {"C:", false},
      {"C:tank", false},    {"1:\\x", false},        {"tank\\a.rwd", false},
      {"a.rwd", false},     {"", false},             {".\\a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
}

TEST(PathTest, FolderJoinAndSeparators) {
  EXPECT_EQ(FolderOf("C:\\TANK\\SEA.RWD"), "C:\\TANK\\");
  EXPECT_EQ(FolderOf("/a/b\\c.rwd"), "/a/b\\");
  EXPECT_EQ(FolderOf("sea.rwd"), "");
  EXPECT_EQ(FolderOf("/"), "/");

  EXPECT_EQ(JoinPath("C:\\TANK\\", "a.bmp"), "C:\\TANK\\a.bmp");
  EXPECT_EQ(JoinPath("C:\\TANK", "a.bmp"), "C:\\TANK\\a.bmp");
  EXPECT_EQ(JoinPath("/tank", "\\a.bmp"), "/tank/a.bmp");
  EXPECT_EQ(JoinPath("tank", "a.bmp"), "tank/a.bmp");
  EXPECT_EQ(JoinPath("", "a.bmp"), "a.bmp");

  EXPECT_EQ(ToNativeSeparators("C:\\TANK/x\\y"), "C:/TANK/x/y");
  EXPECT_TRUE(IsSeparator('/'));
  EXPECT_TRUE(IsSeparator('\\'));
  EXPECT_FALSE(IsSeparator(':'));
}

// A tank folder with names in mixed case, as a data file's upper-cased
// names meet them on a case-sensitive file system.
class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sea_ = dir_.Write("Data/Sea.bmp", "s");
    lower_ = dir_.Write("Data/a.bmp", "l");
    upper_ = dir_.Write("Data/A.BMP", "u");
    readme_ = dir_.Write("Data/ReadMe", "r");
    weed_ = dir_.Write("Data/Sub/weed.bmp", "w");
    fish_ = dir_.Write("Data/Sub/魚.bmp", "f");
    dir_.MakeDir("Empty");
  }
  std::string Root() const { return dir_.str(); }

  test::ScratchDir dir_;
  std::string sea_, lower_, upper_, readme_, weed_, fish_;
};

TEST_F(LookupTest, ResolvesWithoutRegardToCase) {
  EXPECT_EQ(ResolvePath(Root() + "/Data/Sea.bmp"), sea_);
  EXPECT_EQ(ResolvePath(Root() + "/DATA/SEA.BMP"), sea_);
  // The whole path upper-cased, the scratch folder's own parents included.
  EXPECT_EQ(ResolvePath(ToUpperAscii(Root() + "/data/sea.bmp")), sea_);
  EXPECT_EQ(ResolvePath(Root() + "\\DATA\\SUB\\WEED.BMP"), weed_);
  EXPECT_EQ(ResolvePath(Root() + "//Data\\/Sub//weed.bmp"), weed_);
  EXPECT_EQ(ResolvePath(Root() + "/DATA/SUB"), dir_.File("Data/Sub"));
  EXPECT_EQ(ResolvePath(Root() + "/data/sub/"), dir_.File("Data/Sub"));
}

TEST_F(LookupTest, ExactNameWinsOverFoldedOnes) {
  if (!dir_.CaseSensitive()) GTEST_SKIP() << "a.bmp and A.BMP are one file on this file system";
  EXPECT_EQ(ResolvePath(Root() + "/DATA/a.bmp"), lower_);
  EXPECT_EQ(ResolvePath(Root() + "/DATA/A.BMP"), upper_);
  // Neither is exact: the smallest name, the same on every file system.
  EXPECT_EQ(ResolvePath(Root() + "/DATA/a.BMP"), upper_);
}

// Sibling folders that differ only in case: each is tried in turn, backing
// out of those that do not hold the rest of the path.
TEST_F(LookupTest, BacksOutOfFoldersThatLeadNowhere) {
  if (!dir_.CaseSensitive()) GTEST_SKIP() << "Tanks and TANKS are one folder on this file system";
  const std::string tank = dir_.Write("Tanks/tetra.rwd", "t");
  dir_.MakeDir("TANKS");                       // tried first (smallest name), empty
  const std::string weed = dir_.Write("reef/deep/Weed.bmp", "w");
  dir_.MakeDir("Reef/DEEP");                   // a folder deeper down, but no weed in it
  const std::string rock = dir_.Write("Reef/Rock.bmp", "r");
  struct Case {
    std::string path, want;
  } cases[] = {
      {"/TANKS/TETRA.RWD", tank},
      {"/tanks/tetra.rwd", tank},
      {"/REEF/DEEP/WEED.BMP", weed},  // Reef/DEEP first, then reef/deep
      {"/REEF/ROCK.BMP", rock},
      {"/reef/deep/../ROCK.BMP", rock},  // the exact reef/ has no rock: back out to Reef/
      {"/REEF/DEEP/", dir_.File("Reef/DEEP")},
      {"/REEF/NONE.BMP", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(Root() + c.path), c.want) << c.path;
  EXPECT_TRUE(FileExists(Root() + "/TANKS/*.RWD"));
  EXPECT_TRUE(FileExists(Root() + "/REEF/DEEP/W*"));
  EXPECT_FALSE(FileExists(Root() + "/REEF/DEEP/X*"));
}

// A scene load keeps the folders' listings while it lasts: every answer is
// the one a fresh lookup gives, exact names and case pairs included.
TEST_F(LookupTest, KeptListingsGiveTheSameAnswers) {
  const std::string paths[] = {
      "/Data/Sea.bmp", "/DATA/SEA.BMP", "/DATA/a.bmp", "/DATA/A.BMP", "/DATA/a.BMP", "/data/sub/",
      "/DATA/SUB/../SEA.BMP", "\\DATA\\SUB\\WEED.BMP", "/DATA/NONE.BMP", "/NONE/SEA.BMP", "/DATA/SEA.BMP/X",
  };
  const std::string patterns[] = {"/DATA/*.BMP", "/DATA/SUB/?.BMP", "/EMPTY/*.BMP", "/DATA/README.*"};
  std::vector<std::string> fresh;
  std::vector<bool> found;
  for (const std::string& p : paths) fresh.push_back(ResolvePath(Root() + p));
  for (const std::string& p : patterns) found.push_back(FileExists(Root() + p));
  FolderListingScope scope;
  for (int round = 0; round < 2; ++round) {  // the second round is served from kept listings
    for (std::size_t i = 0; i < std::size(paths); ++i) EXPECT_EQ(ResolvePath(Root() + paths[i]), fresh[i]) << paths[i];
    for (std::size_t i = 0; i < std::size(patterns); ++i) EXPECT_EQ(FileExists(Root() + patterns[i]), found[i]) << patterns[i];
  }
}

// The listings live as long as the outermost scope, and no longer: a name
// added meanwhile is found once the load is over.
TEST_F(LookupTest, KeptListingsEndWithTheirScope) {
  if (!dir_.CaseSensitive()) GTEST_SKIP() << "any spelling of a new name is there on this file system";
  const std::string name = Root() + "/DATA/NEW.BMP";
  {
    FolderListingScope outer;
    EXPECT_EQ(ResolvePath(name), "");
    { FolderListingScope inner; }
    dir_.Write("Data/New.bmp", "n");
    EXPECT_EQ(ResolvePath(name), "") << "the outer scope's listing serves";
  }
  EXPECT_EQ(ResolvePath(name), dir_.File("Data/New.bmp"));
}

TEST_F(LookupTest, DotsAndMisses) {
  EXPECT_EQ(ResolvePath(Root() + "/DATA/SUB/../SEA.BMP"), sea_);
  EXPECT_EQ(ResolvePath(Root() + "/./DATA/./SEA.BMP"), sea_);
  EXPECT_EQ(ResolvePath(Root() + "/DATA/NONE.BMP"), "");
  EXPECT_EQ(ResolvePath(Root() + "/NONE/SEA.BMP"), "");
  EXPECT_EQ(ResolvePath(Root() + "/DATA/SEA.BMP/X"), "");  // a file is no folder
  EXPECT_EQ(ResolvePath(Root() + "/DATA/SEA.BMP/"), "");
  EXPECT_EQ(ResolvePath(Root() + "/DATA/SEA.BMP\0X"s), "");
  EXPECT_EQ(ResolvePath("C:\\DATA\\SEA.BMP"), "");
  EXPECT_EQ(ResolvePath(""), "");
}

TEST_F(LookupTest, RelativePathsStartAtTheCurrentDirectory) {
  const fs::path saved = fs::current_path();
  fs::current_path(dir_.path() / "Data");
  const std::string viaDots = ResolvePath("..\\DATA\\SUB\\WEED.BMP");
  const std::string plain = ResolvePath("sea.BMP");
  fs::current_path(saved);
  EXPECT_EQ(viaDots, weed_);
  EXPECT_EQ(plain, sea_);
}

TEST_F(LookupTest, FileExistsFindsFilesAndFolders) {
  struct Case {
    std::string path;
    bool found;
  };
  const Case cases[] = {
      {"", false},
      {Root() + "/DATA/SEA.BMP", true},
      {Root() + "\\data\\sub\\Weed.Bmp", true},
      {Root() + "/DATA", true},          // a folder counts
      {Root() + "/DATA/", false},        // the search takes no trailing separator
      {Root() + "/DATA/NONE.BMP", false},
      {"C:\\DATA\\SEA.BMP", false},
      {Root() + "/DATA/*.BMP", true},
      {Root() + "/DATA/s?a.*", true},
      {Root() + "/DATA/*.WAV", false},
      {Root() + "/DATA/README.*", true},  // no extension matches "name.*"
      {Root() + "/DATA/REA*.", true},
      {Root() + "/DATA/SEA*.", false},
      {Root() + "/DATA/SUB/?.BMP", true},  // "?" is one character, 魚 too
      {Root() + "/DATA/SUB/??.BMP", false},
      {Root() + "/DATA/SUB/*E?D*", true},
      {Root() + "/EMPTY/*", true},        // "." and ".." are listed
      {Root() + "/EMPTY/*.*", true},
      {Root() + "/EMPTY/*.BMP", false},
      {Root() + "/D*TA/SEA.BMP", false},  // wildcards only in the last name
      {Root() + "/NONE/*", false},
      {Root() + "/DATA/SEA.BMP/*", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path), c.found) << c.path;
}

}  // namespace
}  // namespace rw
