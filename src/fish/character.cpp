// The character file: a kind's speeds, zone, temperament and schooling.
#include <cstdio>
#include <string>
#include <string_view>

#include "fish/fish.h"

namespace rw {

namespace {

// The data file's line buffer: a line holds at most 254 bytes before its end.
constexpr int kLineBuffer = 256;
constexpr int kEndOfText = 0x1a;

constexpr std::string_view kHeader = "YM's Screen Saver Reefwick Character";

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::int32_t Number(std::string_view text) {
  return static_cast<std::int32_t>(ParseLong(text));
}

// An empty data line is either a blank line or the end of the text; only
// the latter ends an unterminated section.
bool AtEndOfText(CTextFile& file) {
  std::FILE* f = file.file();
  const int c = std::getc(f);
  if (c == EOF) return true;
  std::ungetc(c, f);
  return c == kEndOfText;
}

std::int32_t ZoneOf(std::string_view word) {
  struct Zone {
    std::string_view japanese, english;
  };
  static constexpr Zone kZones[] = {
      {"底が嫌い", "Dislike Bottom"}, {"上が好き", "Upper"},
      {"上が嫌い", "Dislike Top"},    {"下が好き", "Lower"},
      {"底が大好き", "Bottom"},       {"上が大好き", "Top"},
      {"中層が好き", "Middle"},
  };
  for (std::size_t i = 0; i < std::size(kZones); ++i) {
    if (word == kZones[i].japanese || word == kZones[i].english) {
      return static_cast<std::int32_t>(i + 1);
    }
  }
  return 0;
}

std::int32_t TemperOf(std::string_view word) {
  if (word == "恐がり" || word == "Scared") return 1;
  if (word == "人なつっこい") return 3;
  return 2;
}

std::int8_t UpDownOf(std::string_view line) {
  if (Contains(line, "大大好き")) return 5;
  if (Contains(line, "大好き")) return 4;
  if (Contains(line, "嫌い")) return 1;
  if (Contains(line, "好き")) return 3;
  return 2;
}

}  // namespace

void CFishKind::ReadCharacter(std::string_view path, const platform::TextCodec& codec) {
  m_nTurnOdds = 150;
  m_nSpeedX = 4;
  m_nSpeedY = 3;
  m_nZone = 0;
  m_nSpurt = 5;
  m_nFoodRange = 20;
  m_nSchoolOdds = 0;
  m_nSchoolDist = 6;
  m_nTemper = 2;
  m_nRest = 0;
  m_nUpDown = 0;
  m_nUpRange = 0;
  m_bFrontGlass = false;

  if (!FileExists(path)) return;
  CTextFile file;
  if (!file.Open(path)) return;
  if (ReadDataLine(file, kLineBuffer, codec) != kHeader) return;

  if (FindSection("[MOV EXTRA DATA]", file, kLineBuffer, codec)) {
    for (;;) {
      const std::string line = ReadDataLine(file, kLineBuffer, codec);
      if (line == "DATA END") break;
      if (line.empty() && AtEndOfText(file)) break;
      constexpr std::string_view kUpRange = "上に動く範囲=";
      if (line == "前面ガラスにへばりつき") {
        m_bFrontGlass = true;
      } else if (const auto at = line.find(kUpRange); at != std::string::npos) {
        m_nUpRange = Number(std::string_view(line).substr(at + kUpRange.size()));
      } else if (Contains(line, "上下")) {
        m_nUpDown = UpDownOf(line);
      } else {
        m_nRest = Number(line);
      }
    }
  }

  // Read from wherever the search leaves the file, found or not.
  FindSection("[MOV DATA]", file, kLineBuffer, codec);
  auto next = [&] { return ReadDataLine(file, kLineBuffer, codec); };
  std::string line = next();
  m_nTurnOdds = Number(line);
  line = next();
  m_nSpeedX = Number(line);
  line = next();
  m_nSpeedY = Number(line);
  line = next();
  m_nZone = ZoneOf(line);
  if (line = next(); !line.empty()) m_nSpurt = Number(line);
  if (line = next(); !line.empty()) m_nFoodRange = Number(line);
  if (line = next(); !line.empty()) m_nSchoolOdds = Number(line);
  if (line = next(); !line.empty()) m_nSchoolDist = Number(line);
  if (line = next(); !line.empty()) m_nTemper = TemperOf(line);
}

}  // namespace rw
