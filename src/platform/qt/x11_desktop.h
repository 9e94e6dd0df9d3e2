// What the desktop backend asks of X11 directly: windows of other programs
// (a preview host, xscreensaver's window, the root), the window manager,
// the active window. Qt answers everything else. No X11 header leaks out.
#pragma once

#include <functional>
#include <memory>

#include "platform/geometry.h"

namespace rw::qt {

class X11Desktop {
 public:
  // nullptr unless Qt runs on X11 (the xcb platform) with an Xlib display.
  static std::unique_ptr<X11Desktop> Open();
  ~X11Desktop();
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  platform::NativeId Root() const;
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

 private:
  struct Impl;
  explicit X11Desktop(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace rw::qt
