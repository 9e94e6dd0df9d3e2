// Reading the aquarium data file into the window's scene fields. Sections
// are searched forward only, in a fixed order; everything a tank names but
// does not have is dropped or replaced silently — and told to the
// diagnostics sink when one listens.
#include <algorithm>

#include "aquarium/aquarium.h"

namespace rw {

namespace {

// Text for the reports only; it must follow the order of the Find calls in LoadDataFile, since
// nothing ties the two together.
constexpr std::string_view kSectionOrder =
    "(the order is [OPTION] [FISH] [BOTTOM] [BUBBLE] [FOOD] [SOUND] [OBJECTBMP] [OBJECT])";

bool Contains(std::string_view s, std::string_view what) {
  return s.find(what) != std::string_view::npos;
}

// Reports a section that stands where the forward search cannot find it.
void ReportOutOfOrder(TankFile& f, std::string_view tag) {
  // A section that stands nowhere in the file gives no line number above 0 and so stays
  // unreported: leaving it out is allowed, misplacing it is not.
  if (!f.Diagnosing()) return;
  if (const int at = f.LineOfSection(tag); at > 0) {
    f.Report(at, std::string(tag) + " is not read: the forward search had passed it " +
                     std::string(kSectionOrder));
  }
}

// A bitmap for the tank: loaded, and reported when it is not.
bool LoadBitmap(CDIB& dib, const std::string& path) { return dib.Load(path); }

// Problems of a picture file the data file names (diagnostics only).
void CheckPicture(TankFile& f, int line, const std::string& path, const std::string& shown,
                  const std::string& what, const std::string& consequence) {
  // The tests below touch the disk and decode the whole picture, so an ordinary load skips them.
  // They run from absent to not regular to undecodable and stop at the first that applies, giving
  // one report at most.
  if (!f.Diagnosing()) return;
  if (!NamesFile(path)) {
    f.Report(line, what + " " + shown + " not found; " + consequence);
    return;
  }
  if (const std::string kind = NonRegularKind(path); !kind.empty()) {
    f.Report(line, what + " " + shown + " is " + kind + ", not a regular file; " + consequence);
    return;
  }
  // A throwaway bitmap: the load only answers whether the file decodes, and the caller's path is
  // kept whatever the answer.
  CDIB dib;
  if (!dib.Load(path)) f.Report(line, what + " " + shown + " does not load; " + consequence);
}

}  // namespace

bool CAquaWnd::LoadDataFile() {
  TankDiagnostics* const diag = m_pDiagnostics;
  const platform::TextCodec& codec = m_host.codec();

  // 1, 2. (Reports name files as they were given, or as found on disk.)
  const std::string given = m_strDataFile;
  m_strDataFile = ToUpperAscii(m_strDataFile);
  // Stays empty for a plain data file, and that emptiness is the test used further down by Restore
  // and by the choice of the shown name.
  std::string listName;
  if (Contains(m_strDataFile, kRandomListMark)) {
    listName = m_strDataFile;
    std::string picked = PickRandomDataFile(listName, m_random, codec, diag);
    // Leaves before the picked name is stored, so m_strDataFile still holds the list name, though
    // in upper case.
    if (picked.empty()) return false;
    m_strDataFile = std::move(picked);
  } else {
    // A plain file has no list to pick the next tank from, so a change timer left running from an
    // earlier list is stopped.
    DataChangeTime = 0;
    if (m_pWindow != nullptr) m_pWindow->KillTimer(kTimerDataChange);
  }
  // A picked file that then fails to load also gives the list name back,
  // so the next load picks again.
  struct Restore {
    // Both members are references, so the restore works on the live field at every return below,
    // success included. The object is declared after listName and is therefore destroyed first,
    // while the name still exists.
    std::string& target;
    const std::string& name;
    ~Restore() {
      if (!name.empty()) target = name;
    }
  } restore{m_strDataFile, listName};

  // 3, 4.
  m_ptLastMouse = {-1, -1};
  // Taken after the pick, so it is the folder of the tank file and not of the list. The file names
  // read below are prefixed with it, except absolute background names.
  m_strDataDir = FolderOf(m_strDataFile);

  // 5.
  std::string shownFile = ResolvePath(m_strDataFile);
  // With a list, the name given was the list's own, so the picked file is shown instead.
  if (shownFile.empty()) shownFile = listName.empty() ? given : m_strDataFile;
  m_strDiagFile = shownFile;
  // Cleared before the early returns, so a failed load does not leave line numbers of the previous
  // tank beside the new m_strDiagFile.
  m_nKindLine.fill(0);
  if (!FileExists(m_strDataFile)) {
    if (diag != nullptr) diag->Report(shownFile, 0, "data file not found; the tank does not load");
    return false;
  }
  const platform::Size client = ClientSize();
  const int W = client.w, H = client.h;
  // From here reports go through f. Some Report calls below are made without asking Diagnosing(),
  // so Report has to accept a null sink; the guards only save the extra lookups and message
  // building.
  TankFile f(codec, diag);
  // Opens the name as resolved, because the upper-cased m_strDataFile need not match the spelling
  // on disk where file names are case sensitive.
  if (!f.Open(shownFile)) {
    if (diag != nullptr) {
      const std::string kind = NonRegularKind(shownFile);
      diag->Report(shownFile, 0, (kind.empty() ? "data file cannot be opened" : "data file is " + kind + ", not a regular file") +
                                     std::string("; the tank does not load"));
    }
    return false;
  }

  // 6.
  if (f.Next() != kDataFileHeader) {
    f.Report(std::max(f.Line(), 1), "the first line is not \"" + std::string(kDataFileHeader) +
                                        "\" (letter case counts); the tank does not load");
    return false;
  }

  // 7. [OPTION]
  m_nAerationPos = 0;
  if (f.Find("[OPTION]")) {
    for (;;) {
      const std::string line = ToUpperAscii(f.Next());
      // The loop consumes the [FISH] line itself, which leaves the reader on the first kind line.
      // No other tag stops it: a [BOTTOM] standing here is passed as an unknown option and then
      // lies behind the forward search.
      if (line == "[FISH]") break;
      // An empty string alone may be just a blank line; only together with AtEnd() does it mean
      // the file is over.
      if (line.empty() && f.AtEnd()) {
        if (f.Diagnosing()) {
          const int fish = f.LineOfSection("[FISH]");
          f.Report(0, fish > 0 ? "[FISH] at line " + std::to_string(fish) +
                                     " stands before [OPTION]; no fish kinds are read"
                               : "no \"[FISH]\" line ends [OPTION]; no fish kinds are read");
        }
        break;
      }
      if (line.starts_with("NUMBEROFFISHES")) {
        // Kept to tell afterwards whether the option changed anything. An asked count of 256 has a
        // low byte of 0, so with the count unchanged it is reported like 0 and not as a changed
        // number.
        const std::int8_t before = m_nFishCount;
        m_nFishCount = FishCountOption(line, m_nFishCount);
        if (f.Diagnosing()) {
          const long asked = ParseLong(OptionValue(line));
          if (m_nFishCount < 0) {
            f.Report(f.Line(), "negative fish count " + std::to_string(m_nFishCount) + ": the tank gets no fish");
          } else if (m_nFishCount == before && Low8(asked) == 0) {
            f.Report(f.Line(), "fish count 0 or no number: the FishNo setting stays");
          } else if (asked != m_nFishCount) {
            f.Report(f.Line(), "fish count " + std::to_string(asked) + " becomes " +
                                   std::to_string(m_nFishCount) + " (at most 50, kept in 8 bits)");
          }
        }
      } else if (line.starts_with("POSOFAIRATION")) {
        const int before = m_nAerationPos;
        m_nAerationPos = AerationOption(line, m_nAerationPos);
        if (m_nAerationPos == before && f.Diagnosing() && !Contains(line, "LEFT")) {
          f.Report(f.Line(), "aeration position names neither RIGHT nor CENTER; it stays at the left");
        }
      } else if (line.starts_with("BITMAPFILE")) {
        const BackImageOption opt = ParseBackImageOption(line);
        // A colour sets the fill mode and leaves m_strBackImage as it was.
        if (opt.colour) {
          m_strBackColor = opt.colourText;
          m_nBackMode = kBackFill;
        } else {
          const std::string name = opt.absolute ? opt.name : m_strDataDir + opt.name;
          // Existence alone decides here. A picture that exists but does not decode is still
          // stored, and CheckPicture merely reports it.
          if (NamesFile(name)) {
            m_strBackImage = name;
            CheckPicture(f, f.Line(), name, opt.name, "background image",
                         "the tank shows no picture behind it (black, or the previous tank's)");
            const std::string_view after = opt.options;
            // STRETCH wins when both words are present. With neither, m_nBackMode keeps the value
            // it had before this line.
            if (Contains(after, "STRETCH")) {
              m_nBackMode = kBackStretch;
            } else if (Contains(after, "TILING")) {
              m_nBackMode = kBackTile;
            }
          } else {
            m_strBackImage = WallPaper;
            if (opt.name.empty()) {
              f.Report(f.Line(), "background image needs a \",\" after its name (e.g. SEA.BMP,STRETCH); "
                                 "the WallPaper setting stays");
            } else {
              f.Report(f.Line(), "background image " + opt.name + " not found; the WallPaper setting stays");
            }
          }
        }
      } else if (!line.empty()) {
        f.Report(f.Line(), "not an option (NUMBEROFFISHES, POSOFAIRATION, BITMAPFILE); line ignored");
      }
    }
  } else if (!f.Find("[FISH]")) {
    f.Report(0, "no [FISH] section; kind lines are read from where the search began");
  }

  // 8. [FISH]
  m_strKindPath.fill({});
  m_nKindFish.fill(0);
  m_nKindFrames.fill(0);
  bool listOpen = true;  // the list did not end with DATA END or the file
  int kinds = 0;
  for (; kinds < kMaxFishKinds; ++kinds) {
    const std::string line = f.Next();
    // The end line must match exactly, letter case included. A blank line in the middle does not
    // end the list and is not skipped: it is parsed as a kind and takes a slot.
    if (line == kDataEnd || (line.empty() && f.AtEnd())) {
      listOpen = false;
      break;
    }
    const KindLine k = ParseKindLine(line);
    m_strKindPath[kinds] = m_strDataDir + k.name;
    m_nKindFrames[kinds] = k.frames;
    m_nKindFish[kinds] = k.weight;
    m_nKindLine[kinds] = f.Line();
    if (f.Diagnosing()) {
      if (k.name.empty()) f.Report(f.Line(), "fish kind with an empty name");
      if (k.frames < 1) f.Report(f.Line(), "frame number below 1; the kind has no sprite sheet");
      const std::string rwc = m_strKindPath[kinds] + ".rwc";
      // What is wrong inside it the character reader tells (LoadKinds).
      if (!NamesFile(rwc)) {
        f.Report(f.Line(), "character file " + k.name + ".rwc not found; the kind keeps the default character");
      } else if (const std::string kind = NonRegularKind(rwc); !kind.empty()) {
        f.Report(f.Line(), "character file " + k.name + ".rwc is " + kind +
                               ", not a regular file; the kind keeps the default character");
      }
      const std::string sprites = m_strKindPath[kinds] + ".bmp";
      if (!NamesFile(sprites)) {
        f.Report(f.Line(), "sprite file " + k.name + ".bmp not found; the kind is not drawn");
      } else if (const std::string kind = NonRegularKind(sprites); !kind.empty()) {
        f.Report(f.Line(), "sprite file " + k.name + ".bmp is " + kind + ", not a regular file; the kind is not drawn");
      }
    }
    // The kind of weight 0 is itself stored and then closes the list. The break skips the loop's
    // own increment, so it is counted here: a zero weight on the third line leaves kinds at 3.
    if (k.weight == 0) {
      ++kinds;
      break;
    }
  }
  if (listOpen && f.Diagnosing()) {
    // Lines the list no longer takes, up to its end line.
    const long here = f.Tell();
    const std::string why = kinds == kMaxFishKinds
                                ? "only six fish kinds are read; line ignored"
                                : "the kind list ends after a kind of weight 0; line ignored";
    for (;;) {
      const std::string line = f.Next();
      if (line == kDataEnd || (line.empty() && f.AtEnd()) || line.starts_with("[")) break;
      if (!line.empty()) f.Report(f.Line(), why);
    }
    f.Seek(here);
  }

  // 9.
  DistributeFish(m_nFishCount, m_nKindFish, m_strKindPath);

  // 10. [BOTTOM]
  if (f.Find("[BOTTOM]")) {
    const std::string line = f.Next();
    const std::string base = BaseNameBefore(line, ".BMP");
    // Kept without an extension because two files derive from it: base SAND gives SAND.bmp and the
    // mask SANDm.bmp.
    m_strBottomBase = m_strDataDir + base;
    if (f.Diagnosing() && Sokozuna) {
      CheckPicture(f, f.Line(), m_strBottomBase + ".bmp", base + ".bmp", "bottom image", "no sand");
      // The mask is checked only if the image exists, so a missing pair is told once.
      if (NamesFile(m_strBottomBase + ".bmp")) {
        CheckPicture(f, f.Line(), m_strBottomBase + "m.bmp", base + "m.bmp", "bottom mask",
                     "the sand is drawn without transparency");
      }
    }
  } else {
    // Emptied so that the previous tank's bottom does not carry over.
    m_strBottomBase.clear();
    ReportOutOfOrder(f, "[BOTTOM]");
  }

  // 11. [BUBBLE]
  if (f.Find("[BUBBLE]")) {
    const std::string base = BaseNameBefore(f.Next(), ".BMP");
    m_strBubbleImage = m_strDataDir + base + ".bmp";
    CheckPicture(f, f.Line(), m_strBubbleImage, base + ".bmp", "bubble image", "no bubbles");
  } else {
    m_strBubbleImage.clear();
    ReportOutOfOrder(f, "[BUBBLE]");
  }

  // 12. [FOOD]
  m_strFoodImage = m_strDataDir + "esa.bmp";
  if (f.Find("[FOOD]")) {
    const std::string base = BaseNameBefore(f.Next(), ".BMP");
    m_strFoodImage = m_strDataDir + base + ".bmp";
    CheckPicture(f, f.Line(), m_strFoodImage, base + ".bmp", "food image", "feeding shows nothing");
  } else {
    ReportOutOfOrder(f, "[FOOD]");
    CheckPicture(f, 0, m_strFoodImage, "esa.bmp", "without [FOOD] the food image", "feeding shows nothing");
  }

  // 13. [SOUND]
  if (f.Find("[SOUND]")) {
    const std::string base = BaseNameBefore(f.Next(), ".WAV");
    m_strTankSound = m_strDataDir + base + ".wav";
    if (!NamesFile(m_strTankSound)) {
      f.Report(f.Line(), "tank sound " + base + ".wav not found; the tank stays silent");
      // Unlike a missing picture, whose path is kept, a missing sound empties the field.
      m_strTankSound.clear();
    } else if (f.Diagnosing()) {
      if (const std::string kind = NonRegularKind(m_strTankSound); !kind.empty()) {
        f.Report(f.Line(), "tank sound " + base + ".wav is " + kind + ", not a regular file; the tank stays silent");
      }
    }
  } else {
    m_strTankSound.clear();
    ReportOutOfOrder(f, "[SOUND]");
  }

  // 14. [OBJECTBMP]
  if (f.Find("[OBJECTBMP]")) {
    // Index of the last filled slot, -1 while there is none.
    int n = -1;
    for (;;) {
      const std::string line = f.Next();
      if (line.starts_with(kDataEnd)) break;
      if (line.empty() && f.AtEnd()) {
        f.Report(0, "[OBJECTBMP] has no DATA END line");
        break;
      }
      // Goes on reading instead of leaving, so each surplus line is reported and the reader still
      // arrives at DATA END.
      if (n + 1 >= kMaxAccImages) {
        f.Report(f.Line(), "more than 20 accessory images; line ignored");
        continue;
      }
      ++n;
      // Loaded into locals first, so a slot is only ever given an image together with its mask.
      auto image = std::make_unique<CDIB>();
      auto mask = std::make_unique<CDIB>();
      const bool imageOk = LoadBitmap(*image, m_strDataDir + line + ".bmp");
      // The mask is tried only after the image has loaded, which lets imageOk alone tell below
      // which of the two failed.
      const bool maskOk = imageOk && LoadBitmap(*mask, m_strDataDir + line + "m.bmp");
      if (!maskOk) {
        if (f.Diagnosing()) {
          const std::string which = imageOk ? line + "m.bmp" : line + ".bmp";
          const bool exists = NamesFile(m_strDataDir + which);
          const std::string kind = exists ? NonRegularKind(m_strDataDir + which) : "";
          f.Report(f.Line(), "accessory " + std::string(imageOk ? "mask " : "image ") + which +
                                 (!exists ? " not found" : !kind.empty() ? " is " + kind + ", not a regular file"
                                                                          : " does not load") +
                                 "; the line is dropped and the images after it move up one number");
        }
        // Gives the slot back. With lines A, B, C where B fails, A takes slot 0, B tries 1 and
        // returns it, and C lands in 1 instead of 2, so object lines meant for C must name that
        // slot.
        --n;
        continue;
      }
      m_pAccImage[n] = std::move(image);
      m_pAccMask[n] = std::move(mask);
    }
  } else {
    ReportOutOfOrder(f, "[OBJECTBMP]");
  }

  // 15. [OBJECT]
  if (f.Find("[OBJECT]")) {
    int swaying = 0;
    int placed = 0;
    for (;;) {
      // Upper-cased before parsing, so the layer, vertical and move words may be written in either
      // case.
      const std::string line = ToUpperAscii(f.Next());
      if (line.starts_with(kDataEnd)) break;
      if (line.empty() && f.AtEnd()) {
        f.Report(0, "[OBJECT] has no DATA END line");
        break;
      }
      const ObjectLine o = ParseObjectLine(line);
      // These checks only report. The values in o are already the replaced ones, and a line with
      // odd words is still placed.
      if (f.Diagnosing()) {
        const int at = f.Line();
        if (o.fields < 4) {
          f.Report(at, "accessory line has " + std::to_string(o.fields) +
                           " field(s); image,layer,vertical,horizontal[,MOVE] expected");
        }
        if (!o.layerWord.empty() && !o.layerWord.starts_with("FRONT") && !o.layerWord.starts_with("MIDDLE") &&
            !o.layerWord.starts_with("BACK")) {
          f.Report(at, "unknown layer word " + o.layerWord + "; taken as BACK");
        }
        if (!o.verticalWord.empty() && !o.verticalWord.starts_with("TOP") &&
            !o.verticalWord.starts_with("MIDDLE") && !o.verticalWord.starts_with("BOTTOM")) {
          f.Report(at, "unknown vertical word " + o.verticalWord + "; taken as BOTTOM");
        }
        // Asked only with four fields or more, because a shorter line has already been reported as
        // incomplete.
        if (o.fields >= 4 && (o.horizontalRead < 0 || o.horizontalRead > 20)) {
          f.Report(at, "horizontal position " + std::to_string(o.horizontalRead) + " is held to " +
                           std::to_string(o.horizontal));
        }
        if (!o.moveWord.empty() && !o.move) {
          f.Report(at, "unknown move word " + o.moveWord + "; the accessory stands still");
        }
      }
      // The range is tested before the slot is looked up; the order keeps a bad number from
      // indexing outside the array.
      if (o.image < 0 || o.image >= kMaxAccImages || !m_pAccImage[o.image]) {
        f.Report(f.Line(), "accessory line names image " + std::to_string(o.image) +
                               ", which is not loaded; line skipped");
        continue;
      }
      // Only accessories really placed count towards the limit; lines skipped for their image use
      // up nothing.
      if (placed >= kMaxAccessories) {
        f.Report(f.Line(), "more than 20 accessories; line ignored");
        continue;
      }
      const CDIB& image = *m_pAccImage[o.image];
      const int w = image.GetWidth();
      const int ht = ImageHeight(image);
      // Position takes the unscaled size with the scale beside it; the accessory's own size is
      // scaled separately when it is built.
      const int x = AccessoryX(W, o.horizontal, w, m_dScale);
      const int y = AccessoryY(H, o.vertical, ht, m_dScale);
      bool move = o.move;
      // Swaying needs a scale of exactly 1.0 and YureruMizukusa switched on; otherwise the MOVE in
      // the file is dropped without a report.
      if (m_dScale != 1.0 || !YureruMizukusa) move = false;
      int layer = o.layer;
      if (move) {
        // Raised before the accessory is built, so the first swaying one gets 1. A still one
        // receives the count so far: still, moving, still, moving get 0, 1, 1, 2.
        ++swaying;
        // With Overlap1 off, the layer named in the file is overridden for swaying accessories;
        // still ones keep theirs.
        if (!Overlap1) layer = 4;
      }
      auto acc = std::make_unique<CAccessory>(o.image, x, y, ScaleSize(w, m_dScale), ScaleSize(ht, m_dScale),
                                              layer, move, swaying);
      // The accessory can turn the movement down itself. It is placed all the same, and its
      // swaying number stays used.
      if (move && !acc->m_bMoves) {
        f.Report(f.Line(), "accessory too large (or empty) to sway; it stands still");
      }
      // The index rises only here, so the accessories of this load fill the array from 0 without
      // gaps, in file order.
      m_pAccessory[placed++] = std::move(acc);
    }
  } else {
    ReportOutOfOrder(f, "[OBJECT]");
  }

  // 16. The list name comes back with `restore`.
  return true;
}

}  // namespace rw
