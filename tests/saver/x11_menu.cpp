// The tank's context menu on a (virtual) X server, used as a person would:
// with the mouse ignored, a right click opens the menu over the tank; Feed,
// chosen with the keyboard, drops food that sinks on the screen; End the
// saver ends it. Input comes through the server's test extension (xdotool),
// so it reaches the program exactly as a real mouse and keyboard would.
// Screenshots go to the folder given.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" saver_x11_menu REEFWICK OUT_DIR TANK_DIR XDOTOOL
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "../support/x11_screenshot.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libX11\nleak:libxcb\n"; }

namespace {

constexpr const char* kCaption = "YM's Reefwick Aquarium";

bool SaverShown(Display* d) {
  for (::Window w : Children(d, DefaultRootWindow(d))) {
    if (NameOf(d, w) == kCaption) return true;
  }
  return false;
}

// The pellet as the food picture has it: its pixels where the mask (the
// right half) is black, from a bottom-up 24-bit file.
struct Pellet {
  int w = 0, h = 0;
  std::vector<std::pair<int, int>> at;  // x, y
  std::vector<rw::gfx::Pixel> colour;
};

std::optional<Pellet> ReadPellet(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto u32 = [&](std::size_t o) { return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | unsigned(b[o + 3]) << 24; };
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || (b[28] | b[29] << 8) != 24) return std::nullopt;
  const int width = static_cast<int>(u32(18)), height = static_cast<int>(u32(22));
  const std::size_t off = u32(10), stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  if (width < 2 || height < 1 || off + stride * static_cast<std::size_t>(height) > b.size()) return std::nullopt;
  auto pixel = [&](int x, int y) {  // y counted from the top
    const std::size_t p = off + stride * static_cast<std::size_t>(height - 1 - y) + static_cast<std::size_t>(x) * 3;
    return static_cast<rw::gfx::Pixel>(b[p] | b[p + 1] << 8 | b[p + 2] << 16);
  };
  Pellet pellet;
  pellet.w = width / 2;
  pellet.h = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < pellet.w; ++x) {
      if (pixel(pellet.w + x, y) != 0) continue;
      pellet.at.emplace_back(x, y);
      pellet.colour.push_back(pixel(x, y));
    }
  }
  if (pellet.at.empty()) return std::nullopt;
  return pellet;
}

// Top-left corners of every whole pellet on the screenshot.
std::vector<std::pair<int, int>> FindPellets(const rw::gfx::Surface& s, const Pellet& p) {
  std::vector<std::pair<int, int>> found;
  for (int y = 0; y + p.h <= s.height(); ++y) {
    for (int x = 0; x + p.w <= s.width(); ++x) {
      bool all = true;
      for (std::size_t i = 0; i < p.at.size() && all; ++i) {
        all = s.at(x + p.at[i].first, y + p.at[i].second) == p.colour[i];
      }
      if (all) found.emplace_back(x, y);
    }
  }
  return found;
}

