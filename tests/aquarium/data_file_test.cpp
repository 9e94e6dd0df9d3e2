// The aquarium data file as the tank loads it.
#include "aqua_fixture.h"

namespace aquatest {
namespace {

using rw::CAquaWnd;

// Adds nothing to AquaTest. Settings and files stay for the whole test, so a second Make sees what
// was set before the first. It also replaces wnd, and references to the earlier window must not be
// used after it.
class DataFileTest : public AquaTest {};

TEST_F(DataFileTest, HeaderMustMatchExactly) {
  // Three ways to miss the header: a blank line before it, another letter case, and an empty file.
  // Unlike the comment lines further down, a blank line is not skipped.
  for (const std::string& text : {std::string("\nYM's Screen Saver Reefwick\n[FISH]\nf,t,1,1\nDATA END\n"),
                                 std::string("YM's screen saver Reefwick\n[FISH]\nf,t,1,1\nDATA END\n"),
                                 std::string("")}) {
    WriteTank(text);
    CAquaWnd& w = Make();
    EXPECT_FALSE(w.LoadScene());
  }
  // Comment lines may stand before it, and blanks around it are trimmed.
  WriteTank("; my tank\n/ v1\n  YM's Screen Saver Reefwick  \n[FISH]\nf,t,1,1\nDATA END\n");
  // No file of kind f is written in this test, so loading also succeeds for a kind whose sprite
  // and character file are absent.
  EXPECT_TRUE(Make().LoadScene());
}

TEST_F(DataFileTest, UpperCasedPathsAreFoundAndTheNameStaysUpperCased) {
  WriteKind("Neon");
  WritePicture("Sand", 40, 10, 0xc0a060);
  // The case differs between disk and text on purpose: Sand.bmp is asked for as sand.bmp, and the
  // folder part is upper-cased after loading. On a case-sensitive file system the files are found
  // only if the lookup ignores case.
  const std::string path = WriteTank(Lines({kHeader, "[FISH]", "Neon,t,1,1", "DATA END", "[BOTTOM]", "sand.bmp"}),
                                     "Tank.Rwd");
  CAquaWnd& w = Make();
  ASSERT_TRUE(w.LoadScene());
  EXPECT_EQ(w.m_strDataFile, rw::ToUpperAscii(path));
  EXPECT_EQ(w.m_strDataDir, rw::ToUpperAscii(rw::test::HostPath(dir.path() + "/")));
  // The folder is upper-cased but the kind's name keeps its spelling from the file. The sand's
  // name below is upper-cased too and loses its ".bmp".
  EXPECT_EQ(w.m_strKindPath[0], w.m_strDataDir + "Neon");
  EXPECT_EQ(w.m_strBottomBase, w.m_strDataDir + "SAND");
  ASSERT_TRUE(w.m_pFishKind[0]);
  EXPECT_TRUE(w.m_pFishKind[0]->m_pSheetDC);   // sprite found
  EXPECT_EQ(w.m_nSwimHeight, 480 - 10);         // sand found
  EXPECT_EQ(w.m_strFoodImage, w.m_strDataDir + "esa.bmp");
}

TEST_F(DataFileTest, OptionsOverrideTheSettings) {
  dir.Write("sea.bmp", tanktest::SolidBmp(100, 100, 0x2040a0));
  dir.Write("Sub/Deep.bmp", tanktest::SolidBmp(100, 100, 0x2040a0));
  struct Case {
    std::vector<std::string> options;
    // Expected fish count, aeration position and background mode. A count of 80 is held to 50, 0
    // leaves the default of 8, and -4 gives an empty tank. "right center" gives position 1, where
    // RIGHT alone gives 2.
    int fish, aeration, mode;
    std::string colour, image;
  } cases[] = {
      {{"NUMBEROFFISHES=12", "POSOFAIRATION=RIGHT"}, 12, 2, 2, "000000", "wall"},
      {{"numberoffishes=80", "PosOfAiration = right center"}, 50, 1, 2, "000000", "wall"},
      {{"NUMBEROFFISHES=0"}, 8, 0, 2, "000000", "wall"},
      {{"NUMBEROFFISHES=-4"}, 0, 0, 2, "000000", "wall"},
      {{"BITMAPFILE=00ff80"}, 8, 0, 3, "00ff80", "wall"},
      {{"BITMAPFILE=sea.bmp,TILING"}, 8, 0, 2, "000000", "SEA.BMP"},
      {{"BITMAPFILE=SEA.BMP , STRETCH"}, 8, 0, 1, "000000", "SEA.BMP"},
      {{"BITMAPFILE=sea.bmp"}, 8, 0, 2, "000000", "wall"},       // no comma: no name
      {{"BITMAPFILE=gone.bmp,TILING"}, 8, 0, 2, "000000", "wall"},
      {{"BITMAPFILE=sea.bmp,"}, 8, 0, 2, "000000", "SEA.BMP"},   // mode stays
      {{"BITMAPFILE=\\sub\\deep.bmp,STRETCH"}, 8, 0, 1, "000000", "\\SUB\\DEEP.BMP"},  // "\" is relative
  };
  // The settings start from tiling with a picture called "wall", so a row that expects 2 and
  // "wall" shows that the option changed nothing. In the TILING row with sea.bmp the mode is 2
  // either way, and the image name is what proves the override.
  Set("WallPaperType", "2");
  Set("WallPaper", "wall");
  WriteKind("f");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.front());
    std::string text = std::string(kHeader) + "\n[OPTION]\n";
    for (const auto& o : c.options) text += o + "\n";
    text += "[FISH]\nf,t,1,1\nDATA END\n";
    WriteTank(text);
    CAquaWnd& w = Make();
    ASSERT_TRUE(w.LoadScene());
    EXPECT_EQ(w.m_nFishCount, c.fish);
    EXPECT_EQ(w.m_nAerationPos, c.aeration);
    EXPECT_EQ(w.m_nBackMode, c.mode);
    EXPECT_EQ(w.m_strBackColor, c.colour);
    // "wall" comes from the settings and is compared as it stands. A name from the data file is
    // upper-cased and joined to the data folder, and a leading backslash stays in the joined name.
    EXPECT_EQ(w.m_strBackImage, c.image == "wall" ? c.image : w.m_strDataDir + c.image);
  }
}

