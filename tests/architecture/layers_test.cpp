// The tree keeps the layers that docs/architecture.md draws, and the check
// would see it if it did not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "architecture/layers.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing document shows up in the
// callers' assertions on its content.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the check on the real source tree, then tests the table itself in the other direction: a
// door that was renamed or removed would otherwise go unnoticed until some file included it.
TEST(Layers, TheTreeKeepsTheTableOfDocsArchitecture) {
  const std::vector<layers::RoomRule> rules = layers::ParseRules(ReadAll(fs::path(REEFWICK_SOURCE_DIR) / "docs/architecture.md"));
  ASSERT_GE(rules.size(), 10u) << "the table under \"## Who may include whom\" was not found";
  const std::vector<layers::Violation> found = layers::CheckTree(fs::path(REEFWICK_SOURCE_DIR) / "src", rules);
  // All violations go into one message, so a single failing run lists every include to look at.
  std::string all;
  for (const layers::Violation& v : found) all += layers::Describe(v) + "\n";
  EXPECT_TRUE(found.empty()) << all;
  // Every door the table names exists, once its room has any header.
  for (const layers::RoomRule& r : rules) {
    const fs::path room = fs::path(REEFWICK_SOURCE_DIR) / "src" / r.room;
    bool headers = false;
    if (fs::is_directory(room)) {
      for (const auto& e : fs::directory_iterator(room)) headers = headers || e.path().extension() == ".h";
    }
    // Only headers directly in the room's folder count. A room with no folder yet, or with none
    // but source files in it, may already stand in the table.
    if (!headers) continue;
    for (const std::string& door : r.doors) {
      // A pattern names no single file that could be looked up.
      if (door.ends_with("*.h")) continue;
      EXPECT_TRUE(fs::exists(fs::path(REEFWICK_SOURCE_DIR) / "src" / door)) << r.room << ": " << door;
    }
  }
}

TEST(Layers, EveryPathTheWhereIsTableNamesExists) {
  const std::string doc = ReadAll(fs::path(REEFWICK_SOURCE_DIR) / "docs/architecture.md");
  const std::size_t start = doc.find("## Where is");
  ASSERT_NE(start, std::string::npos);
  // The search starts past the section's own heading and gives npos when no other section follows;
  // the text then runs to the end of the document. The newline in the pattern ties it to the start
  // of a line.
  const std::size_t end = doc.find("\n## ", start + 1);
  const std::string section = doc.substr(start, end == std::string::npos ? std::string::npos : end - start);
  int paths = 0;
  for (std::size_t a = section.find('`'); a != std::string::npos; a = section.find('`', a + 1)) {
    const std::size_t b = section.find('`', a + 1);
    if (b == std::string::npos) break;
    const std::string word = section.substr(a + 1, b - a - 1);
    // Steps to the closing backquote, so the loop's next search starts behind it. Without this the
    // closing quote would open a new pair, and the prose between two quoted words would be read as
    // a word.
    a = b;
    // With the prefix test below, this keeps `src/gfx` but passes over a plain identifier, a
    // command with arguments or a path under some other folder.
    if (word.find('/') == std::string::npos || word.find(' ') != std::string::npos) continue;  // not a path
    if (!word.starts_with("src/") && !word.starts_with("tools/") && !word.starts_with("tests/")) continue;
    ++paths;
    EXPECT_TRUE(fs::exists(fs::path(REEFWICK_SOURCE_DIR) / word)) << word;
  }
  // Without a floor the test would pass when no path was recognised at all, for example after a
  // change in how the table quotes them.
  EXPECT_GT(paths, 20);
}

// A small table with the shapes the parser must handle: a dash for no rooms, two rooms in one
// cell, a wildcard door, a room open to outside headers, and a row under another heading.
constexpr const char* kRules = R"(# Map

## Who may include whom

