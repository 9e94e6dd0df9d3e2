// Windows bitmap files as tank authors make them: the 14-byte file header,
// the 40-byte information header, rows stored bottom-up and padded to four
// bytes.
#pragma once

#include "bytes.h"
#include "gfx/gfx.h"

namespace tankgen {

// 24 bits per pixel, blue-green-red.
Bytes EncodeBmp24(const rw::gfx::Surface& s);

// 8 bits per pixel with a colour table of the distinct colours of the
// surface (at most 256; empty result when there are more).
Bytes EncodeBmp8(const rw::gfx::Surface& s);

}  // namespace tankgen