TEST_F(DataFileTest, KindListEndsAtWeightZeroOrTheSixthKind) {
  for (const char* k : {"a", "b", "c", "d", "e", "f", "g"}) WriteKind(k);
  Set("FishNo", "7");
  // Weight 0 ends the list but its own kind is still kept: a is loaded and b is not. With no
  // weight to share by, all seven fish go to kind 0.
  WriteTank(Lines({kHeader, "[FISH]", "a,t,1,0", "b,t,1,5", "DATA END"}));
  CAquaWnd& w = Make();
  ASSERT_TRUE(w.LoadScene());
  EXPECT_TRUE(w.m_pFishKind[0]);
  EXPECT_FALSE(w.m_pFishKind[1]);
  EXPECT_EQ(FishKinds(), std::vector<int>(7, 0));

  WriteTank(Lines({kHeader, "[FISH]", "a,t,1,1", "b,t,1,1", "c,t,1,1", "d,t,1,1", "e,t,1,1", "f,t,1,1",
                   "g,t,1,1", "DATA END"}));
  CAquaWnd& w2 = Make();
  ASSERT_TRUE(w2.LoadScene());
  int kinds = 0;
  while (kinds < rw::kMaxFishKinds && w2.m_pFishKind[kinds]) ++kinds;
  EXPECT_EQ(kinds, 6);
  // The sixth kind is f, so g is the one left out. Its files exist, which leaves the limit on
  // kinds as the reason.
  EXPECT_EQ(w2.m_strKindPath[5], w2.m_strDataDir + "f");
  // 7 fish over six equal weights: one each, the extra one to kind 0.
  EXPECT_EQ(FishKinds(), (std::vector<int>{0, 0, 1, 2, 3, 4, 5}));
}

