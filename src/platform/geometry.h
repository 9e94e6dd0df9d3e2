// Small value types shared by the host services.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"

namespace rw::platform {

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int w = 0, h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

using gfx::Rect;  // half-open: x, y, w, h

// A native window id of the desktop (an X11 window id, a HWND value); 0 = none.
using NativeId = std::uint64_t;

}  // namespace rw::platform
