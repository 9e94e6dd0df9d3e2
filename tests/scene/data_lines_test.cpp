// The lines of an aquarium data file and the share-out of fish over kinds.
#include <gtest/gtest.h>

#include <array>

#include "scene/scene.h"

namespace rw {
namespace {

TEST(KindLine, FieldsAsTheListReadsThem) {
  struct Case {
    const char* line;
    const char* name;
    int frames, weight, fields;
  } cases[] = {
      {"fishA,title,3,2", "fishA", 3, 2, 4},
      {"fishB,title,2", "fishB", 2, 0, 3},  // three fields: weight 0
      {"fishC,4", "fishC", 4, 0, 2},        // two fields: name and frames
      {"lonely", "lonely", 0, 0, 1},
      {" a b , t , 3 , 2", " a b ", 3, 2, 4},  // name kept with its blanks
      {"f,t,300,2", "f", 44, 2, 4},          // 8 signed bits
      {"f,t,3,-1", "f", 3, -1, 4},
      {"f,t,x,y", "f", 0, 0, 4},             // no digits give 0
      {"f,t,3,2,extra", "f", 3, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const KindLine k = ParseKindLine(c.line);
    EXPECT_EQ(k.name, c.name);
    EXPECT_EQ(k.frames, c.frames);
    EXPECT_EQ(k.weight, c.weight);
    EXPECT_EQ(k.fields, c.fields);
  }
}

TEST(OptionKeys, FishCount) {
  struct Case {
    const char* line;
    int result;
  } cases[] = {
      {"NUMBEROFFISHES=12", 12}, {"NUMBEROFFISHES = 12 ", 12}, {"NUMBEROFFISHES=0", 8},
      {"NUMBEROFFISHES=ABC", 8}, {"NUMBEROFFISHES=80", 50},    {"NUMBEROFFISHES=50", 50},
      {"NUMBEROFFISHES=-3", -3}, {"NUMBEROFFISHES=256", 8},    {"NUMBEROFFISHES=300", 44},
      {"NUMBEROFFISHES", 8},     {"NUMBEROFFISHES=200", -56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(FishCountOption(c.line, 8), c.result);
  }
}

TEST(OptionKeys, AerationCentreWinsOverRight) {
  EXPECT_EQ(AerationOption("POSOFAIRATION=RIGHT", 0), 2);
  EXPECT_EQ(AerationOption("POSOFAIRATION=CENTER", 0), 1);
  EXPECT_EQ(AerationOption("POSOFAIRATION=RIGHT CENTER", 0), 1);
  EXPECT_EQ(AerationOption("POSOFAIRATION=CENTER,RIGHT", 0), 1);
  EXPECT_EQ(AerationOption("POSOFAIRATION=右", 0), 2);
  EXPECT_EQ(AerationOption("POSOFAIRATION=中央", 0), 1);
  EXPECT_EQ(AerationOption("POSOFAIRATION RIGHT", 0), 2);  // anywhere after the key
  EXPECT_EQ(AerationOption("POSOFAIRATION=LEFT", 1), 1);   // unchanged
}

TEST(OptionKeys, BackgroundImageOrColour) {
  BackImageOption o = ParseBackImageOption("BITMAPFILE=FF8000");
  EXPECT_TRUE(o.colour);
  EXPECT_EQ(o.colourText, "ff8000");

  o = ParseBackImageOption("BITMAPFILE = SEA.BMP  , TILING");
  EXPECT_FALSE(o.colour);
  EXPECT_EQ(o.name, "SEA.BMP");
  EXPECT_EQ(o.options, ", TILING");
  EXPECT_FALSE(o.absolute);

  o = ParseBackImageOption("BITMAPFILE=SEA.BMP");  // no comma: no name
  EXPECT_FALSE(o.colour);
  EXPECT_EQ(o.name, "");

  EXPECT_TRUE(ParseBackImageOption("BITMAPFILE=C:\\SEA\\SEA.BMP,STRETCH").absolute);
  EXPECT_TRUE(ParseBackImageOption("BITMAPFILE=/TANKS/SEA.BMP,STRETCH").absolute);
  // A leading "\" names a place under the data folder.
  EXPECT_FALSE(ParseBackImageOption("BITMAPFILE=\\TANKS\\SEA.BMP,STRETCH").absolute);
}

struct Share {
  int fish;
  std::array<std::int8_t, 6> weights;
  int kinds;  // named kinds, from entry 0
  std::array<std::int8_t, 6> result;
};

TEST(DistributeFish, SharesByWeightThenHandsOutTheRest) {
  const Share cases[] = {
      {10, {1, 1, 1}, 3, {4, 3, 3}},
      {4, {3, 3}, 2, {2, 2}},
      {8, {1, 1}, 2, {4, 4}},
      {7, {0}, 1, {7}},                       // a weight-0 first kind takes 1
      {12, {2, 1}, 2, {8, 4}},
      {5, {1, 1, 1, 1, 1, 1}, 6, {1, 1, 1, 1, 1, 0}},
      {8, {0}, 0, {8}},                       // no kind at all: nothing loops
      {8, {5, -3}, 2, {20, -12}},             // mixed signs: the rest is not handed out
      {-4, {1, 1}, 2, {0, 0}},                // negative count: no fish
      {50, {127, 127}, 2, {25, 25}},
  };
  for (const Share& c : cases) {
    SCOPED_TRACE(c.fish);
    std::array<std::int8_t, 6> w = c.weights;
    std::array<std::string, 6> paths;
    for (int i = 0; i < c.kinds; ++i) paths[i] = "k" + std::to_string(i);
    DistributeFish(c.fish, w, paths);
    EXPECT_EQ(w, c.result);
  }
}

TEST(DistributeFish, KindOfEachFish) {
  const std::array<std::int8_t, 6> fourFour{4, 4, 0, 0, 0, 0};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(KindOfFish(j, fourFour), 0);
  for (int j = 4; j < 8; ++j) EXPECT_EQ(KindOfFish(j, fourFour), 1);
  // Beyond the first five kinds' counts every fish is of the sixth kind.
  const std::array<std::int8_t, 6> two{2, 0, 0, 0, 0, 0};
  EXPECT_EQ(KindOfFish(1, two), 0);
  EXPECT_EQ(KindOfFish(2, two), 5);
  EXPECT_EQ(KindOfFish(49, two), 5);
}

TEST(SectionNames, CutAtTheExtension) {
  EXPECT_EQ(BaseNameBefore("sand.bmp", ".BMP"), "SAND");
  EXPECT_EQ(BaseNameBefore("Sand", ".BMP"), "SAND");
  EXPECT_EQ(BaseNameBefore("a.bmp.bmp", ".BMP"), "A");
  EXPECT_EQ(BaseNameBefore("pump.wav", ".WAV"), "PUMP");
  EXPECT_EQ(BaseNameBefore("sub\\Sand.BMP", ".BMP"), "SUB\\SAND");
}

TEST(ObjectLine, FieldsAndTheirWords) {
  struct Case {
    const char* line;
    int image, layer, vertical, horizontal;
    bool move;
  } cases[] = {
      {"0,MIDDLE,BOTTOM,5,MOVE", 0, 2, 2, 5, true},
      {"1,FRONT,TOP,25", 1, 4, 0, 19, false},   // above 20 gives 19
      {"2,BACK,MIDDLE,20", 2, 0, 1, 20, false},  // 20 itself stays
      {"3,XYZ,QQ,-4", 3, 0, 2, 0, false},
      {"4, FRONT, MIDDLE, 3, MOVE", 4, 4, 1, 3, true},
      {"5,FRONTAL,TOPMOST,7,MOVEMENT", 5, 4, 0, 7, true},  // words are prefixes
      {"6,FRONT,TOP,7,STILL", 6, 4, 0, 7, false},
      {"7", 0, 0, 2, 0, false},  // no comma: image 0
      {"", 0, 0, 2, 0, false},
      {"8,MIDDLE", 8, 2, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ObjectLine o = ParseObjectLine(c.line);
    EXPECT_EQ(o.image, c.image);
    EXPECT_EQ(o.layer, c.layer);
    EXPECT_EQ(o.vertical, c.vertical);
    EXPECT_EQ(o.horizontal, c.horizontal);
    EXPECT_EQ(o.move, c.move);
  }
}

TEST(ObjectLine, Placement) {
  // Centre of a 64-wide image in twentieths of a 640-wide tank.
  EXPECT_EQ(AccessoryX(640, 10, 64, 1.0), 288);
  EXPECT_EQ(AccessoryX(640, 20, 64, 1.0), 608);  // centre on the right edge
  EXPECT_EQ(AccessoryX(640, 19, 64, 1.0), 576);
  EXPECT_EQ(AccessoryX(640, 0, 64, 1.0), 0);     // never left of 0
  EXPECT_EQ(AccessoryX(150, 10, 65, 0.25), 67);  // 75 - 32 * 0.25
  // Top at 0, middle centred, bottom standing on the lower edge.
  EXPECT_EQ(AccessoryY(480, 0, 100, 1.0), 0);
  EXPECT_EQ(AccessoryY(480, 1, 100, 1.0), 190);
  EXPECT_EQ(AccessoryY(480, 2, 100, 1.0), 380);
  EXPECT_EQ(AccessoryY(112, 2, 101, 0.25), 86);  // trunc(112 - 101 * 0.25)
  EXPECT_EQ(AccessoryY(100, 2, 300, 1.0), -200);       // not clamped
  EXPECT_EQ(ScaleSize(101, 0.25), 25);
  EXPECT_EQ(TruncToInt(-2.7), -2);
  EXPECT_EQ(TruncToInt(1e300), 2147483647);
}

}  // namespace
}  // namespace rw
