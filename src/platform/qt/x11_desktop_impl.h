// The X11 side of the desktop backend, shared by its source files: the
// connection, the atoms asked for once, and the helpers every request uses.
// Only the backend's own .cpp files include this (it brings in Xlib).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <xcb/xcb.h>
// Xlib last: its macros (None, Bool, Status ...) must not meet Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include "platform/qt/x11_desktop.h"

namespace rw::qt {

namespace x11 {

inline int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Errors of the requests made while it lives are swallowed: windows of
// other programs may vanish at any moment.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* d) : d_(d) {
    XSync(d_, False);
    old_ = XSetErrorHandler(IgnoreXErrors);
  }
  ~ErrorTrap() {
    XSync(d_, False);
    XSetErrorHandler(old_);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

 private:
  Display* d_;
  XErrorHandler old_;
};

// A window-valued property of a window (0 when absent or unreadable).
inline ::Window WindowProperty(Display* d, ::Window w, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window out = 0;
  if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success) {
    if (data != nullptr && type == XA_WINDOW && format == 32 && count == 1) {
      out = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
  }
  return out;
}

constexpr int kMaxTreeDepth = 64;

// The wire layout of the extension's notify event (32 bytes, as every X
// event); only the state byte is read.
struct ScreenSaverNotifyWire {
  std::uint8_t response_type;
  std::uint8_t state;
  std::uint16_t sequence;
  std::uint32_t time, root, window;
  std::uint8_t kind, forced, pad[14];
};
static_assert(sizeof(ScreenSaverNotifyWire) == 32);

}  // namespace x11

using namespace x11;

struct X11Desktop::Impl final : public QAbstractNativeEventFilter {
  Display* display = nullptr;
  xcb_connection_t* connection = nullptr;  // the same connection, as Qt's xcb side sees it
  ::Window root = 0;
  // False once the desktop is gone: what it handed out (pictures kept in
  // the server) then asks the connection for nothing more.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  Atom wm_check = 0;
  Atom active_window = 0;
  // The first event number of MIT-SCREEN-SAVER; -1 when the server lacks it.
  int saver_event = -1;
  std::function<void(platform::NativeId)> on_destroyed;
  std::function<void()> on_saver;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (message == nullptr || type != "xcb_generic_event_t") return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    const int code = ev->response_type & 0x7f;  // the top bit marks SendEvent
    if (code == XCB_DESTROY_NOTIFY) {
      if (on_destroyed) on_destroyed(static_cast<const xcb_destroy_notify_event_t*>(message)->window);
    } else if (saver_event >= 0 && ev->response_type == saver_event) {
      // From the server only (another client's SendEvent has the top bit).
      // Cycle is a timer tick of a saver that is already on; Off ends it.
      const auto* n = static_cast<const ScreenSaverNotifyWire*>(message);
      if (n->state == ScreenSaverOn && on_saver) on_saver();
    }
    return false;  // Qt sees the event as well
  }
};

}  // namespace rw::qt
