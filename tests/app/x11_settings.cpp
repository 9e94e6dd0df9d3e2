// The settings dialog driven as a user drives it, on a (virtual) X server:
// "reefwick /c" opens it with its live tank; the keyboard moves the fish
// bar and ticks a box; OK stores both in settings.ini. Opened again,
// changed and cancelled, the file stays as it was, byte for byte. A second
// "/c" while one is open opens no other. Settings live in a temporary
// folder; pictures go to the folder given.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" settings_x11_test PATH/TO/reefwick OUT_DIR
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "../support/x11_support.h"

// Xlib keeps caches for the life of the connection's process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libX11\nleak:libxcb\n"; }

namespace {

constexpr const char* kCaption = "YM's Screen Saver Reefwick";

std::vector<::Window> Dialogs(Display* d) {
  std::vector<::Window> out;
  for (::Window w : Children(d, DefaultRootWindow(d))) {
    if (NameOf(d, w) == kCaption) out.push_back(w);
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// xdotool with its arguments; true when it ran and succeeded.
bool Xdo(const std::vector<std::string>& args) {
  const pid_t p = Spawn("/usr/bin/xdotool", args);
  return p > 0 && Wait(p, 10000) == 0;
}

// Keys for the focused window, one after another.
bool Keys(const std::vector<std::string>& keys) {
  std::vector<std::string> args{"key", "--delay", "40"};
  args.insert(args.end(), keys.begin(), keys.end());
  return Xdo(args);
}

std::vector<std::string> Repeat(const std::string& key, int n) { return std::vector<std::string>(n, key); }

// The picture of a window, and how many colours it has.
std::size_t Snapshot(Display* d, ::Window w, const std::string& file) {
  XWindowAttributes a;
  if (XGetWindowAttributes(d, w, &a) == 0) return 0;
  const std::vector<unsigned long> px = Pixels(d, w, a.width, a.height);
  if (px.empty()) return 0;
  rw::gfx::Surface s(a.width, a.height);
  std::set<unsigned long> colours;
  std::size_t i = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      colours.insert(px[i]);
      s.set(x, y, static_cast<rw::gfx::Pixel>(px[i++]));
    }
  }
  rw::gfx::WritePng(s, file);
  return colours.size();
}

struct Open {
  pid_t pid = -1;
  ::Window window = 0;
};

// Starts "/c" and waits for its dialog, with the keyboard focus in it.
Open OpenDialog(Display* d, const std::string& reefwick, const std::string& err) {
  Open o;
  o.pid = Spawn(reefwick, {"/c"}, err);
  if (o.pid <= 0) return o;
  if (!Until([&] { return Dialogs(d).size() == 1; }, 20000)) return o;
  o.window = Dialogs(d).front();
  Sleep(1500);  // the tank swims a while
  Xdo({"windowfocus", "--sync", std::to_string(o.window)});
  Sleep(300);
  return o;
}

// From the OK button (the first focus) to the waterweed box, then on to the
// fish bar: the dialog's tab order.
const std::vector<std::string> kToWeed = Repeat("Tab", 9);
const std::vector<std::string> kWeedToFishBar = Repeat("Tab", 12);

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: settings_x11_test PATH/TO/reefwick OUT_DIR\n");
    return 2;
  }
  const std::string reefwick = argv[1], out = argv[2];
  const std::string home = MakeHome("/tmp/rw-settings-x11-XXXXXX");
  if (home.empty()) return 1;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::printf("no display\n");
    return 1;
  }
  const std::string ini = home + "/config/reefwick/settings.ini";

  // Open, change by keyboard, OK.
  {
    Open o = OpenDialog(d, reefwick, home + "/err-ok");
    Check(o.window != 0, "reefwick /c shows a window captioned \"" + std::string(kCaption) + "\"");
    if (o.window != 0) {
      const std::size_t colours = Snapshot(d, o.window, out + "/settings_x11_dialog.png");
      Check(colours > 100, "the dialog shows a live tank (" + std::to_string(colours) + " colours)");
      // A second start brings the open dialog forward and opens nothing.
      const pid_t again = Spawn(reefwick, {"/c"});
      Check(Wait(again, 10000) == 0, "a second /c ends at once");
      Sleep(300);
      Check(Dialogs(d).size() == 1, "still one settings dialog");
      Xdo({"windowfocus", "--sync", std::to_string(o.window)});
      std::vector<std::string> keys = kToWeed;
      keys.push_back("space");
      keys.insert(keys.end(), kWeedToFishBar.begin(), kWeedToFishBar.end());
      keys.insert(keys.end(), {"Right", "Right"});
      Check(Keys(keys), "keys typed");
      Sleep(300);
      Snapshot(d, o.window, out + "/settings_x11_changed.png");
      Check(Keys({"Return"}), "Enter pressed");
    }
    const std::optional<int> code = Wait(o.pid, 15000);
    Check(code == 0, "OK ends the program with 0");
    if (!code) Reap(o.pid);
    const std::string text = ReadFile(ini);
    Check(text.find("FishNo=10\n") != std::string::npos, "settings.ini holds FishNo=10");
    Check(text.find("YureruMizukusa=1\n") != std::string::npos, "settings.ini holds YureruMizukusa=1");
    Check(text.find("[Software\\YM Soft\\Reefwick]") != std::string::npos, "under the saver's key");
  }

  // Open again, change, Cancel: not a byte changes.
  {
    const std::string before = ReadFile(ini);
    Open o = OpenDialog(d, reefwick, home + "/err-cancel");
    Check(o.window != 0, "the dialog opens again");
    if (o.window != 0) {
      std::vector<std::string> keys = kToWeed;
      keys.push_back("space");
      keys.insert(keys.end(), kWeedToFishBar.begin(), kWeedToFishBar.end());
      keys.insert(keys.end(), {"Right", "Escape"});
      Check(Keys(keys), "keys typed");
    }
    const std::optional<int> code = Wait(o.pid, 15000);
    Check(code == 0, "Escape ends the program with 0");
    if (!code) Reap(o.pid);
    Check(!before.empty() && ReadFile(ini) == before, "settings.ini is unchanged byte for byte");
  }

  XCloseDisplay(d);
  std::filesystem::remove_all(home);
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
