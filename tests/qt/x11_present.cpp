// What the X server shows of a living tank is the tank: a full-screen
// aquarium window on the desktop backend runs for a while, then the window's
// pixels as the server holds them (XGetImage on a connection of our own)
// must equal its frame surface, pixel for pixel; again after another
// window covered it and went away (the exposure is repainted). Run with
// REEFWICK_NO_SHM=1 as well, so both ways of presenting are held to it.
//
//   xvfb-run -a -s "-screen 0 800x600x24" qt_x11_present TANK.rwd
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "../support/qt_pump.h"
#include "aquarium/aquarium.h"
#include "platform/headless/memory_store.h"
#include "platform/qt/qt_host.h"
#include "settings/settings.h"
// Xlib last: its macros must not meet Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Pixels of the window that differ from the surface (-1: unreadable).
long Differing(Display* d, unsigned long window, const rw::gfx::Surface& want, int* first_x, int* first_y) {
  XImage* im = XGetImage(d, window, 0, 0, static_cast<unsigned>(want.width()), static_cast<unsigned>(want.height()),
                         AllPlanes, ZPixmap);
  if (im == nullptr) return -1;
  long n = 0;
  for (int y = 0; y < want.height(); ++y) {
    for (int x = 0; x < want.width(); ++x) {
      if ((XGetPixel(im, x, y) & 0xffffff) == want.at(x, y)) continue;
      if (n++ == 0) {
        *first_x = x;
        *first_y = y;
      }
    }
  }
  XDestroyImage(im);
  return n;
}

// Waits a little for the server, without running our loop (nothing of
// ours is sent meanwhile): whether it shows the surface.
bool ServerShows(Display* d, unsigned long window, const rw::gfx::Surface& want) {
  for (int i = 0; i < 40; ++i) {
    XSync(d, False);
    int fx = 0, fy = 0;
    if (Differing(d, window, want, &fx, &fy) == 0) return true;
    QThread::msleep(5);
  }
  return false;
}

class Handlers : public rw::platform::WindowEvents {
 public:
  std::function<void(int)> on_message;
  void OnMessage(rw::platform::Window&, int msg, std::intptr_t, std::intptr_t) override { on_message(msg); }
};

// Presenting follows the handlers, not the loop: what a window's handler
// drew is on the server as it returns (the next message already sees it),
// and what another handler drew while the window's own handler runs a loop
// of its own (a menu, a dialog) is sent while that loop runs.
void CheckSentAsHandlersReturn(rw::qt::QtHost& host, Display* d) {
  Handlers ev;
  rw::platform::WindowSpec ws;
  ws.rect = {500, 400, 200, 100};
  ws.topmost = true;
  rw::platform::Window* w = host.windows().CreateWindow(ws, ev);
  Check(w != nullptr, "a small window over the tank");
  if (w == nullptr) return;
  Pump(300);
  const auto id = static_cast<unsigned long>(w->native_id());
  const rw::gfx::Rect all = w->canvas().bounds();
  bool next_saw = false, nested_saw = false;
  ev.on_message = [&](int msg) {
    if (msg == 1) {
      rw::gfx::Fill(w->canvas(), all, 0xc02020);
      w->Invalidate(all);
    } else if (msg == 2) {
      next_saw = ServerShows(d, id, w->canvas());
    } else if (msg == 3) {
      QEventLoop loop;
      QTimer::singleShot(30, [&] {
        rw::gfx::Fill(w->canvas(), {0, 0, 100, 100}, 0x20c020);
        w->Invalidate({0, 0, 100, 100});
      });
      QTimer::singleShot(200, [&] {
        nested_saw = ServerShows(d, id, w->canvas());
        loop.quit();
      });
      loop.exec();
    }
  };
  w->Post(1);
  w->Post(2);
  w->Post(3);
  Pump(600);
  Check(next_saw, "a handler's drawing is on the server as the handler returns");
  Check(nested_saw, "drawing from elsewhere reaches the server while a handler runs a loop");
  w->Destroy();
  Pump(50);
}

