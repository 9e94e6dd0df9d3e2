// The tank readers' line reader and the random list.
#include <gtest/gtest.h>

#include <map>

#include "scene/scene.h"
#include "scene/tank_files.h"

namespace rw {
namespace {

using tanktest::Lines;
using tanktest::TempDir;

// Tank files in these tests are ASCII or UTF-8.
class PassCodec final : public platform::TextCodec {
 public:
  // Both conversions hand the bytes back unchanged, so the tests can compare what the reader
  // returns with the very literals they wrote.
  std::string Cp932ToUtf8(std::string_view b) const override { return std::string(b); }
  std::string Utf8ToCp932(std::string_view u) const override { return std::string(u); }
};

using Problems = test::HeardReports;

// GoogleTest builds a new fixture for each test, so every test has a TempDir object and codec of
// its own.
class TankFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  PassCodec codec;
};

TEST_F(TankFileTest, CommentsBlankLinesAndTheEnd) {
  const std::string p = dir.Write("a.rwd", Lines({"; comment", "/ comment", " /not a comment ", "",
                                                 "last"}));
  TankFile f(codec);
  ASSERT_TRUE(f.Open(p));
  // The two comment lines are skipped, but this line starts with a blank, so its slash is not the
  // first byte; the blanks at both ends are trimmed.
  EXPECT_EQ(f.Next(), "/not a comment");  // only the very first byte counts
  EXPECT_EQ(f.Next(), "");                // a blank line is a line
  EXPECT_FALSE(f.AtEnd());
  EXPECT_EQ(f.Next(), "last");
  EXPECT_FALSE(f.AtEnd());
  EXPECT_EQ(f.Next(), "");
  // The end shows only after a read that found nothing more: "last" leaves AtEnd false, the next
  // call returns "" and turns it true. An empty string alone therefore does not tell a blank line
  // from the end.
  EXPECT_TRUE(f.AtEnd());
  EXPECT_EQ(f.Next(), "");
  EXPECT_TRUE(f.AtEnd());
}

TEST_F(TankFileTest, EndsWithoutNewlineOrAtCtrlZ) {
  TankFile f(codec);
  ASSERT_TRUE(f.Open(dir.Write("a.rwd", "one\r\ntwo")));
  EXPECT_EQ(f.Next(), "one");
  EXPECT_EQ(f.Next(), "two");
  EXPECT_FALSE(f.AtEnd());
  EXPECT_EQ(f.Next(), "");
  EXPECT_TRUE(f.AtEnd());

  // The same reader is opened again after reaching its end and starts afresh. The literal is split
  // because "a" and "f" are hex digits and would otherwise be taken into the \x1a escape.
  ASSERT_TRUE(f.Open(dir.Write("b.rwd", std::string("one\n\x1a" "after\n"))));
  EXPECT_EQ(f.Next(), "one");
  EXPECT_EQ(f.Next(), "");
  EXPECT_TRUE(f.AtEnd());
}

TEST_F(TankFileTest, LongLinesArriveInPieces) {
  // The buffer takes 254 bytes with the line end: 253 bytes and their line
  // end fit; a 254-byte line leaves its line end as an extra empty line; a
  // 255-byte line arrives as 254 bytes and then 1.
  const std::string fits(kTankLineBytes - 1, 'a');
  const std::string full(kTankLineBytes, 'b');
  const std::string longer(kTankLineBytes + 1, 'c');
  const std::string lastLine(kTankLineBytes, 'd');  // no line end follows
  Problems problems;
  TankFile f(codec, &problems);
  ASSERT_TRUE(f.Open(dir.Write("a.rwd", Lines({fits, full, longer, "end"}) + lastLine)));
  const std::vector<std::pair<std::string, int>> want = {
      {fits, 1}, {full, 2}, {"", 2}, {std::string(254, 'c'), 3}, {"c", 3}, {"end", 4}, {lastLine, 5}};
  for (const auto& [text, line] : want) {
    EXPECT_EQ(f.Next(), text);
    EXPECT_EQ(f.Line(), line) << text.substr(0, 5);
  }
  EXPECT_FALSE(f.AtEnd());
  EXPECT_EQ(f.Next(), "");
  EXPECT_TRUE(f.AtEnd());
  ASSERT_EQ(problems.lines.size(), 2u);
  EXPECT_EQ(problems.lines[0].substr(0, 3), "2: ");
  EXPECT_NE(problems.lines[0].find("extra empty line"), std::string::npos) << problems.lines[0];
  EXPECT_EQ(problems.lines[1], "3: line of 255 bytes is cut into 2 pieces of at most 254 bytes, each read as a "
                               "line of its own");

  // Without a sink the pieces are the same.
  TankFile quiet(codec);
  ASSERT_TRUE(quiet.Open(dir / "a.rwd"));
  for (const auto& piece : want) EXPECT_EQ(quiet.Next(), piece.first);
}

TEST_F(TankFileTest, SectionSearchIsForwardOnly) {
  const std::string p = dir.Write("a.rwd", Lines({"head", "[bottom] sand here", "sand", "[FISH]", "x"}));
  Problems problems;
  TankFile f(codec, &problems);
  ASSERT_TRUE(f.Open(p));
  EXPECT_EQ(f.Next(), "head");
  ASSERT_TRUE(f.Find("[BOTTOM]"));  // case and trailing text do not matter
  EXPECT_EQ(f.Line(), 2);
  EXPECT_EQ(f.Next(), "sand");
  ASSERT_TRUE(f.Find("[FISH]"));
  EXPECT_FALSE(f.Find("[BOTTOM]"));  // it stands behind
  EXPECT_EQ(f.Next(), "x");          // and the position came back
  // This lookup finds a section already passed, yet leaves the reading position alone: the next
  // read gives the end, not "sand".
  EXPECT_EQ(f.LineOfSection("[BOTTOM]"), 2);
  EXPECT_EQ(f.Next(), "");
  EXPECT_TRUE(f.AtEnd());
}

TEST_F(TankFileTest, NoLineNumbersWithoutSink) {
  TankFile f(codec);
  ASSERT_TRUE(f.Open(dir.Write("a.rwd", Lines({"a", "[X]"}))));
  EXPECT_EQ(f.Next(), "a");
  EXPECT_EQ(f.Line(), 0);
  EXPECT_EQ(f.LineOfSection("[X]"), 0);
}

TEST_F(TankFileTest, NamesFoundWhateverTheirCase) {
  dir.Write("Sub/Tank.RWD", "x\n");
  TankFile f(codec);
  EXPECT_TRUE(f.Open(dir.path() + "/SUB/TANK.rwd"));
  EXPECT_TRUE(f.Open(dir.path() + "\\sub\\tank.rwd"));
  EXPECT_TRUE(NamesFile(dir.path() + "/SUB/TANK.RWD"));
  EXPECT_FALSE(NamesFile(dir.path() + "/SUB/"));  // a folder form names no file
  EXPECT_FALSE(NamesFile(""));
}

class RandomListTest : public TankFileTest {
 protected:
  // Runs before each test body. The upper-case B.RWD lets a list entry "b.rwd" match only if case
  // is ignored.
  void SetUp() override {
    dir.Write("a.rwd", "x\n");
    dir.Write("B.RWD", "x\n");
    dir.Write("c.rwd", "x\n");
  }
  // Which file each seed picks, by name.
  std::map<std::string, int> PickMany(const std::string& list, int runs) {
    std::map<std::string, int> seen;
    Random r;
    r.Seed(7);
    for (int i = 0; i < runs; ++i) {
      const std::string p = PickRandomDataFile(list, r, codec);
      seen[p.empty() ? "" : p.substr(dir.path().size() + 1)]++;
    }
    return seen;
  }
};

TEST_F(RandomListTest, PicksAmongTheLinesBeforeTheFirstBlank) {
  const std::string list =
      dir.Write("random.rwd", Lines({"; tanks", "a.rwd", "/ b is upper-case on disk", "b.rwd", "c.rwd", "",
                                     "never.rwd"}));
  EXPECT_EQ(ReadRandomList(list, codec), (std::vector<std::string>{"a.rwd", "b.rwd", "c.rwd"}));
  const auto seen = PickMany(list, 300);
  // Exactly three keys also rules out an empty pick, which would add a fourth. With 300 runs an
  // even share is about 100 each, so 50 leaves wide room.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_GT(seen.at("a.rwd"), 50);
  EXPECT_GT(seen.at("b.rwd"), 50);  // found on disk as B.RWD
  EXPECT_GT(seen.at("c.rwd"), 50);
}

TEST_F(RandomListTest, OnePickIsOneDrawOfTheLineCount) {
  const std::string list = dir.Write("Random.rwd", Lines({"a.rwd", "b.rwd", "c.rwd"}));
  Random r, expected;
  r.Seed(99);
  expected.Seed(99);
  // The twin generator makes the one draw the pick should make. Equal states at the end show that
  // the pick drew neither more nor less.
  const int k = expected.RandBelow(3);
  const std::string names[] = {"a.rwd", "b.rwd", "c.rwd"};
  EXPECT_EQ(PickRandomDataFile(list, r, codec), FolderOf(list) + names[k]);
  EXPECT_EQ(r.state(), expected.state());
}

TEST_F(RandomListTest, NothingToPick) {
  Random r;
  EXPECT_EQ(PickRandomDataFile(dir / "missing.rwd", r, codec), "");
  EXPECT_EQ(PickRandomDataFile(dir.Write("empty.rwd", ""), r, codec), "");
  // a.rwd exists, but it stands behind a blank first line, so the list is already over.
  EXPECT_EQ(PickRandomDataFile(dir.Write("blank.rwd", "\na.rwd\n"), r, codec), "");
  EXPECT_EQ(PickRandomDataFile(dir.Write("gone.rwd", "none.rwd\n"), r, codec), "");
}

TEST_F(RandomListTest, DiagnosticsNameMissingEntriesAndLostLines) {
  const std::string list = dir.Write("random.rwd", Lines({"a.rwd", "gone.rwd", "", "c.rwd"}));
  Problems problems;
  ReadRandomList(list, codec, &problems);
  ASSERT_EQ(problems.lines.size(), 2u);
  EXPECT_EQ(problems.lines[0].substr(0, 3), "2: ");
  EXPECT_EQ(problems.lines[1].substr(0, 3), "3: ");
}

}  // namespace
}  // namespace rw
