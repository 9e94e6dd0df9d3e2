// Which font file serves a face name on Windows.
#pragma once

#include "platform/fonts.h"

namespace rw::win32 {

// The Windows build's gfx has no glyph rasteriser yet, so no face file
// would be drawn: this locator answers "" for every face, and the system
// draws its texts as it does when no face is installed.
class SystemFontLocator final : public platform::FontLocator {
 public:
  std::string FontFileFor(std::string_view face, int weight) const override;
};

}  // namespace rw::win32
