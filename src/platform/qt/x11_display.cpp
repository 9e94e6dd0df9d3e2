#include "platform/qt/x11_display.h"

#include <X11/Xlib.h>

namespace rw::qt {

namespace {

// The connection that answered, kept until Qt has its own: a server whose
// last client leaves resets itself, and a connection made meanwhile fails.
struct HeldDisplay {
  Display* display = nullptr;
  ~HeldDisplay() {
    if (display != nullptr) XCloseDisplay(display);
  }
};
HeldDisplay& Held() {
  static HeldDisplay held;
  return held;
}

}  // namespace

bool X11DisplayReachable(const char* display, std::string& why) {
  const std::string name = display != nullptr ? display : "";
  Display* d = XOpenDisplay(display);
  if (d == nullptr) {
    why = "cannot open the X display \"" + name + "\"";
    return false;
  }
  ReleaseReachableDisplay();
  Held().display = d;
  return true;
}

void ReleaseReachableDisplay() {
  if (Held().display != nullptr) XCloseDisplay(Held().display);
  Held().display = nullptr;
}

std::string DisplayKey(std::string_view display) {
  if (display.empty()) return {};
  // "host:number.screen"; the host may itself hold colons (IPv6).
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return std::string(display);
  std::string_view host = display.substr(0, colon);
  std::string_view number = display.substr(colon + 1);
  if (const std::size_t dot = number.find('.'); dot != std::string_view::npos) number = number.substr(0, dot);
  // The local forms reach the same server through its socket.
  if (host == "unix" || host.starts_with('/')) host = {};
  return std::string(host) + ":" + std::string(number);
}

}  // namespace rw::qt
