// The aquarium data file (.rwd) and the random list file: the parsing of
// each kind of line, the share-out of the fish over the kinds and the pick
// from a random list. The line reader they share (TankFile) and the sink
// that hears what a reader drops or falls back on (TankDiagnostics) are
// base's, so the fish room's character reader uses them too.
//
// ReadDataFile reads a data file into the scene fields (DataFileScene),
// which the aquarium window holds as its own members; the random pick and
// what the window itself keeps are the window's LoadDataFile.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/base.h"
#include "fish/fish.h"
#include "platform/platform.h"
#include "render/render.h"
#include "settings/settings.h"

namespace rw {

// ---- limits of one tank ----------------------------------------------------
// (the fish and bubble counts, 50 and 100, are kMaxFish and kMaxBubbles of
// the settings room)
inline constexpr int kMaxFishKinds = 6;
inline constexpr int kMaxFoodPellets = 50;
inline constexpr int kMaxAccImages = 20;
inline constexpr int kMaxAccessories = 20;

// (the line buffer of the tank readers, kTankLineBuffer, is base's)

inline constexpr std::string_view kDataFileHeader = "YM's Screen Saver Reefwick";
// A configured data-file name holding this (after upper-casing) is a random list.
inline constexpr std::string_view kRandomListMark = "RANDOM.RWD";
inline constexpr std::string_view kDataEnd = "DATA END";

// ---- numbers ---------------------------------------------------------------
// A decimal number as the readers take it (leading blanks, sign, digits;
// no digits give 0), kept in 8 signed bits like the tables that hold it.
std::int8_t Low8(long value);
int ReadNumber(std::string_view text);

// ---- [OPTION] ----------------------------------------------------------------
// The text after the first "=", blanks removed at both ends ("" when there
// is no "=").
std::string_view OptionValue(std::string_view line);
// NUMBEROFFISHES: the count the tank gets (line upper-cased). 0 or no
// number keeps current; above 50 gives 50. A negative count is kept here;
// the loader treats it as no fish.
std::int8_t FishCountOption(std::string_view line, std::int8_t current);
// POSOFAIRATION: 2 when RIGHT or 右 stands after the key, then 1 when
// CENTER or 中央 does (centre wins); otherwise current.
int AerationOption(std::string_view line, int current);
// Where the bubbles rise (m_nAerationPos).
enum : int { kAerationLeft = 0, kAerationCenter = 1, kAerationRight = 2 };

// BITMAPFILE, parsed (line upper-cased).
struct BackImageOption {
  bool colour = false;       // a value without "." is a fill colour
  std::string colourText;    // lower-cased value
  std::string name;          // text before the first ",", right-trimmed; "" without a comma
  bool absolute = false;     // the name carries its own folder
  std::string options;       // the text from the first "," on (STRETCH / TILING)
};
BackImageOption ParseBackImageOption(std::string_view line);

// ---- [FISH] --------------------------------------------------------------------
struct KindLine {
  std::string name;       // before the first ",", unchanged
  std::int8_t frames = 0;
  std::int8_t weight = 0;
  int fields = 1;         // comma-separated fields present
};
// name,title,frames,weight; a two-field line is name,frames; three fields
// give weight 0.
KindLine ParseKindLine(std::string_view line);

// Shares fishCount fish over the kinds: kindFish holds the weights on
// entry and the numbers of fish on return. Kinds with an empty path get no
// remainder; a negative count is taken as 0.
void DistributeFish(int fishCount, std::span<std::int8_t, kMaxFishKinds> kindFish,
                    std::span<const std::string, kMaxFishKinds> kindPath);

// The kind of fish j: the first k in 0..4 whose running total of kindFish
// exceeds j, else 5.
int KindOfFish(int j, std::span<const std::int8_t, kMaxFishKinds> kindFish);

// ---- single-name sections --------------------------------------------------------
// The name up to the first occurrence of ext (upper case, e.g. ".BMP"),
// upper-cased; the whole name when ext does not occur.
std::string BaseNameBefore(std::string_view name, std::string_view ext);

// ---- [OBJECT] ----------------------------------------------------------------------
struct ObjectLine {
  int image = 0;        // index into the accessory images
  int layer = kLayerAccBack;  // back, middle or front
  int vertical = 2;     // 0 top, 1 middle, 2 bottom
  int horizontal = 0;   // 0..20, twentieths of the tank width
  bool move = false;
  // What the words were, for diagnostics.
  std::string layerWord, verticalWord, moveWord;
  long horizontalRead = 0;
  int fields = 1;
};
// image,layer,vertical,horizontal[,MOVE] (line upper-cased); a line without
// a comma is image 0 at the back, bottom, left.
ObjectLine ParseObjectLine(std::string_view line);

// Placement of an accessory of unscaled size w x ht in a W x H tank.
int AccessoryX(int W, int horizontal, int w, double scale);
int AccessoryY(int H, int vertical, int ht, double scale);
// trunc(n * scale), clamped to the int range.
int ScaleSize(std::int64_t n, double scale);
// trunc toward zero, held to the int range (NaN gives 0).
int TruncToInt(double v);

// ---- names -------------------------------------------------------------------------
// A name that can be a file: not "", not a folder form (trailing
// separator), and found by the file search.
bool NamesFile(std::string_view path);

// ---- the whole file -----------------------------------------------------------------
// The scene fields a data file fills. The aquarium window holds them as its
// own members (it derives from this); settings that a data file may
// override are put into them before reading.
struct DataFileScene {
  std::int8_t m_nFishCount = 0;
  std::int32_t m_nAerationPos = kAerationLeft;
  std::int8_t m_nBackMode = 0;
  std::string m_strBackColor;
  std::string m_strBackImage;