double MeanY(const std::vector<std::pair<int, int>>& v) {
  double sum = 0;
  for (const auto& p : v) sum += p.second;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

long Differing(const rw::gfx::Surface& a, const rw::gfx::Surface& b, int x0, int y0, int w, int h) {
  long n = 0;
  for (int y = y0; y < y0 + h && y < a.height(); ++y) {
    for (int x = x0; x < x0 + w && x < a.width(); ++x) n += a.at(x, y) != b.at(x, y) ? 1 : 0;
  }
  return n;
}

bool Xdotool(const std::string& xdotool, const std::vector<std::string>& args) {
  const pid_t p = Spawn(xdotool, args);
  return p > 0 && Wait(p, 10000) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 5) {
    std::printf("usage: saver_x11_menu REEFWICK OUT_DIR TANK_DIR XDOTOOL\n");
    return 2;
  }
  const std::string reefwick = argv[1], out = argv[2], tanks = argv[3], xdotool = argv[4];
  const std::optional<Pellet> pellet = ReadPellet(tanks + "/food.bmp");
  Check(pellet.has_value(), "the bundled food picture reads");
  if (!pellet) return 1;

  const std::string home = MakeHome("/tmp/reefwick-menu-XXXXXX");
  if (home.empty()) return 1;
  std::filesystem::create_directories(home + "/config/reefwick");
  std::ofstream(home + "/config/reefwick/settings.ini") << "[Software\\YM Soft\\Reefwick]\nIgnoreMouse=1\n";

  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::printf("no display\n");
    return 1;
  }
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 400, 300);
  XSync(d, False);

  const pid_t saver = Spawn(reefwick, {"/s"});
  Check(saver > 0, "reefwick /s started");
  Check(Until([&] { return SaverShown(d); }, 20000), "the saver is shown");
  Sleep(1500);
  const rw::gfx::Surface before = Screenshot(d);
  const std::size_t windows_before = Children(d, DefaultRootWindow(d)).size();

  // A right click where the pointer stands opens the menu there.
  Check(Xdotool(xdotool, {"click", "3"}), "xdotool clicks the right button");
  const bool popped = Until([&] { return Children(d, DefaultRootWindow(d)).size() > windows_before; }, 5000);
  Check(popped, "a popup window appears");
  Sleep(500);
  const rw::gfx::Surface menu = Screenshot(d);
  rw::gfx::WritePng(menu, out + "/saver_x11_menu.png");
  Check(Differing(before, menu, 400, 300, 150, 300) > 5000, "the menu is drawn below and right of the pointer");
  Check(Running(saver), "the right click does not end the saver");

  // The first item, Feed, with the keyboard.
  Check(Xdotool(xdotool, {"key", "--delay", "150", "Down", "Return"}), "xdotool types Down, Return");
  Check(Until([&] { return Children(d, DefaultRootWindow(d)).size() == windows_before; }, 5000),
        "the menu closes");
  Sleep(300);
  const rw::gfx::Surface fed = Screenshot(d);
  const auto first = FindPellets(fed, *pellet);
  Check(first.size() >= 5, "food in the water (" + std::to_string(first.size()) + " pellets)");
  bool near = !first.empty();
  for (const auto& p : first) near = near && p.first >= 190 && p.first <= 610 && p.second < 200;
  Check(near, "the food falls around the pointer, near the top");
  // Watched until it has sunk, not for a fixed time: a sanitized saver on a
  // busy machine draws fewer frames a second.
  Sleep(2000);
  rw::gfx::Surface sunk = Screenshot(d);
  auto later = FindPellets(sunk, *pellet);
  Until([&] {
    sunk = Screenshot(d);
    later = FindPellets(sunk, *pellet);
    return MeanY(later) > MeanY(first) + 3;
  }, 15000);
  rw::gfx::WritePng(sunk, out + "/saver_x11_fed.png");
  Check(MeanY(later) > MeanY(first) + 3,
        "the food sinks (mean row " + std::to_string(MeanY(first)) + " -> " + std::to_string(MeanY(later)) + ")");
  Check(Running(saver), "feeding does not end the saver");

  // The last item ends the saver.
  Check(Xdotool(xdotool, {"click", "3"}), "the menu once more");
  Check(Until([&] { return Children(d, DefaultRootWindow(d)).size() > windows_before; }, 5000), "it opens");
  Sleep(300);
  std::vector<std::string> keys{"key", "--delay", "100"};
  for (int i = 0; i < 11; ++i) keys.push_back("Down");
  keys.push_back("Return");
  Check(Xdotool(xdotool, keys), "xdotool walks to the last item");
  const std::optional<int> code = Wait(saver, 10000);
  Check(code == 0, "End the saver ends it with 0: " + (code ? std::to_string(*code) : std::string("still running")));
  if (!code) Reap(saver);

  XCloseDisplay(d);
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  std::printf("%s\n", failures == 0 ? "all ok" : "FAILURES");
  return failures == 0 ? 0 : 1;
}
