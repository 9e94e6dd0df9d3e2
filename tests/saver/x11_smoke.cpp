// The program itself on a (virtual) X server: "reefwick /s" covers the
// screen with the bundled tank, a second "/s" starts nothing, "x" ends at
// once, and a one-pixel move of the pointer ends the saver. The settings
// and the single-instance rendezvous live in a temporary folder, so the
// user's own are never touched. Screenshots go to the folder given.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" saver_x11_smoke PATH/TO/reefwick OUT_DIR
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "../support/x11_screenshot.h"

// Xlib keeps caches for the life of the connection's process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libX11\nleak:libxcb\n"; }

namespace {

constexpr const char* kCaption = "YM's Reefwick Aquarium";
constexpr unsigned long kRootColour = 0xff00ff;  // what the tank must hide

// Mapped top-level windows with the caption.
int CaptionedWindows(Display* d) {
  int found = 0;
  for (::Window w : Children(d, DefaultRootWindow(d))) found += NameOf(d, w) == kCaption ? 1 : 0;
  return found;
}

double ShareOf(const rw::gfx::Surface& s, rw::gfx::Pixel c) {
  long n = 0;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) n += s.at(x, y) == c ? 1 : 0;
  }
  return static_cast<double>(n) / (static_cast<double>(s.width()) * s.height());
}

long Differing(const rw::gfx::Surface& a, const rw::gfx::Surface& b) {
  long n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) n += a.at(x, y) != b.at(x, y) ? 1 : 0;
  }
  return n;
}

std::size_t Colours(const rw::gfx::Surface& s) {
  std::set<rw::gfx::Pixel> seen;
  for (int y = 0; y < s.height(); y += 3) {
    for (int x = 0; x < s.width(); x += 3) seen.insert(s.at(x, y));
  }
  return seen.size();
}

void Warp(Display* d, int x, int y) {
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
  XSync(d, False);
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 3) {
    std::printf("usage: saver_x11_smoke REEFWICK OUT_DIR\n");
    return 2;
  }
  const std::string reefwick = argv[1];
  const std::string out = argv[2];

  // A home of our own: settings file and rendezvous socket.
  const std::string home = MakeHome("/tmp/reefwick-smoke-XXXXXX");
  if (home.empty()) return 1;

  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::printf("no display\n");
    return 1;
  }
  const ::Window root = DefaultRootWindow(d);
  XSetWindowBackground(d, root, kRootColour);
  XClearWindow(d, root);
  XSync(d, False);
  Warp(d, 640, 360);

  // "x": ends at once, opens nothing.
  {
    const pid_t p = Spawn(reefwick, {"x"});
    const std::optional<int> code = Wait(p, 5000);
    Check(code == 0, "\"x\" ends at once with 0");
  }

  // The saver.
  const pid_t saver = Spawn(reefwick, {"/s"});
  Check(saver > 0, "reefwick /s started");
  const bool shown = Until([&] { return CaptionedWindows(d) == 1; }, 20000);
  Check(shown, "a window captioned \"" + std::string(kCaption) + "\" is shown");
  Sleep(1500);  // the tank swims a while
  const rw::gfx::Surface shot = Screenshot(d);
  rw::gfx::WritePng(shot, out + "/saver_x11_screen.png");
  const double root_share = ShareOf(shot, static_cast<rw::gfx::Pixel>(kRootColour));
  Check(root_share < 0.001, "the tank covers the screen (root colour on " + std::to_string(root_share * 100) + "%)");
  Check(Colours(shot) > 200, "a picture, not a fill (" + std::to_string(Colours(shot)) + " colours)");
  Sleep(500);
  const rw::gfx::Surface later = Screenshot(d);
  rw::gfx::WritePng(later, out + "/saver_x11_screen_later.png");
  Check(Differing(shot, later) > 100, "the fish swim (" + std::to_string(Differing(shot, later)) + " pixels changed)");

  // A second "s" starts nothing and leaves the first running.
  {
    const pid_t p = Spawn(reefwick, {"-S"});
    const std::optional<int> code = Wait(p, 10000);
    Check(code == 0, "a second /s ends with 0");
    Sleep(300);
    Check(CaptionedWindows(d) == 1, "still one saver window");
    Check(Running(saver), "the first saver runs on");
  }

  // The first pointer report is only taken note of; one pixel from there ends it.
  Warp(d, 200, 200);
  Sleep(700);
  if (Running(saver)) {
    Warp(d, 201, 200);
  } else {
    std::printf("note: the saver had a pointer report before the first move\n");
  }
  const std::optional<int> code = Wait(saver, 10000);
  Check(code.has_value(), "a one-pixel move ends the saver");
  Check(code == 0, "exit status 0: " + (code ? std::to_string(*code) : std::string("still running")));
  if (!code) {
    kill(saver, SIGTERM);
    Wait(saver, 2000);
  }
  Check(Until([&] { return CaptionedWindows(d) == 0; }, 3000), "the window is gone");

  XCloseDisplay(d);
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  std::printf("%s\n", failures == 0 ? "all ok" : "FAILURES");
  return failures == 0 ? 0 : 1;
}
