// The lines of an aquarium data file, one kind at a time, and the share-out
// of the fish over the kinds.
#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/scene.h"

namespace rw {

namespace {

// Comma-separated fields (the last one runs to the end of the line).
std::vector<std::string_view> SplitFields(std::string_view line) {
  // The result has at least one field, even for an empty line, so callers may use the first
  // without a test. Empty fields are kept: "a,,b" gives three. The views point into line and are
  // valid only as long as its text is.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      out.push_back(line.substr(start));
      return out;
    }
    out.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace

// Wraps instead of clamping: 300 becomes 44, 200 becomes -56 and 256 becomes 0.
std::int8_t Low8(long value) {
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<unsigned long>(value) & 0xffu));
}

int ReadNumber(std::string_view text) { return static_cast<int>(ParseLong(text)); }

// The result is a view into line, so the caller's text must stay alive while it is used.
std::string_view OptionValue(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {};
  return Trim(line.substr(eq + 1));
}

std::int8_t FishCountOption(std::string_view line, std::int8_t current) {
  // The number is cut to 8 bits before the limit applies, so 60 gives 50 but 300 gives 44.
  const std::int8_t n = Low8(ParseLong(OptionValue(line)));
  if (n == 0) return current;
  return n > kMaxFish ? static_cast<std::int8_t>(kMaxFish) : n;
}

int AerationOption(std::string_view line, int current) {
  constexpr std::string_view kKey = "POSOFAIRATION";
  // The min keeps substr from throwing on a line shorter than the key.
  const std::string_view rest = line.substr(std::min(line.size(), kKey.size()));
  int pos = current;
  if (Contains(rest, "RIGHT") || Contains(rest, "右")) pos = kAerationRight;
  if (Contains(rest, "CENTER") || Contains(rest, "中央")) pos = kAerationCenter;
  return pos;
}

BackImageOption ParseBackImageOption(std::string_view line) {
  BackImageOption out;
  const std::string_view value = OptionValue(line);
  // An empty value, or a line without "=", has no "." either and so comes out as a fill colour
  // with empty text.
  if (!Contains(value, ".")) {
    out.colour = true;
    out.colourText = ToLowerAscii(value);
    return out;
  }
  const std::size_t comma = value.find(',');
  if (comma != std::string_view::npos) {
    out.name = std::string(TrimRight(value.substr(0, comma)));
    out.options = std::string(value.substr(comma));
  }
  // The data folder goes in front of every name without ":\"; a name rooted
  // at "/" is a Linux path of its own.
  out.absolute = Contains(value, ":\\") || (!out.name.empty() && out.name.front() == '/');
  return out;
}

KindLine ParseKindLine(std::string_view line) {
  KindLine out;
  const std::vector<std::string_view> f = SplitFields(line);
  out.fields = static_cast<int>(f.size());
  out.name = std::string(f[0]);
  // The short form has no title, so the frame number moves up to the second field. A weight is
  // read only from a fourth field: "a,b,4,3" gives 4 frames and weight 3, while "a,4" gives 4
  // frames and weight 0.
  if (f.size() == 2) {
    out.frames = Low8(ParseLong(f[1]));
  } else if (f.size() >= 3) {
    out.frames = Low8(ParseLong(f[2]));
    if (f.size() >= 4) out.weight = Low8(ParseLong(f[3]));
  }
  return out;
}

void DistributeFish(int fishCount, std::span<std::int8_t, kMaxFishKinds> kindFish,
                    std::span<const std::string, kMaxFishKinds> kindPath) {
  if (fishCount < 0) fishCount = 0;
  // Lets a single kind without a weight receive the fish: with a count of 10 its weight becomes 1
  // and it gets all 10.
  if (kindFish[0] == 0) kindFish[0] = 1;
  int total = 0;
  for (std::int8_t w : kindFish) total += w;
  // Weights of opposite sign can cancel out, and the division below needs a divisor other than 0.
  if (total == 0) total = 1;
  // For 10 fish and weights 3 and 1, total is 4 and q is 2, giving 6 and 2 fish. The 2 left over
  // go one each to the first two named kinds, which makes 7 and 3.
  const int q = fishCount / total;
  int sum = 0;
  for (std::int8_t& w : kindFish) {
    w = Low8(static_cast<long>(w) * q);
    sum += w;
  }
  int rest = fishCount - sum;
  // One more fish to each named kind in turn. Weights of mixed signs can
  // leave a negative rest, and a tank may name no kind at all: neither
  // gives out anything.
  const bool anyKind = std::any_of(kindPath.begin(), kindPath.end(),
                                   [](const std::string& p) { return !p.empty(); });
  // Only a named kind lowers rest, so without the anyKind test the loop would never end in a tank
  // that has none.
  for (int i = 0; rest > 0 && anyKind; i = (i + 1) % kMaxFishKinds) {
    if (kindPath[i].empty()) continue;
    kindFish[i] = static_cast<std::int8_t>(kindFish[i] + 1);
    --rest;
  }
}

