// A stand-in for the tank window, good enough to judge the art: it lays
// the pictures out the way the tank places them after a load.
#include <algorithm>
#include <cmath>

#include "raster.h"
#include "sprite_sheet.h"
#include "tank_builder.h"

namespace tankgen {
namespace {

using rw::gfx::Rop;
using rw::gfx::Surface;

int Trunc(double v) { return int(v); }

void DrawScaledMasked(Surface& dst, const Masked& m, int x, int y, double scale) {
  int w = Trunc(m.picture.width() * scale), h = Trunc(m.picture.height() * scale);
  if (w <= 0 || h <= 0) return;
  rw::gfx::StretchBlit(dst, x, y, w, h, m.mask, 0, 0, m.mask.width(), m.mask.height(), Rop::And);
  rw::gfx::StretchBlit(dst, x, y, w, h, m.picture, 0, 0, m.picture.width(), m.picture.height(), Rop::Or);
}

struct PreviewFish {
  int layer;
  int x, y;
  bool right;
  int kind, variant;
};

struct Sheet {
  SpriteFile file;
  int n = 1;
  int w = 0, h = 0;  // scaled frame
};

// Frame of one variant as the sprite sheet holds it: picture ANDed with
// pattern B (phase 0 of a fish facing left), and its mask.
void DrawFish(Surface& dst, const Sheet& s, int variant, int x, int y, bool right) {
  const int cw = s.file.cell_w, ch = s.file.cell_h;
  Surface pic(cw, ch), mask(cw, ch);
  rw::gfx::Blit(pic, 0, 0, cw, ch, s.file.image, 0, variant * ch, Rop::Copy);
  rw::gfx::Blit(pic, 0, 0, cw, ch, s.file.image, cw, s.n * ch, Rop::And);
  rw::gfx::Blit(mask, 0, 0, cw, ch, s.file.image, cw, variant * ch, Rop::Copy);
  int dw = right ? -s.w : s.w;
  int dx = right ? x + s.w : x;
  rw::gfx::StretchBlit(dst, dx, y, dw, s.h, mask, 0, 0, cw, ch, Rop::And);
  rw::gfx::StretchBlit(dst, dx, y, dw, s.h, pic, 0, 0, cw, ch, Rop::Or);
}

rw::gfx::Pixel ParseColourText(const std::string& s) {
  unsigned v = 0;
  for (char c : s) v = v * 16 + unsigned(c <= '9' ? c - '0' : c - 0x57);
  // The colour value's low byte is red.
  return rw::gfx::Rgb(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
}

}  // namespace

Surface PreviewTank(const Tank& t, int W, int H, bool light_off, std::uint64_t seed) {
  const double scale = (W == 1920 && H == 1080) ? 1.0 : std::min((H + 1) / 480.0, (W + 1) / 640.0);
  Surface s(W, H, 0);
  if (t.back_image.valid())
    rw::gfx::StretchBlit(s, 0, 0, W + 1, H + 1, t.back_image, 0, 0, t.back_image.width(), t.back_image.height(),
                         Rop::Copy);
  else
    rw::gfx::Fill(s, s.bounds(), ParseColourText(t.background));
  if (light_off) {
    Surface lo = LightOffPattern();
    for (int y = 0; y < H; y += lo.height())
      for (int x = 0; x < W; x += lo.width()) rw::gfx::Blit(s, x, y, lo.width(), lo.height(), lo, 0, 0, Rop::And);
  }
  // Sand along the lower edge, repeated across.
  const int hb = Trunc(t.sand.picture.height() * scale);
  for (double x = 0; x < W;) {
    DrawScaledMasked(s, t.sand, int(x), H - hb, scale);
    x = Trunc(x + t.sand.picture.width() * scale);
  }
  const int swim_h = H - hb;
  // Accessories by layer, fish between them.
  Rng rng(seed);
  std::vector<Sheet> sheets;
  for (const KindArt& k : t.kinds) {
    Sheet sh;
    sh.file = BuildSpriteFile(k.variants, 0, k.shimmer, k.size);
    sh.n = int(k.variants.size());
    sh.w = Trunc(sh.file.cell_w * scale);
    sh.h = Trunc(sh.file.cell_h * scale);
    sheets.push_back(std::move(sh));
  }
  int total_w = 0;
  for (const KindArt& k : t.kinds) total_w += k.weight;
  std::vector<PreviewFish> fish;
  for (std::size_t ki = 0; ki < t.kinds.size(); ++ki) {
    const KindArt& k = t.kinds[ki];
    int n = std::max(1, t.fish_count * k.weight / std::max(1, total_w));
    const Sheet& sh = sheets[ki];
    const int R = swim_h - sh.h;
    for (int i = 0; i < n; ++i) {
      PreviewFish f;
      f.kind = int(ki);
      f.variant = rng.Below(sh.n);
      f.right = rng.Below(2) == 1;
      f.x = rng.Below(std::max(1, W - sh.w));
      const std::string& z = k.character.zone;
      if (z == sjis::kLovesBottom || z == "Bottom") f.y = R - 5 + rng.Below(5);
      else if (z == sjis::kLikesUpper || z == "Upper") f.y = rng.Below(std::max(1, R / 2));
      else if (z == sjis::kLovesTop || z == "Top") f.y = 15 - rng.Below(15);
      else if (z == sjis::kLikesLower || z == "Lower") f.y = 3 * R / 4 + rng.Below(std::max(1, R / 4));
      else if (z == sjis::kDislikesTop) f.y = R / 2 + rng.Below(std::max(1, R / 2));
      else f.y = rng.Below(std::max(1, R));
      bool front_glass = !k.character.extra.empty() && k.character.extra.front() == sjis::kFrontGlass;
      f.layer = front_glass ? 5 : 2 * rng.Below(3) + 1;
      fish.push_back(f);
    }
  }
  for (int layer = 0; layer <= 5; ++layer) {
    if (layer % 2 == 0) {
      const char* name = layer == 0 ? "BACK" : (layer == 2 ? "MIDDLE" : "FRONT");
      for (const Placement& p : t.objects) {
        if (p.layer != name) continue;
        const Masked& m = t.images[std::size_t(p.image)].art;
        int w = m.picture.width(), ht = m.picture.height();
        int x = std::max(0, Trunc((W * p.across) / 20 - (w / 2) * scale));
        int y;
        if (p.vertical == "TOP") y = 0;
        else if (p.vertical == "MIDDLE") y = Trunc(H / 2 - (ht / 2) * scale);
        else y = Trunc((H - hb + 3) - ht * scale);  // stood on the sand
        DrawScaledMasked(s, m, x, y, scale);
      }
    } else {
      for (const PreviewFish& f : fish)
        if (f.layer == layer) DrawFish(s, sheets[std::size_t(f.kind)], f.variant, f.x, f.y, f.right);
    }
  }
  // A column of bubbles over the aeration point.
  Surface bub = BubbleSprite();
  int bx0 = t.aeration == "CENTER" ? W / 2 : (t.aeration.empty() ? 0 : W - W / 8 - 12);
  for (int i = 0; i < 20; ++i) {
    int size = rng.Below(3);
    int cell_x = size == 0 ? 0 : (size == 1 ? 12 : 20), cell = size == 0 ? 12 : (size == 1 ? 8 : 4);
    int x = bx0 + rng.Below(std::max(1, W / 8)), y = rng.Below(std::max(1, swim_h - 12));
    rw::gfx::Blit(s, x, y, cell, cell, bub, cell_x, 12 - cell, Rop::Xor);
  }
  return s;
}

}  // namespace tankgen