TEST_F(DataFileTest, MissingAndDroppedFiles) {
  WriteKind("f");
  WritePicture("weed", 20, 40, 0x20a020);
  WritePicture("rock", 30, 20, 0x808080);
  dir.Write("half.bmp", tanktest::SolidBmp(10, 10, 0xffffff));  // its mask is missing
  // [OBJECT] lines count the pictures that are left after dropping: weed is 0 and rock is 1,
  // although rock stands fourth in the list.
  WriteTank(Lines({kHeader, "[FISH]", "f,t,1,1", "DATA END", "[SOUND]", "pump.wav", "[OBJECTBMP]", "weed",
                   "half", "gone", "rock", "DATA END", "[OBJECT]", "1,FRONT,BOTTOM,10", "2,FRONT,BOTTOM,10",
                   "0,BACK,TOP,25", "DATA END"}));
  CAquaWnd& w = Make();
  ASSERT_TRUE(w.LoadScene());
  EXPECT_EQ(w.m_strTankSound, "");  // missing sound: silent
  // half and gone are dropped; rock moves up to number 1.
  ASSERT_EQ(AccImages(), 2);
  EXPECT_EQ(w.m_pAccImage[1]->GetWidth(), 30);
  // Image 2 does not exist: that line is skipped.
  ASSERT_EQ(Accessories(), 2);
  const rw::CAccessory* rock = nullptr;
  const rw::CAccessory* weed = nullptr;
  // Found by image number, so the test does not depend on which slot each accessory ends up in.
  // The check below stops the test before a null pointer is used.
  for (int i = 0; i < 2; ++i) (w.m_pAccessory[i]->m_nImage == 1 ? rock : weed) = w.m_pAccessory[i].get();
  ASSERT_TRUE(rock && weed);
  // Horizontal 25 is held to 19: centre at 19/20 of the width.
  EXPECT_EQ(weed->m_rc.left, 640 * 19 / 20 - 10);
  EXPECT_EQ(weed->m_rc.top, 0);
  // Position 10 of 20 is the middle of the tank, 320, less half the rock's width of 30: the left
  // edge is at 305.
  EXPECT_EQ(rock->m_rc.left, 320 - 15);
}

TEST_F(DataFileTest, SoundIsPlayedWhenItExists) {
  WriteKind("f");
  dir.Write("Pump.wav", "RIFF....WAVE");
  Set("Sound", "1");
  WriteTank(Lines({kHeader, "[FISH]", "f,t,1,1", "DATA END", "[SOUND]", "pump"}));
  CAquaWnd& w = Make();
  ASSERT_TRUE(w.LoadScene());
  EXPECT_EQ(w.m_strTankSound, w.m_strDataDir + "PUMP.wav");
  // The window keeps the upper-cased name with ".wav" added, while the sound host is given the
  // path as it is spelled on disk.
  EXPECT_EQ(host.sound().wave(), dir / "Pump.wav");
  // From here w refers to a destroyed window; the host belongs to the fixture and can still be
  // asked.
  wnd.reset();  // the window going stops it
  EXPECT_EQ(host.sound().wave(), "");
}

TEST_F(DataFileTest, SectionsAreSearchedForwardInTheirOrder) {
  WriteKind("f");
  WritePicture("sand", 40, 10, 0xc0a060);
  dir.Write("awa.bmp", tanktest::SolidBmp(24, 12, 0xffffff));
  // [BOTTOM] after [BUBBLE]: the bubble search passes it, so it is lost.
  WriteTank(Lines({kHeader, "[FISH]", "f,t,1,1", "DATA END", "[BUBBLE]", "awa", "[BOTTOM]", "sand"}));
  Problems problems;
  CAquaWnd& w = Make();
  // Set before LoadScene, since the report is made while loading.
  w.SetDiagnostics(&problems);
  ASSERT_TRUE(w.LoadScene());
  EXPECT_EQ(w.m_strBottomBase, w.m_strDataDir + "SAND");  // found: it comes first
  EXPECT_EQ(w.m_strBubbleImage, "");
  EXPECT_TRUE(problems.Has("5: [BUBBLE] is not read"));
}

