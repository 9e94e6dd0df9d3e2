// The character file: a kind's speeds, zone, temperament and schooling.
// Like every tank reader it never complains; with a diagnostics sink it
// tells what it dropped or fell back on, and reads exactly the same.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fish/fish.h"

namespace rw {

namespace {

constexpr std::string_view kHeader = "YM's Screen Saver Reefwick Character";
constexpr std::string_view kExtraTag = "[MOV EXTRA DATA]";
constexpr std::string_view kDataTag = "[MOV DATA]";
constexpr std::string_view kDataEnd = "DATA END";
constexpr std::string_view kFrontGlass = "前面ガラスにへばりつき";
constexpr std::string_view kUpRange = "上に動く範囲=";
constexpr std::string_view kUpDown = "上下";

std::int32_t Number(std::string_view text) {
  return static_cast<std::int32_t>(ParseLong(text));
}

struct ZoneWord {
  std::string_view japanese, english;
};
constexpr ZoneWord kZones[] = {
    {"底が嫌い", "Dislike Bottom"}, {"上が好き", "Upper"},
    {"上が嫌い", "Dislike Top"},    {"下が好き", "Lower"},
    {"底が大好き", "Bottom"},       {"上が大好き", "Top"},
    {"中層が好き", "Middle"},
};

// The words of zones 1 (kZoneNotBottom) to 7 (kZoneMiddle), in order.
std::int32_t ZoneOf(std::string_view word) {
  for (std::size_t i = 0; i < std::size(kZones); ++i) {
    if (word == kZones[i].japanese || word == kZones[i].english) {
      return static_cast<std::int32_t>(kZoneNotBottom + i);
    }
  }
  return kZoneNone;
}

constexpr std::string_view kTimidJa = "恐がり";
constexpr std::string_view kTimidEn = "Scared";
constexpr std::string_view kFriendly = "人なつっこい";

std::int32_t TemperOf(std::string_view word) {
  if (word == kTimidJa || word == kTimidEn) return kTemperTimid;
  if (word == kFriendly) return kTemperFriendly;
  return kTemperNormal;
}

std::int8_t UpDownOf(std::string_view line) {
  if (Contains(line, "大大好き")) return 5;
  if (Contains(line, "大好き")) return 4;
  if (Contains(line, "嫌い")) return 1;
  if (Contains(line, "好き")) return 3;
  return 2;
}

// ---- diagnostics only ----------------------------------------------------

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Code points of UTF-8 text, each as its bytes (enough to compare words).
std::vector<std::string_view> CodePoints(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xc0) == 0x80) ++n;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Edit distance in code points, given up above limit (words are short; a
// long line is never anybody's misspelt word).
std::size_t Distance(std::string_view a, std::string_view b, std::size_t limit) {
  const auto x = CodePoints(a), y = CodePoints(b);
  if ((x.size() > y.size() ? x.size() - y.size() : y.size() - x.size()) > limit) return limit + 1;
  std::vector<std::size_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[y.size()];
}

// The word a misspelt or wrongly cased one was probably meant to be, or "".
std::string_view MeantWord(std::string_view word, std::span<const std::string_view> words,
                           bool* caseOnly = nullptr) {
  for (std::string_view w : words) {
    if (EqualsIgnoreCaseAscii(word, w)) {
      if (caseOnly != nullptr) *caseOnly = true;
      return w;
    }
  }
  if (caseOnly != nullptr) *caseOnly = false;
  const std::string upper = ToUpperAscii(word);
  std::string_view best;
  std::size_t bestDistance = 0;
  for (std::string_view w : words) {
    const std::size_t length = CodePoints(w).size();
    const std::size_t limit = length <= 4 ? 1 : 2;
    const std::size_t d = Distance(upper, ToUpperAscii(w), limit);
    if (d <= limit && (best.empty() || d < bestDistance)) {
      best = w;
      bestDistance = d;
    }
  }
  return best;
}

// " (did you mean "x"?)" / " (letter case counts: "x")" / "".
std::string MeantNote(std::string_view word, std::span<const std::string_view> words) {
  bool caseOnly = false;
  const std::string_view meant = MeantWord(word, words, &caseOnly);
  if (meant.empty()) return {};
  return caseOnly ? " (letter case counts: " + Quoted(meant) + ")" : " (did you mean " + Quoted(meant) + "?)";
}

// How a number line reads: clean, without digits (0), or with text the
// number read ignores (or beyond the 32-bit range it is held to).
enum class NumberText { kClean, kNoDigits, kLossy };

NumberText ClassifyNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpaceAscii(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t first = i;
  constexpr std::int64_t kBeyond = std::int64_t{1} << 32;  // past either end of the range
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), kBeyond);
  }
  if (i == first) return NumberText::kNoDigits;
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  if (i != text.size() || magnitude > limit) return NumberText::kLossy;
  return NumberText::kClean;
}

