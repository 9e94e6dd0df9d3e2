// The program inside windows of another X client (this test plays the
// display-settings page and the saver daemon): "/p ID" and "-window-id
// 0x..." and XSCREENSAVER_WINDOW put a tank inside our window, it follows
// the window's size, it ends when the window goes, on SIGTERM and on
// SIGINT, and a window id it cannot use ends it with one line on stderr.
// Settings live in a temporary folder, so the user's own are never touched.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" preview_x11_test PATH/TO/reefwick
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/x11_support.h"

// Xlib keeps caches for the life of the connection's process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libX11\nleak:libxcb\n"; }

namespace {

constexpr unsigned long kHostColour = 0x00ff00;  // what the tank must hide

// A viewable child of host filling w x h (a scaled tank may reach one
// pixel past the edge).
bool ChildOfSize(Display* d, ::Window host, int w, int h) {
  for (::Window c : Children(d, host)) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, c, &a) != 0 && std::abs(a.width - w) <= 1 && std::abs(a.height - h) <= 1) return true;
  }
  return false;
}

struct Look {
  double host_share = 1.0;  // of the host's colour
  std::size_t colours = 0;
};

Look LookAt(Display* d, ::Window w, int width, int height) {
  Look look;
  const std::vector<unsigned long> pixels = Pixels(d, w, width, height);
  if (pixels.empty()) return look;
  long host = 0;
  std::set<unsigned long> seen;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      host += p == kHostColour ? 1 : 0;
      if ((x % 3) == 0 && (y % 3) == 0) seen.insert(p);
    }
  }
  look.host_share = static_cast<double>(host) / (static_cast<double>(width) * height);
  look.colours = seen.size();
  return look;
}

::Window MakeHost(Display* d, int w, int h) {
  const int s = DefaultScreen(d);
  const ::Window win = XCreateSimpleWindow(d, RootWindow(d, s), 50, 50, static_cast<unsigned>(w),
                                           static_cast<unsigned>(h), 0, 0, kHostColour);
  XMapWindow(d, win);
  XSync(d, False);
  return win;
}

