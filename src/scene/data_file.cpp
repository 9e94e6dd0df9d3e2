// Reading the aquarium data file into the scene fields. Sections are
// searched forward only, in a fixed order; everything a tank names but does
// not have is dropped or replaced silently — and told to the diagnostics
// sink when one listens. Each section has a reading step and, apart from
// it, the step that tells what the reading dropped.
#include <algorithm>

#include "scene/scene.h"

namespace rw {

namespace {

// Fills a scene from one tank file: ReadDataFile opens it, checks the header line and runs one
// reading step per section through a short-lived DataFileReader. The steps share the file position
// and the scene, so their order matters: the fish count from [OPTION] is shared out once the kind
// lines are in, and [OBJECT] lines refer to pictures that [OBJECTBMP] has loaded. The free
// functions of data_lines.cpp parse the option, kind and object lines; the reader stores the
// results and applies the fallbacks. After the header is accepted, bad content leads to a default,
// a skipped line or an empty field, not to a failed read.
constexpr std::string_view kSectionOrder =
    "(the order is [OPTION] [FISH] [BOTTOM] [BUBBLE] [FOOD] [SOUND] [OBJECTBMP] [OBJECT])";

// The horizontal positions an [OBJECT] line can name: twentieths of the width.
constexpr long kHorizontalSteps = 20;

// Holds references to the file, the scene and the settings and owns none of them, so all three
// must outlive it. It carries no progress of its own between steps: what a later step needs is
// found in the scene or in the file position.
class DataFileReader {
 public:
  DataFileReader(TankFile& f, DataFileScene& scene, const AquaSettings& settings, platform::Size client,
                  double scale)
      : m_file(f), m_scene(scene), m_settings(settings), m_nWidth(client.w), m_nHeight(client.h), m_dScale(scale) {}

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

