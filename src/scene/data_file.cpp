// Reading the aquarium data file into the scene fields. Sections are
// searched forward only, in a fixed order; everything a tank names but does
// not have is dropped or replaced silently — and told to the diagnostics
// sink when one listens. Each section has a reading step and, apart from
// it, the step that tells what the reading dropped.
#include <algorithm>

#include "scene/scene.h"

namespace rw {

namespace {

constexpr std::string_view kSectionOrder =
    "(the order is [OPTION] [FISH] [BOTTOM] [BUBBLE] [FOOD] [SOUND] [OBJECTBMP] [OBJECT])";

// The horizontal positions an [OBJECT] line can name: twentieths of the width.
constexpr long kHorizontalSteps = 20;

class DataFileReader {
 public:
  DataFileReader(TankFile& f, DataFileScene& scene, const AquaSettings& settings, platform::Size client,
                  double scale)
      : f(f), s(scene), set(settings), W(client.w), H(client.h), m_dScale(scale) {}

  bool ReadHeader();
  void ReadOptions();
  void ReadKinds();
  void ReadBottom();
  void ReadBubble();
  void ReadFood();
  void ReadSound();
  void ReadAccessoryImages();
  void ReadAccessories();

 private:
  // [OPTION]
  void ReadFishCountOption(const std::string& line);
  void ReadAerationOption(const std::string& line);
  void ReadBackImageOption(const std::string& line);
  void DiagnoseFishCount(const std::string& line, std::int8_t before);
  void DiagnoseOptionsEnd();
  // [FISH]
  void DiagnoseKindLine(const KindLine& k, const std::string& path);
  void DiagnoseLinesAfterKinds(int kinds);
  // [OBJECTBMP]
  void DiagnoseAccessoryImage(const std::string& line, bool imageOk, bool tooLarge);
  // [OBJECT]
  void DiagnoseObjectLine(const ObjectLine& o);
  bool ObjectLineFits(const ObjectLine& o, int placed);
  void PlaceAccessory(const ObjectLine& o, int& placed, int& swaying);

  // A section that stands where the forward search cannot find it.
  void ReportOutOfOrder(std::string_view tag);
  // A picture file the data file names that is missing or does not load.
  void CheckPicture(int line, const std::string& path, const std::string& shown, const std::string& what,
                    const std::string& consequence);
  // Why a picture passing the budget's per-picture limit is not loaded.
  std::string TooLargeNote() const;
  // The end of a section's list: DATA END, or the file's end (reported).
  bool ListEnds(const std::string& line, std::string_view section);