std::string Hex(::Window w) {
  std::ostringstream o;
  o << "0x" << std::hex << w;
  return o.str();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A tank appears in host (w x h) and shows a picture there.
void ExpectTank(Display* d, ::Window host, int w, int h, const std::string& what) {
  Check(Until([&] { return ChildOfSize(d, host, w, h); }, 30000), what + ": a child window fills the host");
  // Drawn and swimming: a busy machine may take a while to load and paint the tank.
  Look look = LookAt(d, host, w, h);
  Until([&] {
    look = LookAt(d, host, w, h);
    return look.host_share < 0.01 && look.colours > 30;
  }, 30000);
  Check(look.host_share < 0.01, what + ": the tank covers the host (host colour on " +
                                    std::to_string(look.host_share * 100) + "%)");
  Check(look.colours > 30, what + ": a picture, not a fill (" + std::to_string(look.colours) + " colours)");
}

// Ends the process with sig and expects it gone, status 0, soon.
void ExpectEndsBySignal(pid_t p, int sig, const std::string& what) {
  kill(p, sig);
  // Seconds, not the moment: a sanitized build on a busy machine checks for
  // leaks on its way out, and the wait ends as soon as the process does.
  const std::optional<int> code = Wait(p, 10000);
  Check(code.has_value(), what + ": ends within ten seconds");
  Check(code == 0, what + ": exit status 0 (" + (code ? std::to_string(*code) : std::string("still running")) + ")");
  if (!code) Reap(p);
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 2) {
    std::printf("usage: preview_x11_test REEFWICK\n");
    return 2;
  }
  const std::string reefwick = argv[1];

  const std::string home = MakeHome("/tmp/reefwick-preview-XXXXXX");
  if (home.empty()) return 1;
  unsetenv("XSCREENSAVER_WINDOW");

  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::printf("no display\n");
    return 1;
  }

  // Window ids it cannot use: quietly, non-zero, one line on stderr.
  {
    const ::Window gone = MakeHost(d, 10, 10);
    XDestroyWindow(d, gone);
    XSync(d, False);
    const std::vector<std::vector<std::string>> cases = {
        {"/p"}, {"/p", "0"}, {"/p", "abc"}, {"/p", std::to_string(gone)}, {"-window-id", Hex(gone)}};
    for (const auto& args : cases) {
      const std::string what = "\"" + args[0] + (args.size() > 1 ? " " + args[1] : std::string()) + "\"";
      const std::string err = home + "/stderr.txt";
      const pid_t p = Spawn(reefwick, args, err);
      const std::optional<int> code = Wait(p, 20000);
      Check(code.has_value() && *code != 0, what + " ends with a non-zero status");
      if (!code) Reap(p);
      const std::string text = ReadAll(err);
      Check(!text.empty() && text.find('\n') == text.size() - 1, what + " says why in one line: " + text);
    }
  }

  // The preview: inside the host, following its size, ending with it.
  {
    const ::Window host = MakeHost(d, 320, 240);
    const pid_t p = Spawn(reefwick, {"/p", std::to_string(host)});
    Check(p > 0, "reefwick /p started");
    ExpectTank(d, host, 320, 240, "/p");
    XResizeWindow(d, host, 400, 300);
    XSync(d, False);
    Check(Until([&] { return ChildOfSize(d, host, 400, 300); }, 10000), "/p: the tank follows the host's new size");
    // The old tank goes once the new one stands (a sanitized build takes its time).
    Check(Until([&] { return Children(d, host).size() == 1; }, 10000), "/p: one tank after the resize");
    XDestroyWindow(d, host);
    XSync(d, False);
    const std::optional<int> code = Wait(p, 5000);
    Check(code == 0, "/p: ends with status 0 when the host window goes (" +
                         (code ? std::to_string(*code) : std::string("still running")) + ")");
    if (!code) Reap(p);
  }

  // Another preview ends on SIGTERM.
  {
    const ::Window host = MakeHost(d, 200, 150);
    const pid_t p = Spawn(reefwick, {"/p", std::to_string(host)});
    ExpectTank(d, host, 200, 150, "/p again");
    ExpectEndsBySignal(p, SIGTERM, "/p with SIGTERM");
    XDestroyWindow(d, host);
  }

  // A saver daemon's window by option.
  {
    const ::Window host = MakeHost(d, 480, 360);
    const pid_t p = Spawn(reefwick, {"-window-id", Hex(host)});
    ExpectTank(d, host, 480, 360, "-window-id " + Hex(host));
    ExpectEndsBySignal(p, SIGTERM, "-window-id with SIGTERM");
    XDestroyWindow(d, host);
  }

  // ... and by environment, the whole screen at full scale.
  {
    const int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    const ::Window host = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(sw),
                                              static_cast<unsigned>(sh), 0, 0, kHostColour);
    XMapWindow(d, host);
    XSync(d, False);
    setenv("XSCREENSAVER_WINDOW", Hex(host).c_str(), 1);
    const pid_t p = Spawn(reefwick, {"-root"});
    unsetenv("XSCREENSAVER_WINDOW");
    ExpectTank(d, host, sw, sh, "XSCREENSAVER_WINDOW with -root");
    // Full scale: exactly the screen (a scaled tank would reach one pixel past it).
    bool exact = false;
    for (::Window c : Children(d, host)) {
      XWindowAttributes a;
      exact = exact || (XGetWindowAttributes(d, c, &a) != 0 && a.width == sw && a.height == sh);
    }
    Check(exact, "XSCREENSAVER_WINDOW over the whole screen: the tank at full scale");
    ExpectEndsBySignal(p, SIGINT, "XSCREENSAVER_WINDOW with SIGINT");
    XDestroyWindow(d, host);
  }

  // "-root" alone: the root window itself hosts the tank.
  {
    const int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    const std::size_t before = Children(d, DefaultRootWindow(d)).size();
    const pid_t p = Spawn(reefwick, {"-root"});
    Check(Until([&] { return Children(d, DefaultRootWindow(d)).size() > before; }, 30000) &&
              ChildOfSize(d, DefaultRootWindow(d), sw, sh),
          "-root: a tank covers the root window");
    ExpectEndsBySignal(p, SIGTERM, "-root with SIGTERM");
  }

  XCloseDisplay(d);
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  std::printf("%s\n", failures == 0 ? "all ok" : "FAILURES");
  return failures == 0 ? 0 : 1;
}
