/*
 * Construction installs the GDI font maker in gfx; lookups ignore weight and echo the name.
 */
#include "platform/win32/font_locator.h"

#include "platform/win32/gdi_font.h"

namespace rw::win32 {

SystemFontLocator::SystemFontLocator() { UseGdiFonts(); }

std::string SystemFontLocator::FontFileFor(std::string_view face, int) const { return std::string(face); }

}  // namespace rw::win32
