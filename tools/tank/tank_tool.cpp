// reefwick-tank: the real system on the headless host.
#include "tank_tool.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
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
    "         --light on|off   the tank light, as the menu leaves it (default on)\n"
    "check prints one problem per line as file:line: message (line 0: the file as a whole).\n"
    "exit status: 0 done, 1 the tank did not load, 2 bad arguments\n";

// Limits both --size and --screen. Their error messages spell the number out, so they must change
// along with it.
constexpr int kMaxSide = rw::headless::HeadlessWindowSystem::kMaxWindowSide;
constexpr long kMaxFrames = 1000000;

// What the command line asked for. An empty optional means the option was not given: size then
// falls back to screen, while seed and time leave the host's and window's own values alone.
struct Options {
  std::string command;
  std::string tank;
  std::string out;
  std::optional<rw::platform::Size> size;
  rw::platform::Size screen{640, 480};
  std::optional<std::uint32_t> seed;
  std::optional<rw::platform::LocalTime> time;
  long frames = 0;
  bool lightOff = false;
  std::vector<std::pair<std::string, std::string>> sets;
};

// The whole text must be one number that fits T: "", "12x" and "+5" fail, as does a minus sign for
// an unsigned T. After "12x" out already holds 12, so callers must not use it on failure.
template <typename T>
bool ParseInt(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// Splits at the first x: "800x600" gives 800 and 600, while "800x600x2" fails because "600x2" is
// not a whole number. out changes only on success.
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
  // The length is checked first, which keeps the fixed positions here and in the substr calls
  // below within the text.
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') {
    return false;
  }
  if (!ParseInt(s.substr(0, 4), t.year) || !ParseInt(s.substr(5, 2), t.month) ||
      !ParseInt(s.substr(8, 2), t.day) || !ParseInt(s.substr(11, 2), t.hour) ||
      !ParseInt(s.substr(14, 2), t.minute) || !ParseInt(s.substr(17, 2), t.second)) {
    return false;
  }
  // February has 29 here so that a leap day passes the table; the last line of the function
  // refuses it in other years. The month is tested before it is used as an index.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.year < 1970 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1] ||
      t.hour > 23 || t.minute > 59 || t.second > 59) {
    return false;
  }
  // So 2000-02-29 is accepted and 2100-02-29 is not.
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
      // Splits "--seed=7" into option and value. --set is kept out because its value has an equals
      // sign of its own; the next branch takes the "--set=Name=Value" form.
      if (const std::size_t eq = arg.find('='); eq != std::string::npos && !arg.starts_with("--set")) {
        value = arg.substr(eq + 1);
        arg.resize(eq);
        hasValue = true;
      } else if (arg.starts_with("--set=")) {
        value = arg.substr(6);
        arg = "--set";
        hasValue = true;
      }
      // Fetches the option's value: the part after the equals sign if there was one, else the
      // following argument. Advancing i keeps that argument from being read again as an option or
      // tank file.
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
      } else if (arg == "--light") {
        if (!next() || (value != "on" && value != "off")) return "--light needs on or off";
        o.lightOff = value == "off";
      } else if (arg == "--set") {
        if (!next()) return "--set needs Name=Value";
        // The first equals sign divides, so "A=b=c" sets A to "b=c" and "A=" sets it to an empty
        // value.
        const std::size_t eq = value.find('=');
        if (eq == std::string::npos || eq == 0) return "--set needs Name=Value";
        const std::string name = value.substr(0, eq);
        // Refused here so that a misspelt name is reported instead of being stored without effect.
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

// Text from tank files shown on a terminal: control characters (C0, DEL and
// the C1 range U+0080-U+009F) become \xHH, so a tank cannot move the cursor,
// retitle or clear the terminal, or fake a line of output.
std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // In UTF-8 the C1 characters are c2 followed by 80 to 9f. The length test guards the look at
    // the second byte.
    const bool c1 = c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9f;
    if (c < 0x20 || c == 0x7f || c1) {
      // For a C1 pair this moves on to the second byte, whose value equals the code point: c2 85
      // is shown as \x85, and the lead byte is dropped.
      const auto shown = c1 ? static_cast<unsigned char>(text[++i]) : c;
      out += "\\x";
      out += rw::platform::HexDigitChar(shown >> 4);
      out += rw::platform::HexDigitChar(shown & 0xf);
    } else {
      out += text[i];
    }
  }
  return out;
}