// Reports a number line that does not read as written.
void CheckNumber(const TankFile& f, std::string_view what, std::string_view text) {
  switch (ClassifyNumber(text)) {
    case NumberText::kClean:
      break;
    case NumberText::kNoDigits:
      f.Report(f.Line(), std::string(what) + " " + Quoted(text) + " is not a number; read as 0");
      break;
    case NumberText::kLossy:
      f.Report(f.Line(), std::string(what) + " " + Quoted(text) + " reads as " + std::to_string(ParseLong(text)) +
                             " (only a whole decimal number is read)");
      break;
  }
}

void CheckExtraLine(const TankFile& f, std::string_view line) {
  if (line == kFrontGlass || Contains(line, kUpDown)) return;
  if (const auto at = line.find(kUpRange); at != std::string_view::npos) {
    CheckNumber(f, "range of upward movement", line.substr(at + kUpRange.size()));
    return;
  }
  if (line.empty()) {
    f.Report(f.Line(), "empty line in " + std::string(kExtraTag) + " sets the rest chance to 0");
    return;
  }
  if (ToUpperAscii(line).starts_with(kDataTag)) {
    f.Report(f.Line(), std::string(kDataTag) + " stands inside " + std::string(kExtraTag) +
                           " (a \"DATA END\" line must end that first); it is read as a rest chance of 0");
    return;
  }
  if (ClassifyNumber(line) == NumberText::kNoDigits) {
    constexpr std::string_view kWords[] = {kFrontGlass, kDataEnd};
    f.Report(f.Line(), "line " + Quoted(line) + MeantNote(line, kWords) + " is not " + std::string(kFrontGlass) +
                           ", a " + std::string(kUpRange) + " or " + std::string(kUpDown) +
                           " line, or a number; it sets the rest chance to 0");
    return;
  }
  CheckNumber(f, "rest chance", line);
}

void CheckZone(const TankFile& f, std::string_view word) {
  if (word.empty() || ZoneOf(word) != kZoneNone) return;
  std::vector<std::string_view> words;
  for (const ZoneWord& z : kZones) words.push_back(z.english);
  for (const ZoneWord& z : kZones) words.push_back(z.japanese);
  std::string message = "unknown zone word " + Quoted(word);
  if (std::string note = MeantNote(word, words); !note.empty()) {
    message += note + "; the kind has no zone preference";
  } else {
    message += "; the kind has no zone preference (zone words:";
    for (std::size_t i = 0; i < words.size(); ++i) message += (i == 0 ? " " : ", ") + std::string(words[i]);
    message += ")";
  }
  f.Report(f.Line(), message);
}

void CheckTemper(const TankFile& f, std::string_view word) {
  if (word.empty() || TemperOf(word) != kTemperNormal) return;
  // Any other word gives the normal temper; authors name it Normal (or
  // 普通), which is no problem.
  constexpr std::string_view kWords[] = {kTimidEn, kTimidJa, kFriendly, "Normal", "普通"};
  if (word == "Normal" || word == "普通") return;
  if (EqualsIgnoreCaseAscii(word, "Friendly")) {
    f.Report(f.Line(), "temper word " + Quoted(word) + " gives a normal kind: only " + Quoted(kFriendly) +
                           " is friendly");
    return;
  }
  const std::string_view meant = MeantWord(word, kWords);
  if (meant == "Normal" || meant == "普通") return;  // normal as meant
  if (!meant.empty()) {
    f.Report(f.Line(), "unknown temper word " + Quoted(word) + MeantNote(word, kWords) + "; the kind is normal");
    return;
  }
  f.Report(f.Line(), "unknown temper word " + Quoted(word) + "; the kind is normal (timid: " + Quoted(kTimidJa) +
                         " or " + Quoted(kTimidEn) + ", friendly: " + Quoted(kFriendly) + ")");
}

