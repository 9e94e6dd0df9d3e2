// reefwick-tank as tank authors and our acceptance checks use it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "base/base.h"
#include "gfx/gfx.h"
#include "scene/tank_files.h"
#include "tank_tool.h"

namespace {

using tanktest::Lines;

// Counts overlapping matches, since the search resumes one character after the last hit: "aa" is
// found twice in "aaa". An empty part would match at every position and once more at the end.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// What one run of the tool left behind. The status starts at -1 and Tool replaces it with the
// tool's return value.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

// GoogleTest builds a new fixture object for each test, and SetUp refills its own dir, so a test
// may overwrite or remove these files without touching another test. Tests write further tanks
// beside tank.rwd and run the tool on them through Tool.
class TankToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The top half is orange on the left and black on the right, the bottom half all white. The
    // inspect test expects this 40 x 20 picture to be reported as frames of 20 x 10, half of it
    // each way.
    dir.Write("neon.bmp", tanktest::Bmp24(40, 20, [](int x, int y) {
      if (y >= 10) return 0xffffffu;
      return x < 20 ? 0xff8000u : 0u;
    }));
    // The nine values after [MOV DATA] are told apart by position alone: turn odds 100, speed X 4,
    // speed Y 2, zone Upper, spurt 5, food range 20, school odds 0, school distance 6, temper
    // Normal.
    dir.Write("neon.rwc", "YM's Screen Saver Reefwick Character\n[MOV DATA]\n100\n4\n2\nUpper\n5\n20\n0\n6\nNormal\n");
    dir.Write("esa.bmp", tanktest::SolidBmp(8, 4, 0x806020));
    dir.Write("rock.bmp", tanktest::SolidBmp(30, 20, 0x808080));
    // With this all-black mask the rock is expected to show in full: the render tests look for its
    // grey on the lower edge.
    dir.Write("rockm.bmp", tanktest::SolidBmp(30, 20, 0));
    tank = dir.Write("tank.rwd", Lines({"YM's Screen Saver Reefwick", "[OPTION]", "BITMAPFILE=ff", "[FISH]",
                                        "neon,Neon,1,1", "ghost,Ghost,1,1", "DATA END", "[OBJECTBMP]", "rock",
                                        "gone", "DATA END", "[OBJECT]", "0,FRONT,BOTTOM,10", "1,BACK,TOP,3",
                                        "0,SIDEWAYS,BOTTOM,2", "DATA END"}));
  }
  // Runs the tool inside the test process with string streams in place of the standard ones, so
  // results and error text can be checked apart.
  ToolRun Tool(std::vector<std::string> args) {
    std::ostringstream out, err;
    ToolRun r;
    r.status = tanktool::RunTankTool(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }
  tanktest::TempDir dir;
  std::string tank;
};

// Bad arguments must be refused before the tank is opened: SetUp makes no x.rwd, so a run that got
// as far as loading would end with another status. The usage text belongs on the error stream,
// leaving the output empty for anything that reads it.
TEST_F(TankToolTest, BadArguments) {
  // Each entry breaks one rule: no command, an unknown one, a missing file or option, a zero or
  // missing dimension, a number out of range or not a number, a date that does not exist (30
  // February), an unknown setting, a setting without a value, or a second file.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"look", "x.rwd"},
      {"inspect"},
      {"render", "x.rwd"},  // no --out
      {"inspect", "x.rwd", "--size", "0x10"},
      {"inspect", "x.rwd", "--size", "640"},
      {"inspect", "x.rwd", "--screen", "40000x10"},
      {"inspect", "x.rwd", "--seed", "-1"},
      {"inspect", "x.rwd", "--frames", "ten"},
      {"inspect", "x.rwd", "--time", "2024-02-30 10:00:00"},
      {"inspect", "x.rwd", "--time", "noon"},
      {"inspect", "x.rwd", "--set", "NoSuchSetting=1"},
      {"inspect", "x.rwd", "--set", "FishNo"},
      {"inspect", "x.rwd", "--colour", "red"},
      {"inspect", "x.rwd", "--light", "dim"},
      {"inspect", "x.rwd", "y.rwd"},
  };
  for (const auto& args : cases) {
    const ToolRun r = Tool(args);
    // The first case has no arguments at all, so args[0] may only be read after the empty check.
    EXPECT_EQ(r.status, tanktool::kExitBadArguments) << (args.empty() ? "" : args[0]);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("usage:"), std::string::npos);
  }
}

