// The fish kinds of the bundled tanks: their looks (variants, sprite files)
// and their characters.
#pragma once

#include <string>
#include <vector>

#include "fish_model.h"
#include "sprite_sheet.h"

namespace tankgen {

// The character file's values, as text lines in the file's own encoding.
struct Character {
  std::vector<std::string> extra;  // [MOV EXTRA DATA] lines; empty: no section
  int turn_odds = 150, speed_x = 4, speed_y = 3;
  std::string zone;
  int spurt = 5, food_range = 20, school_odds = 0, school_dist = 6;
  std::string temper = "Normal";
};

struct KindArt {
  std::string name;   // file base, lower case
  std::string title;  // second field of the kind line (Shift-JIS)
  int weight = 1;
  std::vector<FishDesign> variants;
  float tilt = 0;  // degrees of the upward and downward files
  float size = 1;  // drawing scale of the designs
  bool up_file = false, down_file = false;
  ShimmerSpec shimmer;
  Character character;
};

std::vector<KindArt> FreshwaterKinds();
std::vector<KindArt> MarineKinds();
// The fish of the application icon.
FishDesign IconFish();

// Shift-JIS spellings of the words the character and data files use.
namespace sjis {
inline const std::string kFrontGlass =
    "\x91\x4f\x96\xca\x83\x4b\x83\x89\x83\x58\x82\xc9\x82\xd6\x82\xce\x82\xe8\x82\xc2\x82\xab";
inline const std::string kUpRange = "\x8f\xe3\x82\xc9\x93\xae\x82\xad\x94\xcd\x88\xcd" "=";
inline const std::string kUpDownLoves = "\x8f\xe3\x89\xba\x82\xaa\x91\xe5\x8d\x44\x82\xab";
inline const std::string kUpDownLikes = "\x8f\xe3\x89\xba\x82\xaa\x8d\x44\x82\xab";
inline const std::string kLovesBottom = "\x92\xea\x82\xaa\x91\xe5\x8d\x44\x82\xab";
inline const std::string kDislikesTop = "\x8f\xe3\x82\xaa\x8c\x99\x82\xa2";
inline const std::string kLikesLower = "\x89\xba\x82\xaa\x8d\x44\x82\xab";
inline const std::string kLikesUpper = "\x8f\xe3\x82\xaa\x8d\x44\x82\xab";
inline const std::string kLovesTop = "\x8f\xe3\x82\xaa\x91\xe5\x8d\x44\x82\xab";
inline const std::string kLikesMiddle = "\x92\x86\x91\x77\x82\xaa\x8d\x44\x82\xab";
inline const std::string kFriendly = "\x90\x6c\x82\xc8\x82\xc2\x82\xc1\x82\xb1\x82\xa2";
inline const std::string kTimid = "\x8b\xb0\x82\xaa\x82\xe8";
inline const std::string kRight = "\x89\x45";
}  // namespace sjis

}  // namespace tankgen
