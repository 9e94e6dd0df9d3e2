// The program in the hosts users run it in, each on an X server this test
// makes for itself:
//
//   x11_hosts REEFWICK wm openbox|icewm   the saver under a window manager:
//       wallpaper mode below everything, new windows kept under the tank,
//       the password prompt drawn on top, the lock's grab, a failed lock
//   x11_hosts REEFWICK bare                the saver without a window manager:
//       the prompt stays above the tank when a second start comes, the icon,
//       a display that names no server
//   x11_hosts REEFWICK xscreensaver       a saver daemon's windows on two
//       monitors of different sizes (the dummy video driver with RandR), a
//       16:9 settings preview, the desktop picture the daemon keeps
//   x11_hosts REEFWICK root               "-root" as an animated background
//
// Settings live in a temporary folder, so the user's own are never touched.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/x11_support.h"

#include <X11/Xatom.h>

#include "x11_server.h"

// LeakSanitizer looks this function up by its exact name, hence the C linkage. Each "leak:" line
// drops reports whose call stack passes through that library, so in a sanitizer build only leaks
// outside libX11 and libxcb can fail the run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libX11\nleak:libxcb\n"; }

namespace {

// Titles are matched whole, byte for byte. The saver's message box carries this same title as the
// tank, so the title alone does not tell the two apart; box_open below goes by width as well.
constexpr char kCaption[] = "YM's Reefwick Aquarium";
// Holds half-width katakana and is compared as raw UTF-8 bytes, so this source has to stay saved
// as UTF-8.
constexpr char kPromptCaption[] = "YM's Reefwick ﾊﾟｽﾜｰﾄﾞ";

// Both are set once in main before a scenario starts. g_home holds settings, logs and copied
// tanks, and main removes it at the end.
std::string g_reefwick;
std::string g_home;

// Replaces the whole settings file, so nothing from an earlier call survives: a scenario has to
// pass every line it wants each time, and before it starts the program that should read them.
// Lines go in as they are, in KEY=VALUE form.
void WriteSettings(const std::vector<std::string>& saver, const std::vector<std::string>& desktop = {}) {
  const std::string dir = g_home + "/config/reefwick";
  std::filesystem::create_directories(dir);
  std::ofstream out(dir + "/settings.ini");
  out << "[Software\\YM Soft\\Reefwick]\n";
  for (const std::string& line : saver) out << line << "\n";
  out << "[Control Panel\\desktop]\n";
  for (const std::string& line : desktop) out << line << "\n";
}

// The window's title as the window manager reads it (UTF-8 first).
std::string TitleOf(Display* d, ::Window w) {
  const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  // The length is counted in 32-bit units, so 256 reads at most 1024 bytes of title. The type is
  // checked too, because a property of another type still returns Success, with no usable data.
  if (XGetWindowProperty(d, w, net_name, 0, 256, False, utf8, &type, &format, &n, &after, &data) == Success &&
      data != nullptr && type == utf8) {
    out.assign(reinterpret_cast<char*>(data), n);
  }
  if (data != nullptr) XFree(data);
  // Without a UTF-8 title, the older WM_NAME property is used; a window with neither gives an
  // empty string.
  if (out.empty()) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) != 0 && name != nullptr) {
      out = name;
      XFree(name);
    }
  }
  return out;
}

// Viewable windows with this title anywhere in the tree (frames of a window
// manager hold the clients below the root).
void FindTitled(Display* d, ::Window w, const std::string& title, std::vector<::Window>& out, int depth = 0) {
  // The root is scanned at depth 0, so nine levels are searched at most, which bounds the number
  // of round trips to the server.
  if (depth > 8) return;
  ::Window root_return, parent;
  ::Window* children = nullptr;
  unsigned n = 0;
  if (XQueryTree(d, w, &root_return, &parent, &children, &n) == 0) return;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    // A child that is not viewable is skipped with its whole subtree. Nothing is lost by that,
    // since windows inside an unmapped one cannot be viewable either.
    if (XGetWindowAttributes(d, children[i], &a) == 0 || a.map_state != IsViewable) continue;
    if (TitleOf(d, children[i]) == title) out.push_back(children[i]);
    FindTitled(d, children[i], title, out, depth + 1);
  }
  if (children != nullptr) XFree(children);
}

::Window Titled(Display* d, const std::string& title) {
  std::vector<::Window> found;
  FindTitled(d, DefaultRootWindow(d), title, found);
  // XQueryTree lists siblings from bottom to top, so with several matches this tends to the lower
  // one, not the one on top. 0 means none was found, which lets callers poll with Until.
  return found.empty() ? 0 : found.front();
}

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

// Where the window's inside lies on the screen. A failed query gives an all-zero box.
Box RootBox(Display* d, ::Window w) {
  XWindowAttributes a;
  Box b;
  if (XGetWindowAttributes(d, w, &a) == 0) return b;
  ::Window child;
  // The x and y in the attributes are relative to the parent, which under a window manager is
  // often a frame. Translating the window's own 0,0 gives the place on the root whatever lies
  // between.
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &b.x, &b.y, &child);
  b.w = a.width;
  b.h = a.height;
  return b;
}

