/*
 * Renders fish designs into one sheet. Each variant is sampled on its own square canvas, then all
 * canvases are cropped with one shared rectangle, so the cells have equal size and the fish keep
 * their place from cell to cell. The last row is not painted: it asks the first design which part
 * lies under each pixel. Painting and lookup both go through ToLocal, which keeps the patterns
 * aligned with that fish.
 */
#include "sprite_sheet.h"

#include <algorithm>
#include <cmath>

namespace tankgen {
namespace {

struct Frame {
  float cx, cy;   // canvas point of the fish's pivot
  float cs, sn;   // rotation
  float pivot_u;  // local u of the pivot
  float size;     // canvas pixels per local unit
};

// Maps backwards from canvas to design, so each pixel can ask what covers it. At a tilt of 90
// degrees (cs 0, sn 1) and size 1, a point 10 pixels below the pivot gives u = pivot_u + 10, v =
// 0: the tail hangs down.
Pt ToLocal(const Frame& f, float x, float y) {
  float dx = (x - f.cx) / f.size, dy = (y - f.cy) / f.size;
  return {dx * f.cs + dy * f.sn + f.pivot_u, -dx * f.sn + dy * f.cs};
}

// Generous local bounds of a design: every outline point and the body.
void LocalBounds(const FishDesign& d, float& u0, float& v0, float& u1, float& v1) {
  u0 = -4;
  u1 = d.length() + 4;
  v0 = -std::max(d.up, d.tail_half) - 4;
  v1 = std::max(d.down, d.tail_half) + 4;
  for (const Fin& f : d.fins)
    for (const Pt& p : f.poly) {
      u0 = std::min(u0, p.x - 2);
      u1 = std::max(u1, p.x + 2);
      v0 = std::min(v0, p.y - 2);
      v1 = std::max(v1, p.y + 2);
    }
  for (const Strand& s : d.strands)
    for (const Pt& p : s.path) {
      u0 = std::min(u0, p.x - s.width0);
      u1 = std::max(u1, p.x + s.width0);
      v0 = std::min(v0, p.y - s.width0);
      v1 = std::max(v1, p.y + s.width0);
    }
}

}  // namespace

SpriteFile BuildSpriteFile(const std::vector<FishDesign>& variants, float tilt,
                           const ShimmerSpec& shimmer, float size) {
  SpriteFile out;
  if (variants.empty()) return out;
  const float a = tilt * 3.14159265f / 180.f;
  // Room for every variant at this tilt.
  float ext = 0;
  for (const FishDesign& d : variants) {
    float u0, v0, u1, v1;
    LocalBounds(d, u0, v0, u1, v1);
    float pu = d.length() * 0.5f;
    // Rotation about the pivot keeps distances, so the farthest corner gives a radius that holds
    // at every angle.
    for (float u : {u0, u1})
      for (float v : {v0, v1}) ext = std::max(ext, std::sqrt((u - pu) * (u - pu) + v * v));
  }
  const int S = int(std::ceil(ext * size)) * 2 + 8;
  std::vector<Canvas> canvases;
  std::vector<Frame> frames;
  // Starts inside out; bx1 stays -1 if no pixel is at least half opaque.
  int bx0 = S, by0 = S, bx1 = -1, by1 = -1;
  for (const FishDesign& d : variants) {
    Frame f{S / 2.f, S / 2.f, std::cos(a), std::sin(a), d.length() * 0.5f, size};
    Canvas c(S, S);
    c.FillSampled(0, 0, float(S), float(S), [&](float x, float y) {
      Pt p = ToLocal(f, x, y);
      return SampleFish(d, p.x, p.y).paint;
    }, 3);
    for (int y = 0; y < S; ++y)
      for (int x = 0; x < S; ++x)
        if (c.alpha(x, y) >= 0.5f) {
          bx0 = std::min(bx0, x);
          by0 = std::min(by0, y);
          bx1 = std::max(bx1, x);
          by1 = std::max(by1, y);
        }
    canvases.push_back(std::move(c));
    frames.push_back(f);
  }
  if (bx1 < 0) return out;
  const int margin = 1;
  bx0 -= margin;
  by0 -= margin;
  // A box from 10 to 19 starts at 9 after the margin, and cw = 19 - 9 + 1 + 1 = 12.
  const int cw = bx1 - bx0 + 1 + margin, ch = by1 - by0 + 1 + margin;
  const int n = int(variants.size());
  out.cell_w = cw;
  out.cell_h = ch;
  out.image.Reset(2 * cw, (n + 1) * ch, 0x000000);
  const Rgb edge = RgbHex(0x18323e);
  for (int j = 0; j < n; ++j) {
    Masked m = ToMasked(canvases[std::size_t(j)], edge);
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) {
        int sx = bx0 + x, sy = by0 + y;
        // The margin may step off the canvas; such pixels become background.
        bool in = sx >= 0 && sy >= 0 && sx < S && sy < S;
        out.image.set(x, j * ch + y, in ? m.picture.at(sx, sy) : 0x000000);
        out.image.set(cw + x, j * ch + y, in ? m.mask.at(sx, sy) : 0xffffff);
      }
  }
  // Patterns follow the parts of the first variant.
  const FishDesign& d0 = variants.front();
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      Pt p = ToLocal(frames.front(), float(bx0 + x) + 0.5f, float(by0 + y) + 0.5f);
      FishSample s = SampleFish(d0, p.x, p.y);
      // White leaves a picture unchanged under AND, so parts without a pattern keep it.
      rw::gfx::Pixel pa = 0xffffff, pb = 0xffffff;
      switch (s.part) {
        case Part::Marking: pa = shimmer.marking_a; pb = shimmer.marking_b; break;
        case Part::Fin:
          // A negative ray means no ray here; otherwise it must be 0 or 1 to index the pair.
          if (s.ray >= 0) pa = shimmer.fin_a[s.ray], pb = shimmer.fin_b[s.ray];
          break;
        case Part::Tail:
          if (s.ray >= 0) pa = shimmer.tail_a[s.ray], pb = shimmer.tail_b[s.ray];
          break;
        default: break;
      }
      out.image.set(x, n * ch + y, pa);
      out.image.set(cw + x, n * ch + y, pb);
    }
  return out;
}

}  // namespace tankgen
