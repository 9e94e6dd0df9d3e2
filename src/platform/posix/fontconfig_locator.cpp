/*
 * Turns a face name and a weight into the path of a font file by asking fontconfig. A request is
 * looked up among earlier answers; on a miss the name is mapped to a family and matched strictly,
 * and if that yields no file the fallback pattern is matched without a family check. The
 * configuration and the answers are shared state, so one mutex is held for the whole request.
 */
#include "platform/posix/fontconfig_locator.h"

#include "platform/ascii.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace rw::posix {

namespace {

// The system names its faces after the classic Japanese desktop fonts; the
// IPA gothic faces have the same metrics class (fixed and proportional).
struct FaceAlias {
  std::string_view face;
  std::string_view family;
};
constexpr FaceAlias kFaceAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS Gothic", "IPAGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"},
};

// Folds what differs between spellings of one face name: full-width ASCII
// (U+FF01..U+FF5E) to ASCII, ASCII letters to lower case, and blanks
// (ASCII and the ideographic space U+3000) dropped.
std::string FoldFaceName(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 == ' ' || b0 == '\t') {
      ++i;
      continue;
    }
    if (i + 3 <= s.size()) {
      const auto b1 = static_cast<unsigned char>(s[i + 1]);
      const auto b2 = static_cast<unsigned char>(s[i + 2]);
      if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) {  // U+3000
        i += 3;
        continue;
      }
      if (b0 == 0xEF && (b1 == 0xBC || b1 == 0xBD) && b2 >= 0x80 && b2 <= 0xBF) {
        // U+FF2D is the bytes EF BC AD: 0xF000 | 0xF00 | 0x2D gives 0xFF2D, which becomes 0x4D,
        // "M", and then "m". Code points outside the range below, such as U+FF00, fall through to
        // the byte copy.
        const unsigned cp = 0xF000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
        if (cp >= 0xFF01 && cp <= 0xFF5E) {
          out += platform::LowerAscii(static_cast<char>(cp - 0xFF01 + 0x21));
          i += 3;
          continue;
        }
      }
    }
    out += platform::LowerAscii(static_cast<char>(b0));
    ++i;
  }
  return out;
}

// stat follows symbolic links, so a link to a font file counts and a dangling one does not.
bool IsRegularFile(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Both sides are folded, so "MS P Gothic" becomes "mspgothic" and finds IPAPGothic. An unknown
// name goes back unfolded.
std::string InstalledFamilyFor(std::string_view face) {
  const std::string folded = FoldFaceName(face);
  for (const FaceAlias& alias : kFaceAliases) {
    if (FoldFaceName(alias.face) == folded) return std::string(alias.family);
  }
  return std::string(face);
}

struct FontconfigLocator::Impl {
  std::mutex mutex;
  // Set before the load is tried, so a failed load is not repeated and config stays null.
  bool loaded = false;
  FcConfig* config = nullptr;
  // Keyed by the face as asked for, unfolded, and the weight before clamping; empty answers are
  // kept as well.
  std::map<std::pair<std::string, int>, std::string> answers;

  FcConfig* Config() {
    if (!loaded) {
      loaded = true;
      config = FcInitLoadConfigAndFonts();
    }
    return config;
  }

  // The file fontconfig matches for the pattern; with want_family set, only
  // when the match really is of that family (fontconfig otherwise hands
  // back its nearest substitute).
  std::string Match(FcPattern* pattern, int weight, std::string_view want_family) {
    FcConfig* cfg = Config();
    if (cfg == nullptr || pattern == nullptr) return {};
    const int w = std::clamp(weight, 1, 1000);
    // FcPatternAddInteger appends, so a weight already in the pattern has to go first.
    FcPatternDel(pattern, FC_WEIGHT);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(w));
    // fontconfig expects both substitutions, in this order, before FcFontMatch.
    FcConfigSubstitute(cfg, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(cfg, pattern, &result);
    std::string file;
    if (match != nullptr) {
      bool family_ok = want_family.empty();
      FcChar8* fam = nullptr;
      // A font may list several family names; one equal name is enough.
      for (int i = 0; !family_ok && FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
        family_ok = platform::EqualsIgnoreCaseAscii(reinterpret_cast<const char*>(fam), want_family);
      }
      FcChar8* path = nullptr;
      if (family_ok && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
          IsRegularFile(reinterpret_cast<const char*>(path))) {
        // path points into match, so it is copied before match is destroyed.
        file = reinterpret_cast<const char*>(path);
      }
      FcPatternDestroy(match);
    }
    return file;
  }

  std::string Find(std::string_view face, int weight) {
    const std::string family = InstalledFamilyFor(face);
    std::string file;
    // c_str() would cut a name at an embedded NUL and search for a different family, so such a
    // name goes straight to the fallback.
    if (!family.empty() && family.find('\0') == std::string::npos) {
      FcPattern* pattern = FcPatternCreate();
      if (pattern != nullptr) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        file = Match(pattern, weight, family);
        FcPatternDestroy(pattern);
      }
    }
    if (file.empty()) {
      const std::string fallback(kFallbackFontPattern);
      FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(fallback.c_str()));
      if (pattern != nullptr) {
        file = Match(pattern, weight, {});
        FcPatternDestroy(pattern);
      }
    }
    return file;
  }
};

FontconfigLocator::FontconfigLocator() : impl_(std::make_unique<Impl>()) {}

FontconfigLocator::~FontconfigLocator() {
  if (impl_->config != nullptr) FcConfigDestroy(impl_->config);
}

std::string FontconfigLocator::FontFileFor(std::string_view face, int weight) const {
  std::lock_guard lock(impl_->mutex);
  auto key = std::make_pair(std::string(face), weight);
  auto it = impl_->answers.find(key);
  if (it != impl_->answers.end()) return it->second;
  std::string file = impl_->Find(face, weight);
  if (impl_->answers.size() >= 256) impl_->answers.clear();  // faces are few; stay small anyway
  impl_->answers.emplace(std::move(key), file);
  return file;
}

}  // namespace rw::posix