TEST_F(DataFileTest, AccessoriesSwayOnlyAtFullScaleWithTheSetting) {
  WriteKind("f");
  WritePicture("weed", 20, 64, 0x20a020);
  const std::string tank = Lines({kHeader, "[FISH]", "f,t,1,1", "DATA END", "[OBJECTBMP]", "weed", "DATA END",
                                  "[OBJECT]", "0,MIDDLE,BOTTOM,5,MOVE", "0,BACK,BOTTOM,2,MOVE", "DATA END"});
  WriteTank(tank);
  Set("YureruMizukusa", "1");
  CAquaWnd& full = Make();
  ASSERT_TRUE(full.LoadScene());
  ASSERT_EQ(Accessories(), 2);
  EXPECT_TRUE(full.m_pAccessory[0]->m_bMoves);
  EXPECT_EQ(full.m_pAccessory[0]->m_nTick, 1);  // staggered by their count
  EXPECT_EQ(full.m_pAccessory[1]->m_nTick, 2);
  EXPECT_EQ(full.m_pAccessory[0]->m_nLayer, 2);  // Overlap1 on: layer kept

  // A small window on a 640 x 480 screen is drawn scaled down. The sway setting is still on, so
  // the scale alone keeps the weeds still.
  CAquaWnd& preview = Make(152, 112, 640, 480);
  ASSERT_TRUE(preview.LoadScene());
  ASSERT_EQ(Accessories(), 2);
  EXPECT_FALSE(preview.m_pAccessory[0]->m_bMoves);
  EXPECT_FALSE(preview.m_pAccessory[1]->m_bMoves);

  Set("Overlap1", "0");  // swaying weed then stands in front
  CAquaWnd& front = Make();
  ASSERT_TRUE(front.LoadScene());
  EXPECT_EQ(front.m_pAccessory[0]->m_nLayer, 4);
  // This weed is placed at BACK, yet it moves to layer 4 as well.
  EXPECT_EQ(front.m_pAccessory[1]->m_nLayer, 4);
}

TEST_F(DataFileTest, UnfinishedSectionsStopAtTheEndOfTheFile) {
  WriteKind("f");
  WritePicture("weed", 20, 40, 0x20a020);
  // Each text stops inside a section without its DATA END, and the last one also lacks the final
  // line break. The first has no [FISH] section at all and still loads.
  const char* cases[] = {
      "[OPTION]\nNUMBEROFFISHES=3\n",
      "[FISH]\nf,t,1,1\n",
      "[FISH]\nf,t,1,1\nDATA END\n[OBJECTBMP]\nweed\n",
      "[FISH]\nf,t,1,1\nDATA END\n[OBJECTBMP]\nweed\nDATA END\n[OBJECT]\n0,FRONT,BOTTOM,3\n0,BACK,TOP,1",
  };
  for (const char* rest : cases) {
    SCOPED_TRACE(rest);
    WriteTank(std::string(kHeader) + "\n" + rest);
    CAquaWnd& w = Make();
    EXPECT_TRUE(w.LoadScene());
  }
  // wnd still holds the window of the last case, so these counts belong to that text.
  EXPECT_EQ(AccImages(), 1);
  EXPECT_EQ(Accessories(), 2);  // what was read is kept
}

TEST_F(DataFileTest, TankWithoutKindsGetsNoFish) {
  WriteTank(Lines({kHeader, "[OPTION]", "NUMBEROFFISHES=9", "[FISH]", "DATA END"}));
  CAquaWnd& w = Make();
  ASSERT_TRUE(w.LoadScene());
  EXPECT_EQ(w.m_nFishCount, 0);
  // Without a kind no fish object is made, even though the option asks for nine; each fish needs a
  // kind to point to.
  EXPECT_FALSE(w.m_pFish[0]);
  EXPECT_FALSE(w.m_pFishKind[0]);
}

TEST_F(DataFileTest, NamesWithBackslashesAndAnyCase) {
  WriteKind("Fish/Deep/Tetra");
  WritePicture("Fish/Weed", 20, 40, 0x20a020);
  WriteTank(Lines({kHeader, "[FISH]", "fish\\deep\\TETRA,t,1,1", "DATA END", "[OBJECTBMP]", "FISH\\weed",
                   "DATA END", "[OBJECT]", "0,FRONT,BOTTOM,3", "DATA END"}));
  CAquaWnd& w = Make();
  ASSERT_TRUE(w.LoadScene());
  ASSERT_TRUE(w.m_pFishKind[0]);
  EXPECT_TRUE(w.m_pFishKind[0]->m_pSheetDC);
  // A picture without its mask would be dropped, so a count of 1 means that both Weed.bmp and
  // Weedm.bmp were found through the backslash name.
  EXPECT_EQ(AccImages(), 1);
  EXPECT_EQ(Accessories(), 1);
}

