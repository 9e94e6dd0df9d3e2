// The desktop backend on a real (virtual) X server, without a window
// manager: a full-screen topmost window with a gradient, a child inside a
// window of "another program" (made here on a second X connection), z-order
// changes, input through XTEST (xdotool, when installed), activation of the
// other program's window, and that window going away. Screenshots are
// written to the folder given as the first argument.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" qt_x11_smoke OUT_DIR
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "../support/qt_pump.h"
#include "platform/qt/qt_host.h"
// Xlib last: its macros must not meet Qt's headers.
#include <X11/Xlib.h>

namespace {

rw::gfx::Pixel Gradient(int x, int y, int w, int h) {
  return rw::gfx::Rgb(static_cast<unsigned>(x * 255 / (w - 1)), static_cast<unsigned>(y * 255 / (h - 1)), 0x80);
}

std::string Hex(rw::gfx::Pixel p) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06x", p);
  return buf;
}

class Events : public rw::platform::WindowEvents {
 public:
  explicit Events(std::function<void(rw::gfx::Surface&)> draw) : draw_(std::move(draw)) {}
  void OnPaint(rw::platform::Window& w) override {
    draw_(w.canvas());
    w.Invalidate(w.canvas().bounds());
    ++paints;
  }
  void OnMouseMove(rw::platform::Window&, rw::platform::Point p) override { moves.push_back(p); }
  void OnKeyDown(rw::platform::Window&, int key) override { keys.push_back(key); }
  void OnFinalDestroy(rw::platform::Window&) override { gone = true; }
  int paints = 0;
  std::vector<rw::platform::Point> moves;
  std::vector<int> keys;
  bool gone = false;

 private:
  std::function<void(rw::gfx::Surface&)> draw_;
};

// What the program asked a window manager to change in _NET_WM_STATE
// ("+NAME" added, "-NAME" removed), as a manager watching the root sees it.
std::string StateRequests(Display* d, ::Window w) {
  XSync(d, False);
  const Atom net_wm_state = XInternAtom(d, "_NET_WM_STATE", False);
  std::string out;
  while (XPending(d) > 0) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != ClientMessage || e.xclient.message_type != net_wm_state || e.xclient.window != w) continue;
    for (int i = 1; i <= 2; ++i) {
      const Atom a = static_cast<Atom>(e.xclient.data.l[i]);
      if (a == 0) continue;
      char* name = XGetAtomName(d, a);
      out += (e.xclient.data.l[0] == 1 ? "+" : e.xclient.data.l[0] == 0 ? "-" : "~") + std::string(name) + " ";
      XFree(name);
    }
  }
  return out;
}