// A canvas large enough to have its pages mapped ahead on a thread of its
// own: what is drawn at once, while that goes on, stays as drawn and is what
// the server shows; a window closed at once waits for nothing.
void CheckLargeCanvasKeepsWhatIsDrawn(rw::qt::QtHost& host, Display* d) {
  Handlers ev;
  ev.on_message = [](int) {};
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, 700, 500};  // more than a megabyte of pixels
  ws.topmost = true;
  ws.visible = true;
  rw::platform::Window* gone = host.windows().CreateWindow(ws, ev);
  Check(gone != nullptr, "a large window, closed at once");
  if (gone != nullptr) gone->Destroy();
  rw::platform::Window* w = host.windows().CreateWindow(ws, ev);
  Check(w != nullptr, "a large window");
  if (w == nullptr) return;
  rw::gfx::Surface& canvas = w->canvas();
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) canvas.row(y)[x] = static_cast<rw::gfx::Pixel>((y * 7919 + x * 31) & 0xffffff);
  }
  const rw::gfx::Surface drawn = canvas;
  w->Invalidate(canvas.bounds());
  w->Update();
  Pump(200);
  long changed = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) changed += canvas.at(x, y) != drawn.at(x, y);
  }
  Check(changed == 0, "the canvas keeps what was drawn into it at once (" + std::to_string(changed) + " pixels changed)");
  Check(ServerShows(d, static_cast<unsigned long>(w->native_id()), drawn), "the server shows it");
  w->Destroy();
  Pump(50);
}