// The share of the screen's pixels in the box that are exactly colour.
double ShareOf(Display* d, const Box& b, unsigned long colour) {
  // Reads the root window, so it sees what is really on the screen with all windows stacked, not
  // what a single window believes it has drawn.
  XImage* img = XGetImage(d, DefaultRootWindow(d), b.x, b.y, static_cast<unsigned>(b.w), static_cast<unsigned>(b.h),
                          AllPlanes, ZPixmap);
  if (img == nullptr) return -1;
  long hits = 0;
  for (int y = 0; y < b.h; ++y) {
    // The mask keeps the 24 colour bits, so a pixel stored as 0xff00ff00 still equals 0x00ff00.
    // The match is exact: a shade that is off by one does not count.
    for (int x = 0; x < b.w; ++x) hits += (XGetPixel(img, x, y) & 0xffffff) == colour ? 1 : 0;
  }
  XDestroyImage(img);
  return static_cast<double>(hits) / (static_cast<double>(b.w) * b.h);
}

// Here the box is relative to w, not to the screen unless w is the root. The X server refuses the
// request with BadMatch if w is not viewable or the box reaches outside it. Pixels come row by
// row, so two grabs of equal size can be compared index by index.
std::vector<unsigned long> Grab(Display* d, ::Window w, const Box& b) {
  std::vector<unsigned long> out;
  XImage* img = XGetImage(d, w, b.x, b.y, static_cast<unsigned>(b.w), static_cast<unsigned>(b.h), AllPlanes, ZPixmap);
  if (img == nullptr) return out;
  for (int y = 0; y < b.h; ++y) {
    for (int x = 0; x < b.w; ++x) out.push_back(XGetPixel(img, x, y) & 0xffffff);
  }
  XDestroyImage(img);
  return out;
}

double Differing(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  // Lists that cannot be compared give 0, which also keeps the division below away from an empty
  // list.
  if (a.size() != b.size() || a.empty()) return 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return static_cast<double>(n) / static_cast<double>(a.size());
}

// The number of different colours, used to tell a drawn picture from a flat area.
std::size_t Colours(const std::vector<unsigned long>& px) {
  std::set<unsigned long> seen(px.begin(), px.end());
  return seen.size();
}

std::set<std::string> WmStates(Display* d, ::Window w) {
  std::set<std::string> out;
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format, &n,
                         &after, &data) == Success &&
      data != nullptr) {
    // Xlib hands out 32-bit property items as C longs, also where a long has 64 bits. Atom is an
    // unsigned long, so the cast walks the items correctly; a 32-bit integer type would not.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < n; ++i) {
      char* name = XGetAtomName(d, atoms[i]);
      if (name != nullptr) {
        // Cuts the common prefix of 14 characters: _NET_WM_STATE_FULLSCREEN is stored as
        // FULLSCREEN, which is the form the checks ask for.
        out.insert(std::string(name).substr(std::string("_NET_WM_STATE_").size()));
        XFree(name);
      }
    }
  }
  if (data != nullptr) XFree(data);
  return out;
}

::Window ActiveWindow(Display* d) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window out = 0;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                         XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
      data != nullptr && n == 1) {
    // A 32-bit item arrives as one C long, so it is read as such. The result stays 0 if the
    // manager has not set the property.
    out = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  return out;
}

bool HasWindowManager(Display* d) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  // A manager that follows the EWMH standard sets this property on the root window once it runs,
  // so its presence is the sign that windows mapped from now on will be managed.
  const bool ok = XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                     False, XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
                  data != nullptr && n == 1;
  if (data != nullptr) XFree(data);
  return ok;
}

// An ordinary program's window in a colour of its own.
::Window MakeAppWindow(Display* d, const Box& b, unsigned long colour, const char* name) {
  // The colour is the window's background, which the server paints by itself. The test therefore
  // needs no event loop or redraw code, even after the window was covered and shows again.
  const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), b.x, b.y, static_cast<unsigned>(b.w),
                                         static_cast<unsigned>(b.h), 0, 0, colour);
  XStoreName(d, w, name);
  // Placed where asked, not where the manager would like.
  XSizeHints hints{};
  // The US flags mark the place as chosen by the user, which window managers respect more readily
  // than a program's own wish.
  hints.flags = USPosition | USSize;
  hints.x = b.x;
  hints.y = b.y;
  hints.width = b.w;
  hints.height = b.h;
  XSetWMNormalHints(d, w, &hints);
  XMapWindow(d, w);
  // Waits until the server has processed the requests. A manager still maps the window in its own
  // time after that, so callers poll or sleep before they rely on seeing it.
  XSync(d, False);
  return w;
}

// Shrinks a box on all four sides. The editor's {120, 140, 300, 200} with margin 30 becomes {150,
// 170, 240, 140}. The rim leaves room for a title bar or border that moves the contents by some
// pixels.
Box Inner(const Box& b, int margin) { return {b.x + margin, b.y + margin, b.w - 2 * margin, b.h - 2 * margin}; }

void Xdotool(const std::vector<std::string>& args) { RunTool("/usr/bin/xdotool", args); }

