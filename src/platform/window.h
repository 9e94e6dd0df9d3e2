// Windows of the host: top-level or child windows with per-window timers,
// posted messages, input, and a pixel canvas presented by dirty rectangles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "platform/geometry.h"

namespace rw::platform {

class Window;

enum class MouseButton { Left, Middle, Right };

// Key codes: printable keys arrive as their (upper-case ASCII) code; these
// are the others the system looks at.
enum Key : int {
  kKeyBack = 0x08,
  kKeyTab = 0x09,
  kKeyReturn = 0x0d,
  kKeyShift = 0x10,
  kKeyControl = 0x11,
  kKeyMenu = 0x12,  // Alt
  kKeyEscape = 0x1b,
  kKeySpace = 0x20,
  kKeyOther = 0xff,  // any key without a code of its own
};

// System commands as the classic desktop numbers them (the low four bits
// may carry extra information; compare as the system does).
enum SysCommand : int {
  kScSize = 0xF000,
  kScMinimize = 0xF020,
  kScMaximize = 0xF030,
  kScClose = 0xF060,
  kScRestore = 0xF120,
  kScScreenSave = 0xF140,
  kScMonitorPower = 0xF170,
};

enum class Activation { Inactive, Active, ClickActive };

// Timer periods below this (zero and negative ones included) run at it, as
// on the classic desktop; a zero period would otherwise spin the loop.
constexpr int kMinTimerPeriodMs = 10;

// Messages a window can post to itself or be posted by a service.
enum Message : int {
  kMsgUser = 0x0400,
  kMsgMidiNotify = 0x03B9,  // the music sequencer finished (or broke off) a notified play
};

// Everything a window reports to the system object behind it. All calls
// arrive on the one user-interface thread, never re-entrantly for timers.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void OnTimer(Window&, int /*id*/) {}
  // The host needs the canvas repainted (exposure, first show); the
  // handler redraws what it wants and invalidates it.
  virtual void OnPaint(Window&) {}
  virtual void OnShow(Window&, bool /*shown*/) {}
  virtual void OnActivate(Window&, Activation, bool /*minimized*/) {}
  virtual void OnMouseMove(Window&, Point /*client*/) {}
  virtual void OnButtonDown(Window&, MouseButton, Point /*client*/) {}
  virtual void OnKeyDown(Window&, int /*key*/) {}
  virtual void OnSysCommand(Window&, int /*command*/) {}
  // A message posted with Window::Post (or by a service such as sound).
  virtual void OnMessage(Window&, int /*msg*/, std::intptr_t /*w*/, std::intptr_t /*l*/) {}
  // Menu command chosen for this window.
  virtual void OnCommand(Window&, int /*id*/) {}
  // The window is going away; OnFinalDestroy is the very last call the
  // host makes for it (an object may delete itself there).
  virtual void OnDestroy(Window&) {}
  virtual void OnFinalDestroy(Window&) {}
};

// The desktop as a window found it when it opened, kept while the window
// lives and read whenever the still tank is rebuilt. A host may keep it
// outside the program (on X11 the server holds it).
class DesktopPicture {
 public:
  virtual ~DesktopPicture() = default;
  virtual Size size() const = 0;
  // Copies the picture's top-left w x h (clipped to both) into dst at (0, 0).
  virtual void CopyTo(gfx::Surface& dst, int w, int h) const = 0;
};

// A picture held in the program's own memory.
class SurfacePicture final : public DesktopPicture {
 public:
  explicit SurfacePicture(gfx::Surface picture) : picture_(std::move(picture)) {}
  Size size() const override { return {picture_.width(), picture_.height()}; }
  void CopyTo(gfx::Surface& dst, int w, int h) const override {
    gfx::Blit(dst, 0, 0, w, h, picture_, 0, 0, gfx::Rop::Copy);
  }
  gfx::Surface& surface() { return picture_; }

 private:
  gfx::Surface picture_;
};

enum class ZOrder { Normal, Topmost, NotTopmost, Bottom };

// Where a new window lives.
struct WindowParent {
  Window* window = nullptr;  // a window of this program, or
  NativeId native = 0;       // a foreign native window (preview hosts)
  bool none() const { return window == nullptr && native == 0; }
};

struct WindowSpec {
  Rect rect;                  // position (in the parent, or on the screen) and size
  WindowParent parent;        // none: a top-level window
  bool topmost = false;
  bool popup = true;          // no frame, no caption
  bool visible = true;
  bool child = false;         // a child inside parent (preview)
  std::string title;
};

