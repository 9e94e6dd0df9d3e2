/*
 * Opens Qt's own X11 connection for direct Xlib requests and answers questions about windows that
 * may belong to other programs. Open borrows the display, resolves the atoms, subscribes to screen
 * saver events where the server offers them and installs the Impl as Qt's native event filter.
 * From then on events reach the handlers through that filter, while the queries are synchronous
 * round trips. The destructor undoes the subscription and the filter, but only while the
 * application still exists.
 */
#include "platform/qt/x11_desktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include "platform/qt/x11_desktop_impl.h"

namespace rw::qt {

std::unique_ptr<X11Desktop> X11Desktop::Open() {
  auto* app = qGuiApp;
  if (app == nullptr) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->display() == nullptr) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->display = x11->display();
  impl->connection = x11->connection();
  impl->root = DefaultRootWindow(impl->display);
  // Both in one round trip.
  char* names[] = {const_cast<char*>("_NET_SUPPORTING_WM_CHECK"), const_cast<char*>("_NET_ACTIVE_WINDOW")};
  Atom atoms[2] = {None, None};
  // False has the server create a name it does not know yet, so the atoms also serve a window
  // manager started later.
  XInternAtoms(impl->display, names, 2, False, atoms);
  impl->wm_check = atoms[0];
  impl->active_window = atoms[1];
  int event_base = 0, error_base = 0;
  // The filter compares the whole response byte with this base, and a value of 128 or more would
  // collide with the SendEvent bit.
  if (XScreenSaverQueryExtension(impl->display, &event_base, &error_base) != 0 && event_base > 0 &&
      event_base < 128) {
    ErrorTrap trap(impl->display);
    XScreenSaverSelectInput(impl->display, impl->root, ScreenSaverNotifyMask);
    impl->saver_event = event_base;
  }
  // Qt holds the bare pointer; moving the unique_ptr below leaves the Impl at the same address.
  app->installNativeEventFilter(impl.get());
  return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(impl)));
}

X11Desktop::X11Desktop(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11Desktop::~X11Desktop() {
  *impl_->alive = false;
  auto* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // The connection is Qt's and outlives us when the application does.
  if (impl_->saver_event >= 0) {
    XScreenSaverSelectInput(impl_->display, impl_->root, 0);
    XFlush(impl_->display);
  }
  app->removeNativeEventFilter(impl_.get());
}

platform::NativeId X11Desktop::Root() const { return impl_->root; }

void X11Desktop::Flush() const {
  XFlush(impl_->display);
  if (impl_->connection != nullptr) xcb_flush(impl_->connection);
}

bool X11Desktop::WindowExists(platform::NativeId id) const {
  platform::Size size;
  return WindowSize(id, size);
}

bool X11Desktop::WindowSize(platform::NativeId id, platform::Size& out) const {
  if (id == 0 || id > 0xffffffffu) return false;  // X ids are 29 bits
  ErrorTrap trap(impl_->display);
  XWindowAttributes attr;
  // Zero means the window is gone or never was; out then keeps the caller's value.
  if (XGetWindowAttributes(impl_->display, static_cast<::Window>(id), &attr) == 0) return false;
  out = {attr.width, attr.height};
  return true;
}

bool X11Desktop::HasWindowManager() const {
  ErrorTrap trap(impl_->display);
  const ::Window wm = WindowProperty(impl_->display, impl_->root, impl_->wm_check);
  // A stale check window (its manager died) does not point to itself.
  return wm != 0 && WindowProperty(impl_->display, wm, impl_->wm_check) == wm;
}

platform::NativeId X11Desktop::ActiveWindow() const {
  // Under a manager its answer is final: 0 there means no active window, and the input focus is
  // not consulted.
  if (HasWindowManager()) {
    ErrorTrap trap(impl_->display);
    return WindowProperty(impl_->display, impl_->root, impl_->active_window);
  }
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(impl_->display, &focus, &revert);
  // None and PointerRoot are focus modes, not window ids.
  if (focus == None || focus == PointerRoot) return 0;
  return focus;
}

platform::NativeId X11Desktop::TopLevelOf(platform::NativeId id) const {
  if (id == 0 || id > 0xffffffffu) return 0;
  ErrorTrap trap(impl_->display);
  ::Window w = static_cast<::Window>(id);
  if (w == impl_->root) return w;
  // Climbs until the parent is the root. For a client inside a manager's frame, the first pass
  // moves w to the frame and the second returns it. The bound ends the walk with 0 if the tree
  // keeps changing between queries.
  for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(impl_->display, w, &root, &parent, &children, &n) == 0) return 0;
    if (children != nullptr) XFree(children);
    if (parent == 0 || parent == root) return w;
    w = parent;
  }
  return 0;
}

void X11Desktop::SetDestroyHandler(std::function<void(platform::NativeId)> handler) {
  // An empty handler turns the reports off, as the filter tests it before each call.
  impl_->on_destroyed = std::move(handler);
}

bool X11Desktop::HasScreenSaverEvents() const { return impl_->saver_event >= 0; }

void X11Desktop::SetScreenSaverHandler(std::function<void()> handler) { impl_->on_saver = std::move(handler); }

}  // namespace rw::qt
