// Placing the accessories on the still tank: those standing at the lower
// edge go onto the sand, the still ones are drawn into the background
// surface once, the swaying ones move behind the still ones in the table
// and get their work surfaces. Placing them also fixes the swimming area.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "fish/fish.h"

namespace rw {

namespace {

}  // namespace

SwimArea PlaceAccessories(gfx::Surface& back, int w, int h, const StillTankScene& scene,
                           std::span<std::unique_ptr<CAccessory>> accessories,
                           std::span<const std::unique_ptr<CDIB>> images,
                           std::span<const std::unique_ptr<CDIB>> masks) {
  const int H = h;
  const int hb = DrawBottom(back, w, h, scene);
  SwimArea area{w, H - hb};

  std::size_t count = 0;
  while (count < accessories.size() && accessories[count]) ++count;

  auto imageOf = [&](const CAccessory& a) -> const CDIB* {
    return a.m_nImage < images.size() ? images[a.m_nImage].get() : nullptr;
  };
  auto maskOf = [&](const CAccessory& a) -> const CDIB* {
    return a.m_nImage < masks.size() ? masks[a.m_nImage].get() : nullptr;
  };

  for (int d = 0; d <= 4; d += 2) {
    for (std::size_t k = 0; k < count; ++k) {
      CAccessory& a = *accessories[k];
      if (a.m_nLayer != d) continue;
      const CDIB* image = imageOf(a);
      if (image == nullptr) continue;
      const int imageH = ImageHeight(*image);
      // Only accessories standing at the lower edge go onto the sand (or,
      // without sand, onto the edge itself); those placed at the top or in
      // the middle keep their place either way.
      if (std::llabs(std::int64_t{a.m_rc.bottom} - H) < 5) {
        if (scene.Sokozuna) {
          const int p = scene.Perspective ? (d * hb) / 18 : 0;
          const std::int64_t line = std::int64_t{H} - hb + p;
          a.m_rc.top = ScaleLength(1, static_cast<double>(line + 3) - imageH * scene.scale);
          a.m_rc.bottom = ClampToInt(line + 4);
        } else {
          a.m_rc.top = ScaleLength(1, static_cast<double>(H) - imageH * scene.scale);
          a.m_rc.bottom = H;
        }
      }
      if (!a.m_bMoves) {
        DrawMasked(back, *image, maskOf(a), a.m_rc.left, a.m_rc.top, kDrawOnce, scene.scale);
      }
    }
  }

  // Swaying accessories to the end of the table, behind the still ones.
  if (count > 1) {
    std::size_t i = 0, e = count - 1;
    while (i < e) {
      if (accessories[i]->m_bMoves) {
        std::size_t m = e;
        while (m > i && accessories[m]->m_bMoves) --m;
        if (m <= i) break;
        std::swap(accessories[i], accessories[m]);
        e = m - 1;
      }
      ++i;
    }
  }

  for (std::size_t k = 0; k < count; ++k) {
    CAccessory& a = *accessories[k];
    if (!a.m_bMoves) continue;
    const CDIB* image = imageOf(a);
    const CDIB* mask = maskOf(a);
    if (image != nullptr && mask != nullptr) a.PrepareSway(image->View(), mask->View());
  }
  return area;
}

}  // namespace rw
