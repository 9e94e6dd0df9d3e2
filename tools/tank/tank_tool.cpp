// reefwick-tank: the real system on the headless host.
#include "tank_tool.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "aquarium/aquarium.h"
#include "json_writer.h"
#include "platform/headless/headless.h"

namespace tanktool {

namespace {

using rw::CAquaWnd;

constexpr std::string_view kUsage =
    "usage: reefwick-tank check   TANK.rwd [options]\n"
    "       reefwick-tank inspect TANK.rwd [options]\n"
    "       reefwick-tank render  TANK.rwd --out FILE.png [options]\n"
    "options: --size WxH       the rectangle (0, 0, W, H) the window is created for (default: the screen)\n"
    "         --screen WxH     the desktop (default 640x480)\n"
    "         --seed N         seed of the tank's random generator (default: from the clock)\n"
    "         --time \"YYYY-MM-DD HH:MM:SS\"  local time (default 2000-01-01 12:00:00)\n"
    "         --frames N       frame-timer ticks to run after loading (default 0)\n"
    "         --set Name=Value a setting (repeatable; unset settings have their defaults)\n"
    "check prints one problem per line as file:line: message (line 0: the file as a whole).\n"
    "exit status: 0 done, 1 the tank did not load, 2 bad arguments\n";

constexpr int kMaxSide = rw::headless::HeadlessWindowSystem::kMaxWindowSide;
constexpr long kMaxFrames = 1000000;

struct Options {
  std::string command;
  std::string tank;
  std::string out;
  std::optional<rw::platform::Size> size;
  rw::platform::Size screen{640, 480};
  std::optional<std::uint32_t> seed;
  std::optional<rw::platform::LocalTime> time;
  long frames = 0;
  std::vector<std::pair<std::string, std::string>> sets;
};

template <typename T>
bool ParseInt(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

bool ParseSize(std::string_view s, rw::platform::Size& out) {
  const std::size_t x = s.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  int w = 0, h = 0;
  if (!ParseInt(s.substr(0, x), w) || !ParseInt(s.substr(x + 1), h)) return false;
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
  out = {w, h};
  return true;
}

// "YYYY-MM-DD HH:MM:SS"
bool ParseTime(std::string_view s, rw::platform::LocalTime& t) {
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') {
    return false;
  }
  if (!ParseInt(s.substr(0, 4), t.year) || !ParseInt(s.substr(5, 2), t.month) ||
      !ParseInt(s.substr(8, 2), t.day) || !ParseInt(s.substr(11, 2), t.hour) ||
      !ParseInt(s.substr(14, 2), t.minute) || !ParseInt(s.substr(17, 2), t.second)) {
    return false;
  }
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.year < 1970 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1] ||
      t.hour > 23 || t.minute > 59 || t.second > 59) {
    return false;
  }
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  return !(t.month == 2 && t.day == 29 && !leap);
}

// Parses the arguments; "" when they are fine, else what is wrong.
std::string ParseArgs(const std::vector<std::string>& args, Options& o) {
  if (args.empty()) return "no command";
  o.command = args[0];
  if (o.command != "check" && o.command != "inspect" && o.command != "render") {
    return "unknown command " + o.command;
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasValue = false;
    if (arg.starts_with("--")) {
      if (const std::size_t eq = arg.find('='); eq != std::string::npos && !arg.starts_with("--set")) {
        value = arg.substr(eq + 1);
        arg.resize(eq);
        hasValue = true;
      } else if (arg.starts_with("--set=")) {
        value = arg.substr(6);
        arg = "--set";
        hasValue = true;
      }
      auto next = [&]() -> bool {
        if (hasValue) return true;
        if (i + 1 >= args.size()) return false;
        value = args[++i];
        return true;
      };
      if (arg == "--out") {
        if (!next() || value.empty()) return "--out needs a file";
        o.out = value;
      } else if (arg == "--size") {
        rw::platform::Size s;
        if (!next() || !ParseSize(value, s)) return "--size needs WxH (1 to 32767 each)";
        o.size = s;
      } else if (arg == "--screen") {
        if (!next() || !ParseSize(value, o.screen)) return "--screen needs WxH (1 to 32767 each)";
      } else if (arg == "--seed") {
        std::uint32_t seed = 0;
        if (!next() || !ParseInt(value, seed)) return "--seed needs a number from 0 to 4294967295";
        o.seed = seed;
      } else if (arg == "--time") {
        rw::platform::LocalTime t;
        if (!next() || !ParseTime(value, t)) return "--time needs \"YYYY-MM-DD HH:MM:SS\"";
        o.time = t;
      } else if (arg == "--frames") {
        if (!next() || !ParseInt(value, o.frames) || o.frames < 0 || o.frames > kMaxFrames) {
          return "--frames needs a number from 0 to " + std::to_string(kMaxFrames);
        }
      } else if (arg == "--set") {
        if (!next()) return "--set needs Name=Value";
        const std::size_t eq = value.find('=');
        if (eq == std::string::npos || eq == 0) return "--set needs Name=Value";
        const std::string name = value.substr(0, eq);
        if (rw::FindSetting(name) == nullptr) return "unknown setting " + name;
        o.sets.emplace_back(name, value.substr(eq + 1));
      } else {
        return "unknown option " + arg;
      }
    } else if (o.tank.empty()) {
      o.tank = arg;
    } else {
      return "more than one tank file: " + arg;
    }
  }
  if (o.tank.empty()) return "no tank file";
  if (o.command == "render" && o.out.empty()) return "render needs --out FILE.png";
  return {};
}

