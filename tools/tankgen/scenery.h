// The still pictures of a tank: background, bottom sand, accessories
// (plants, rocks, wood, corals), the bubble and food sprites and the
// light-off pattern.
#pragma once

#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "raster.h"

namespace tankgen {

// Underwater gradient with light from the surface.
rw::gfx::Surface FreshwaterBackground(int w, int h);

struct SandStyle {
  Rgb base, dark, light;
  std::vector<Rgb> pebbles;
  std::uint32_t seed;
};
SandStyle RiverSand();
SandStyle CoralSand();
// A strip that tiles left to right; its mask's top edge is uneven.
Masked Sand(int w, int h, const SandStyle& style);

// Accessories: picture and mask of the same size. `sand` colours the heap
// at their foot so that they sit in the bottom.
Masked TallGrass(int w, int h, std::uint32_t seed, const Rgb& sand);    // ribbon leaves
Masked SwordPlant(int w, int h, std::uint32_t seed, const Rgb& sand);   // broad leaves on stems
Masked Rock(int w, int h, std::uint32_t seed, const Rgb& tone, const Rgb& moss, float moss_amount, const Rgb& sand);
Masked Pebbles(int w, int h, std::uint32_t seed, const Rgb& sand);
Masked Driftwood(int w, int h, std::uint32_t seed, bool branching, const Rgb& sand);
Masked FloatingPlants(int w, int h, std::uint32_t seed);
Masked BranchCoral(int w, int h, std::uint32_t seed, const Rgb& tone, const Rgb& sand);
Masked BrainCoral(int w, int h, std::uint32_t seed, const Rgb& sand);
Masked Anemone(int w, int h, std::uint32_t seed, const Rgb& sand);
Masked SeaFan(int w, int h, std::uint32_t seed, const Rgb& sand);

// 24 x 12: cells of 12, 8 and 4 pixels side by side, on the bottom edge.
rw::gfx::Surface BubbleSprite();
// Left half the pellet, right half its mask.
rw::gfx::Surface FoodSprite(const Rgb& tone);
// Tiled over the water with AND while the light is off.
rw::gfx::Surface LightOffPattern();

}  // namespace tankgen