| room | door | may include | outside headers |
|---|---|---|---|
| `low` | `low/low.h` | — | standard library |
| `mid` | `mid/mid.h` | `low` | standard library |
| `top` | `top/top.h` | `mid`, `low` | standard library |
| `iface` | `iface/*.h` | — | standard library |
| `host` | `host/host.h` | `iface` | anything |

## Next
| `ignored` | `x/x.h` | — | |
)";

TEST(Layers, TheTableIsReadRowByRow) {
  const std::vector<layers::RoomRule> rules = layers::ParseRules(kRules);
  // Five of the eight rows count: the column titles and the dashes below them quote no room, and
  // `ignored` comes after the heading "## Next".
  ASSERT_EQ(rules.size(), 5u);
  EXPECT_EQ(rules[2].room, "top");
  EXPECT_EQ(rules[2].doors, std::vector<std::string>{"top/top.h"});
  EXPECT_EQ(rules[2].may_include, (std::vector<std::string>{"mid", "low"}));
  EXPECT_TRUE(rules[0].may_include.empty());
  EXPECT_TRUE(rules[0].standard_only);
  EXPECT_FALSE(rules[4].standard_only);
}

// Each case is a tree of one file, checked against kRules. The expected message is matched as a
// substring, so a case pins the file and line only where it spells them out, as with
// "src/low/f.cpp:2", whose include follows a comment line.
TEST(Layers, WrongIncludesAreFoundWithFileAndLine) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    const char* message;  // nullptr: no violation
  };
  // The included headers, such as mid/detail.h, are never written to disk; the check needs only
  // their paths.
  const Case cases[] = {
      {"a downward edge through the door", "top/a.cpp", "#include \"mid/mid.h\"\n", nullptr},
      {"the room's own headers", "mid/b.cpp", "#include \"mid/detail.h\"\n", nullptr},
      {"any header of an interface room", "host/c.cpp", "#include \"iface/window.h\"\n", nullptr},
      {"outside headers where allowed", "host/d.cpp", "#include <unistd.h>\n", nullptr},
      {"standard headers", "low/e.cpp", "#include <vector>\n#include <cstdio>\n", nullptr},
      {"an upward edge", "low/f.cpp", "// x\n#include \"mid/mid.h\"\n",
       "src/low/f.cpp:2: low may not include mid (\"mid/mid.h\"); it may include nothing"},
      {"a sideways edge", "iface/g.h", "#  include \"host/host.h\"\n", "iface may not include host"},
      {"past the door", "top/h.cpp", "#include \"mid/detail.h\"\n",
       "src/top/h.cpp:1: \"mid/detail.h\" is not a door of mid; include mid/mid.h"},
      {"a host header in a standard-only room", "mid/i.cpp", "#include <X11/Xlib.h>\n",
       "mid takes only the standard library, not <X11/Xlib.h>"},
      {"a C header in a standard-only room", "mid/j.cpp", "#include <unistd.h>\n", "not <unistd.h>"},
      {"a path outside every room", "top/k.cpp", "#include \"nowhere/x.h\"\n", "lies in no room"},
      {"a folder that is no room", "extra/l.cpp", "\n", "the folder extra is no room"},
  };
  const std::vector<layers::RoomRule> rules = layers::ParseRules(kRules);
  for (const Case& c : cases) {
    // Made anew for each case, because a file left from an earlier wrong case would add to the
    // count asserted below.
    const rw::test::ScratchDir dir("rw-layers");
    dir.Write(c.file, c.text);
    const std::vector<layers::Violation> found = layers::CheckTree(dir.path(), rules);
    if (c.message == nullptr) {
      EXPECT_TRUE(found.empty()) << c.what << ": " << (found.empty() ? "" : layers::Describe(found[0]));
    } else {
      // Must be fatal, since the next statement reads found[0]. Exactly one also shows that an
      // include breaking a rule is reported once, not again by a later test in CheckFile.
      ASSERT_EQ(found.size(), 1u) << c.what;
      EXPECT_NE(layers::Describe(found[0]).find(c.message), std::string::npos)
          << c.what << ": " << layers::Describe(found[0]);
    }
  }
}

}  // namespace
