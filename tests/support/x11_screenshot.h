// What the X server shows on the whole default screen, as a surface the
// image helpers can compare and write.
#pragma once

#include "gfx/gfx.h"
#include "x11_support.h"

namespace {

inline rw::gfx::Surface Screenshot(Display* d) {
  const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
  rw::gfx::Surface s(w, h);
  const std::vector<unsigned long> pixels = Pixels(d, DefaultRootWindow(d), w, h);
  if (pixels.empty()) return s;
  std::size_t i = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s.set(x, y, static_cast<rw::gfx::Pixel>(pixels[i++]));
  }
  return s;
}

}  // namespace