  TankFile& m_file;
  DataFileScene& m_scene;
  const AquaSettings& m_settings;
  // Client size of the tank in unscaled terms of the data file's positions; accessories are placed
  // against it, and only their own size is multiplied by the scale.
  const int m_nWidth, m_nHeight;
  const double m_dScale;
};

// Called after a failed Find. A section that is nowhere in the file gives no report, since leaving
// one out is allowed; only a tag that LineOfSection does find, and which must therefore lie behind
// the search position, is told.
void DataFileReader::ReportOutOfOrder(std::string_view tag) {
  if (!m_file.Diagnosing()) return;
  if (const int at = m_file.LineOfSection(tag); at > 0) {
    m_file.Report(at, std::string(tag) + " is not read: the forward search had passed it " +
                     std::string(kSectionOrder));
  }
}

// Works only for the diagnostics: the picture is loaded into a local CDIB that is dropped on
// return, and no scene field or budget count changes. The tests run from the most basic cause to
// the most specific, so a picture gets at most one report.
void DataFileReader::CheckPicture(int line, const std::string& path, const std::string& shown,
                                   const std::string& what, const std::string& consequence) {
  if (!m_file.Diagnosing()) return;
  if (!NamesFile(path)) {
    m_file.Report(line, what + " " + shown + " not found; " + consequence);
    return;
  }
  if (const std::string kind = NonRegularKind(path); !kind.empty()) {
    m_file.Report(line, what + " " + shown + " is " + kind + ", not a regular file; " + consequence);
    return;
  }
  CDIB dib;
  // The limit has to be set before Load. It is the same one the accessory pictures get, and it is
  // what lets TooLarge() tell an oversized picture from one that fails for another reason.
  dib.LimitPixels(m_scene.m_budget.maxPixels);
  if (dib.Load(path)) {
    if (!gfx::InspectDib(dib.View()).ok) {
      m_file.Report(line, what + " " + shown + " loads but cannot be drawn (run-length compressed, or a depth that "
                                          "is not drawn); " + consequence);
    }
  } else if (dib.TooLarge()) {
    m_file.Report(line, what + " " + shown + " " + TooLargeNote() + "; " + consequence);
  } else {
    m_file.Report(line, what + " " + shown + " does not load; " + consequence);
  }
}

std::string DataFileReader::TooLargeNote() const {
  return "has more pixels than a tank of this size can show (at most " + std::to_string(m_scene.m_budget.maxPixels) +
         " pixels a picture), so it is not loaded";
}

// Next() gives an empty line both for a blank line and at the end of the file, so AtEnd() decides
// between them. A blank line inside a list therefore does not end it: [OBJECT], for example,
// parses it as image 0 with the default position. Text after DATA END is tolerated here, whereas
// the kind list wants the line to match exactly.
bool DataFileReader::ListEnds(const std::string& line, std::string_view section) {
  if (line.starts_with(kDataEnd)) return true;
  if (line.empty() && m_file.AtEnd()) {
    m_file.Report(0, std::string(section) + " has no DATA END line");
    return true;
  }
  return false;
}

// ---- the first line ----------------------------------------------------------

bool DataFileReader::ReadHeader() {
  if (m_file.Next() == kDataFileHeader) return true;
  // The line number is raised to at least 1 because 0 is used for reports that belong to no
  // particular line.
  m_file.Report(std::max(m_file.Line(), 1), "the first line is not \"" + std::string(kDataFileHeader) +
                                      "\" (letter case counts); the tank does not load");
  return false;
}

// ---- [OPTION] ---------------------------------------------------------------

void DataFileReader::ReadOptions() {
  // The aeration position starts at the left for each file, so it does not carry over from an
  // earlier tank. The fish count and the background mode are not reset here; they keep what the
  // caller put into the scene unless an option changes them.
  m_scene.m_nAerationPos = kAerationLeft;
  if (!m_file.Find("[OPTION]")) {
    // Without [OPTION] the search goes straight to [FISH], because ReadKinds does no Find of its
    // own and takes the very next line as its first kind.
    if (!m_file.Find("[FISH]")) m_file.Report(0, "no [FISH] section; kind lines are read from where the search began");
    return;
  }
  for (;;) {
    const std::string line = ToUpperAscii(m_file.Next());
    // Leaving the loop here has already consumed the [FISH] line, which puts ReadKinds at the
    // first kind line. The line was upper-cased first, so "[fish]" ends the options as well.
    if (line == "[FISH]") break;
    if (line.empty() && m_file.AtEnd()) {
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
      m_file.Report(m_file.Line(), "not an option (NUMBEROFFISHES, POSOFAIRATION, BITMAPFILE); line ignored");
    }
  }
}

void DataFileReader::DiagnoseOptionsEnd() {
  if (!m_file.Diagnosing()) return;
  const int fish = m_file.LineOfSection("[FISH]");
  // Either way the options loop has run to the end of the file, so the steps that follow find
  // nothing more to read. The two texts separate a misplaced [FISH] from one that is absent or not
  // alone on its line.
  m_file.Report(0, fish > 0 ? "[FISH] at line " + std::to_string(fish) + " stands before [OPTION]; no fish kinds are read"
                       : "no \"[FISH]\" line ends [OPTION]; no fish kinds are read");
}

void DataFileReader::ReadFishCountOption(const std::string& line) {
  // The earlier count is kept because FishCountOption returns it unchanged for a 0, and afterwards
  // the scene alone cannot show whether the line had any effect.
  const std::int8_t before = m_scene.m_nFishCount;
  m_scene.m_nFishCount = FishCountOption(line, m_scene.m_nFishCount);
  DiagnoseFishCount(line, before);
}

void DataFileReader::DiagnoseFishCount(const std::string& line, std::int8_t before) {
  if (!m_file.Diagnosing()) return;
  // Parses the value again at full width to compare it with what was stored. For 60 the stored
  // count is 50 and the last branch reports the change; 200 wraps to -56 and is reported as
  // negative; 256 wraps to 0 and counts as no number.
  const long asked = ParseLong(OptionValue(line));
  if (m_scene.m_nFishCount < 0) {
    m_file.Report(m_file.Line(), "negative fish count " + std::to_string(m_scene.m_nFishCount) + ": the tank gets no fish");
  } else if (m_scene.m_nFishCount == before && Low8(asked) == 0) {
    m_file.Report(m_file.Line(), "fish count 0 or no number: the FishNo setting stays");
  } else if (asked != m_scene.m_nFishCount) {
    m_file.Report(m_file.Line(), "fish count " + std::to_string(asked) + " becomes " + std::to_string(m_scene.m_nFishCount) +
                           " (at most " + std::to_string(kMaxFish) + ", kept in 8 bits)");
  }
}

void DataFileReader::ReadAerationOption(const std::string& line) {
  const int before = m_scene.m_nAerationPos;
  m_scene.m_nAerationPos = AerationOption(line, m_scene.m_nAerationPos);
  // An unchanged position is reported only when the line does not ask for LEFT, since LEFT is no
  // word that AerationOption looks for and asking for it rightly changes nothing at the default.
  if (m_scene.m_nAerationPos == before && m_file.Diagnosing() && !Contains(line, "LEFT")) {
    m_file.Report(m_file.Line(), "aeration position names neither RIGHT nor CENTER; it stays at the left");
  }
}

void DataFileReader::ReadBackImageOption(const std::string& line) {
  const BackImageOption opt = ParseBackImageOption(line);
  // A fill colour sets only the colour and the mode; m_strBackImage keeps its earlier value, so
  // the mode is what tells which of the two applies.
  if (opt.colour) {
    m_scene.m_strBackColor = opt.colourText;
    m_scene.m_nBackMode = kBackFill;
    return;
  }
  // A value without a comma leaves opt.name empty. The joined name is then just the folder, which
  // is no file, and the code falls through to the WallPaper setting below.
  const std::string name = opt.absolute ? opt.name : m_scene.m_strDataDir + opt.name;
  if (NamesFile(name)) {
    m_scene.m_strBackImage = name;
    CheckPicture(m_file.Line(), name, opt.name, "background image",
                 "the tank shows no picture behind it (black, or the previous tank's)");
    // STRETCH is tested first and wins when both words are present. With neither word the
    // background mode stays as it was before this line.
    if (Contains(opt.options, "STRETCH")) {
      m_scene.m_nBackMode = kBackStretch;
    } else if (Contains(opt.options, "TILING")) {
      m_scene.m_nBackMode = kBackTile;
    }
    return;
  }
  m_scene.m_strBackImage = m_settings.WallPaper;
  if (opt.name.empty()) {
    m_file.Report(m_file.Line(), "background image needs a \",\" after its name (e.g. SEA.BMP,STRETCH); "
                       "the WallPaper setting stays");
  } else {
    m_file.Report(m_file.Line(), "background image " + opt.name + " not found; the WallPaper setting stays");
  }
}

// ---- [FISH] ---------------------------------------------------------------------

void DataFileReader::ReadKinds() {
  // All six slots are cleared first, because the share-out below runs over the whole tables and
  // not just over the kinds this file names.
  m_scene.m_strKindPath.fill({});
  m_scene.m_nKindFish.fill(0);
  m_scene.m_nKindFrames.fill(0);
  bool listOpen = true;  // the list did not end with DATA END or the file
  int kinds = 0;
  for (; kinds < kMaxFishKinds; ++kinds) {
    // A blank line before the end of the file does not stop the loop here. It parses as a kind
    // with an empty name and weight 0, and that weight then ends the list.
    const std::string line = m_file.Next();
    if (line == kDataEnd || (line.empty() && m_file.AtEnd())) {
      listOpen = false;
      break;
    }
    const KindLine k = ParseKindLine(line);
    m_scene.m_strKindPath[kinds] = m_scene.m_strDataDir + k.name;
    m_scene.m_nKindFrames[kinds] = k.frames;
    m_scene.m_nKindFish[kinds] = k.weight;
    m_scene.m_nKindLine[kinds] = m_file.Line();
    DiagnoseKindLine(k, m_scene.m_strKindPath[kinds]);
    // The kind of weight 0 is stored and counts as the last one. The break skips the loop's own
    // increment, so kinds is raised by hand: when the third line has weight 0, kinds is 3, and
    // DiagnoseLinesAfterKinds can tell this from a full table of six.
    if (k.weight == 0) {
      ++kinds;
      break;
    }
  }
  if (listOpen) DiagnoseLinesAfterKinds(kinds);
  // From here on m_nKindFish holds numbers of fish instead of weights. The call must come once per
  // read, after the last kind line and after [OPTION] has settled the count.
  DistributeFish(m_scene.m_nFishCount, m_scene.m_nKindFish, m_scene.m_strKindPath);
}

void DataFileReader::DiagnoseKindLine(const KindLine& k, const std::string& path) {
  if (!m_file.Diagnosing()) return;
  if (k.name.empty()) m_file.Report(m_file.Line(), "fish kind with an empty name");
  if (k.frames < 1) m_file.Report(m_file.Line(), "frame number below 1; the kind has no sprite sheet");
  // What is wrong inside it the character reader tells (when the kinds load).
  const std::string rwc = path + ".rwc";
  if (!NamesFile(rwc)) {
    m_file.Report(m_file.Line(), "character file " + k.name + ".rwc not found; the kind keeps the default character");
  } else if (const std::string kind = NonRegularKind(rwc); !kind.empty()) {
    m_file.Report(m_file.Line(), "character file " + k.name + ".rwc is " + kind +
                           ", not a regular file; the kind keeps the default character");
  }
  const std::string sprites = path + ".bmp";
  if (!NamesFile(sprites)) {
    m_file.Report(m_file.Line(), "sprite file " + k.name + ".bmp not found; the kind is not drawn");
  } else if (const std::string kind = NonRegularKind(sprites); !kind.empty()) {
    m_file.Report(m_file.Line(), "sprite file " + k.name + ".bmp is " + kind + ", not a regular file; the kind is not drawn");
  }
}

// Lines the kind list no longer takes, up to its end line.
void DataFileReader::DiagnoseLinesAfterKinds(int kinds) {
  if (!m_file.Diagnosing()) return;
  // The look-ahead below is undone by the Seek at the end, so the search for [BOTTOM] starts from
  // the same place whether or not anyone listens. It stops at a line beginning with "[" so that a
  // list without its end line does not report the next sections as fish kinds.
  const long here = m_file.Tell();
  const std::string why = kinds == kMaxFishKinds ? "only six fish kinds are read; line ignored"
                                                 : "the kind list ends after a kind of weight 0; line ignored";
  for (;;) {
    const std::string line = m_file.Next();
    if (line == kDataEnd || (line.empty() && m_file.AtEnd()) || line.starts_with("[")) break;
    if (!line.empty()) m_file.Report(m_file.Line(), why);
  }
  m_file.Seek(here);
}

// ---- [BOTTOM] [BUBBLE] [FOOD] [SOUND] ---------------------------------------------

void DataFileReader::ReadBottom() {
  if (!m_file.Find("[BOTTOM]")) {
    m_scene.m_strBottomBase.clear();
    ReportOutOfOrder("[BOTTOM]");
    return;
  }
  const std::string base = BaseNameBefore(m_file.Next(), ".BMP");
  // Stored without an extension because two files are derived from it: a line "sand.bmp" gives the
  // base SAND, from which SAND.bmp and the mask SANDm.bmp are named.
  m_scene.m_strBottomBase = m_scene.m_strDataDir + base;
  // The path is stored in any case, but the pictures are checked only when the Sokozuna setting is
  // on. The mask is checked only if the image itself is found, which avoids a second report for
  // the same cause.
  if (!m_file.Diagnosing() || !m_settings.Sokozuna) return;
  CheckPicture(m_file.Line(), m_scene.m_strBottomBase + ".bmp", base + ".bmp", "bottom image", "no sand");
  if (NamesFile(m_scene.m_strBottomBase + ".bmp")) {
    CheckPicture(m_file.Line(), m_scene.m_strBottomBase + "m.bmp", base + "m.bmp", "bottom mask",
                 "the sand is drawn without transparency");
  }
}

void DataFileReader::ReadBubble() {
  if (!m_file.Find("[BUBBLE]")) {
    m_scene.m_strBubbleImage.clear();
    ReportOutOfOrder("[BUBBLE]");
    return;
  }
  const std::string base = BaseNameBefore(m_file.Next(), ".BMP");
  m_scene.m_strBubbleImage = m_scene.m_strDataDir + base + ".bmp";
  CheckPicture(m_file.Line(), m_scene.m_strBubbleImage, base + ".bmp", "bubble image", "no bubbles");
}

void DataFileReader::ReadFood() {
  m_scene.m_strFoodImage = m_scene.m_strDataDir + "esa.bmp";
  if (!m_file.Find("[FOOD]")) {
    ReportOutOfOrder("[FOOD]");
    CheckPicture(0, m_scene.m_strFoodImage, "esa.bmp", "without [FOOD] the food image", "feeding shows nothing");
    return;
  }
  const std::string base = BaseNameBefore(m_file.Next(), ".BMP");
  m_scene.m_strFoodImage = m_scene.m_strDataDir + base + ".bmp";
  CheckPicture(m_file.Line(), m_scene.m_strFoodImage, base + ".bmp", "food image", "feeding shows nothing");
}

void DataFileReader::ReadSound() {
  if (!m_file.Find("[SOUND]")) {
    m_scene.m_strTankSound.clear();
    ReportOutOfOrder("[SOUND]");
    return;
  }
  const std::string base = BaseNameBefore(m_file.Next(), ".WAV");
  m_scene.m_strTankSound = m_scene.m_strDataDir + base + ".wav";
  // This test runs without a listener too, as it changes the scene: a sound that is not found
  // leaves the name empty, the same state as having no [SOUND] section.
  if (!NamesFile(m_scene.m_strTankSound)) {
    m_file.Report(m_file.Line(), "tank sound " + base + ".wav not found; the tank stays silent");
    m_scene.m_strTankSound.clear();
  } else if (m_file.Diagnosing()) {
    if (const std::string kind = NonRegularKind(m_scene.m_strTankSound); !kind.empty()) {
      m_file.Report(m_file.Line(), "tank sound " + base + ".wav is " + kind + ", not a regular file; the tank stays silent");
    }
  }
}

// ---- [OBJECTBMP] ------------------------------------------------------------------

void DataFileReader::ReadAccessoryImages() {
  if (!m_file.Find("[OBJECTBMP]")) {
    ReportOutOfOrder("[OBJECTBMP]");
    return;
  }
  // Also the number the next picture pair will get. It rises only when a pair is kept, so [OBJECT]
  // lines count loaded pairs and not lines: if the second of three lines fails, the third becomes
  // image 1.
  int n = 0;  // images loaded
  for (;;) {
    const std::string line = m_file.Next();
    if (ListEnds(line, "[OBJECTBMP]")) break;
    // Surplus lines are still read, up to DATA END, so that each is reported and the position ends
    // up behind the list.
    if (n >= kMaxAccImages) {
      m_file.Report(m_file.Line(), "more than " + std::to_string(kMaxAccImages) + " accessory images; line ignored");
      continue;
    }
    auto image = std::make_unique<CDIB>();
    auto mask = std::make_unique<CDIB>();
    image->LimitPixels(m_scene.m_budget.maxPixels);
    mask->LimitPixels(m_scene.m_budget.maxPixels);
    const bool imageOk = image->Load(m_scene.m_strDataDir + line + ".bmp");
    // The mask is tried only after its image has loaded, so maskOk stands for the whole pair, and
    // imageOk tells the diagnosis which of the two files failed.
    const bool maskOk = imageOk && mask->Load(m_scene.m_strDataDir + line + "m.bmp");
    if (!maskOk) {
      // The images after it move up one number.
      DiagnoseAccessoryImage(line, imageOk, (imageOk ? *mask : *image).TooLarge());
      continue;
    }
    // Image and mask are charged together, before either is stored, so a pair is kept whole or not
    // at all. Widening the first size makes the sum a 64-bit one.
    if (!m_scene.m_budget.Keep(std::uint64_t{image->BitsSize()} + mask->BitsSize())) {
      m_file.Report(m_file.Line(), "accessory " + line + " would take the tank's pictures past " +
                             std::to_string(m_scene.m_budget.maxBytes >> 20) +
                             " MB (the budget for a tank of this size); the line is dropped and the images "
                             "after it move up one number");
      continue;
    }
    // This only reports. A pair that loads but cannot be drawn is still stored and takes a number,
    // so the numbers of later pictures do not shift.
    if (m_file.Diagnosing() && !(gfx::InspectDib(image->View()).ok && gfx::InspectDib(mask->View()).ok)) {
      m_file.Report(m_file.Line(), "accessory " + line + " loads but cannot be drawn (run-length compressed, or a depth "
                                               "that is not drawn); it shows nothing");
    }
    m_scene.m_pAccImage[n] = std::move(image);
    m_scene.m_pAccMask[n] = std::move(mask);
    ++n;
  }
}

void DataFileReader::DiagnoseAccessoryImage(const std::string& line, bool imageOk, bool tooLarge) {
  if (!m_file.Diagnosing()) return;
  const std::string which = imageOk ? line + "m.bmp" : line + ".bmp";
  const bool exists = NamesFile(m_scene.m_strDataDir + which);
  const std::string kind = exists ? NonRegularKind(m_scene.m_strDataDir + which) : "";
  m_file.Report(m_file.Line(), "accessory " + std::string(imageOk ? "mask " : "image ") + which +
                         (!exists          ? " not found"
                          : !kind.empty()  ? " is " + kind + ", not a regular file"
                          : tooLarge       ? " " + TooLargeNote()
                                           : " does not load") +
                         "; the line is dropped and the images after it move up one number");
}

// ---- [OBJECT] ---------------------------------------------------------------------

void DataFileReader::ReadAccessories() {
  if (!m_file.Find("[OBJECT]")) {
    ReportOutOfOrder("[OBJECT]");
    return;
  }
  int swaying = 0;
  int placed = 0;
  for (;;) {
    // Upper-casing lets the layer, vertical and move words, and DATA END itself, be written in any
    // letter case. In [OBJECTBMP] the lines are left as they are, because they are file names.
    const std::string line = ToUpperAscii(m_file.Next());
    if (ListEnds(line, "[OBJECT]")) break;
    const ObjectLine o = ParseObjectLine(line);
    DiagnoseObjectLine(o);
    if (ObjectLineFits(o, placed)) PlaceAccessory(o, placed, swaying);
  }
}

void DataFileReader::DiagnoseObjectLine(const ObjectLine& o) {
  if (!m_file.Diagnosing()) return;
  const int at = m_file.Line();
  if (o.fields < 4) {
    m_file.Report(at, "accessory line has " + std::to_string(o.fields) +
                     " field(s); image,layer,vertical,horizontal[,MOVE] expected");
  }
  if (!o.layerWord.empty() && !o.layerWord.starts_with("FRONT") && !o.layerWord.starts_with("MIDDLE") &&
      !o.layerWord.starts_with("BACK")) {
    m_file.Report(at, "unknown layer word " + o.layerWord + "; taken as BACK");
  }
  if (!o.verticalWord.empty() && !o.verticalWord.starts_with("TOP") && !o.verticalWord.starts_with("MIDDLE") &&
      !o.verticalWord.starts_with("BOTTOM")) {
    m_file.Report(at, "unknown vertical word " + o.verticalWord + "; taken as BOTTOM");
  }
  // Compares the number as read, not the held one, which always lies in range. Lines with fewer
  // than four fields are left out, as their horizontal position is a default.
  if (o.fields >= 4 && (o.horizontalRead < 0 || o.horizontalRead > kHorizontalSteps)) {
    m_file.Report(at, "horizontal position " + std::to_string(o.horizontalRead) + " is held to " +
                     std::to_string(o.horizontal));
  }
  if (!o.moveWord.empty() && !o.move) {
    m_file.Report(at, "unknown move word " + o.moveWord + "; the accessory stands still");
  }
}

// A line is placed when its image is loaded and the table has room.
bool DataFileReader::ObjectLineFits(const ObjectLine& o, int placed) {
  // The range is tested before the table is indexed, and the slot itself after that, since a tank
  // usually fills only part of the table. Lines refused here use up no accessory slot.
  if (o.image < 0 || o.image >= kMaxAccImages || !m_scene.m_pAccImage[o.image]) {
    m_file.Report(m_file.Line(), "accessory line names image " + std::to_string(o.image) +
                           ", which is not loaded; line skipped");
    return false;
  }
  if (placed >= kMaxAccessories) {
    m_file.Report(m_file.Line(), "more than " + std::to_string(kMaxAccessories) + " accessories; line ignored");
    return false;
  }
  return true;
}

// Requires that ObjectLineFits has accepted the line: the image slot is dereferenced and the next
// table slot written without another test.
void DataFileReader::PlaceAccessory(const ObjectLine& o, int& placed, int& swaying) {
  const CDIB& image = *m_scene.m_pAccImage[o.image];
  const int w = image.GetWidth();
  const int ht = ImageHeight(image);
  const int x = AccessoryX(m_nWidth, o.horizontal, w, m_dScale);
  const int y = AccessoryY(m_nHeight, o.vertical, ht, m_dScale);
  // Waterweed sways only at full scale, and only when the setting asks.
  const bool move = o.move && m_dScale == 1.0 && m_settings.YureruMizukusa;
  int layer = o.layer;
  if (move) {
    // Counted before the accessory is built, so the first swaying one gets 1. A still accessory is
    // handed the current count unchanged, and one that turns out unable to sway keeps the number
    // it took.
    ++swaying;
    // Without the still-fish repair a swaying weed stands in front.
    if (!m_settings.Overlap1) layer = kLayerAccFront;
  }
  auto acc = std::make_unique<CAccessory>(o.image, x, y, ScaleSize(w, m_dScale), ScaleSize(ht, m_dScale), layer,
                                          move, swaying);
  if (move && !acc->m_bMoves) m_file.Report(m_file.Line(), "accessory too large (or empty) to sway; it stands still");
  m_scene.m_pAccessory[placed++] = std::move(acc);
}

}  // namespace

// The accessory and picture tables are not emptied here, so slots this file does not fill keep
// what they held on entry. The folder, the report name and the kind lines are set before the first
// test and have changed even when the result is false.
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
  // Existence is tested on path but the file is opened by shown, so both must lead to the same
  // file; the folder for all names in it comes from path.
  if (!f.Open(shown)) {
    if (diag != nullptr) {
      const std::string kind = NonRegularKind(shown);
      diag->Report(shown, 0, (kind.empty() ? "data file cannot be opened" : "data file is " + kind + ", not a regular file") +
                                 std::string("; the tank does not load"));
    }
    return false;
  }
  // Only the used part is reset. The limits maxPixels and maxBytes must already be set, because
  // the picture loads below depend on them.
  scene.m_budget.usedBytes = 0;
  DataFileReader r(f, scene, settings, client, scale);
  if (!r.ReadHeader()) return false;
  // Keep these calls in the order of the sections: each search continues from where the previous
  // step stopped, so a section asked for too early would carry the search past those before it.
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
