// Text on Windows: glyphs drawn by GDI, for a gfx that has no rasteriser of
// its own in this build.
#pragma once

#include <memory>
#include <string>

#include "gfx/gfx.h"

namespace rw::win32 {

// A gfx::Font on a GDI face found by name (GDI's own font mapping chooses a
// stand-in for a face that is not installed, as every Windows program gets):
// the em size in pixels, the 100..900 weight, grey anti-aliasing. nullptr
// for an empty name or one longer than GDI's face names.
std::unique_ptr<gfx::Font> OpenGdiFont(const std::string& face, int pixel_height, int weight);

// Makes gfx::Font::Open draw with GDI in this process (the font locator does
// it: its answers are face names only GDI takes).
void UseGdiFonts();

}  // namespace rw::win32
