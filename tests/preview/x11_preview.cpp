// The program inside windows of another X client (this test plays the
// display-settings page and the saver daemon): "/p ID" and "-window-id
// 0x..." and XSCREENSAVER_WINDOW put a tank inside our window, it follows
// the window's size, it ends when the window goes, on SIGTERM and on
// SIGINT, and a window id it cannot use ends it with one line on stderr.
// Settings live in a temporary folder, so the user's own are never touched.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" preview_x11_test PATH/TO/reefwick
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Xlib last: its macros must not meet other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

// Xlib keeps caches for the life of the connection's process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libX11\nleak:libxcb\n"; }

namespace {

constexpr unsigned long kHostColour = 0x00ff00;  // what the tank must hide

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool Until(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(20);
  }
  return true;
}

// stderr goes to err_file when one is given.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& err_file = "") {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (!err_file.empty()) {
    posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// The exit status once the process has ended within ms; nothing while it runs.
std::optional<int> Wait(pid_t pid, int ms) {
  std::optional<int> code;
  Until(
      [&] {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return r == pid || r < 0;
      },
      ms);
  return code;
}

void Reap(pid_t pid) {
  kill(pid, SIGKILL);
  Wait(pid, 2000);
}

// The viewable children of w.
std::vector<::Window> Children(Display* d, ::Window w) {
  std::vector<::Window> out;
  ::Window root_return, parent;
  ::Window* children = nullptr;
  unsigned n = 0;
  if (XQueryTree(d, w, &root_return, &parent, &children, &n) == 0) return out;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) != 0 && a.map_state == IsViewable) out.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return out;
}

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
  XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (img == nullptr) return look;
  long host = 0;
  std::set<unsigned long> seen;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(img, x, y) & 0xffffff;
      host += p == kHostColour ? 1 : 0;
      if ((x % 3) == 0 && (y % 3) == 0) seen.insert(p);
    }
  }
  XDestroyImage(img);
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
  Sleep(1500);  // drawn and swimming
  const Look look = LookAt(d, host, w, h);
  Check(look.host_share < 0.01, what + ": the tank covers the host (host colour on " +
                                    std::to_string(look.host_share * 100) + "%)");
  Check(look.colours > 30, what + ": a picture, not a fill (" + std::to_string(look.colours) + " colours)");
}

// Ends the process with sig and expects it gone, status 0, within a second.
void ExpectEndsBySignal(pid_t p, int sig, const std::string& what) {
  kill(p, sig);
  const std::optional<int> code = Wait(p, 1000);
  Check(code.has_value(), what + ": ends within a second");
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

  char tmpl[] = "/tmp/reefwick-preview-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  const std::string home = tmpl;
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  unsetenv("REEFWICK_TANK_DIR");  // the bundled tank is found beside the program
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("XSCREENSAVER_WINDOW");
  // Qt, fontconfig, glib and D-Bus keep caches for the life of the process.
  const std::string supp = home + "/lsan.supp";
  std::ofstream(supp) << "leak:libfontconfig\nleak:libQt6\nleak:libglib\nleak:libdbus\nleak:libqxcb\n"
                         "leak:libxcb\nleak:libX11\n";
  setenv("LSAN_OPTIONS", ("suppressions=" + supp).c_str(), 1);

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
    Sleep(300);
    Check(Children(d, host).size() == 1, "/p: one tank after the resize");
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