// Looks for pieces of the JSON as plain text, so a change of spacing, key order or number format
// fails here even when the values stay the same.
TEST_F(TankToolTest, InspectReportsTheLoadedScene) {
  const ToolRun r = Tool({"inspect", tank, "--seed", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Both sheet forms must appear: null for ghost, which has no files, and the frame sizes for
  // neon. The tank's zone word "Upper" comes out as 2.
  for (const char* part : {"\"loaded\": true", "\"scale\": 1,", "\"fishCount\": 8", "\"backMode\": 3",
                           "\"backColor\": \"ff\"", "\"swimWidth\": 640", "\"swimHeight\": 480",
                           "\"frames\": 1", "\"fish\": 4", "\"zone\": 2", "\"sheet\": null",
                           "\"sheet\": {\"frameW\": [20, 20, 20], \"frameH\": [10, 10, 10], \"blockX\": [0, 0, 0]",
                           "{\"width\": 30, \"height\": 20}",
                           "{\"image\": 0, \"rect\": [305, 463, 334, 484], \"layer\": 4, \"moves\": false",
                           "\"bubbles\": []"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
  }
  // The same seed gives the same tank; frames run without changing what loaded.
  EXPECT_EQ(Tool({"inspect", tank, "--seed", "5"}).out, r.out);
  EXPECT_EQ(Tool({"inspect", tank, "--seed", "5", "--frames", "20"}).status, 0);
  // A different seed must change the output; otherwise the equality for seed 5 above would also
  // hold for a tool that ignored the seed.
  EXPECT_NE(Tool({"inspect", tank, "--seed", "6"}).out, r.out);
}

// Covers both spellings of a setting, as two arguments and joined with "=". FishNo=3 must show up
// in place of the 8 fish the plain run reports.
TEST_F(TankToolTest, OptionsReachTheTank) {
  const ToolRun r = Tool({"inspect", tank, "--size", "152x112", "--set", "FishNo=3", "--set=Sokozuna=0",
                      "--time", "2024-05-06 21:30:00"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The expected scale equals the mean of the two size ratios against 640 x 480: 152/640 = 0.2375
  // and 112/480 = 0.2333..., whose mean is 0.235416.... All printed digits are compared.
  EXPECT_NE(r.out.find("\"scale\": 0.23541666666666666"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"fishCount\": 3"), std::string::npos);
}

// Problems in a tank that still loads do not change the exit status: check returns 0 and the
// findings are in its output only.
TEST_F(TankToolTest, CheckListsWhatTheLoaderDrops) {
  const ToolRun r = Tool({"check", tank});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = dir / "tank.rwd";
  for (const std::string& line :
       {file + ":6: character file ghost.rwc not found", file + ":6: sprite file ghost.bmp not found",
        file + ":10: accessory image gone.bmp not found", file + ":14: accessory line names image 1",
        file + ":15: unknown layer word SIDEWAYS"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  // Nothing else: every reported line is one of these five.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5) << r.out;
}

// What check says about a kind's character file, as file:line: message.
TEST_F(TankToolTest, CheckListsCharacterFileProblems) {
  const std::string H = "YM's Screen Saver Reefwick Character";
  const std::string full[] = {"[MOV DATA]", "100", "4", "2", "Upper", "5", "20", "0", "6", "Normal"};
  auto With = [&](int at, std::string line) {  // the full file with value line `at` (1-9) replaced
    std::vector<std::string> v(std::begin(full), std::end(full));
    v[static_cast<std::size_t>(at)] = std::move(line);
    return v;
  };
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // after the header, unless the case gives its own
    std::vector<std::string> want;   // "line: message"
    bool ownHeader = false;
  };
  // The five characters take 3 bytes each in UTF-8, so the line has 15 + 260 + 1 = 276 bytes. The
  // first piece of 254 holds the text and 239 spaces; the second holds the other 21 spaces and
  // "!", and is reported as just "!".
  const std::string longLine = "上下が好き" + std::string(260, ' ') + "!";
  const std::vector<Case> cases = {
      {"a clean file", {std::begin(full), std::end(full)}, {}},
      {"wrong header",
       {"; a character", "YM's Screen Saver Reefwick", "[MOV DATA]", "100"},
       {"2: the first line is not \"YM's Screen Saver Reefwick Character\" (letter case counts); "
        "the kind keeps the default character"},
       true},
      {"zone word with a typo", With(4, "Uper"),
       {"6: unknown zone word \"Uper\" (did you mean \"Upper\"?); the kind has no zone preference"}},
      {"zone word in the wrong case", With(4, "dislike top"),
       {"6: unknown zone word \"dislike top\" (letter case counts: \"Dislike Top\"); the kind has no zone "
        "preference"}},
      {"unknown zone word", With(4, "Sideways"),
       {"6: unknown zone word \"Sideways\"; the kind has no zone preference (zone words: Dislike Bottom, "
        "Upper, Dislike Top, Lower, Bottom, Top, Middle, 底が嫌い, 上が好き, 上が嫌い, 下が好き, 底が大好き, "
        "上が大好き, 中層が好き)"}},
      {"temper word with a typo", With(9, "Scard"),
       {"11: unknown temper word \"Scard\" (did you mean \"Scared\"?); the kind is normal"}},
      {"English friendly", With(9, "Friendly"),
       {"11: temper word \"Friendly\" gives a normal kind: only \"人なつっこい\" is friendly"}},
      {"missing DATA END", {"[MOV EXTRA DATA]", "前面ガラスにへばりつき", "[MOV DATA]", "100", "4", "2"},
       {"4: [MOV DATA] stands inside [MOV EXTRA DATA] (a \"DATA END\" line must end that first); it is read as "
        "a rest chance of 0",
        "2: [MOV EXTRA DATA] has no \"DATA END\" line: it runs to the end of the file, so turn odds, speeds "
        "and zone read as 0 and the rest keep their defaults"}},
      {"[MOV DATA] before the extra section",
       {"[MOV DATA]", "100", "4", "2", "Upper", "[MOV EXTRA DATA]", "10", "DATA END"},
       {"2: [MOV DATA] is not read: the search for it starts after the DATA END of [MOV EXTRA DATA], and the "
        "nine values are read from there"}},
      {"no [MOV DATA]", {"100", "4", "2", "Upper", "5", "20", "0", "6", "Normal"},
       {"0: no [MOV DATA] section; the nine values are read from the lines after the header"}},
      {"values that fall back",
       {"[MOV DATA]", "100", "", "fast", "Upper", "4.5"},
       {"4: empty speed X line reads as 0", "5: speed Y \"fast\" is not a number; read as 0",
        "7: spurt \"4.5\" reads as 4 (only a whole decimal number is read)",
        "7: [MOV DATA] ends after 5 of 9 lines; food range, school odds, school distance and temper keep "
        "their defaults (20, 0, 6, normal)"}},
      {"short file", {"[MOV DATA]", "100", "4"},
       {"4: [MOV DATA] ends after 2 of 9 lines; speed Y and zone read as 0; spurt, food range, school odds, "
        "school distance and temper keep their defaults (5, 20, 0, 6, normal)"}},
      {"extra lines that are none of the known ones",
       {"[MOV EXTRA DATA]", "前面ガラスにへばりつき!", "", "12%", "DATA END", "[MOV DATA]", "100", "4", "2",
        "Upper", "5", "20", "0", "6", "Normal"},
       {"3: line \"前面ガラスにへばりつき!\" (did you mean \"前面ガラスにへばりつき\"?) is not "
        "前面ガラスにへばりつき, a 上に動く範囲= or 上下 line, or a number; it sets the rest chance to 0",
        "4: empty line in [MOV EXTRA DATA] sets the rest chance to 0",
        "5: rest chance \"12%\" reads as 12 (only a whole decimal number is read)"}},
      {"a line past the buffer",
       {"[MOV EXTRA DATA]", longLine, "DATA END", "[MOV DATA]", "100", "4", "2", "Upper", "5", "20", "0", "6",
        "Normal"},
       {"3: line of 276 bytes is cut into 2 pieces of at most 254 bytes, each read as a line of its own",
        "3: line \"!\" is not 前面ガラスにへばりつき, a 上に動く範囲= or 上下 line, or a number; it sets the "
        "rest chance to 0"}},
  };
  // K gets a sprite sheet that loads, so the only thing left for check to complain about is k.rwc.
  dir.Write("k.bmp", tanktest::Bmp24(40, 20, [](int, int y) { return y >= 10 ? 0xffffffu : 0x00ff00u; }));
  const std::string one = dir.Write("one.rwd", Lines({"YM's Screen Saver Reefwick", "[FISH]", "k,K,1,1", "DATA END"}));
  const std::string rwc = dir / "k.rwc";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.ownHeader ? "" : H + "\n";
    for (const std::string& l : c.lines) text += l + "\n";
    // Each case replaces the same k.rwc, so one.rwd can stay as it is for the whole loop.
    dir.Write("k.rwc", text);
    const ToolRun r = Tool({"check", one});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string want;
    for (const std::string& w : c.want) want += rwc + ":" + w + "\n";
    // Compares the whole output, so an extra message, a missing one or a changed order fails the
    // case. Status 0 is expected even for the worst of these files, because the kind falls back to
    // default or zero values.
    EXPECT_EQ(r.out, want);
  }
}

// A FIFO with no writer where a tank names a file would block its open for
// ever; every role is refused, told by check, and the rest of the tank loads.
TEST_F(TankToolTest, FifosInEveryRoleAreRefusedAndTold) {
  // A failed ASSERT_EQ leaves only this lambda; the test goes on after the call with the failure
  // recorded.
  const auto Fifo = [&](const std::string& name) {
    const std::string path = dir / name;
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << name;
  };
  // The bottom picture itself is a regular file, so its mask sandm.bmp is the one that gets
  // refused.
  dir.Write("sand.bmp", tanktest::SolidBmp(64, 8, 0xc0a080));
  for (const char* name : {"pipe.rwc", "pipe.bmp", "sandm.bmp", "bubble.bmp", "food.bmp", "pump.wav", "weed.bmp",
                           "rockm.bmp", "back.bmp", "pipe.rwd", "pipe.random.rwd"}) {
    // mkfifo fails when the name is taken, and SetUp has already written rockm.bmp as a regular
    // file. Removing a name that does not exist does no harm.
    std::filesystem::remove(dir / name);
    Fifo(name);
  }
  const std::string fifo_tank =
      dir.Write("fifo.rwd", Lines({"YM's Screen Saver Reefwick", "[OPTION]", "BITMAPFILE=back.bmp,STRETCH",
                                   "[FISH]", "neon,Neon,1,1", "pipe,Pipe,1,1", "DATA END", "[BOTTOM]", "sand.bmp",
                                   "[BUBBLE]", "bubble.bmp", "[FOOD]", "food.bmp", "[SOUND]", "pump.wav",
                                   "[OBJECTBMP]", "weed", "rock", "DATA END"}));
  const ToolRun r = Tool({"check", fifo_tank, "--set", "Sokozuna=1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = dir / "fifo.rwd";
  const std::string kFifo = " is a FIFO, not a regular file";
  // The base name is shown upper-cased while the "m" and ".bmp" added to it stay lower case, hence
  // SANDm.bmp for the file sandm.bmp on disk. The background keeps the extension written in the
  // tank, so it appears as BACK.BMP.
  for (const std::string& line :
       {file + ":3: background image BACK.BMP" + kFifo, file + ":6: character file pipe.rwc" + kFifo,
        file + ":6: sprite file pipe.bmp" + kFifo, file + ":9: bottom mask SANDm.bmp" + kFifo,
        file + ":11: bubble image BUBBLE.bmp" + kFifo, file + ":13: food image FOOD.bmp" + kFifo,
        file + ":15: tank sound PUMP.wav" + kFifo, file + ":17: accessory image weed.bmp" + kFifo,
        file + ":18: accessory mask rockm.bmp" + kFifo}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  // Each told once: the character and sprite readers stay quiet about them.
  // (Names read from the data file are shown as the reader upper-cases them.)
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 9) << r.out;
  // inspect has to come through the same pipes: were one of them opened for reading, this call
  // would hang instead of failing.
  const ToolRun shown = Tool({"inspect", fifo_tank});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("\"loaded\": true"), std::string::npos);

  // The data file itself, a random list and one of its entries.
  ToolRun data = Tool({"check", dir / "pipe.rwd"});
  EXPECT_EQ(data.status, tanktool::kExitNotLoaded);
  EXPECT_NE(data.out.find("pipe.rwd:0: data file" + kFifo), std::string::npos) << data.out;
  const std::string list = dir.Write("fish.random.rwd", Lines({"pipe.rwd", "tank.rwd"}));
  data = Tool({"check", list, "--seed", "1"});
  EXPECT_NE(data.out.find(list + ":1: data file pipe.rwd" + kFifo), std::string::npos) << data.out;
  // Nothing can be read from this pipe, so its .random.rwd name alone has to make the tool call it
  // a random list and not a data file.
  data = Tool({"check", dir / "pipe.random.rwd"});
  EXPECT_EQ(data.status, tanktool::kExitNotLoaded);
  EXPECT_NE(data.out.find(":0: random list file" + kFifo), std::string::npos) << data.out;
}

// A tank line holding terminal controls reaches check's output escaped: no
// raw control byte, so the terminal cannot be retitled, cleared or fooled by
// a faked line.
TEST_F(TankToolTest, CheckEscapesControlCharactersFromTankFiles) {
  // The names hold sequences that set a terminal's title and clear its screen, a carriage return,
  // a delete and U+009B, the one-character form of ESC [. The literal is split after \x9b because
  // a hex escape takes in every hex digit that follows, and "31" would become part of it.
  const std::string evil = dir.Write(
      "evil.rwd", Lines({"YM's Screen Saver Reefwick", "[FISH]", "a\x1b]0;owned\x07\x1b[2J\rok,A,1,1",
                         "c\xc2\x9b" "31m\x7f,C,1,1", "DATA END"}));
  const ToolRun r = Tool({"check", evil});
  ASSERT_EQ(r.status, 0) << r.err;
  for (char c : r.out) {
    // Where plain char is signed, bytes from 0x80 up are negative and would fail the range test,
    // so UTF-8 text would be rejected without the cast.
    const auto u = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || (u >= 0x20 && u != 0x7f)) << int(u);
  }
  // Needs its own check: U+009B is the two bytes C2 9B in UTF-8, and both pass the byte test in
  // the loop.
  EXPECT_EQ(r.out.find("\xc2\x9b"), std::string::npos);
  EXPECT_NE(r.out.find("character file a\\x1b]0;owned\\x07\\x1b[2J\\x0dok"), std::string::npos) << r.out;
  // U+009B is written as its code point, \x9b, and not as its two UTF-8 bytes.
  EXPECT_NE(r.out.find("sprite file c\\x9b31m\\x7f.bmp not found"), std::string::npos) << r.out;
}

// A run-length compressed 8-bit picture: it loads, but only plain rows draw.
std::string Rle8Bmp(int w, int h) {
  rw::gfx::BmpFile b;
  b.width = w;
  b.height = h;
  b.bit_count = 8;
  b.compression = 1;  // RLE8
  b.colors_used = 2;
  // Two palette entries of blue, green, red and a spare byte: 0 is black, 1 is white.
  b.table = {0, 0, 0, 0, 0xff, 0xff, 0xff, 0};
  // One run fills each row: the count w, palette index 1, then 0,0 to end the row. For w = 8 that
  // is 8,1,0,0. The count is a single byte, so w must not exceed 255.
  for (int y = 0; y < h; ++y) b.pixels.insert(b.pixels.end(), {static_cast<std::uint8_t>(w), 1, 0, 0});
  // The pair 0,1 ends the bitmap. An 8 x 4 picture therefore has 4 x 4 + 2 = 18 bytes of pixel
  // data.
  b.pixels.insert(b.pixels.end(), {0, 1});
  return rw::test::BmpText(b);
}

// A tank of small files that would hold gigabytes: one picture larger than
// a tank of this size can show, and one pair named again and again. The
// loader refuses what passes the budget, check says so, the rest loads.
TEST_F(TankToolTest, PicturesAreHeldToTheTanksBudget) {
  // 5000 x 4000 is 20,000,000 pixels, above the limit of 16,777,216 for one picture, so it is
  // refused for its pixel count although the file is small.
  dir.Write("huge.bmp", tanktest::Bmp1(5000, 4000));  // 20 Mpx in 2.5 MB
  dir.Write("slab.bmp", tanktest::SolidBmp(2048, 2048, 0x406080));  // 12 MB
  dir.Write("slabm.bmp", tanktest::SolidBmp(2048, 2048, 0));
  std::vector<std::string> lines = {"YM's Screen Saver Reefwick", "[FISH]", "neon,Neon,1,1", "DATA END",
                                    "[OBJECTBMP]", "huge"};
  for (int i = 0; i < 12; ++i) lines.push_back("slab");
  // Image 0 is the first slab here, because huge is dropped and the later images move up. Were
  // they not renumbered, this line would draw a complaint and break the exact comparison below.
  lines.insert(lines.end(), {"DATA END", "[OBJECT]", "0,BACK,BOTTOM,1", "DATA END"});
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  const std::string big = dir.Write("big.rwd", text);
  const ToolRun r = Tool({"check", big});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = dir / "big.rwd";
  EXPECT_EQ(r.out, file + ":6: accessory image huge.bmp has more pixels than a tank of this size can show (at most "
                          "16777216 pixels a picture), so it is not loaded; the line is dropped and the images after "
                          "it move up one number\n" +
                       // 256 MB hold ten pairs of 24 MB.
                       file + ":17: accessory slab would take the tank's pictures past 256 MB (the budget for a "
                              "tank of this size); the line is dropped and the images after it move up one number\n" +
                       file + ":18: accessory slab would take the tank's pictures past 256 MB (the budget for a "
                              "tank of this size); the line is dropped and the images after it move up one number\n");
  const ToolRun shown = Tool({"inspect", big});
  ASSERT_EQ(shown.status, 0) << shown.err;
  // The ten slabs that fit are listed once each; their masks do not add to the count.
  EXPECT_EQ(Count(shown.out, "\"width\": 2048"), 10) << shown.out;
}

// What check says about pictures that are there but show nothing, and
// about a first kind without sprites, which stills the whole tank.
TEST_F(TankToolTest, CheckSaysWhatTheUserSees) {
  // Starts with the two letters of a bitmap file but has no usable header, so the file is found
  // and still does not load.
  dir.Write("junk.bmp", "BM not a picture");
  dir.Write("flat.bmp", Rle8Bmp(8, 4));
  dir.Write("flatm.bmp", Rle8Bmp(8, 4));
  // ghost stands before neon on purpose: the complaint about a still tank is only due when the
  // first kind has no sprites, whatever follows it.
  const std::string seen =
      dir.Write("seen.rwd", Lines({"YM's Screen Saver Reefwick", "[OPTION]", "BITMAPFILE=junk.bmp,STRETCH", "[FISH]",
                                   "ghost,Ghost,1,1", "neon,Neon,1,1", "DATA END", "[BUBBLE]", "flat.bmp",
                                   "[OBJECTBMP]", "flat", "DATA END", "[OBJECT]", "0,BACK,BOTTOM,1", "DATA END"}));
  const ToolRun r = Tool({"check", seen});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = dir / "seen.rwd";
  // Only these messages are looked for, since ghost's missing files are reported as well. The
  // bubble text is matched up to the middle of its sentence.
  for (const std::string& line :
       {file + ":3: background image JUNK.BMP does not load; the tank shows no picture behind it",
        file + ":9: bubble image FLAT.bmp loads but cannot be drawn (run-length compressed",
        file + ":11: accessory flat loads but cannot be drawn (run-length compressed, or a depth that is not "
               "drawn); it shows nothing",
        file + ":5: the first fish kind has no sprite sheet, so nothing in the tank moves"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
}

TEST_F(TankToolTest, TankThatDoesNotLoad) {
  const std::string missing = dir / "missing.rwd";
  ToolRun r = Tool({"inspect", missing});
  EXPECT_EQ(r.status, tanktool::kExitNotLoaded);
  EXPECT_NE(r.out.find("\"loaded\": false"), std::string::npos);
  r = Tool({"check", missing});
  EXPECT_EQ(r.status, tanktool::kExitNotLoaded);
  EXPECT_NE(r.out.find("missing.rwd:0: data file not found"), std::string::npos) << r.out;
  r = Tool({"check", dir.Write("bad.rwd", "YM's Screen Saver\n")});
  EXPECT_EQ(r.status, tanktool::kExitNotLoaded);
  EXPECT_NE(r.out.find("bad.rwd:1: the first line is not"), std::string::npos) << r.out;
}

TEST_F(TankToolTest, RenderWritesWhatTheWindowShows) {
  const std::string png = dir / "out.png";
  // --screen gives a picture of exactly the size asked for, unlike --size further down.
  const ToolRun r = Tool({"render", tank, "--out", png, "--screen", "320x240"});
  ASSERT_EQ(r.status, 0) << r.err;
  rw::gfx::Surface s;
  ASSERT_TRUE(rw::gfx::ReadPng(png, s));
  EXPECT_EQ(s.width(), 320);
  EXPECT_EQ(s.height(), 240);
  // The fill "ff" has red in its low byte, while pixels here are 0xRRGGBB, so it comes out as pure
  // red and not blue.
  EXPECT_EQ(s.at(5, 5), 0xff0000u);      // colour fill "ff"
  EXPECT_EQ(s.at(160, 230), 0x808080u);  // the rock on the lower edge
  // A preview renders at its own window size.
  ASSERT_EQ(Tool({"render", tank, "--out", png, "--size", "152x112"}).status, 0);
  ASSERT_TRUE(rw::gfx::ReadPng(png, s));
  // The preview asked for as 152 wide gives a picture two pixels narrower.
  EXPECT_EQ(s.width(), 150);
}

// --light off darkens the background through the tank's pattern only.
TEST_F(TankToolTest, RenderWithTheLightOff) {
  // The tank does not name this file; it is picked up by its own name beside tank.rwd. Pixels
  // whose x + y is even are white, the odd ones grey.
  dir.Write("lightoff.bmp", tanktest::Bmp24(2, 2, [](int x, int y) { return (x + y) % 2 ? 0x808080u : 0xffffffu; }));
  const std::string png = dir / "dark.png";
  ASSERT_EQ(Tool({"render", tank, "--out", png, "--screen", "320x240", "--light", "off"}).status, 0);
  rw::gfx::Surface s;
  ASSERT_TRUE(rw::gfx::ReadPng(png, s));
  EXPECT_EQ(s.at(4, 4), 0xff0000u);  // pattern white: the fill stays
  // 5 + 4 is odd, so the grey 0x808080 applies: the red part 0xff becomes 0x80. At (4, 4) the sum
  // is even and white changes nothing.
  EXPECT_EQ(s.at(5, 4), 0x800000u);  // pattern grey: darkened
  EXPECT_EQ(s.at(160, 230), 0x808080u);  // the rock is drawn after, bright
  ASSERT_EQ(Tool({"render", tank, "--out", png, "--screen", "320x240", "--light", "on"}).status, 0);
  ASSERT_TRUE(rw::gfx::ReadPng(png, s));
  // The same pixel with the light on keeps the full fill, so the pattern file lying there has no
  // effect by itself.
  EXPECT_EQ(s.at(5, 4), 0xff0000u);
}

// --frames runs the frame loop: the fish swim off and the picture changes.
TEST_F(TankToolTest, FramesRunTheTank) {
  const ToolRun still = Tool({"inspect", tank, "--seed", "5"});
  // Same seed as the run above, so the frames are the only difference between the two.
  const ToolRun swum = Tool({"inspect", tank, "--seed", "5", "--frames", "40"});
  ASSERT_EQ(swum.status, 0) << swum.err;
  auto fishPart = [](const std::string& json) {
    // Compares from the fish list onwards, so a difference earlier in the JSON cannot pass for
    // movement. When the key is absent, find gives npos, on which substr would throw; min turns
    // that into the text's length and an empty result.
    return json.substr(std::min(json.find("\"fish\": ["), json.size()));
  };
  EXPECT_NE(fishPart(swum.out), fishPart(still.out));
  const std::string a = dir / "a.png", b = dir / "b.png";
  ASSERT_EQ(Tool({"render", tank, "--out", a, "--seed", "5"}).status, 0);
  ASSERT_EQ(Tool({"render", tank, "--out", b, "--seed", "5", "--frames", "40"}).status, 0);
  rw::gfx::Surface sa, sb;
  ASSERT_TRUE(rw::gfx::ReadPng(a, sa));
  ASSERT_TRUE(rw::gfx::ReadPng(b, sb));
  // One differing pixel is enough, as the test asks only that the picture changed and not where
  // the fish went.
  EXPECT_NE(sa.pixels(), sb.pixels());
}

}  // namespace

namespace {

// The tanks the build paints: every one loads, with nothing dropped.
TEST(BundledTanks, LoadWithoutProblems) {
  const std::filesystem::path tanks = std::filesystem::path(REEFWICK_SHARE_DIR) / "tanks";
  std::vector<std::string> files;
  std::error_code ec;
  // With an error code passed in, a missing folder gives an empty loop instead of an exception,
  // and the test is then skipped below.
  for (const auto& e : std::filesystem::directory_iterator(tanks, ec)) {
    const std::string name = e.path().filename().string();
    // The length check comes first because size() - 4 would wrap round on a shorter name.
    // Upper-casing accepts the extension in either case, and random lists ending in .random.rwd
    // match as well.
    if (name.size() > 4 && rw::ToUpperAscii(name.substr(name.size() - 4)) == ".RWD") {
      files.push_back(e.path().string());
    }
  }
  if (files.empty()) GTEST_SKIP() << "no bundled tanks in " << tanks;
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    std::ostringstream out, err;
    EXPECT_EQ(tanktool::RunTankTool({"check", f, "--screen", "1920x1080"}, out, err), 0);
    // Status 0 alone would not do: check also returns it for a tank with dropped lines, so the
    // output has to be empty too.
    EXPECT_EQ(out.str(), "");
    std::ostringstream json;
    EXPECT_EQ(tanktool::RunTankTool({"inspect", f, "--size", "152x112"}, json, err), 0);
    // A null sheet marks a kind without sprites, so every kind of a bundled tank must have its
    // pictures, here at the small preview size.
    EXPECT_EQ(json.str().find("\"sheet\": null"), std::string::npos);
  }
}

}  // namespace
