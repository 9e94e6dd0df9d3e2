// Application icons: RGBA PNG files and a multi-size .ico container.
#pragma once

#include <vector>

#include "bytes.h"
#include "raster.h"

namespace tankgen {

// 8-bit RGBA PNG of a canvas (straight alpha). Empty on failure.
Bytes EncodePngRgba(const Canvas& c);

// An .ico holding every canvas: sizes below 256 as 32-bit bitmaps with an
// AND mask (read by every consumer), 256 as an embedded PNG.
Bytes EncodeIco(const std::vector<const Canvas*>& images);

}  // namespace tankgen
