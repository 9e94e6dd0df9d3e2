// Internal to gfx: the rasteriser this build has of its own (FreeType, or
// none), behind Font::Open and the host's font maker. Not a door of the room.
#pragma once

#include <memory>
#include <string>

#include "gfx/gfx.h"

namespace rw::gfx::detail {

std::unique_ptr<Font> OpenOwnFont(const std::string& path, int pixel_height, int weight);

}  // namespace rw::gfx::detail
