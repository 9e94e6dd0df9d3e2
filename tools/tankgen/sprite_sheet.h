// Fish sprite files: n variant cells stacked from the top, each with the
// picture of the fish facing left in the left half and its mask in the
// right half, and a last cell with the two shimmer patterns (A left, B
// right) that are ANDed into every picture.
#pragma once

#include <vector>

#include "fish_model.h"
#include "gfx/gfx.h"

namespace tankgen {

// AND values of the two patterns for the parts of a fish. Fins and tails
// use the value of the ray parity: index 0 for even rays, 1 for odd ones.
struct ShimmerSpec {
  rw::gfx::Pixel marking_a = 0xffffff, marking_b = 0xffffff;
  rw::gfx::Pixel fin_a[2] = {0xffffff, 0xffffff}, fin_b[2] = {0xffffff, 0xffffff};
  rw::gfx::Pixel tail_a[2] = {0xffffff, 0xffffff}, tail_b[2] = {0xffffff, 0xffffff};
};

struct SpriteFile {
  rw::gfx::Surface image;
  int cell_w = 0, cell_h = 0;
};

// Draws every variant turned by `tilt` degrees (positive: snout up) and
// scaled by `size`.
SpriteFile BuildSpriteFile(const std::vector<FishDesign>& variants, float tilt,
                           const ShimmerSpec& shimmer, float size = 1.f);

}  // namespace tankgen