// A window of the host. The host owns it: it stays valid until its
// OnFinalDestroy has returned and is freed by the host afterwards.
class Window {
 public:
  virtual ~Window() = default;

  // The client-area pixels. Drawing into it changes nothing on screen
  // until the rectangle is invalidated.
  virtual gfx::Surface& canvas() = 0;
  virtual void Invalidate(const Rect& r) = 0;
  // Sends what is invalidated to the screen now instead of once the
  // handler returns: a tank that shows its still picture before it loads
  // its fish.
  virtual void Update() {}
  Size ClientSize() { return {canvas().width(), canvas().height()}; }

  // Setting a timer kills the same identifier first, so a restart begins a
  // full new period. Identifiers are per window.
  virtual void SetTimer(int id, int period_ms) = 0;
  virtual void KillTimer(int id) = 0;

  // Queued for OnMessage after the current handler returns.
  virtual void Post(int msg, std::intptr_t w = 0, std::intptr_t l = 0) = 0;

  virtual void SetTitle(const std::string& title) = 0;
  virtual std::string title() const = 0;
  virtual void Show(bool show) = 0;
  virtual bool IsVisible() const = 0;
  virtual void Minimize() = 0;
  virtual void Restore() = 0;
  virtual bool IsMinimized() const = 0;
  virtual void SetZOrder(ZOrder z) = 0;
  // Raises and activates the window (as far as the desktop allows).
  virtual void BringToFront() = 0;
  // Shows or hides the mouse cursor over the window; balanced by the caller.
  virtual void ShowCursor(bool show) = 0;
  // A lock's hold on the keyboard and the pointer (top-level windows): while
  // held, no other program gets key or button input, nor the desktop its
  // shortcuts. true when held (or released); false when another program
  // holds them now (nothing is held then). Our own dialogs need them
  // released while they run.
  virtual bool GrabInput(bool /*grab*/) { return true; }
  // Destroys the window: OnDestroy, then OnFinalDestroy, before it returns.
  // A handler that destroys its own window must not touch its object
  // afterwards when that object deletes itself in OnFinalDestroy; the
  // Window itself stays valid until the handler has returned.
  virtual void Destroy() = 0;
  virtual NativeId native_id() const = 0;

  // What the desktop does with a system command the system passes on
  // (OnSysCommand is only told; it does nothing by itself): minimise,
  // restore, close (destroy); the others do nothing here.
  virtual void DefaultSysCommand(int command) {
    switch (command & 0xFFF0) {
      case kScMinimize: Minimize(); break;
      case kScRestore: Restore(); break;
      case kScClose: Destroy(); break;
      default: break;
    }
  }
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // nullptr when the window cannot be created (a foreign parent that does
  // not exist, no display). events must outlive the window.
  virtual Window* CreateWindow(const WindowSpec& ws, WindowEvents& events) = 0;
  // Size of the (primary) screen in pixels.
  virtual Size ScreenSize() const = 0;
  // Client size of a foreign native window; nothing when it does not exist.
  virtual bool NativeWindowSize(NativeId id, Size& out) const = 0;
  // Copies the screen (from its top-left corner) as it looks now into dst;
  // black where the host cannot read the screen.
  virtual void CaptureScreen(gfx::Surface& dst) = 0;
  // The desktop a tank about to open starts from: inside host (a foreign
  // window, 0 for none) the picture its owner kept of the desktop before
  // blanking the screen, where there is one; else the screen from origin
  // (a monitor's corner on the desktop).
  virtual void CaptureDesktop(gfx::Surface& dst, NativeId /*host*/, Point /*origin*/) { CaptureScreen(dst); }
  // What CaptureDesktop gives, of the given size, kept for a window that is
  // about to open; nullptr when there is no memory for it.
  virtual std::unique_ptr<DesktopPicture> KeepDesktop(Size size, NativeId host, Point origin) {
    auto picture = std::make_unique<SurfacePicture>(gfx::Surface(size.w, size.h));
    if (!picture->surface().valid()) return nullptr;
    CaptureDesktop(picture->surface(), host, origin);
    return picture;
  }
  // True while none of this program's windows is the active window (a
  // preview then stands still).
  virtual bool ProgramHasNoActiveWindow() const = 0;
  // Where the mouse pointer is on the screen (feeding drops food under it).
  virtual Point CursorPosition() const { return {}; }
  // The monitors of the desktop, the primary one first, each as its
  // rectangle on the desktop. A host that knows of no others has one: the
  // primary screen.
  virtual std::vector<Rect> Monitors() const {
    const Size s = ScreenSize();
    return {Rect{0, 0, s.w, s.h}};
  }
};

}  // namespace rw::platform
