#include "platform/win32/font_locator.h"

namespace rw::win32 {

std::string SystemFontLocator::FontFileFor(std::string_view, int) const { return {}; }

}  // namespace rw::win32