// Another program's window of one colour, raised over everything (the
// window manager does not place it).
::Window MapForeignWindow(Display* d, int x, int y, unsigned w, unsigned h, unsigned long pixel) {
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixel = pixel;
  const ::Window win = XCreateWindow(d, DefaultRootWindow(d), x, y, w, h, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
  XMapRaised(d, win);
  return win;
}

// Over another program's window the pointer is told from the question the
// last call sent, not a round trip: the first answer is where it is, a move
// shows within a few calls, and after a pause the first call is exact.
void CheckPointerOverAnotherWindow(rw::qt::QtHost& host, Display* d) {
  const ::Window other = MapForeignWindow(d, 100, 100, 200, 150, 0x404040);
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 150, 160);
  XSync(d, False);
  Pump(200);  // our window hears the pointer leave
  Check(host.windows().CursorPosition() == (rw::platform::Point{150, 160}), "the pointer over another window");
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 220, 200);
  XSync(d, False);
  const bool followed = PumpUntil([&] { return host.windows().CursorPosition() == rw::platform::Point{220, 200}; }, 2000);
  Check(followed, "a move of the pointer there is told");
  // After a pause the answer is not the one asked for long ago: the
  // question out (this call sends it), answered, then the pointer moves.
  host.windows().CursorPosition();
  QThread::msleep(50);
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 250, 230);
  XSync(d, False);
  QThread::msleep(300);
  Check(host.windows().CursorPosition() == (rw::platform::Point{250, 230}), "after a pause, where the pointer is now");
  XDestroyWindow(d, other);
  XSync(d, False);
  Pump(100);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qt_x11_present TANK.rwd\n");
    return 2;
  }
  const std::string tank = argv[1];
  const bool through_qt = std::getenv("REEFWICK_NO_SHM") != nullptr;
  rw::qt::QtHost host(1, argv);
  rw::headless::MemorySettingsStore store;
  host.SetStore(&store);
  auto put = [&](const char* name, const char* value) { store.Put(rw::kSettingsKeyPath, name, value); };
  put("DataFile", tank.c_str());
  put("Interval", "20");
  put("Airation", "1");
  put("BubbleNo", "60");
  put("YureruMizukusa", "1");
  put("Overlap1", "1");
  put("Overlap2", "1");
  Display* d = XOpenDisplay(nullptr);
  Check(d != nullptr, "the test's own connection");
  if (d == nullptr) return 1;
  const rw::platform::Size screen = host.windows().ScreenSize();

  {
    // The screen a tank finds is kept by the server: what it was, even
    // after the screen changed; black beyond the screen's edge.
    const ::Window mark = MapForeignWindow(d, screen.w - 150, screen.h - 150, 100, 100, 0x2080c0);
    XSync(d, False);
    const rw::platform::Point corner{screen.w - 200, screen.h - 200};
    std::unique_ptr<rw::platform::DesktopPicture> kept = host.windows().KeepDesktop({300, 300}, 0, corner);
    // The keep waits for nothing; a question on the tank's own connection
    // (as its window's making is) comes back after the screen was taken.
    rw::platform::Size asked;
    host.windows().NativeWindowSize(mark, asked);
    XDestroyWindow(d, mark);
    XSync(d, False);
    rw::gfx::Surface now(300, 300, 0x123456), then(300, 300, 0x123456);
    host.windows().CaptureDesktop(now, 0, corner);
    Check(kept != nullptr && kept->size() == rw::platform::Size{300, 300}, "the screen kept");
    if (kept) kept->CopyTo(then, 300, 300);
    Check(then.at(100, 100) == 0x2080c0 && now.at(100, 100) != 0x2080c0, "kept as it was, not as it is");
    // Beyond both edges, and beside the copied part on the right and below.
    Check(then.at(250, 250) == 0 && now.at(250, 250) == 0 && then.at(250, 10) == 0 && then.at(10, 250) == 0,
          "black beyond the screen");
    Check(then.at(10, 10) == now.at(10, 10), "the rest as the screen shows it");
  }

  auto* wnd = new rw::CAquaWnd(host, true);
  wnd->random().Seed(7);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, screen.w, screen.h};
  ws.popup = true;  // as the saver makes it: full screen, no frame
  const bool made = wnd->Create(ws) && wnd->LoadScene();
  Check(made, "the tank loads in a full-screen window");
  if (!made) return 1;
  rw::platform::Window& window = *wnd->window();
  rw::qt::QtWindow* qw = host.windows().Of(window);
  const unsigned long id = static_cast<unsigned long>(window.native_id());
  // The full-screen window goes on the screen with its first picture, the
  // still tank, as the scene load returns, before the loop turns (the
  // bubbles scattered since are sent with the first frame).
  if (!through_qt) {
    XSync(d, False);
    rw::gfx::Surface still(screen.w, screen.h);
    rw::gfx::Blit(still, 0, 0, screen.w, screen.h, *wnd->m_pBackDC, 0, 0, rw::gfx::Rop::Copy);
    int fx = 0, fy = 0;
    const long diff = Differing(d, id, still, &fx, &fy);
    const long all = static_cast<long>(screen.w) * screen.h;
    Check(diff >= 0 && diff * 100 < all, "the first picture is shown as the scene load returns (" +
                                             std::to_string(diff) + " of " + std::to_string(all) + " pixels differ)");
  }

  auto settle_and_compare = [&](const char* when) {
    // Frames run; then the frame timer stops and what was sent arrives.
    Pump(1500);
    window.KillTimer(rw::kTimerFrame);
    Pump(300);
    XSync(d, False);
    int fx = 0, fy = 0;
    const long diff = Differing(d, id, *wnd->m_pFrameDC, &fx, &fy);
    Check(diff == 0, std::string("the server shows the frame ") + when + " (" + std::to_string(diff) +
                         " pixels differ" + (diff > 0 ? ", first at " + std::to_string(fx) + "," + std::to_string(fy) : "") +
                         ")");
  };

  // The shared-memory path is the one under test unless told otherwise.
  Check(qw->presents_directly() == !through_qt,
        through_qt ? "painted through Qt when told so" : "presented from shared memory");
  settle_and_compare("after the first frames");

  // Another program's window over ours, then gone: the uncovered pixels
  // must come back (an exposure, repainted from the frame).
  window.SetTimer(rw::kTimerFrame, 20);
  Pump(300);
  const int paints = qw->paints();
  const ::Window cover = MapForeignWindow(d, 40, 30, 300, 200, 0xff00ff);
  XSync(d, False);
  Pump(200);
  XDestroyWindow(d, cover);
  XSync(d, False);
  // Qt's backing store answers an exposure by itself; without one the
  // system repaints.
  if (!through_qt) Check(PumpUntil([&] { return qw->paints() > paints; }, 3000), "the exposure is repainted");
  settle_and_compare("after an exposure");

  window.KillTimer(rw::kTimerFrame);
  if (!through_qt) CheckSentAsHandlersReturn(host, d);
  CheckLargeCanvasKeepsWhatIsDrawn(host, d);
  CheckPointerOverAnotherWindow(host, d);

  window.Destroy();
  Pump(50);
  XCloseDisplay(d);
  return failures == 0 ? 0 : 1;
}