// With REEFWICK_HOSTS_SHOTS=DIR the screen is saved there as NAME.png (to
// look at what the test saw).
void Shot(const std::string& name) {
  const char* dir = std::getenv("REEFWICK_HOSTS_SHOTS");
  if (dir != nullptr && dir[0] != '\0') RunTool("/usr/bin/import", {"-window", "root", std::string(dir) + "/" + name + ".png"});
}

// An empty status means the process had not ended when the wait ran out.
std::string StatusText(const std::optional<int>& code) { return code ? std::to_string(*code) : std::string("still running"); }

void EndSaver(pid_t p) {
  // The guard matters because kill gives 0 and negative numbers a wider meaning: 0 would signal
  // the test's own process group.
  if (p <= 0) return;
  kill(p, SIGTERM);
  // The negation asks whether there is a status at all, not whether it is zero, so a program that
  // ended with status 0 is not taken for one that still runs.
  if (!Wait(p, 3000)) Reap(p);
}

// ---- under a window manager --------------------------------------------------

int UnderWindowManager(const std::string& wm) {
  XServer server = StartXvfb(g_home, 1024, 768);
  if (server.display.empty()) {
    std::printf("FAIL no X server\n");
    return 1;
  }
  // Both XOpenDisplay(nullptr) below and every program started from here on take the server from
  // this variable.
  setenv("DISPLAY", server.display.c_str(), 1);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  // The manager has to be in charge before the first window is mapped, otherwise the checks would
  // run against a bare server; hence the wait that follows.
  const pid_t wm_pid = Spawn("/usr/bin/" + wm, {}, g_home + "/wm.log");
  Check(Until([&] { return HasWindowManager(d); }, 15000), wm + " manages the screen");
  Sleep(500);

  const Box editor_box{120, 140, 300, 200}, popup_box{600, 420, 240, 160};
  const unsigned long kEditor = 0x00ff00, kPopup = 0x0000ff;
  const ::Window editor = MakeAppWindow(d, editor_box, kEditor, "editor");
  // The window must be seen first. Without this, the later checks that the tank covers it could
  // pass merely because it never appeared.
  Check(Until([&] { return ShareOf(d, Inner(editor_box, 30), kEditor) > 0.95; }, 5000), wm + ": a program's window shows");

  // --- no password: wallpaper mode, new windows, a second start ---------------
  WriteSettings({"IgnoreMouse=1", "LeftClickMode=1"});
  pid_t p = Spawn(g_reefwick, {"/s"}, g_home + "/saver.log");
  ::Window tank = 0;
  // The lambda stores the window it finds in tank, so the checks below can use it once the wait
  // succeeds.
  Check(Until([&] { return (tank = Titled(d, kCaption)) != 0; }, 20000), wm + ": the saver's window is up");
  // covered and shown judge by pixels and leave a gap between them. The editor's inner box has 240
  // x 140 = 33600 pixels: fewer than 336 in its colour is covered, more than 31920 is shown, and
  // anything between is neither.
  const auto covered = [&](const Box& b, unsigned long colour) { return ShareOf(d, Inner(b, 30), colour) < 0.01; };
  const auto shown = [&](const Box& b, unsigned long colour) { return ShareOf(d, Inner(b, 30), colour) > 0.95; };
  Check(Until([&] { return covered(editor_box, kEditor); }, 10000), wm + ": the tank covers the program's window");
  Check(WmStates(d, tank).count("FULLSCREEN") == 1, wm + ": saver mode is full screen");

  // A window that opens meanwhile stays under the tank, which keeps the keyboard.
  const ::Window popup = MakeAppWindow(d, popup_box, kPopup, "popup");
  Xdotool({"windowactivate", std::to_string(popup)});
  // A fixed wait, because the check is that nothing changes. Polling with Until would succeed at
  // once, before the manager had acted on the request.
  Sleep(1500);
  Check(covered(popup_box, kPopup), wm + ": a window opened during the saver stays under the tank");
  Check(Until([&] { return ActiveWindow(d) == tank; }, 3000), wm + ": the tank takes the keyboard back");

  // A key steps back into wallpaper mode: below every window, not active.
  Xdotool({"key", "a"});
  Check(Until([&] { return shown(editor_box, kEditor) && shown(popup_box, kPopup); }, 5000),
        wm + ": wallpaper mode shows the other windows over the tank");
  // The manager carries out the step's requests one by one, in its own
  // time: the tank may be stacked below already while it still holds the
  // full-screen state or the keyboard for some milliseconds (a busy machine
  // shows that moment).
  Check(Until(
            [&] {
              const std::set<std::string> states = WmStates(d, tank);
              return states.count("FULLSCREEN") == 0 && states.count("ABOVE") == 0;
            },
            3000),
        wm + ": wallpaper mode is neither full screen nor above");
  Check(Until([&] { return ActiveWindow(d) != tank; }, 3000), wm + ": wallpaper mode gives the keyboard away");
  // Clicking the tank does not bring it over the others.
  Xdotool({"mousemove", "900", "60", "click", "1"});
  // Again a fixed wait: a tank that rises late has to be caught.
  Sleep(1000);
  Check(shown(editor_box, kEditor) && shown(popup_box, kPopup), wm + ": a click on the wallpaper keeps it below");

  // A second start brings it forward; a key sends it down again.
  RunTool(g_reefwick, {"/s"}, 20000);
  Check(Until([&] { return covered(editor_box, kEditor); }, 5000), wm + ": a second /s brings the tank forward");
  Xdotool({"key", "a"});
  Check(Until([&] { return shown(editor_box, kEditor); }, 5000), wm + ": after that a key sends it down again");
  // The first saver has to be gone before the locked part. As the second start above shows, a new
  // start while one runs only brings the running tank forward, and would not begin afresh with the
  // new settings.
  EndSaver(p);

  // --- password on: the prompt on top, the lock ---------------------------------
  WriteSettings({"PassWord=fish"}, {"ScreenSaveUsePassword=1"});
  p = Spawn(g_reefwick, {"/s"}, g_home + "/saver.log");
  tank = 0;
  Check(Until([&] { return (tank = Titled(d, kCaption)) != 0 && covered(editor_box, kEditor); }, 20000),
        wm + ": the locked saver covers the screen");
  Sleep(500);
  // The grab is a probe. The server answers AlreadyGrabbed only if another client holds the device
  // at this moment, so that answer proves the lock.
  Check(XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime) == AlreadyGrabbed,
        wm + ": the locked saver holds the keyboard");
  Check(XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime) == AlreadyGrabbed,
        wm + ": the locked saver holds the pointer");
  // Had a probe succeeded, the test itself would now hold the device and swallow the input meant
  // for the prompt. If it did not succeed, these calls change nothing.
  XUngrabKeyboard(d, CurrentTime);
  XUngrabPointer(d, CurrentTime);
  // The manager's "show desktop" key and raising another window change nothing.
  Xdotool({"key", "super+d"});
  XRaiseWindow(d, editor);
  XSync(d, False);
  Sleep(1000);
  Check(covered(editor_box, kEditor) && Running(p), wm + ": show-desktop and raising a window leave the lock");

  // Two moves, ten pixels apart on each axis, so that there is real motion even if the pointer
  // already stood at the first point.
  Xdotool({"mousemove", "500", "300"});
  Xdotool({"mousemove", "510", "310"});
  ::Window prompt = 0;
  Check(Until([&] { return (prompt = Titled(d, kPromptCaption)) != 0; }, 5000), wm + ": the password prompt opens");
  Sleep(700);
  if (prompt != 0) {
    const Box pb = RootBox(d, prompt);
    // On top and drawn: what the screen shows there is the prompt itself.
    const std::vector<unsigned long> on_screen = Grab(d, DefaultRootWindow(d), pb);
    // The same area read twice: above in screen coordinates from the root, here from the prompt,
    // where its corner is 0,0.
    const std::vector<unsigned long> own = Grab(d, prompt, {0, 0, pb.w, pb.h});
    // The two grabs are taken one after the other, so up to 2 percent may differ, for example
    // through something that blinks.
    Check(Differing(on_screen, own) < 0.02, wm + ": the prompt is on top of the tank");
    // A flat window has one colour, so more than three, with less than half of the area pure
    // black, shows that the contents were painted.
    Check(Colours(own) > 3 && ShareOf(d, pb, 0x000000) < 0.5, wm + ": the prompt is drawn, not a black box");
  }
  Check(Until([&] { return ActiveWindow(d) == prompt; }, 3000), wm + ": the prompt has the keyboard");
  Sleep(300);  // the manager hands the focus on a moment after saying so
  // Has to be the word written as PassWord above. The keys are sent to whichever window has the
  // focus, which is why the focus is checked first.
  Xdotool({"type", "fish"});
  Xdotool({"key", "Return"});
  const std::optional<int> code = Wait(p, 5000);
  // An empty status is not equal to 0, so a saver that still runs after five seconds fails here
  // too.
  Check(code == 0, wm + ": the right password ends the saver (" + StatusText(code) + ")");
  if (!code) Reap(p);

  // Someone else holds the keyboard: no lock, so no saver that looks locked.
  const ::Window holder = MakeAppWindow(d, {0, 0, 10, 10}, 0x123456, "holder");
  // A window that is not yet viewable cannot take a grab, so the manager gets time to map it.
  Sleep(300);
  Check(XGrabKeyboard(d, holder, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess,
        wm + ": the test holds the keyboard");
  XSync(d, False);
  p = Spawn(g_reefwick, {"/s"}, g_home + "/saver.log");
  const auto box_open = [&] {
    std::vector<::Window> found;
    FindTitled(d, DefaultRootWindow(d), kCaption, found);
    for (::Window w : found) {
      // The tank is as wide as the 1024 pixel screen, so a window under 900 with the same title
      // must be the box.
      if (RootBox(d, w).w < 900) return true;  // a message box, not the tank
    }
    return false;
  };
  Check(Until(box_open, 12000), wm + ": a saver that cannot lock says so in a message box");
  // The grab has to go before the Return key is sent: while it lasts, keys are delivered to this
  // test and would not reach the message box.
  XUngrabKeyboard(d, CurrentTime);
  XSync(d, False);
  Sleep(300);
  Xdotool({"key", "Return"});
  const std::optional<int> lock_code = Wait(p, 5000);
  // Here a nonzero status is wanted. The first half keeps a saver that never ended from counting
  // as one that reported failure.
  Check(lock_code.has_value() && *lock_code != 0, wm + ": and ends (status " + StatusText(lock_code) + ")");
  if (!lock_code) Reap(p);

  // The connection is closed while the server still lives. Xlib ends the whole process when it
  // meets a broken connection, so stopping the server first could take the test down.
  XCloseDisplay(d);
  kill(wm_pid, SIGTERM);
  if (!Wait(wm_pid, 3000)) Reap(wm_pid);
  StopServer(server);
  return 0;
}

