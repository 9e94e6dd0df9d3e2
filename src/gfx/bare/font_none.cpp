// No rasteriser of gfx's own in builds without FreeType (the Windows cross
// build): without the host's font maker no face opens, and callers already
// handle a missing face.
#include "gfx/font_maker.h"

namespace rw::gfx::detail {

std::unique_ptr<Font> OpenOwnFont(const std::string&, int, int) { return nullptr; }

}  // namespace rw::gfx::detail