// The nine value lines of [MOV DATA]: lines 1 to 4 read empty as 0 (no
// zone), lines 5 to 9 keep their defaults.
constexpr int kValueLineCount = 9;
constexpr int kZoneLine = 3, kTemperLine = 8, kFirstKeptLine = 4;
struct ValueLine {
  const char* name;
  std::int32_t fallback;  // what an empty line (or the end of the file) leaves
};
constexpr ValueLine kValueLines[kValueLineCount] = {
    {"turn odds", 0},
    {"speed X", 0},
    {"speed Y", 0},
    {"zone", kZoneNone},
    {"spurt", kDefaultSpurt},
    {"food range", kDefaultFoodRange},
    {"school odds", 0},
    {"school distance", kDefaultSchoolDist},
    {"temper", kDefaultTemper},
};

std::string FallbackText(int index) {
  return index == kTemperLine ? std::string("normal") : std::to_string(kValueLines[index].fallback);
}

void CheckValueLine(const TankFile& f, int index, std::string_view line) {
  const ValueLine& v = kValueLines[index];
  if (line.empty()) {
    std::string message = "empty " + std::string(v.name) + " line ";
    if (index < kFirstKeptLine) {
      message += "reads as 0";
      if (index == kZoneLine) message += " (no zone preference)";
    } else {
      message += "keeps the default " + FallbackText(index);
    }
    f.Report(f.Line(), message);
  } else if (index == kZoneLine) {
    CheckZone(f, line);
  } else if (index == kTemperLine) {
    CheckTemper(f, line);
  } else {
    CheckNumber(f, v.name, line);
  }
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

// The file ended after `read` of the nine value lines.
void ReportShortValues(const TankFile& f, int line, int read, bool section) {
  std::vector<std::string> zeroed, kept, defaults;
  for (int i = read; i < kValueLineCount; ++i) {
    if (i < kFirstKeptLine) {
      zeroed.push_back(kValueLines[i].name);
    } else {
      kept.push_back(kValueLines[i].name);
      defaults.push_back(FallbackText(i));
    }
  }
  std::string message = (section ? std::string(kDataTag) + " ends" : std::string("the values end")) + " after " +
                        std::to_string(read) + " of " + std::to_string(kValueLineCount) + " lines";
  if (!zeroed.empty()) message += "; " + Listed(zeroed) + (zeroed.size() == 1 ? " reads" : " read") + " as 0";
  std::string values;
  for (const std::string& d : defaults) values += (values.empty() ? "" : ", ") + d;
  message += "; " + Listed(kept) + (kept.size() == 1 ? " keeps its default (" : " keep their defaults (") + values + ")";
  f.Report(line, message);
}

constexpr std::string_view kKeepsDefaults = "; the kind keeps the default character";

// Opens a character file and reads its header line; false (told to the
// sink) when it is missing, cannot be opened or is foreign.
bool OpenCharacterFile(TankFile& file, std::string_view path, TankDiagnostics* diag) {
  if (!FileExists(path)) {
    if (diag != nullptr) diag->Report(std::string(path), 0, "character file not found" + std::string(kKeepsDefaults));
    return false;
  }
  // Opened by the name found on disk, so reports show that spelling.
  const std::string found = ResolvePath(path);
  if (!file.Open(found.empty() ? path : std::string_view(found))) {
    if (diag != nullptr) {
      const std::string kind = NonRegularKind(path);
      diag->Report(found.empty() ? std::string(path) : found, 0,
                   (kind.empty() ? "character file cannot be opened" : "character file is " + kind + ", not a regular file") +
                       std::string(kKeepsDefaults));
    }
    return false;
  }
  if (file.Next() != kHeader) {
    file.Report(std::max(file.Line(), 1), "the first line is not " + Quoted(kHeader) + " (letter case counts)" +
                                              std::string(kKeepsDefaults));
    return false;
  }
  return true;
}

// Where the value lines are read from, and whether the diagnosing looks at
// them at all: a lost [MOV DATA] is one problem, not ten.
struct ValuesStart {
  std::string after = "the header";  // what the value lines follow
  bool check = false;
  bool section = false;  // [MOV DATA] found
  int line = 0;          // its line
};

// [MOV EXTRA DATA]: front glass, the up-down liking and its range, the rest chance.
void ReadExtraSection(TankFile& file, CFishKind& kind, ValuesStart& start) {
  if (!file.Find(kExtraTag)) return;
  const int extraLine = file.Line();
  start.after = "the DATA END of " + std::string(kExtraTag);
  for (;;) {
    const std::string line = file.Next();
    if (line == kDataEnd) break;
    if (line.empty() && file.AtEnd()) {
      file.Report(extraLine, std::string(kExtraTag) + " has no \"DATA END\" line: it runs to the end of the file, "
                                 "so turn odds, speeds and zone read as 0 and the rest keep their defaults");
      start.check = false;
      break;
    }
    if (file.Diagnosing()) CheckExtraLine(file, line);
    if (line == kFrontGlass) {
      kind.m_bFrontGlass = true;
    } else if (const auto at = line.find(kUpRange); at != std::string::npos) {
      kind.m_nUpRange = Number(std::string_view(line).substr(at + kUpRange.size()));
    } else if (Contains(line, kUpDown)) {
      kind.m_nUpDown = UpDownOf(line);
    } else {
      kind.m_nRest = Number(line);
    }
  }
}

// [MOV DATA], searched from wherever the file stands; read from there,
// found or not.
void FindValueSection(TankFile& file, ValuesStart& start) {
  start.section = file.Find(kDataTag);
  start.line = start.section ? file.Line() : 0;
  if (start.section || !start.check) return;
  if (const int at = file.LineOfSection(kDataTag); at > 0) {
    file.Report(at, std::string(kDataTag) + " is not read: the search for it starts after " + start.after +
                        ", and the nine values are read from there");
    start.check = false;
  } else {
    file.Report(0, "no " + std::string(kDataTag) + " section; the nine values are read from the lines after " +
                       start.after);
  }
}

using ValueLines = std::array<std::string, kValueLineCount>;

// The nine value lines as they stand ("" past the end of the file).
ValueLines ReadValueLines(TankFile& file, const ValuesStart& start) {
  ValueLines lines;
  int read = kValueLineCount;
  int lastLine = start.line;
  for (int i = 0; i < kValueLineCount; ++i) {
    lines[i] = file.Next();
    if (read == kValueLineCount && lines[i].empty() && file.AtEnd()) read = i;
    if (start.check && i < read) {
      CheckValueLine(file, i, lines[i]);
      lastLine = file.Line();
    }
  }
  if (start.check && read < kValueLineCount) ReportShortValues(file, lastLine, read, start.section);
  return lines;
}

void TakeValueLines(CFishKind& kind, const ValueLines& lines) {
  kind.m_nTurnOdds = Number(lines[0]);
  kind.m_nSpeedX = Number(lines[1]);
  kind.m_nSpeedY = Number(lines[2]);
  kind.m_nZone = ZoneOf(lines[kZoneLine]);
  if (!lines[4].empty()) kind.m_nSpurt = Number(lines[4]);
  if (!lines[5].empty()) kind.m_nFoodRange = Number(lines[5]);
  if (!lines[6].empty()) kind.m_nSchoolOdds = Number(lines[6]);
  if (!lines[7].empty()) kind.m_nSchoolDist = Number(lines[7]);
  if (!lines[kTemperLine].empty()) kind.m_nTemper = TemperOf(lines[kTemperLine]);
}

}  // namespace

void CFishKind::ResetCharacter() {
  m_nTurnOdds = kDefaultTurnOdds;
  m_nSpeedX = kDefaultSpeedX;
  m_nSpeedY = kDefaultSpeedY;
  m_nZone = kZoneNone;
  m_nSpurt = kDefaultSpurt;
  m_nFoodRange = kDefaultFoodRange;
  m_nSchoolOdds = 0;
  m_nSchoolDist = kDefaultSchoolDist;
  m_nTemper = kDefaultTemper;
  m_nRest = 0;
  m_nUpDown = 0;
  m_nUpRange = 0;
  m_bFrontGlass = false;
}

void CFishKind::ReadCharacter(std::string_view path, const platform::TextCodec& codec,
                              TankDiagnostics* diag) {
  ResetCharacter();
  TankFile file(codec, diag);
  if (!OpenCharacterFile(file, path, diag)) return;
  ValuesStart start;
  start.check = file.Diagnosing();
  ReadExtraSection(file, *this, start);
  FindValueSection(file, start);
  TakeValueLines(*this, ReadValueLines(file, start));
}

}  // namespace rw