// ---- without a window manager ------------------------------------------------

int Bare() {
  XServer server = StartXvfb(g_home, 800, 600);
  if (server.display.empty()) return 1;
  setenv("DISPLAY", server.display.c_str(), 1);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;

  WriteSettings({"PassWord=fish"}, {"ScreenSaveUsePassword=1"});
  const pid_t p = Spawn(g_reefwick, {"/s"}, g_home + "/saver.log");
  ::Window tank = 0;
  Check(Until([&] { return (tank = Titled(d, kCaption)) != 0; }, 20000), "bare: the saver's window is up");
  Sleep(800);
  {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    // The property starts with the width and height of the first icon, followed by its pixels.
    // Reading two items is enough to see that there is an icon and that its width is not zero.
    XGetWindowProperty(d, tank, XInternAtom(d, "_NET_WM_ICON", False), 0, 2, False, XA_CARDINAL, &type, &format, &n,
                       &after, &data);
    const bool icon = data != nullptr && n == 2 && reinterpret_cast<unsigned long*>(data)[0] > 0;
    if (data != nullptr) XFree(data);
    Check(icon, "bare: the saver's window carries the program's icon");
  }
  Xdotool({"mousemove", "300", "300"});
  Xdotool({"mousemove", "310", "310"});
  ::Window prompt = 0;
  Check(Until([&] { return (prompt = Titled(d, kPromptCaption)) != 0; }, 5000), "bare: the password prompt opens");
  // A second start while the prompt is open leaves the prompt above the tank.
  RunTool(g_reefwick, {"/s"}, 20000);
  Sleep(700);
  if (prompt != 0) {
    const Box pb = RootBox(d, prompt);
    // With the tank over the prompt, the screen would differ from the prompt's own picture; equal
    // within 2 percent means it was not buried.
    Check(Differing(Grab(d, DefaultRootWindow(d), pb), Grab(d, prompt, {0, 0, pb.w, pb.h})) < 0.02,
          "bare: after a second /s the prompt is still on top");
  }
  EndSaver(p);

  // A display that names no server: status 1 and one line.
  setenv("DISPLAY", ":4711", 1);
  const std::string err = g_home + "/nodisplay.txt";
  // The third argument names the file that takes the program's output, which is read back below
  // for the message.
  const pid_t q = Spawn(g_reefwick, {"/s"}, err);
  const std::optional<int> code = Wait(q, 10000);
  std::ifstream in(err);
  std::string line;
  std::getline(in, line);
  // The message must name the display that failed, so that a user can see which setting is wrong.
  // The connection in d was made earlier and is not touched by the changed variable.
  Check(code == 1 && line.find(":4711") != std::string::npos,
        "bare: DISPLAY naming no server ends with status 1 (" + StatusText(code) + ") and says so: " + line);
  if (!code) Reap(q);

  XCloseDisplay(d);
  StopServer(server);
  return 0;
}