bool Xdotool(const QStringList& args) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  return !tool.isEmpty() && QProcess::execute(tool, args) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  const std::string out = argc > 1 ? argv[1] : ".";
  unsetenv("QT_QPA_PLATFORM");
  if (!rw::qt::QtHost::DesktopAvailable()) {
    std::printf("no display\n");
    return 1;
  }
  rw::qt::QtHost host(argc, argv);
  auto& windows = host.windows();
  Check(host.on_x11(), "Qt runs on X11");
  Check(!windows.HasWindowManager(), "no window manager");
  const rw::platform::Size screen = windows.ScreenSize();
  Check(screen == (rw::platform::Size{1280, 720}), "screen 1280x720");

  // "Another program": its own connection and a red window of 320 x 240.
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) {
    std::printf("cannot open the display a second time\n");
    return 1;
  }
  const ::Window root = DefaultRootWindow(other);
  const ::Window host_window = XCreateSimpleWindow(other, root, 100, 380, 320, 240, 0, 0, 0xff0000);
  XMapRaised(other, host_window);
  XSync(other, False);
  Pump(100);

  rw::platform::Size size;
  Check(windows.NativeWindowSize(host_window, size) && size == (rw::platform::Size{320, 240}),
        "size of the other program's window");
  Check(!windows.NativeWindowSize(0x3ffff01, size), "no size for a window that does not exist");
  rw::gfx::Surface before(screen.w, screen.h);
  windows.CaptureScreen(before);
  Check(before.at(200, 450) == 0xff0000, "snapshot before the saver shows the red window: " + Hex(before.at(200, 450)));

  Events dummy([](rw::gfx::Surface&) {});
  rw::platform::WindowSpec bogus;
  bogus.rect = {0, 0, 10, 10};
  bogus.child = true;
  bogus.parent.native = 0x3ffff01;
  Check(windows.CreateWindow(bogus, dummy) == nullptr, "no child for a parent that does not exist");

  // The saver: full screen, topmost, a gradient.
  Events saver_events([](rw::gfx::Surface& c) {
    for (int y = 0; y < c.height(); ++y) {
      for (int x = 0; x < c.width(); ++x) c.set(x, y, Gradient(x, y, c.width(), c.height()));
    }
  });
  rw::platform::WindowSpec saver_spec;
  saver_spec.rect = {0, 0, screen.w, screen.h};
  saver_spec.topmost = true;
  rw::platform::Window* saver = windows.CreateWindow(saver_spec, saver_events);
  Check(saver != nullptr, "full-screen window");
  if (saver == nullptr) return 1;
  saver->ShowCursor(false);

  // The preview: a child of the other program's window.
  Events preview_events([](rw::gfx::Surface& c) {
    rw::gfx::Fill(c, c.bounds(), 0x00ff00);
    rw::gfx::Fill(c, {40, 30, 40, 40}, 0x0000ff);
  });
  rw::platform::WindowSpec preview_spec;
  preview_spec.rect = {20, 20, 160, 120};
  preview_spec.child = true;
  preview_spec.parent.native = host_window;
  rw::platform::Window* preview = windows.CreateWindow(preview_spec, preview_events);
  Check(preview != nullptr, "child of the other program's window");
  if (preview == nullptr) return 1;
  Check(PumpUntil([&] { return saver_events.paints > 0 && preview_events.paints > 0; }), "both painted");
  Pump(300);

  rw::gfx::Surface shot(screen.w, screen.h);
  windows.CaptureScreen(shot);
  Check(shot.at(105, 385) == Gradient(105, 385, screen.w, screen.h), "the saver covers the other program");
  Check(shot.at(640, 100) == Gradient(640, 100, screen.w, screen.h), "gradient at 640,100: " + Hex(shot.at(640, 100)));
  rw::gfx::WritePng(shot, out + "/x11_smoke_saver.png");

  // The other program comes forward: its window shows our child.
  XRaiseWindow(other, host_window);
  XSync(other, False);
  Pump(300);
  windows.CaptureScreen(shot);
  rw::gfx::WritePng(shot, out + "/x11_smoke_preview.png");
  Check(shot.at(105, 385) == 0xff0000, "the other program's window: " + Hex(shot.at(105, 385)));
  Check(shot.at(125, 405) == 0x00ff00, "the child inside it: " + Hex(shot.at(125, 405)));
  Check(shot.at(100 + 20 + 60, 380 + 20 + 50) == 0x0000ff, "the child's blue square");
  Check(shot.at(640, 100) == Gradient(640, 100, screen.w, screen.h), "the saver around it");

  // A window manager would hear of every change of the stacking state.
  XSelectInput(other, root, StructureNotifyMask);
  StateRequests(other, saver->native_id());

  // Topmost again: raised over the other program (no manager: a restack).
  saver->SetZOrder(rw::platform::ZOrder::Topmost);
  // Waited for: the pump never lets Qt's loop block, which is when it sends
  // what it queued; a capture's round trip does.
  const bool raised = PumpUntil([&] {
    windows.CaptureScreen(shot);
    return shot.at(125, 405) == Gradient(125, 405, screen.w, screen.h);
  });
  Check(raised, "topmost raises the saver over it: " + Hex(shot.at(125, 405)));

  // Input reaches the saver in client coordinates.
  saver->BringToFront();
  Pump(200);
  if (Xdotool({"mousemove", "600", "300"}) && Xdotool({"mousemove", "611", "305"}) && Xdotool({"key", "a"})) {
    Check(PumpUntil([&] { return !saver_events.moves.empty() && !saver_events.keys.empty(); }), "input arrives");
    const rw::platform::Point last = saver_events.moves.empty() ? rw::platform::Point{} : saver_events.moves.back();
    Check(last == (rw::platform::Point{611, 305}), "mouse at 611,305: " + std::to_string(last.x) + "," + std::to_string(last.y));
    Check(!saver_events.keys.empty() && saver_events.keys.back() == 'A', "key A");
    Check(windows.CursorPosition() == (rw::platform::Point{611, 305}), "cursor position");
  } else {
    std::printf("skip input (no xdotool)\n");
  }

  // Bottom: behind the other program again.
  StateRequests(other, saver->native_id());
  saver->SetZOrder(rw::platform::ZOrder::Bottom);
  Pump(300);
  const std::string requests = StateRequests(other, saver->native_id());
  Check(requests.find("-_NET_WM_STATE_ABOVE") != std::string::npos &&
            requests.find("+_NET_WM_STATE_BELOW") != std::string::npos,
        "a window manager is asked for _NET_WM_STATE_BELOW instead of _ABOVE: " + requests);
  windows.CaptureScreen(shot);
  Check(shot.at(125, 405) == 0x00ff00, "bottom puts the saver behind it");
  saver->SetZOrder(rw::platform::ZOrder::Topmost);
  Pump(300);
  const std::string topmost_requests = StateRequests(other, saver->native_id());
  Check(topmost_requests.find("+_NET_WM_STATE_ABOVE") != std::string::npos &&
            topmost_requests.find("-_NET_WM_STATE_BELOW") != std::string::npos,
        "and for _NET_WM_STATE_ABOVE again: " + topmost_requests);
  windows.CaptureScreen(shot);
  Check(shot.at(125, 405) == Gradient(125, 405, screen.w, screen.h), "topmost from the bottom raises it again");

  // A dialog from a template over the topmost saver, and a message box.
  struct Dialog final : rw::platform::DialogEvents {
    rw::qt::QtWindowSystem* windows = nullptr;
    std::string png;
    bool over_saver = false;
    bool OnInitDialog(rw::platform::Dialog& d) override {
      d.SetItemText(1028, "secret");
      d.SetTimer(1, 400);
      return true;
    }
    void OnTimer(rw::platform::Dialog& d, int) override {
      rw::gfx::Surface shot(1280, 720);
      windows->CaptureScreen(shot);
      rw::gfx::WritePng(shot, png);
      over_saver = shot.at(640, 360) != Gradient(640, 360, 1280, 720);
      d.End(rw::platform::kIdOk);
    }
  } dialog;
  dialog.windows = &windows;
  dialog.png = out + "/x11_smoke_dialog.png";
  rw::platform::DialogTemplate tpl;
  tpl.caption = "ﾊﾟｽﾜｰﾄﾞの変更";
  tpl.w = 247;
  tpl.h = 69;
  tpl.font = "ＭＳ Ｐゴシック";
  auto control = [](int id, rw::platform::ControlKind kind, const char* text, int x, int y, int w, int h,
                    std::uint32_t flags) {
    rw::platform::ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    c.flags = flags;
    return c;
  };
  using rw::platform::ControlKind;
  tpl.controls = {
      control(1, ControlKind::DefaultButton, "OK", 190, 7, 50, 14, rw::platform::kCtlTabStop),
      control(2, ControlKind::Button, "Cancel", 190, 24, 50, 14, rw::platform::kCtlTabStop),
      control(-1, ControlKind::Label, "YM's Reefwickｽｸﾘｰﾝｾｰﾊﾞｰのﾊﾟｽﾜｰﾄﾞの変更", 7, 7, 154, 12, 0),
      control(-1, ControlKind::Label, "新しいﾊﾟｽﾜｰﾄﾞ", 7, 33, 78, 13, 0),
      control(-1, ControlKind::Label, "新しいﾊﾟｽﾜｰﾄﾞの確認入力", 7, 51, 84, 13, 0),
      control(1028, ControlKind::Edit, "", 90, 33, 87, 13, rw::platform::kCtlPassword | rw::platform::kCtlTabStop),
      control(1029, ControlKind::Edit, "", 90, 51, 87, 13, rw::platform::kCtlPassword | rw::platform::kCtlTabStop),
  };
  Check(host.dialogs().RunModal(tpl, dialog, {}) == rw::platform::kIdOk, "a dialog from a template");
  Check(dialog.over_saver, "the dialog shows over the topmost saver");
  QTimer::singleShot(400, [&] {
    rw::gfx::Surface box(1280, 720);
    windows.CaptureScreen(box);
    rw::gfx::WritePng(box, out + "/x11_smoke_message.png");
    if (auto* modal = QApplication::activeModalWidget()) modal->close();
  });
  Check(host.dialogs().MessageBox({}, "新しいﾊﾟｽﾜｰﾄﾞと再入力したﾊﾟｽﾜｰﾄﾞが一致しません。", "YM's Reefwick",
                                  rw::platform::MessageButtons::YesNo, rw::platform::MessageIcon::Warning) ==
            rw::platform::kIdNo,
        "closing a yes/no box answers no");

  // The other program's window is active: the preview counts as active;
  // a third window active: nothing of ours is.
  XSetInputFocus(other, host_window, RevertToNone, CurrentTime);
  XSync(other, False);
  Check(PumpUntil([&] { return !windows.ProgramHasNoActiveWindow(); }), "the preview's host active: ours");
  const ::Window elsewhere = XCreateSimpleWindow(other, root, 1200, 10, 20, 20, 0, 0, 0xffffff);
  XMapRaised(other, elsewhere);
  XSync(other, False);
  Pump(100);
  XSetInputFocus(other, elsewhere, RevertToNone, CurrentTime);
  XSync(other, False);
  Check(PumpUntil([&] { return windows.ProgramHasNoActiveWindow(); }), "another window active: not ours");

  // The other program closes its window: the child goes with it.
  XDestroyWindow(other, host_window);
  XSync(other, False);
  Check(PumpUntil([&] { return preview_events.gone; }), "the child is destroyed with its parent");

  saver->Destroy();
  Check(saver_events.gone, "the saver destroyed");
  Pump(100);
  XCloseDisplay(other);
  std::printf("%s (%d failures)\n", failures == 0 ? "PASS" : "FAIL", failures);
  return failures == 0 ? 0 : 1;
}
