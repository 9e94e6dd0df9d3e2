// reefwick-tank as tank authors and our acceptance checks use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "base/base.h"
#include "gfx/gfx.h"
#include "scene/tank_files.h"
#include "tank_tool.h"

namespace {

using tanktest::Lines;

struct ToolRun {
  int status = -1;
  std::string out, err;
};

class TankToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("neon.bmp", tanktest::Bmp24(40, 20, [](int x, int y) {
      if (y >= 10) return 0xffffffu;
      return x < 20 ? 0xff8000u : 0u;
    }));
    dir.Write("neon.rwc", "YM's Screen Saver Reefwick Character\n[MOV DATA]\n100\n4\n2\nUpper\n");
    dir.Write("esa.bmp", tanktest::SolidBmp(8, 4, 0x806020));
    dir.Write("rock.bmp", tanktest::SolidBmp(30, 20, 0x808080));
    dir.Write("rockm.bmp", tanktest::SolidBmp(30, 20, 0));
    tank = dir.Write("tank.rwd", Lines({"YM's Screen Saver Reefwick", "[OPTION]", "BITMAPFILE=ff", "[FISH]",
                                        "neon,Neon,1,1", "ghost,Ghost,1,1", "DATA END", "[OBJECTBMP]", "rock",
                                        "gone", "DATA END", "[OBJECT]", "0,FRONT,BOTTOM,10", "1,BACK,TOP,3",
                                        "0,SIDEWAYS,BOTTOM,2", "DATA END"}));
  }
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

TEST_F(TankToolTest, BadArguments) {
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
      {"inspect", "x.rwd", "y.rwd"},
  };
  for (const auto& args : cases) {
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.status, tanktool::kExitBadArguments) << (args.empty() ? "" : args[0]);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("usage:"), std::string::npos);
  }
}

TEST_F(TankToolTest, InspectReportsTheLoadedScene) {
  const ToolRun r = Tool({"inspect", tank, "--seed", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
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
  EXPECT_NE(Tool({"inspect", tank, "--seed", "6"}).out, r.out);
}

TEST_F(TankToolTest, OptionsReachTheTank) {
  const ToolRun r = Tool({"inspect", tank, "--size", "152x112", "--set", "FishNo=3", "--set=Sokozuna=0",
                      "--time", "2024-05-06 21:30:00"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"scale\": 0.23541666666666666"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"fishCount\": 3"), std::string::npos);
}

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
  const ToolRun r = Tool({"render", tank, "--out", png, "--screen", "320x240"});
  ASSERT_EQ(r.status, 0) << r.err;
  rw::gfx::Surface s;
  ASSERT_TRUE(rw::gfx::ReadPng(png, s));
  EXPECT_EQ(s.width(), 320);
  EXPECT_EQ(s.height(), 240);
  EXPECT_EQ(s.at(5, 5), 0xff0000u);      // colour fill "ff"
  EXPECT_EQ(s.at(160, 230), 0x808080u);  // the rock on the lower edge
  // A preview renders at its own window size.
  ASSERT_EQ(Tool({"render", tank, "--out", png, "--size", "152x112"}).status, 0);
  ASSERT_TRUE(rw::gfx::ReadPng(png, s));
  EXPECT_EQ(s.width(), 150);
}

}  // namespace

namespace {

// The tanks the build paints: every one loads, with nothing dropped.
TEST(BundledTanks, LoadWithoutProblems) {
  const std::filesystem::path tanks = std::filesystem::path(REEFWICK_SHARE_DIR) / "tanks";
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(tanks, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 4 && rw::ToUpperAscii(name.substr(name.size() - 4)) == ".RWD") {
      files.push_back(e.path().string());
    }
  }
  if (files.empty()) GTEST_SKIP() << "no bundled tanks in " << tanks;
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    std::ostringstream out, err;
    EXPECT_EQ(tanktool::RunTankTool({"check", f, "--screen", "1920x1080"}, out, err), 0);
    EXPECT_EQ(out.str(), "");
    std::ostringstream json;
    EXPECT_EQ(tanktool::RunTankTool({"inspect", f, "--size", "152x112"}, json, err), 0);
    EXPECT_EQ(json.str().find("\"sheet\": null"), std::string::npos);
  }
}

}  // namespace