// ---- a saver daemon's windows ----------------------------------------------

std::string Hex(unsigned long v) {
  std::ostringstream o;
  o << "0x" << std::hex << v;
  return o.str();
}

// A window as a saver daemon makes it: unmanaged, black, with the desktop
// picture it took before blanking in _SCREENSAVER_SCREENSHOT.
::Window MakeSaverWindow(Display* d, ::Window parent, const Box& b, Pixmap shot, bool override_redirect) {
  XSetWindowAttributes attrs{};
  // With override_redirect a window manager leaves the window alone, as a saver's window needs.
  // The settings preview passes false, being an ordinary child of its dialog.
  attrs.override_redirect = override_redirect ? True : False;
  attrs.background_pixel = 0;
  const int s = DefaultScreen(d);
  const ::Window w = XCreateWindow(d, parent, b.x, b.y, static_cast<unsigned>(b.w), static_cast<unsigned>(b.h), 0,
                                   DefaultDepth(d, s), InputOutput, DefaultVisual(d, s),
                                   CWOverrideRedirect | CWBackPixel, &attrs);
  if (shot != 0) {
    const Atom prop = XInternAtom(d, "_SCREENSAVER_SCREENSHOT", False);
    // Items of format 32 are passed as C longs, so the number is held in an unsigned long. The
    // property carries only the pixmap's number: the pixmap itself has to stay alive while a tank
    // may read it.
    const unsigned long id = shot;
    XChangeProperty(d, w, prop, XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
  }
  XMapWindow(d, w);
  XSync(d, False);
  return w;
}

pid_t StartHack(::Window w) {
  // The child inherits the variable when it is started. It is removed right afterwards so that
  // later programs do not draw into this window, and each window gets its own log because several
  // tanks run at once.
  setenv("XSCREENSAVER_WINDOW", Hex(w).c_str(), 1);
  const pid_t p = Spawn(g_reefwick, {"-root"}, g_home + "/hack-" + Hex(w) + ".log");
  unsetenv("XSCREENSAVER_WINDOW");
  return p;
}

// The tank's window inside host, once it fills it exactly.
::Window TankIn(Display* d, ::Window host, int w, int h) {
  // Only the size is compared, and both sides must match. A tank that is still being resized gives
  // 0, so callers can poll until it has its final size.
  for (::Window c : Children(d, host)) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, c, &a) != 0 && a.width == w && a.height == h) return c;
  }
  return 0;
}

