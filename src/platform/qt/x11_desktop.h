// What the desktop backend asks of X11 directly: windows of other programs
// (a preview host, xscreensaver's window, the root), the window manager,
// the active window. Qt answers everything else. No X11 header leaks out.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gfx/gfx.h"
#include "platform/geometry.h"
#include "platform/window.h"

namespace rw::qt {

class X11Desktop {
 public:
  // nullptr unless Qt runs on X11 (the xcb platform) with an Xlib display.
  static std::unique_ptr<X11Desktop> Open();
  ~X11Desktop();
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  platform::NativeId Root() const;
  // Sends what Qt and we have queued on the connection.
  void Flush() const;
  // Where a desktop background is drawn: the window a desktop program names
  // as its virtual root (__SWM_VROOT on a child of the root), else the root.
  platform::NativeId VirtualRoot() const;
  // Asked with X errors trapped: a window that does not exist (or goes
  // while we ask) is an answer, never a crash.
  bool WindowExists(platform::NativeId id) const;
  bool WindowSize(platform::NativeId id, platform::Size& out) const;
  // A window manager announces itself on the root (_NET_SUPPORTING_WM_CHECK).
  bool HasWindowManager() const;
  // The window holding the keyboard: _NET_ACTIVE_WINDOW under a window
  // manager, else the input focus; 0 for none.
  platform::NativeId ActiveWindow() const;
  // The child of the root that holds id (id itself when it is one); 0 when
  // id does not exist.
  platform::NativeId TopLevelOf(platform::NativeId id) const;
  // Called from Qt's event processing whenever a window this program has
  // asked to hear about (its own windows) is destroyed, by whoever did it.
  // The handler must not run the system: post, do not call.
  void SetDestroyHandler(std::function<void(platform::NativeId)> handler);
  // Whether the server tells us when its own screen saver starts
  // (MIT-SCREEN-SAVER); without it the handler below is never called.
  bool HasScreenSaverEvents() const;
  // Called from Qt's event processing each time the server's screen saver
  // turns on. The same rule: post, do not call.
  void SetScreenSaverHandler(std::function<void()> handler);

  // ---- our top-level windows and the window manager
  // Raises the window and gives it the keyboard: asked of the manager as a
  // pager asks (granted where programs are kept from taking the focus), or
  // done directly without one.
  void Activate(platform::NativeId id);
  // The keyboard goes to the top-most managed window that is none of ours
  // (not a panel, not the desktop), or to nobody when there is none.
  void GiveAwayFocus(const std::vector<platform::NativeId>& ours);
  // A locked saver's hold on the keyboard and the pointer: their events
  // come to id, or to our window they are meant for. false when either is
  // held by someone else (nothing is then held).
  bool GrabInput(platform::NativeId id);
  void UngrabInput();

  // ---- pictures
  // The desktop as it looked under the foreign window host before a saver
  // daemon blanked the screen: the screenshot the daemon keeps on that
  // window, else the desktop's wallpaper, copied from the window's place on
  // the screen. false when neither is there.
  bool DesktopPictureFor(platform::NativeId host, gfx::Surface& dst) const;
  // The screen from origin (on the root) into dst, read directly from the
  // server a band of rows at a time; black where the screen does not
  // reach. false when it cannot be read.
  bool ReadScreen(platform::Point origin, gfx::Surface& dst) const;
  // The screen from origin as it is now, size pixels, kept by the server
  // as a pixmap until the picture goes (nothing of it is held here). Sent
  // without a round trip: the next request on Qt's connection sees it
  // taken. A pixmap the server could not make reads black.
  std::unique_ptr<platform::DesktopPicture> KeepScreen(platform::Point origin, platform::Size size) const;

 private:
  struct Impl;
  explicit X11Desktop(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace rw::qt