  TankFile& f;
  DataFileScene& s;
  const AquaSettings& set;
  const int W, H;
  const double m_dScale;
};

void DataFileReader::ReportOutOfOrder(std::string_view tag) {
  if (!f.Diagnosing()) return;
  if (const int at = f.LineOfSection(tag); at > 0) {
    f.Report(at, std::string(tag) + " is not read: the forward search had passed it " +
                     std::string(kSectionOrder));
  }
}

void DataFileReader::CheckPicture(int line, const std::string& path, const std::string& shown,
                                   const std::string& what, const std::string& consequence) {
  if (!f.Diagnosing()) return;
  if (!NamesFile(path)) {
    f.Report(line, what + " " + shown + " not found; " + consequence);
    return;
  }
  if (const std::string kind = NonRegularKind(path); !kind.empty()) {
    f.Report(line, what + " " + shown + " is " + kind + ", not a regular file; " + consequence);
    return;
  }
  CDIB dib;
  dib.LimitPixels(s.m_budget.maxPixels);
  if (dib.Load(path)) {
    if (!gfx::InspectDib(dib.View()).ok) {
      f.Report(line, what + " " + shown + " loads but cannot be drawn (run-length compressed, or a depth that "
                                          "is not drawn); " + consequence);
    }
  } else if (dib.TooLarge()) {
    f.Report(line, what + " " + shown + " " + TooLargeNote() + "; " + consequence);
  } else {
    f.Report(line, what + " " + shown + " does not load; " + consequence);
  }
}

std::string DataFileReader::TooLargeNote() const {
  return "has more pixels than a tank of this size can show (at most " + std::to_string(s.m_budget.maxPixels) +
         " pixels a picture), so it is not loaded";
}

bool DataFileReader::ListEnds(const std::string& line, std::string_view section) {
  if (line.starts_with(kDataEnd)) return true;
  if (line.empty() && f.AtEnd()) {
    f.Report(0, std::string(section) + " has no DATA END line");
    return true;
  }
  return false;
}

// ---- the first line ----------------------------------------------------------

bool DataFileReader::ReadHeader() {
  if (f.Next() == kDataFileHeader) return true;
  f.Report(std::max(f.Line(), 1), "the first line is not \"" + std::string(kDataFileHeader) +
                                      "\" (letter case counts); the tank does not load");
  return false;
}

// ---- [OPTION] ---------------------------------------------------------------

void DataFileReader::ReadOptions() {
  s.m_nAerationPos = kAerationLeft;
  if (!f.Find("[OPTION]")) {
    if (!f.Find("[FISH]")) f.Report(0, "no [FISH] section; kind lines are read from where the search began");
    return;
  }
  for (;;) {
    const std::string line = ToUpperAscii(f.Next());
    if (line == "[FISH]") break;
    if (line.empty() && f.AtEnd()) {
      DiagnoseOptionsEnd();
      break;
    }
    if (line.starts_with("NUMBEROFFISHES")) {
      ReadFishCountOption(line);
    } else if (line.starts_with("POSOFAIRATION")) {
      ReadAerationOption(line);
    } else if (line.starts_with("BITMAPFILE")) {
      ReadBackImageOption(line);
    } else if (!line.empty()) {
      f.Report(f.Line(), "not an option (NUMBEROFFISHES, POSOFAIRATION, BITMAPFILE); line ignored");
    }
  }
}

void DataFileReader::DiagnoseOptionsEnd() {
  if (!f.Diagnosing()) return;
  const int fish = f.LineOfSection("[FISH]");
  f.Report(0, fish > 0 ? "[FISH] at line " + std::to_string(fish) + " stands before [OPTION]; no fish kinds are read"
                       : "no \"[FISH]\" line ends [OPTION]; no fish kinds are read");
}

void DataFileReader::ReadFishCountOption(const std::string& line) {
  const std::int8_t before = s.m_nFishCount;
  s.m_nFishCount = FishCountOption(line, s.m_nFishCount);
  DiagnoseFishCount(line, before);
}

void DataFileReader::DiagnoseFishCount(const std::string& line, std::int8_t before) {
  if (!f.Diagnosing()) return;
  const long asked = ParseLong(OptionValue(line));
  if (s.m_nFishCount < 0) {
    f.Report(f.Line(), "negative fish count " + std::to_string(s.m_nFishCount) + ": the tank gets no fish");
  } else if (s.m_nFishCount == before && Low8(asked) == 0) {
    f.Report(f.Line(), "fish count 0 or no number: the FishNo setting stays");
  } else if (asked != s.m_nFishCount) {
    f.Report(f.Line(), "fish count " + std::to_string(asked) + " becomes " + std::to_string(s.m_nFishCount) +
                           " (at most " + std::to_string(kMaxFish) + ", kept in 8 bits)");
  }
}

void DataFileReader::ReadAerationOption(const std::string& line) {
  const int before = s.m_nAerationPos;
  s.m_nAerationPos = AerationOption(line, s.m_nAerationPos);
  if (s.m_nAerationPos == before && f.Diagnosing() && !Contains(line, "LEFT")) {
    f.Report(f.Line(), "aeration position names neither RIGHT nor CENTER; it stays at the left");
  }
}

void DataFileReader::ReadBackImageOption(const std::string& line) {
  const BackImageOption opt = ParseBackImageOption(line);
  if (opt.colour) {
    s.m_strBackColor = opt.colourText;
    s.m_nBackMode = kBackFill;
    return;
  }
  const std::string name = opt.absolute ? opt.name : s.m_strDataDir + opt.name;
  if (NamesFile(name)) {
    s.m_strBackImage = name;
    CheckPicture(f.Line(), name, opt.name, "background image",
                 "the tank shows no picture behind it (black, or the previous tank's)");
    if (Contains(opt.options, "STRETCH")) {
      s.m_nBackMode = kBackStretch;
    } else if (Contains(opt.options, "TILING")) {
      s.m_nBackMode = kBackTile;
    }
    return;
  }
  s.m_strBackImage = set.WallPaper;
  if (opt.name.empty()) {
    f.Report(f.Line(), "background image needs a \",\" after its name (e.g. SEA.BMP,STRETCH); "
                       "the WallPaper setting stays");
  } else {
    f.Report(f.Line(), "background image " + opt.name + " not found; the WallPaper setting stays");
  }
}

// ---- [FISH] ---------------------------------------------------------------------

void DataFileReader::ReadKinds() {
  s.m_strKindPath.fill({});
  s.m_nKindFish.fill(0);
  s.m_nKindFrames.fill(0);
  bool listOpen = true;  // the list did not end with DATA END or the file
  int kinds = 0;
  for (; kinds < kMaxFishKinds; ++kinds) {
    const std::string line = f.Next();
    if (line == kDataEnd || (line.empty() && f.AtEnd())) {
      listOpen = false;
      break;
    }
    const KindLine k = ParseKindLine(line);
    s.m_strKindPath[kinds] = s.m_strDataDir + k.name;
    s.m_nKindFrames[kinds] = k.frames;
    s.m_nKindFish[kinds] = k.weight;
    s.m_nKindLine[kinds] = f.Line();
    DiagnoseKindLine(k, s.m_strKindPath[kinds]);
    if (k.weight == 0) {
      ++kinds;
      break;
    }
  }
  if (listOpen) DiagnoseLinesAfterKinds(kinds);
  DistributeFish(s.m_nFishCount, s.m_nKindFish, s.m_strKindPath);
}

void DataFileReader::DiagnoseKindLine(const KindLine& k, const std::string& path) {
  if (!f.Diagnosing()) return;
  if (k.name.empty()) f.Report(f.Line(), "fish kind with an empty name");
  if (k.frames < 1) f.Report(f.Line(), "frame number below 1; the kind has no sprite sheet");
  // What is wrong inside it the character reader tells (when the kinds load).
  const std::string rwc = path + ".rwc";
  if (!NamesFile(rwc)) {
    f.Report(f.Line(), "character file " + k.name + ".rwc not found; the kind keeps the default character");
  } else if (const std::string kind = NonRegularKind(rwc); !kind.empty()) {
    f.Report(f.Line(), "character file " + k.name + ".rwc is " + kind +
                           ", not a regular file; the kind keeps the default character");
  }
  const std::string sprites = path + ".bmp";
  if (!NamesFile(sprites)) {
    f.Report(f.Line(), "sprite file " + k.name + ".bmp not found; the kind is not drawn");
  } else if (const std::string kind = NonRegularKind(sprites); !kind.empty()) {
    f.Report(f.Line(), "sprite file " + k.name + ".bmp is " + kind + ", not a regular file; the kind is not drawn");
  }
}

// Lines the kind list no longer takes, up to its end line.
void DataFileReader::DiagnoseLinesAfterKinds(int kinds) {
  if (!f.Diagnosing()) return;
  const long here = f.Tell();
  const std::string why = kinds == kMaxFishKinds ? "only six fish kinds are read; line ignored"
                                                 : "the kind list ends after a kind of weight 0; line ignored";
  for (;;) {
    const std::string line = f.Next();
    if (line == kDataEnd || (line.empty() && f.AtEnd()) || line.starts_with("[")) break;
    if (!line.empty()) f.Report(f.Line(), why);
  }
  f.Seek(here);
}

// ---- [BOTTOM] [BUBBLE] [FOOD] [SOUND] ---------------------------------------------

void DataFileReader::ReadBottom() {
  if (!f.Find("[BOTTOM]")) {
    s.m_strBottomBase.clear();
    ReportOutOfOrder("[BOTTOM]");
    return;
  }
  const std::string base = BaseNameBefore(f.Next(), ".BMP");
  s.m_strBottomBase = s.m_strDataDir + base;
  if (!f.Diagnosing() || !set.Sokozuna) return;
  CheckPicture(f.Line(), s.m_strBottomBase + ".bmp", base + ".bmp", "bottom image", "no sand");
  if (NamesFile(s.m_strBottomBase + ".bmp")) {
    CheckPicture(f.Line(), s.m_strBottomBase + "m.bmp", base + "m.bmp", "bottom mask",
                 "the sand is drawn without transparency");
  }
}

void DataFileReader::ReadBubble() {
  if (!f.Find("[BUBBLE]")) {
    s.m_strBubbleImage.clear();
    ReportOutOfOrder("[BUBBLE]");
    return;
  }
  const std::string base = BaseNameBefore(f.Next(), ".BMP");
  s.m_strBubbleImage = s.m_strDataDir + base + ".bmp";
  CheckPicture(f.Line(), s.m_strBubbleImage, base + ".bmp", "bubble image", "no bubbles");
}

void DataFileReader::ReadFood() {
  s.m_strFoodImage = s.m_strDataDir + "esa.bmp";
  if (!f.Find("[FOOD]")) {
    ReportOutOfOrder("[FOOD]");
    CheckPicture(0, s.m_strFoodImage, "esa.bmp", "without [FOOD] the food image", "feeding shows nothing");
    return;
  }
  const std::string base = BaseNameBefore(f.Next(), ".BMP");
  s.m_strFoodImage = s.m_strDataDir + base + ".bmp";
  CheckPicture(f.Line(), s.m_strFoodImage, base + ".bmp", "food image", "feeding shows nothing");
}

void DataFileReader::ReadSound() {
  if (!f.Find("[SOUND]")) {
    s.m_strTankSound.clear();
    ReportOutOfOrder("[SOUND]");
    return;
  }
  const std::string base = BaseNameBefore(f.Next(), ".WAV");
  s.m_strTankSound = s.m_strDataDir + base + ".wav";
  if (!NamesFile(s.m_strTankSound)) {
    f.Report(f.Line(), "tank sound " + base + ".wav not found; the tank stays silent");
    s.m_strTankSound.clear();
  } else if (f.Diagnosing()) {
    if (const std::string kind = NonRegularKind(s.m_strTankSound); !kind.empty()) {
      f.Report(f.Line(), "tank sound " + base + ".wav is " + kind + ", not a regular file; the tank stays silent");
    }
  }
}

// ---- [OBJECTBMP] ------------------------------------------------------------------

void DataFileReader::ReadAccessoryImages() {
  if (!f.Find("[OBJECTBMP]")) {
    ReportOutOfOrder("[OBJECTBMP]");
    return;
  }
  int n = 0;  // images loaded
  for (;;) {
    const std::string line = f.Next();
    if (ListEnds(line, "[OBJECTBMP]")) break;
    if (n >= kMaxAccImages) {
      f.Report(f.Line(), "more than " + std::to_string(kMaxAccImages) + " accessory images; line ignored");
      continue;
    }
    auto image = std::make_unique<CDIB>();
    auto mask = std::make_unique<CDIB>();
    image->LimitPixels(s.m_budget.maxPixels);
    mask->LimitPixels(s.m_budget.maxPixels);
    const bool imageOk = image->Load(s.m_strDataDir + line + ".bmp");
    const bool maskOk = imageOk && mask->Load(s.m_strDataDir + line + "m.bmp");
    if (!maskOk) {
      // The images after it move up one number.
      DiagnoseAccessoryImage(line, imageOk, (imageOk ? *mask : *image).TooLarge());
      continue;
    }
    if (!s.m_budget.Keep(std::uint64_t{image->BitsSize()} + mask->BitsSize())) {
      f.Report(f.Line(), "accessory " + line + " would take the tank's pictures past " +
                             std::to_string(s.m_budget.maxBytes >> 20) +
                             " MB (the budget for a tank of this size); the line is dropped and the images "
                             "after it move up one number");
      continue;
    }
    if (f.Diagnosing() && !(gfx::InspectDib(image->View()).ok && gfx::InspectDib(mask->View()).ok)) {
      f.Report(f.Line(), "accessory " + line + " loads but cannot be drawn (run-length compressed, or a depth "
                                               "that is not drawn); it shows nothing");
    }
    s.m_pAccImage[n] = std::move(image);
    s.m_pAccMask[n] = std::move(mask);
    ++n;
  }
}

void DataFileReader::DiagnoseAccessoryImage(const std::string& line, bool imageOk, bool tooLarge) {
  if (!f.Diagnosing()) return;
  const std::string which = imageOk ? line + "m.bmp" : line + ".bmp";
  const bool exists = NamesFile(s.m_strDataDir + which);
  const std::string kind = exists ? NonRegularKind(s.m_strDataDir + which) : "";
  f.Report(f.Line(), "accessory " + std::string(imageOk ? "mask " : "image ") + which +
                         (!exists          ? " not found"
                          : !kind.empty()  ? " is " + kind + ", not a regular file"
                          : tooLarge       ? " " + TooLargeNote()
                                           : " does not load") +
                         "; the line is dropped and the images after it move up one number");
}

// ---- [OBJECT] ---------------------------------------------------------------------

void DataFileReader::ReadAccessories() {
  if (!f.Find("[OBJECT]")) {
    ReportOutOfOrder("[OBJECT]");
    return;
  }
  int swaying = 0;
  int placed = 0;
  for (;;) {
    const std::string line = ToUpperAscii(f.Next());
    if (ListEnds(line, "[OBJECT]")) break;
    const ObjectLine o = ParseObjectLine(line);
    DiagnoseObjectLine(o);
    if (ObjectLineFits(o, placed)) PlaceAccessory(o, placed, swaying);
  }
}

void DataFileReader::DiagnoseObjectLine(const ObjectLine& o) {
  if (!f.Diagnosing()) return;
  const int at = f.Line();
  if (o.fields < 4) {
    f.Report(at, "accessory line has " + std::to_string(o.fields) +
                     " field(s); image,layer,vertical,horizontal[,MOVE] expected");
  }
  if (!o.layerWord.empty() && !o.layerWord.starts_with("FRONT") && !o.layerWord.starts_with("MIDDLE") &&
      !o.layerWord.starts_with("BACK")) {
    f.Report(at, "unknown layer word " + o.layerWord + "; taken as BACK");
  }
  if (!o.verticalWord.empty() && !o.verticalWord.starts_with("TOP") && !o.verticalWord.starts_with("MIDDLE") &&
      !o.verticalWord.starts_with("BOTTOM")) {
    f.Report(at, "unknown vertical word " + o.verticalWord + "; taken as BOTTOM");
  }
  if (o.fields >= 4 && (o.horizontalRead < 0 || o.horizontalRead > kHorizontalSteps)) {
    f.Report(at, "horizontal position " + std::to_string(o.horizontalRead) + " is held to " +
                     std::to_string(o.horizontal));
  }
  if (!o.moveWord.empty() && !o.move) {
    f.Report(at, "unknown move word " + o.moveWord + "; the accessory stands still");
  }
}

// A line is placed when its image is loaded and the table has room.
bool DataFileReader::ObjectLineFits(const ObjectLine& o, int placed) {
  if (o.image < 0 || o.image >= kMaxAccImages || !s.m_pAccImage[o.image]) {
    f.Report(f.Line(), "accessory line names image " + std::to_string(o.image) +
                           ", which is not loaded; line skipped");
    return false;
  }
  if (placed >= kMaxAccessories) {
    f.Report(f.Line(), "more than " + std::to_string(kMaxAccessories) + " accessories; line ignored");
    return false;
  }
  return true;
}

void DataFileReader::PlaceAccessory(const ObjectLine& o, int& placed, int& swaying) {
  const CDIB& image = *s.m_pAccImage[o.image];
  const int w = image.GetWidth();
  const int ht = ImageHeight(image);
  const int x = AccessoryX(W, o.horizontal, w, m_dScale);
  const int y = AccessoryY(H, o.vertical, ht, m_dScale);
  // Waterweed sways only at full scale, and only when the setting asks.
  const bool move = o.move && m_dScale == 1.0 && set.YureruMizukusa;
  int layer = o.layer;
  if (move) {
    ++swaying;
    // Without the still-fish repair a swaying weed stands in front.
    if (!set.Overlap1) layer = kLayerAccFront;
  }
  auto acc = std::make_unique<CAccessory>(o.image, x, y, ScaleSize(w, m_dScale), ScaleSize(ht, m_dScale), layer,
                                          move, swaying);
  if (move && !acc->m_bMoves) f.Report(f.Line(), "accessory too large (or empty) to sway; it stands still");
  s.m_pAccessory[placed++] = std::move(acc);
}

}  // namespace

bool ReadDataFile(DataFileScene& scene, const std::string& path, const std::string& shown,
                  const AquaSettings& settings, platform::Size client, double scale,
                  const platform::TextCodec& codec, TankDiagnostics* diag) {
  scene.m_strDataDir = FolderOf(path);
  scene.m_strDiagFile = shown;
  scene.m_nKindLine.fill(0);
  if (!FileExists(path)) {
    if (diag != nullptr) diag->Report(shown, 0, "data file not found; the tank does not load");
    return false;
  }
  TankFile f(codec, diag);
  if (!f.Open(shown)) {
    if (diag != nullptr) {
      const std::string kind = NonRegularKind(shown);
      diag->Report(shown, 0, (kind.empty() ? "data file cannot be opened" : "data file is " + kind + ", not a regular file") +
                                 std::string("; the tank does not load"));
    }
    return false;
  }
  scene.m_budget.usedBytes = 0;
  DataFileReader r(f, scene, settings, client, scale);
  if (!r.ReadHeader()) return false;
  r.ReadOptions();
  r.ReadKinds();
  r.ReadBottom();
  r.ReadBubble();
  r.ReadFood();
  r.ReadSound();
  r.ReadAccessoryImages();
  r.ReadAccessories();
  return true;
}

}  // namespace rw