// A copy of the bundled tank whose background is the desktop's picture.
std::string DesktopBackedTank() {
  namespace fs = std::filesystem;
  // Goes from the program to its data: /usr/local/bin/reefwick leads to
  // /usr/local/share/reefwick/tanks.
  const fs::path tanks = fs::absolute(g_reefwick).parent_path().parent_path() / "share" / "reefwick" / "tanks";
  const fs::path dir = fs::path(g_home) / "tank";
  fs::create_directories(dir);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(tanks, ec)) {
    // Everything else in the folder is linked next to the copy, so the changed tank file keeps the
    // neighbours it had.
    if (e.path().filename() != "tetra.rwd") fs::create_symlink(e.path(), dir / e.path().filename(), ec);
  }
  std::ifstream in(tanks / "tetra.rwd", std::ios::binary);
  std::ofstream out(dir / "tetra.rwd", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // rfind with position 0 tests only the start of the line. Dropping the BITMAPFILE line takes
    // away the tank's own background; the binary streams leave the other bytes of each line as
    // they are.
    if (line.rfind("BITMAPFILE=", 0) != 0) out << line << "\n";
  }
  return (dir / "tetra.rwd").string();
}

int SaverDaemon() {
  // Two monitors of different sizes side by side.
  XServer server = StartDummyXorg(g_home, 2304, 1024);
  if (server.display.empty()) {
    std::printf("FAIL no X server with the dummy driver\n");
    return 1;
  }
  setenv("DISPLAY", server.display.c_str(), 1);
  // The screen is 2304 wide but the output shows only the first 1280 columns, which leaves 1024
  // for the second monitor.
  RunTool("/usr/bin/xrandr", {"--fb", "2304x1024", "--output", "DUMMY0", "--mode", "1280x1024"});
  // Declares a monitor that no output backs, given as pixels/millimetres for each side and then
  // its offset: 1024 x 768 starting at x 1280, so 1280 + 1024 fills the 2304 exactly.
  RunTool("/usr/bin/xrandr", {"--setmonitor", "RIGHT", "1024/270x768/200+1280+0", "none"});
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  const ::Window root = DefaultRootWindow(d);
  const int s = DefaultScreen(d);

  // The desktop as the daemon saw it: stripes of two colours.
  const unsigned long kStripeA = 0xff00ff, kStripeB = 0xffff00;
  // One picture spans both monitors, at the root's depth, so that it can be copied to a window
  // without conversion.
  const Pixmap shot = XCreatePixmap(d, root, 2304, 1024, static_cast<unsigned>(DefaultDepth(d, s)));
  GC gc = XCreateGC(d, shot, 0, nullptr);
  for (int x = 0; x < 2304; x += 64) {
    // Stripes are 64 wide: x 0 gives 0 and the first colour, 64 gives 1 and the second, 128 the
    // first again. That makes 36 stripes, and the second monitor at 1280 begins with number 20,
    // the first colour.
    XSetForeground(d, gc, (x / 64) % 2 == 0 ? kStripeA : kStripeB);
    XFillRectangle(d, shot, gc, x, 0, 64, 1024);
  }
  XFreeGC(d, gc);
  XSync(d, False);

  WriteSettings({"DataFile=" + DesktopBackedTank(), "WallPaperType=0"});
  const Box left{0, 0, 1280, 1024}, right{1280, 0, 1024, 768};
  const ::Window host_left = MakeSaverWindow(d, root, left, shot, true);
  const ::Window host_right = MakeSaverWindow(d, root, right, shot, true);
  // Both are started before either is waited for, so they start up side by side as under a daemon.
  const pid_t p_left = StartHack(host_left), p_right = StartHack(host_right);
  ::Window tank_left = 0, tank_right = 0;
  Check(Until([&] { return (tank_left = TankIn(d, host_left, left.w, left.h)) != 0; }, 30000),
        "xscreensaver: the first monitor's tank fills its 1280x1024 window");
  Check(Until([&] { return (tank_right = TankIn(d, host_right, right.w, right.h)) != 0; }, 30000),
        "xscreensaver: the second monitor's tank fills its 1024x768 window");
  Sleep(1500);
  Shot("xscreensaver-monitors");
  // For looking at the live screen: any value of the variable holds the run for 25 seconds and
  // prints where the server and the logs are.
  if (std::getenv("REEFWICK_HOSTS_PAUSE") != nullptr) {
    std::printf("paused on %s, home %s\n", server.display.c_str(), g_home.c_str());
    Sleep(25000);
  }
  const auto desktop_share = [&](::Window w) {
    // A sample of 600 x 200 = 120000 pixels, wide enough for nine stripes. The check below wants
    // more than 36000 of them in the stripe colours, which leaves room for fish and plants in
    // front.
    const std::vector<unsigned long> px = Grab(d, w, {0, 120, 600, 200});
    std::size_t n = 0;
    for (unsigned long v : px) n += v == kStripeA || v == kStripeB ? 1 : 0;
    return px.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(px.size());
  };
  if (tank_left != 0 && tank_right != 0) {
    Check(desktop_share(tank_left) > 0.3 && desktop_share(tank_right) > 0.3,
          "xscreensaver: the tanks swim over the desktop picture the daemon kept (" +
              std::to_string(desktop_share(tank_left)) + ", " + std::to_string(desktop_share(tank_right)) + ")");
    // The largest area both tanks have. Of its 786432 pixels, at least 787 must change within a
    // second to count as movement.
    const Box common{0, 0, 1024, 768};
    const std::vector<unsigned long> l0 = Grab(d, tank_left, common), r0 = Grab(d, tank_right, common);
    Sleep(1000);
    const std::vector<unsigned long> l1 = Grab(d, tank_left, common), r1 = Grab(d, tank_right, common);
    Check(Differing(l0, l1) > 0.001 && Differing(r0, r1) > 0.001, "xscreensaver: fish move on both monitors");
  }

  // Two hosts of one size started together: two different tanks.
  const Box a{0, 0, 400, 300}, b{1280, 0, 400, 300};
  const ::Window host_a = MakeSaverWindow(d, root, a, 0, true), host_b = MakeSaverWindow(d, root, b, 0, true);
  const pid_t p_a = StartHack(host_a), p_b = StartHack(host_b);
  ::Window tank_a = 0, tank_b = 0;
  // The second tank is looked for only after the first is there, and each poll sets both again, so
  // on success both numbers are current.
  Check(Until([&] { return (tank_a = TankIn(d, host_a, 400, 300)) != 0 && (tank_b = TankIn(d, host_b, 400, 300)) != 0; },
              30000),
        "xscreensaver: two tanks of one size fill their windows");
  Sleep(1500);
  if (tank_a != 0 && tank_b != 0) {
    // More than 600 of the 120000 pixels must differ. Two tanks that began from the same random
    // state would look nearly alike.
    Check(Differing(Grab(d, tank_a, {0, 0, 400, 300}), Grab(d, tank_b, {0, 0, 400, 300})) > 0.005,
          "xscreensaver: tanks started together swim differently");
  }

  // The settings dialog's 16:9 preview, while the dialog is not focused:
  // filled, and swimming.
  const ::Window dialog = MakeAppWindow(d, {100, 100, 700, 500}, 0x808080, "settings");
  const ::Window preview = MakeSaverWindow(d, dialog, {20, 20, 640, 360}, 0, false);
  const ::Window elsewhere = MakeAppWindow(d, {900, 700, 100, 100}, 0x404040, "elsewhere");
  // No window manager runs here, so the test has to place the focus itself. The window was mapped
  // directly by the server, which makes it viewable and able to take the focus.
  XSetInputFocus(d, elsewhere, RevertToParent, CurrentTime);
  XSync(d, False);
  setenv("XSCREENSAVER_WINDOW", Hex(preview).c_str(), 1);
  // Started without arguments, so only the variable tells the program where to draw. StartHack is
  // not used because it adds "-root".
  const pid_t p_preview = Spawn(g_reefwick, {}, g_home + "/preview.log");
  unsetenv("XSCREENSAVER_WINDOW");
  ::Window tank_preview = 0;
  Check(Until([&] { return (tank_preview = TankIn(d, preview, 640, 360)) != 0; }, 30000),
        "xscreensaver: the 16:9 settings preview is filled to the edges");
  Sleep(1000);
  Shot("xscreensaver-preview");
  if (tank_preview != 0) {
    const std::vector<unsigned long> f0 = Grab(d, tank_preview, {0, 0, 640, 360});
    Sleep(1000);
    Check(Differing(f0, Grab(d, tank_preview, {0, 0, 640, 360})) > 0.001,
          "xscreensaver: the preview swims while the settings window is not focused");
  }

  // The tanks have to be gone before the connection closes, since closing it destroys the host
  // windows they draw into.
  for (pid_t p : {p_left, p_right, p_a, p_b, p_preview}) {
    kill(p, SIGTERM);
    const std::optional<int> code = Wait(p, 5000);
    Check(code == 0, "xscreensaver: a hack ends on SIGTERM (" + StatusText(code) + ")");
    if (!code) Reap(p);
  }
  XCloseDisplay(d);
  StopServer(server);
  return 0;
}