// Fish are numbered kind after kind: with counts 3 and 2, fish 0 to 2 are kind 0 and fish 3 and 4
// are kind 1.
int KindOfFish(int j, std::span<const std::int8_t, kMaxFishKinds> kindFish) {
  int sum = 0;
  for (int k = 0; k < kMaxFishKinds - 1; ++k) {
    sum += kindFish[k];
    if (sum > j) return k;
  }
  return kMaxFishKinds - 1;
}

std::string BaseNameBefore(std::string_view name, std::string_view ext) {
  std::string upper = ToUpperAscii(name);
  const std::size_t at = upper.find(ext);
  if (at != std::string::npos) upper.resize(at);
  return upper;
}

ObjectLine ParseObjectLine(std::string_view line) {
  ObjectLine out;
  const std::vector<std::string_view> f = SplitFields(line);
  out.fields = static_cast<int>(f.size());
  if (f.size() < 2) return out;  // no comma: image 0, back, bottom, left
  out.image = ReadNumber(f[0]);
  const std::string_view layer = TrimLeft(f[1]);
  out.layerWord = std::string(layer);
  // A word that matches neither test leaves the default layer, the back; the vertical word below
  // falls back to the bottom in the same way.
  if (layer.starts_with("FRONT")) {
    out.layer = kLayerAccFront;
  } else if (layer.starts_with("MIDDLE")) {
    out.layer = kLayerAccMiddle;
  }
  if (f.size() >= 3) {
    const std::string_view v = TrimLeft(f[2]);
    out.verticalWord = std::string(v);
    if (v.starts_with("TOP")) {
      out.vertical = 0;
    } else if (v.starts_with("MIDDLE")) {
      out.vertical = 1;
    }
  }
  if (f.size() >= 4) {
    out.horizontalRead = ParseLong(f[3]);
    const long h = out.horizontalRead;
    out.horizontal = h < 0 ? 0 : (h > 20 ? 19 : static_cast<int>(h));
  }
  if (f.size() >= 5) {
    const std::string_view m = TrimLeft(f[4]);
    out.moveWord = std::string(m);
    out.move = m.starts_with("MOVE");
  }
  return out;
}

int TruncToInt(double v) {
  // NaN compares false with both limits and would reach the cast, which, like any value outside
  // the int range, is undefined behaviour.
  if (std::isnan(v)) return 0;
  v = std::trunc(v);
  if (v <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

int ScaleSize(std::int64_t n, double scale) { return TruncToInt(static_cast<double>(n) * scale); }

int AccessoryX(int W, int horizontal, int w, double scale) {
  const std::int64_t centre = static_cast<std::int64_t>(W) * horizontal / 20;
  // The accessory is centred on its position: with W 800, horizontal 10, w 100 and scale 0.5,
  // centre is 400 and x is 375. Only the left edge is held, so one placed far right may extend
  // beyond the tank.
  const int x = TruncToInt(static_cast<double>(centre) - (w / 2) * scale);
  return x < 0 ? 0 : x;
}

int AccessoryY(int H, int vertical, int ht, double scale) {
  const std::int64_t base = static_cast<std::int64_t>(H) * vertical / 2;
  // The same fraction is taken of the tank and of the picture, which aligns top with top and
  // bottom with bottom: H 600 and ht 100 at scale 1 give y 0, 250 and 500 for vertical 0, 1 and 2.
  const std::int64_t half = static_cast<std::int64_t>(ht) * vertical / 2;
  return TruncToInt(static_cast<double>(base) - static_cast<double>(half) * scale);
}

bool NamesFile(std::string_view path) { return FileExists(path); }

}  // namespace rw