class ProblemList final : public rw::TankDiagnostics {
 public:
  void Report(const std::string& file, int line, const std::string& message) override {
    lines_.push_back(file + ":" + std::to_string(line) + ": " + message);
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

std::vector<std::int64_t> Rect(const rw::TankRect& r) { return {r.left, r.top, r.right, r.bottom}; }

template <std::size_t N>
std::vector<std::int64_t> Ints(const std::array<std::int32_t, N>& a) {
  return std::vector<std::int64_t>(a.begin(), a.end());
}

void WriteScene(const CAquaWnd& w, bool loaded, std::ostream& out) {
  JsonWriter j(out);
  j.BeginObject();
  j.Key("loaded"); j.Value(loaded);
  j.Key("scale"); j.Value(w.m_dScale);
  j.Key("dataFile"); j.Value(w.m_strDataFile);
  j.Key("dataDir"); j.Value(w.m_strDataDir);
  j.Key("fishCount"); j.Value(int{w.m_nFishCount});
  j.Key("aerationPos"); j.Value(w.m_nAerationPos);
  j.Key("backMode"); j.Value(int{w.m_nBackMode});
  j.Key("backImage"); j.Value(w.m_strBackImage);
  j.Key("backColor"); j.Value(w.m_strBackColor);
  j.Key("bottomBase"); j.Value(w.m_strBottomBase);
  j.Key("bubbleImage"); j.Value(w.m_strBubbleImage);
  j.Key("foodImage"); j.Value(w.m_strFoodImage);
  j.Key("tankSound"); j.Value(w.m_strTankSound);
  j.Key("swimWidth"); j.Value(w.m_nSwimWidth);
  j.Key("swimHeight"); j.Value(w.m_nSwimHeight);
  j.Key("bubbleX0"); j.Value(w.m_nBubbleX0);

  j.Key("kinds");
  j.BeginArray();
  for (int i = 0; i < rw::kMaxFishKinds && w.m_pFishKind[i]; ++i) {
    const rw::CFishKind& k = *w.m_pFishKind[i];
    j.BeginObject();
    j.Key("path"); j.Value(w.m_strKindPath[i]);
    j.Key("frames"); j.Value(int{w.m_nKindFrames[i]});
    j.Key("fish"); j.Value(int{w.m_nKindFish[i]});
    j.Key("character");
    j.BeginObject(true);
    j.Key("turnOdds"); j.Value(k.m_nTurnOdds);
    j.Key("speedX"); j.Value(k.m_nSpeedX);
    j.Key("speedY"); j.Value(k.m_nSpeedY);
    j.Key("zone"); j.Value(k.m_nZone);
    j.Key("spurt"); j.Value(k.m_nSpurt);
    j.Key("foodRange"); j.Value(k.m_nFoodRange);
    j.Key("schoolOdds"); j.Value(k.m_nSchoolOdds);
    j.Key("schoolDist"); j.Value(k.m_nSchoolDist);
    j.Key("temper"); j.Value(k.m_nTemper);
    j.Key("rest"); j.Value(k.m_nRest);
    j.Key("upDown"); j.Value(int{k.m_nUpDown});
    j.Key("upRange"); j.Value(k.m_nUpRange);
    j.Key("frontGlass"); j.Value(k.m_bFrontGlass);
    j.EndObject();
    j.Key("sheet");
    if (!k.m_pSheetDC) {
      j.Null();
    } else {
      j.BeginObject(true);
      j.Key("frameW"); j.IntArray(Ints(k.m_nFrameW));
      j.Key("frameH"); j.IntArray(Ints(k.m_nFrameH));
      j.Key("blockX"); j.IntArray(Ints(k.m_nBlockX));
      j.Key("halfWidth"); j.Value(k.m_nHalfWidth);
      j.Key("rangeX"); j.Value(k.m_nRangeX);
      j.Key("rangeY"); j.Value(k.m_nRangeY);
      j.EndObject();
    }
    j.EndObject();
  }
  j.EndArray();

  j.Key("fish");
  j.BeginArray();
  for (int i = 0; i < w.m_nFishCount && i < rw::kMaxFish && w.m_pFish[i]; ++i) {
    const rw::CFish& f = *w.m_pFish[i];
    int kind = -1;
    for (int k = 0; k < rw::kMaxFishKinds; ++k) {
      if (w.m_pFishKind[k].get() == f.m_pKind) kind = k;
    }
    j.BeginObject(true);
    j.Key("kind"); j.Value(kind);
    j.Key("layer"); j.Value(int{f.m_nLayer});
    j.Key("rect"); j.IntArray(Rect(f.m_rc));
    j.Key("dir"); j.Value(int{f.m_nDir});
    j.Key("variant"); j.Value(f.m_nVariant);
    j.Key("pace"); j.Value(int{f.m_nPace});
    j.Key("satiety"); j.Value(f.m_nSatiety);
    j.EndObject();
  }
  j.EndArray();

  j.Key("accImages");
  j.BeginArray();
  for (int i = 0; i < rw::kMaxAccImages && w.m_pAccImage[i]; ++i) {
    j.BeginObject(true);
    j.Key("width"); j.Value(static_cast<std::int64_t>(w.m_pAccImage[i]->GetWidth()));
    j.Key("height"); j.Value(static_cast<std::int64_t>(w.m_pAccImage[i]->GetHeight()));
    j.EndObject();
  }
  j.EndArray();

  j.Key("accessories");
  j.BeginArray();
  for (int i = 0; i < rw::kMaxAccessories && w.m_pAccessory[i]; ++i) {
    const rw::CAccessory& a = *w.m_pAccessory[i];
    j.BeginObject(true);
    j.Key("image"); j.Value(int{a.m_nImage});
    j.Key("rect"); j.IntArray(Rect(a.m_rc));
    j.Key("layer"); j.Value(int{a.m_nLayer});
    j.Key("moves"); j.Value(a.m_bMoves);
    j.Key("tick"); j.Value(int{a.m_nTick});
    j.Key("phase"); j.Value(int{a.m_nPhase});
    j.EndObject();
  }
  j.EndArray();

  j.Key("bubbles");
  j.BeginArray();
  if (w.BubblesActive()) {
    const int n = std::clamp<int>(w.BubbleNo, 0, rw::kMaxBubbles);
    for (int i = 0; i < n; ++i) {
      j.BeginObject(true);
      j.Key("x"); j.Value(w.m_ptBubble[i].x);
      j.Key("y"); j.Value(w.m_ptBubble[i].y);
      j.Key("size"); j.Value(int{w.m_nBubbleSize[i]});
      j.EndObject();
    }
  }
  j.EndArray();
  j.EndObject();
  j.End();
}

std::string AbsoluteTank(const std::string& tank) {
  if (rw::IsAbsolutePath(tank)) return tank;
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return tank;
  return rw::JoinPath(cwd.string(), tank);
}

}  // namespace

int RunTankTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  if (const std::string problem = ParseArgs(args, o); !problem.empty()) {
    err << "reefwick-tank: " << problem << "\n" << kUsage;
    return kExitBadArguments;
  }