// ---- "-root": the desktop's animated background ------------------------------

int RootBackground() {
  XServer server = StartXvfb(g_home, 1024, 768);
  if (server.display.empty()) return 1;
  setenv("DISPLAY", server.display.c_str(), 1);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  const pid_t wm_pid = Spawn("/usr/bin/openbox", {}, g_home + "/wm.log");
  Check(Until([&] { return HasWindowManager(d); }, 15000), "root: openbox manages the screen");
  const Box editor_box{120, 140, 300, 200};
  const unsigned long kEditor = 0x00ff00;
  MakeAppWindow(d, editor_box, kEditor, "editor");
  Sleep(500);
  // Whether the window manager took in a window of ours.
  const auto framed = [&] {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool ours = false;
    // The client list is the manager's own record of the windows it manages, so a window missing
    // there was not framed. Up to 64 entries are read.
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 64, False,
                           XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
        data != nullptr) {
      const auto* ids = reinterpret_cast<const unsigned long*>(data);
      for (unsigned long i = 0; i < n; ++i) {
        XClassHint hint{};
        if (XGetClassHint(d, static_cast<::Window>(ids[i]), &hint) != 0) {
          // The old value stands first in the "or", so one match is kept through the rest of the
          // loop, which goes on to free each hint.
          ours = ours || (hint.res_name != nullptr && std::string(hint.res_name) == "reefwick");
          // XGetClassHint allocates the two strings separately, and the caller has to free both.
          if (hint.res_name != nullptr) XFree(hint.res_name);
          if (hint.res_class != nullptr) XFree(hint.res_class);
        }
      }
    }
    if (data != nullptr) XFree(data);
    return ours;
  };

  // Only the section headings are written, so no option is set for this run.
  WriteSettings({});
  const pid_t p = Spawn(g_reefwick, {"-root"}, g_home + "/root.log");
  // Lies clear of the editor, which ends near x 420, so whatever is seen here is the desktop. An
  // empty desktop is nearly flat; more than 30 colours mean that a tank is drawn.
  const Box free_box{600, 300, 300, 300};
  Check(Until([&] { return Colours(Grab(d, DefaultRootWindow(d), free_box)) > 30; }, 30000),
        "root: the tank swims on the desktop");
  Sleep(1000);
  Check(ShareOf(d, Inner(editor_box, 30), kEditor) > 0.95, "root: program windows stay over it");
  // Asked only after the tank is seen to be drawn, otherwise the absence of a window would prove
  // nothing.
  Check(!framed(), "root: no window of its own for the window manager to frame");
  const std::vector<unsigned long> f0 = Grab(d, DefaultRootWindow(d), free_box);
  Sleep(1000);
  Check(Differing(f0, Grab(d, DefaultRootWindow(d), free_box)) > 0.001, "root: and it is animated");
  kill(p, SIGTERM);
  const std::optional<int> code = Wait(p, 5000);
  Check(code == 0, "root: ends on SIGTERM (" + StatusText(code) + ")");
  if (!code) Reap(p);

  // A desktop that names a virtual root gets the tank inside it.
  const ::Window vroot = MakeSaverWindow(d, DefaultRootWindow(d), {0, 0, 1024, 768}, 0, true);
  // The property holds the window's own number. It is set on a child of the root, which is where
  // programs search for a virtual root, and must be in place before the program starts.
  const unsigned long id = vroot;
  XChangeProperty(d, vroot, XInternAtom(d, "__SWM_VROOT", False), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&id), 1);
  XSync(d, False);
  const pid_t q = Spawn(g_reefwick, {"-root"}, g_home + "/vroot.log");
  // Any child will do, since the window was created empty and the test puts nothing into it.
  Check(Until([&] { return !Children(d, vroot).empty(); }, 30000), "root: a virtual root holds the tank");
  kill(q, SIGINT);
  const std::optional<int> qcode = Wait(q, 5000);
  Check(qcode == 0, "root: ends on SIGINT (" + StatusText(qcode) + ")");
  if (!qcode) Reap(q);

  XCloseDisplay(d);
  kill(wm_pid, SIGTERM);
  if (!Wait(wm_pid, 3000)) Reap(wm_pid);
  StopServer(server);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Without buffering, each result is out at once: it stays in order with the output of other
  // programs and is not lost if the test dies.
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 3) {
    std::printf("usage: x11_hosts REEFWICK wm NAME | bare | xscreensaver | root\n");
    return 2;
  }
  g_reefwick = argv[1];
  const std::string scenario = argv[2];
  g_home = MakeHome("/tmp/reefwick-hosts-XXXXXX");
  if (g_home.empty()) return 1;
  // The variable may be inherited from the shell that started the test, and would then steer each
  // started program to a window that does not exist on the new server.
  unsetenv("XSCREENSAVER_WINDOW");
  // Stays 2 for an unknown scenario, or for wm without a manager's name, so that such a call ends
  // like a wrong usage and not as a success.
  int rc = 2;
  if (scenario == "wm" && argc > 3) {
    rc = UnderWindowManager(argv[3]);
  } else if (scenario == "bare") {
    rc = Bare();
  } else if (scenario == "xscreensaver") {
    rc = SaverDaemon();
  } else if (scenario == "root") {
    rc = RootBackground();
  }
  std::error_code ec;
  // Scenarios that give up early return here as well, so the folder is removed in each case. The
  // error code form does not throw if something cannot be deleted.
  std::filesystem::remove_all(g_home, ec);
  // A scenario returns nonzero only when it could not be set up. Failed checks do not stop it;
  // they are counted in failures and turn the final status into 1.
  if (rc != 0) return rc;
  std::printf("%s\n", failures == 0 ? "all ok" : "FAILURES");
  return failures == 0 ? 0 : 1;
}
