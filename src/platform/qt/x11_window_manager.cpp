// Our top-level windows and the window manager: a window stepping back
// below the others gives the keyboard away, a window coming forward takes
// it, and a locked saver holds the keyboard and the pointer.
#include <algorithm>
#include <vector>

#include "platform/qt/x11_desktop_impl.h"

namespace rw::qt {

namespace {

// A property of 32-bit items (windows, atoms) as a list.
std::vector<unsigned long> ListProperty(Display* d, ::Window w, Atom property, Atom type) {
  std::vector<unsigned long> out;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, property, 0, 4096, False, type, &actual, &format, &count, &after, &data) == Success &&
      data != nullptr && actual == type && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    out.assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  return out;
}

bool Holds(const std::vector<unsigned long>& list, Atom a) { return std::find(list.begin(), list.end(), a) != list.end(); }

// A request to the window manager about w (EWMH client message to the root).
void AskManager(Display* d, ::Window root, ::Window w, Atom message, long a0, long a1 = 0, long a2 = 0) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = message;
  e.xclient.format = 32;
  e.xclient.data.l[0] = a0;
  e.xclient.data.l[1] = a1;
  e.xclient.data.l[2] = a2;
  XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// Pagers and task bars ask with this source: managers grant their requests
// even where they keep programs from taking the focus themselves.
constexpr long kSourcePager = 2;

}  // namespace

platform::NativeId X11Desktop::VirtualRoot() const {
  Display* d = impl_->display;
  ErrorTrap trap(d);
  const Atom vroot = XInternAtom(d, "__SWM_VROOT", False);
  ::Window root_return = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned int n = 0;
  ::Window found = 0;
  if (XQueryTree(d, impl_->root, &root_return, &parent, &children, &n) != 0) {
    for (unsigned int i = 0; i < n && found == 0; ++i) {
      const ::Window named = WindowProperty(d, children[i], vroot);
      if (named != 0) found = named;
    }
    if (children != nullptr) XFree(children);
  }
  return found != 0 ? found : impl_->root;
}

void X11Desktop::Activate(platform::NativeId id) {
  if (id == 0 || id > 0xffffffffu) return;
  Display* d = impl_->display;
  const auto w = static_cast<::Window>(id);
  const bool managed = HasWindowManager();
  ErrorTrap trap(d);
  if (managed) {
    AskManager(d, impl_->root, w, impl_->active_window, kSourcePager, CurrentTime);
  } else {
    XRaiseWindow(d, w);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
  }
}

void X11Desktop::GiveAwayFocus(const std::vector<platform::NativeId>& ours) {
  Display* d = impl_->display;
  const bool managed = HasWindowManager();
  ErrorTrap trap(d);
  if (managed) {
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
    const Atom desktop = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom hidden = XInternAtom(d, "_NET_WM_STATE_HIDDEN", False);
    const std::vector<unsigned long> stack =
        ListProperty(d, impl_->root, XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW);
    // The top-most other window that can hold the keyboard.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      if (std::find(ours.begin(), ours.end(), static_cast<platform::NativeId>(*it)) != ours.end()) continue;
      const std::vector<unsigned long> types = ListProperty(d, *it, type, XA_ATOM);
      if (Holds(types, dock) || Holds(types, desktop)) continue;
      if (Holds(ListProperty(d, *it, state, XA_ATOM), hidden)) continue;
      AskManager(d, impl_->root, *it, impl_->active_window, kSourcePager, CurrentTime);
      return;
    }
  }
  // Nobody else: the keyboard follows the pointer.
  XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
}

bool X11Desktop::GrabInput(platform::NativeId id) {
  if (id == 0 || id > 0xffffffffu) return false;
  Display* d = impl_->display;
  const auto w = static_cast<::Window>(id);
  ErrorTrap trap(d);
  // Events for our own windows still reach them; the rest come to w.
  if (XGrabKeyboard(d, w, True, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) return false;
  const unsigned int mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  if (XGrabPointer(d, w, True, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) != GrabSuccess) {
    XUngrabKeyboard(d, CurrentTime);
    return false;
  }
  return true;
}

void X11Desktop::UngrabInput() {
  Display* d = impl_->display;
  ErrorTrap trap(d);
  XUngrabPointer(d, CurrentTime);
  XUngrabKeyboard(d, CurrentTime);
}

}  // namespace rw::qt