TEST_F(DataFileTest, HugePicturesDoNotExhaustMemory) {
  // Large in pixels, small in bytes: 1-bit pictures, and headers that
  // claim far more pixels than their files hold. The tank is large enough
  // (3840 x 2160) for every real picture here to pass the picture budget.
  dir.Write("big.bmp", tanktest::Bmp1(6000, 4000, false));
  dir.Write("big.rwc", "YM's Screen Saver Reefwick Character\n");
  // No character file is written for liar, yet its kind is still made, as the checks below show.
  dir.Write("liar.bmp", tanktest::ClaimingBmp(60000, 60000));
  dir.Write("weed.bmp", tanktest::Bmp1(3000, 6000, false));
  dir.Write("weedm.bmp", tanktest::Bmp1(3000, 6000, true));
  dir.Write("claim.bmp", tanktest::ClaimingBmp(30000, 30000));
  dir.Write("claimm.bmp", tanktest::ClaimingBmp(30000, 30000));
  dir.Write("sand.bmp", tanktest::ClaimingBmp(40000, 3));
  dir.Write("sea.bmp", tanktest::Bmp1(6000, 4000, true));
  // With the setting on and the tank full-screen, size is the reason left for the MOVE weed to
  // stand still.
  Set("YureruMizukusa", "1");
  WriteTank(Lines({kHeader, "[OPTION]", "BITMAPFILE=sea.bmp,STRETCH", "[FISH]", "big,t,1,1", "liar,t,1,1",
                   "DATA END", "[BOTTOM]", "sand", "[OBJECTBMP]", "claim", "weed", "DATA END", "[OBJECT]",
                   "0,FRONT,BOTTOM,5,MOVE", "0,BACK,BOTTOM,15", "DATA END"}));
  CAquaWnd& w = Make(3840, 2160);
  ASSERT_TRUE(w.LoadScene());
  ASSERT_TRUE(w.m_pFishKind[0] && w.m_pFishKind[1]);
  EXPECT_FALSE(w.m_pFishKind[0]->m_pSheetDC);  // the sheet would be too large
  EXPECT_FALSE(w.m_pFishKind[1]->m_pSheetDC);  // the file does not hold its pixels
  EXPECT_EQ(w.m_nFishCount, 8);                // their fish still swim
  EXPECT_EQ(AccImages(), 1);                   // claim is dropped, weed is image 0
  ASSERT_EQ(Accessories(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(w.m_pAccessory[i]->m_bMoves);  // too large to sway
  EXPECT_EQ(w.m_nSwimHeight, 2160);  // no sand from a picture that does not load
  EXPECT_EQ(w.m_pBackDC->at(10, 10), 0xffffffu);  // the stretched background
}

class RandomListTest : public AquaTest {};

TEST_F(RandomListTest, ListNameStaysAndTheChangeTimerRuns) {
  WriteKind("f");
  // Both entries of the list hold the same tank, so the test passes whichever one is picked.
  const std::string tank = Lines({kHeader, "[FISH]", "f,t,1,1", "DATA END"});
  dir.Write("one.rwd", tank);
  dir.Write("two.rwd", tank);
  const std::string list = WriteTank(Lines({"one.rwd", "two.rwd"}), "Random.rwd");
  Set("DataChangeTime", "5");
  CAquaWnd& w = Make();
  ASSERT_TRUE(w.LoadScene());
  // The window keeps the list's name and not that of the picked tank, so a later load can pick
  // from the list again.
  EXPECT_EQ(w.m_strDataFile, rw::ToUpperAscii(list));
  // The setting is in minutes and the timer in milliseconds: 5 becomes 300000.
  EXPECT_EQ(Win().TimerPeriod(rw::kTimerDataChange), 5 * 60000);

  // A plain data file turns the change off.
  WriteTank(tank);
  CAquaWnd& plain = Make();
  ASSERT_TRUE(plain.LoadScene());
  // DataChangeTime is still "5" in the settings; the 0 comes from loading a file that is no list.
  EXPECT_EQ(plain.DataChangeTime, 0);
  EXPECT_FALSE(Win().TimerPeriod(rw::kTimerDataChange));
}

TEST_F(RandomListTest, FailedPickKeepsTheListName) {
  const std::string list = WriteTank("gone.rwd\n", "RANDOM.RWD");
  CAquaWnd& w = Make();
  EXPECT_FALSE(w.LoadScene());
  EXPECT_EQ(w.m_strDataFile, rw::ToUpperAscii(list));
  // A picked file that is no tank also gives the list back.
  dir.Write("gone.rwd", "not a tank\n");
  // dir.Write leaves the DataFile setting alone, unlike WriteTank, so this window loads the same
  // list and now finds its entry.
  CAquaWnd& w2 = Make();
  EXPECT_FALSE(w2.LoadScene());
  EXPECT_EQ(w2.m_strDataFile, rw::ToUpperAscii(list));
}

}  // namespace
}  // namespace aquatest