  rw::headless::HeadlessHost host;
  host.windows().SetScreenSize(o.screen);
  if (o.time) host.clock().SetLocalTime(*o.time);
  for (const auto& [name, value] : o.sets) host.memory_store().Put(rw::kSettingsKeyPath, name, value);
  host.memory_store().Put(rw::kSettingsKeyPath, "DataFile", AbsoluteTank(o.tank));

  ProblemList problems;
  auto wnd = std::make_unique<CAquaWnd>(host, false);
  if (o.seed) wnd->random().Seed(*o.seed);
  if (o.command == "check") wnd->SetDiagnostics(&problems);

  rw::platform::WindowSpec ws;
  const rw::platform::Size size = o.size.value_or(o.screen);
  ws.rect = {0, 0, size.w, size.h};
  ws.topmost = size == o.screen;
  if (!wnd->Create(ws)) {
    err << "reefwick-tank: no window of " << size.w << "x" << size.h << " can be made\n";
    return kExitBadArguments;
  }
  const bool loaded = wnd->LoadScene();
  host.clock().RunUntilIdle();
  if (o.frames > 0 && loaded) {
    const std::int64_t period = std::max(wnd->Interval, rw::platform::kMinTimerPeriodMs);
    host.clock().Advance(period * o.frames);
    host.clock().RunUntilIdle();
  }

  int status = loaded ? kExitDone : kExitNotLoaded;
  if (o.command == "check") {
    for (const std::string& line : problems.lines()) out << line << "\n";
  } else if (o.command == "inspect") {
    WriteScene(*wnd, loaded, out);
  } else {
    const rw::headless::HeadlessWindow* hw =
        wnd->window() != nullptr ? host.windows().Of(*wnd->window()) : nullptr;
    if (hw == nullptr || !rw::gfx::WritePng(hw->presented(), o.out)) {
      err << "reefwick-tank: cannot write " << o.out << "\n";
      status = kExitBadArguments;
    }
  }
  wnd.reset();
  return status;
}

}  // namespace tanktool
