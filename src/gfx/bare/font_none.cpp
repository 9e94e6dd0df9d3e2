// Font for builds without FreeType (the Windows cross build): no face file
// opens, so text is not drawn. Callers already handle a missing face.
#include "gfx/gfx.h"

namespace rw::gfx {

std::unique_ptr<Font> Font::Open(const std::string&, int, int) { return nullptr; }

}  // namespace rw::gfx