  std::array<std::int8_t, kMaxFishKinds> m_nKindFish{};
  std::array<std::int8_t, kMaxFishKinds> m_nKindFrames{};
  std::array<std::string, kMaxFishKinds> m_strKindPath;

  std::string m_strDataDir;
  std::string m_strBottomBase;
  std::string m_strBubbleImage;
  std::string m_strTankSound;
  std::string m_strFoodImage;

  std::array<std::unique_ptr<CAccessory>, kMaxAccessories> m_pAccessory;
  std::array<std::unique_ptr<CDIB>, kMaxAccImages> m_pAccImage;
  std::array<std::unique_ptr<CDIB>, kMaxAccImages> m_pAccMask;
  // What the scene's pictures may take (the window sets it from the screen;
  // ReadDataFile starts the count afresh); the accessories, bubbles and food
  // are counted in it.
  PictureBudget m_budget;

  // Where the data file named what (diagnostics only): the name reports
  // give the file, and each kind's line.
  std::string m_strDiagFile;
  std::array<int, kMaxFishKinds> m_nKindLine{};
};

// Reads the data file at path (upper-cased; a random list already picked
// from) into scene, section by section: [OPTION], [FISH] (and the share-out
// of scene.m_nFishCount over the kinds), [BOTTOM], [BUBBLE], [FOOD],
// [SOUND], [OBJECTBMP] (images and masks loaded) and [OBJECT] (accessories
// placed for a client-sized tank at scale). settings gives what shapes the
// reading (WallPaper, Sokozuna, YureruMizukusa, Overlap1). shown is the
// name reports give the file. false when the file is missing, cannot be
// opened or does not begin with the header line.
bool ReadDataFile(DataFileScene& scene, const std::string& path, const std::string& shown,
                  const AquaSettings& settings, platform::Size client, double scale,
                  const platform::TextCodec& codec, TankDiagnostics* diag = nullptr);

// ---- the random list ---------------------------------------------------------------
// The data files a random list names, in order: lines with the data-line
// rule up to the first empty one or the end of the file. Does not check
// that they exist.
std::vector<std::string> ReadRandomList(std::string_view listPath, const platform::TextCodec& codec,
                                        TankDiagnostics* diag = nullptr);
// The full path of one data file picked from the list (folder of the list
// + its line), or "" when the list cannot be read or the picked file does
// not exist. Draws one random number (RandBelow of the line count).
std::string PickRandomDataFile(std::string_view listPath, Random& random,
                               const platform::TextCodec& codec, TankDiagnostics* diag = nullptr);

}  // namespace rw
