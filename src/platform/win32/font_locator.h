// Which face serves a face name on Windows.
#pragma once

#include "platform/fonts.h"

namespace rw::win32 {

// GDI finds faces by name and maps a face that is not installed to a stand-in
// of its own, so the answer is the face name itself: gfx::Font::Open takes it
// through the GDI font maker, which making a locator installs (UseGdiFonts).
// "" only for an empty name.
class SystemFontLocator final : public platform::FontLocator {
 public:
  SystemFontLocator();
  std::string FontFileFor(std::string_view face, int weight) const override;
};

}  // namespace rw::win32