// Gathers the problems reported while the tank loads, so that RunTankTool can print them
// afterwards. The file name is escaped as well as the message, which keeps each problem on a
// single line.
class ProblemList final : public rw::TankDiagnostics {
 public:
  void Report(const std::string& file, int line, const std::string& message) override {
    lines_.push_back(Printable(file) + ":" + std::to_string(line) + ": " + Printable(message));
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// The scene's fields as the inspect JSON: groups of values only stay on one line.
class JsonSceneSink final : public rw::SceneFieldSink {
 public:
  // Keeps a reference, so the writer must outlive the sink.
  explicit JsonSceneSink(JsonWriter& j) : j_(j) {}
  void Int(std::string_view name, std::int64_t v) override {
    Key(name);
    j_.Value(v);
  }
  void Real(std::string_view name, double v) override {
    Key(name);
    j_.Value(v);
  }
  void Flag(std::string_view name, bool v) override {
    Key(name);
    j_.Value(v);
  }
  void Text(std::string_view name, std::string_view v) override {
    Key(name);
    j_.Value(v);
  }
  void Ints(std::string_view name, std::span<const std::int64_t> v) override {
    Key(name);
    j_.IntArray(std::vector<std::int64_t>(v.begin(), v.end()));
  }
  void Null(std::string_view name) override {
    Key(name);
    j_.Null();
  }
  // A flat group becomes a compact object, and everything nested in it then stays on its line too.
  void BeginGroup(std::string_view name, bool flat) override {
    Key(name);
    j_.BeginObject(flat);
  }
  void EndGroup() override { j_.EndObject(); }
  void BeginList(std::string_view name) override {
    Key(name);
    j_.BeginArray();
  }
  void EndList() override { j_.EndArray(); }

 private:
  void Key(std::string_view name) {
    // An unnamed field writes no key, which is what list items and the outermost object need;
    // otherwise they would come out with an empty key.
    if (!name.empty()) j_.Key(name);
  }
  JsonWriter& j_;
};

// Also runs for a tank that failed to load; the flag is passed on for the description to use.
void WriteScene(const CAquaWnd& w, bool loaded, std::ostream& out) {
  JsonWriter j(out);
  JsonSceneSink sink(j);
  rw::DescribeScene(w, loaded, sink);
  j.End();
}

// Joins a relative name to the current folder. If that folder cannot be found out, the name is
// returned as it was given.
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
  // Bad arguments end the run before any host or window exists, with the usage text on the error
  // stream.
  if (const std::string problem = ParseArgs(args, o); !problem.empty()) {
    err << "reefwick-tank: " << problem << "\n" << kUsage;
    return kExitBadArguments;
  }

  rw::headless::HeadlessHost host;
  host.windows().SetScreenSize(o.screen);
  if (o.time) host.clock().SetLocalTime(*o.time);
  // The store is filled before the window object is made, so the settings are in place whenever it
  // reads them.
  for (const auto& [name, value] : o.sets) host.memory_store().Put(rw::kSettingsKeyPath, name, value);
  // Written after the --set values, so a DataFile among those does not displace the tank argument.
  host.memory_store().Put(rw::kSettingsKeyPath, "DataFile", AbsoluteTank(o.tank));

  // Declared before the window, which is given a pointer to it, so that it is destroyed later.
  ProblemList problems;
  auto wnd = std::make_unique<CAquaWnd>(host, false);
  // Seeded before Create and LoadScene, so the random choices made while building the tank follow
  // from the seed as well.
  if (o.seed) wnd->random().Seed(*o.seed);
  // Switched off before the tank is built, so the still tank is built dark.
  if (o.lightOff) wnd->m_bLightOn = 0;
  if (o.command == "check") wnd->SetDiagnostics(&problems);

  rw::platform::WindowSpec ws;
  const rw::platform::Size size = o.size.value_or(o.screen);
  ws.rect = {0, 0, size.w, size.h};
  // Topmost only when the window is as large as the desktop: 320x240 on a 640x480 screen is an
  // ordinary window.
  ws.topmost = size == o.screen;
  if (!wnd->Create(ws)) {
    err << "reefwick-tank: no window of " << size.w << "x" << size.h << " can be made\n";
    return kExitBadArguments;
  }
  const bool loaded = wnd->LoadScene();
  host.clock().RunUntilIdle();
  if (o.frames > 0 && loaded) {
    // The time to advance is worked out from the frame period: at 50 ms, --frames 20 moves the
    // clock 1000 ms. The lower bound keeps an interval of 0 from advancing no time at all.
    const std::int64_t period = std::max(wnd->Interval, rw::platform::kMinTimerPeriodMs);
    host.clock().Advance(period * o.frames);
    host.clock().RunUntilIdle();
  }

  // The status follows from loading alone, so check can list problems and still end with 0 when
  // the tank loaded.
  int status = loaded ? kExitDone : kExitNotLoaded;
  if (o.command == "check") {
    for (const std::string& line : problems.lines()) out << line << "\n";
  } else if (o.command == "inspect") {
    WriteScene(*wnd, loaded, out);
  } else {
    // The window may be gone by now, so both the window and its headless counterpart can be null;
    // either case is reported as a failed write.
    const rw::headless::HeadlessWindow* hw =
        wnd->window() != nullptr ? host.windows().Of(*wnd->window()) : nullptr;
    if (hw == nullptr || !rw::gfx::WritePng(hw->presented(), o.out)) {
      err << "reefwick-tank: cannot write " << o.out << "\n";
      // Replaces the loading status. When the picture is written, a tank that did not load still
      // ends with its own status.
      status = kExitBadArguments;
    }
  }
  // Destroyed while the host and the problem list it was given are still alive.
  wnd.reset();
  return status;
}

}  // namespace tanktool
