/*
 * Paints the tank's background, sand, plants, stones, wood, reef animals and small sprites from
 * arithmetic and seeds alone. The larger objects are built on a Canvas from back to front, mostly
 * out of strokes, rocks and ellipses; those that stand on the bottom get a mound of sand last,
 * which hides their cut feet, and ToMasked then makes the picture and mask. The background,
 * bubbles, food and light pattern write their surfaces directly. Within a builder the Rng draws
 * form one sequence, so adding, removing or moving a draw changes whatever is drawn after it.
 */
#include "scenery.h"

#include <algorithm>
#include <cmath>

namespace tankgen {
namespace {

constexpr float kPi = 3.14159265f;
// Outline pixels are blended toward this: a dark water tone.
constexpr Rgb kEdge = RgbHex(0x1a3a44);

// A tapering stroke along a polyline, for leaves, branches and tentacles.
struct Stroke {
  std::vector<Pt> p;
  // Must stay as long as p, because both are read with the same index.
  std::vector<float> hw;  // half width at each point
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  // Call this once the points are in and before any hit test. The box starts inside out, so a
  // stroke that was not finished rejects all points. The box only grows, so a second call after
  // adding points also works.
  void Finish() {
    for (std::size_t i = 0; i < p.size(); ++i) {
      x0 = std::min(x0, p[i].x - hw[i]);
      x1 = std::max(x1, p[i].x + hw[i]);
      y0 = std::min(y0, p[i].y - hw[i]);
      y1 = std::max(y1, p[i].y + hw[i]);
    }
  }
};
struct StrokeHit {
  bool hit = false;
  float s = 0;  // 0 at the start, 1 at the end
  float a = 0;  // -1 .. 1 across, negative on the left of the direction
  // Length of the whole stroke in pixels, filled in on a hit, so that colour code can turn s back
  // into a distance.
  float len = 0;
};

// Finds where a point lies on the stroke. Among the segments whose local half width reaches the
// point, the one with the smallest distance relative to that width wins, so overlapping segments
// at a bend give the position nearest the middle line.
StrokeHit HitStroke(const Stroke& st, float x, float y) {
  StrokeHit best;
  if (x < st.x0 || x > st.x1 || y < st.y0 || y > st.y1) return best;
  // A hit has a ratio of at most 1, so starting at 2 lets the first one through.
  float bestk = 2;
  float run = 0, total = 0;
  for (std::size_t i = 0; i + 1 < st.p.size(); ++i) {
    float dx = st.p[i + 1].x - st.p[i].x, dy = st.p[i + 1].y - st.p[i].y;
    total += std::sqrt(dx * dx + dy * dy);
  }
  for (std::size_t i = 0; i + 1 < st.p.size(); ++i) {
    Pt a = st.p[i], b = st.p[i + 1];
    float vx = b.x - a.x, vy = b.y - a.y;
    float l2 = vx * vx + vy * vy;
    float l = std::sqrt(l2);
    float t = l2 > 0 ? Clamp01(((x - a.x) * vx + (y - a.y) * vy) / l2) : 0;
    float px = a.x + vx * t, py = a.y + vy * t;
    float d = std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
    float w = st.hw[i] + (st.hw[i + 1] - st.hw[i]) * t;
    // The width floor keeps d / w away from a division by almost zero where a stroke tapers to
    // nothing; such ends simply do not hit.
    if (w > 0.05f && d <= w && d / w < bestk) {
      bestk = d / w;
      // With y pointing down, a negative cross product means left of the direction of travel. For
      // a stroke running to the right that is its upper side, which the wood and coral shading
      // uses as the lit side.
      float cross = vx * (y - a.y) - vy * (x - a.x);
      best.hit = true;
      // Position goes by length, not by point number: halfway along the second of two segments 30
      // and 10 long, s = (30 + 5) / 40 = 0.875.
      best.s = total > 0 ? (run + l * t) / total : 0;
      best.a = (cross < 0 ? -1.f : 1.f) * d / w;
      best.len = total;
    }
    run += l;
  }
  return best;
}

Stroke BezierStroke(Pt a, Pt b, Pt c, Pt d, float w0, float w1, int n = 40,
                    float taper_from = 2.f) {
  Stroke s;
  for (int i = 0; i <= n; ++i) {
    // n steps give n + 1 points, both ends included.
    float t = float(i) / float(n);
    s.p.push_back(Bezier(a, b, c, d, t));
    float w = w0 + (w1 - w0) * t;
    // The default taper_from of 2 is beyond any t, so there is no taper. With 0.85 the width keeps
    // its ramp up to there, is halved at t = 0.925 and reaches zero at the end.
    if (t > taper_from) w *= std::max(0.f, 1 - (t - taper_from) / (1 - taper_from));
    // w0 and w1 are full widths, while the stroke stores half widths.
    s.hw.push_back(w * 0.5f);
  }
  s.Finish();
  return s;
}

void PaintStroke(Canvas& c, const Stroke& st, const std::function<Rgb(const StrokeHit&, float, float)>& color,
                 float opacity = 1.f) {
  // Coverage comes from nine samples per pixel but the colour from the centre alone, so on thin
  // strokes and outlines the centre often misses and the colour function has to look around it.
  c.FillCover(
      st.x0, st.y0, st.x1 + 1, st.y1 + 1, [&](float x, float y) { return HitStroke(st, x, y).hit; },
      [&](float x, float y) {
        StrokeHit h = HitStroke(st, x, y);
        if (!h.hit) {
          // Pixel centre outside: take the nearest inside point's colour.
          for (float r : {0.5f, 1.f, 1.5f})
            for (Pt o : {Pt{r, 0}, Pt{-r, 0}, Pt{0, r}, Pt{0, -r}}) {
              h = HitStroke(st, x + o.x, y + o.y);
              if (h.hit) return color(h, x + o.x, y + o.y);
            }
          // No probe hit either, yet the pixel is already counted as covered and needs a colour:
          // use that of the stroke's start at its right edge.
          return color(StrokeHit{true, 0, 1, 1}, x, y);
        }
        return color(h, x, y);
      },
      3, opacity);
}

// A dome of stone sitting on base_y, shaded from the upper left.
void DrawRock(Canvas& c, float cx, float base_y, float rx, float ry, std::uint32_t seed, const Rgb& tone,
              const Rgb& moss, float moss_amount) {
  // Outline factor for a direction, between 0.82 and 1.18. The full turn maps to 7 noise cells
  // with period 7, and the finer layer to 28 with period 28, so the outline closes without a step
  // where the angle jumps from a full turn back to 0.
  auto radius = [=](float ang) {
    float k = ang / (2 * kPi) * 7;
    return 0.82f + 0.3f * Noise2(k, 0.5f, seed, 7) + 0.06f * Noise2(k * 4, 3.5f, seed + 3, 28);
  };
  // Sets q to the squared distance from the foot's centre relative to the outline, so q < 1 is
  // inside the stone. The return value tells separately whether the point is above the ground
  // line, with a sliver of tolerance below it.
  auto field = [=](float x, float y, float& q) {
    float dx = (x - cx) / rx, dy = (y - base_y) / ry;
    float ang = std::atan2(dy, dx);
    if (ang < 0) ang += 2 * kPi;
    float r = radius(ang);
    q = (dx * dx + dy * dy) / (r * r);
    return dy <= 0.02f;
  };
  auto inside = [=](float x, float y) {
    float q;
    return field(x, y, q) && q < 1;
  };
  // Height of the surface toward the viewer: a dome plus bumps. The colour code also asks for
  // neighbours beyond the outline, so q is capped at 1 to keep the square root valid.
  auto height = [=](float x, float y) {
    float q;
    field(x, y, q);
    float z = std::sqrt(std::max(0.f, 1 - std::min(q, 1.f)));
    return z * ry * 0.8f + 6 * Fbm(x / 18, y / 18, seed + 17, 4);
  };
  auto color = [=](float x, float y) {
    // Slopes from the neighbours on both sides give the surface normal. The differences span two
    // pixels, hence nz = 2 before normalising. This takes four height calls per pixel, which is
    // why the colour is computed once and not per sample.
    float hx = height(x + 1, y) - height(x - 1, y);
    float hy = height(x, y + 1) - height(x, y - 1);
    float nx = -hx, ny = -hy, nz = 2;
    float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= nl;
    ny /= nl;
    nz /= nl;
    float lit = std::max(0.f, nx * -0.45f + ny * -0.65f + nz * 0.62f);
    float grain = Fbm(x / 5, y / 5, seed + 29, 3);
    Rgb col = Mix(Scale(tone, 0.8f), Mix(tone, RgbHex(0xffffff), 0.15f), grain);
    // Noise close to its middle value forms thin winding lines, which are darkened as veins.
    float veins = std::fabs(Fbm(x / 40, y / 40, seed + 41, 4) - 0.5f);
    if (veins < 0.02f) col = Scale(col, 0.75f);
    // Only faces turned upward have a negative ny, so moss gathers on top and fades out down the
    // sides. The same value also lowers the noise level at which moss begins.
    float up = Clamp01(-ny * 1.6f);
    float m = moss_amount * SmoothStep(0.45f, 0.62f, Fbm(x / 22, y / 22, seed + 53, 4) + up * 0.25f) * up;
    col = Mix(col, moss, Clamp01(m));
    // Contact shadow with the edges in falling order: 0.6 from three rows above the foot downward,
    // rising to 1 at 18 rows above it.
    float ao = 0.6f + 0.4f * SmoothStep(base_y - 3, base_y - 18, y);
    return Scale(col, (0.32f + 0.9f * lit) * ao);
  };
  // The factor 1.3 leaves room for the widest outline, 1.18 times the radius. A tighter box would
  // cut the stone off straight.
  c.FillCover(cx - rx * 1.3f, base_y - ry * 1.3f, cx + rx * 1.3f, base_y + 1, inside, color);
}

// Sand heaped at the foot of an object so it sits in the bottom.
void DrawMound(Canvas& c, float cx, float base_y, float rx, float ry, std::uint32_t seed, const Rgb& sand) {
  // The upper half of an ellipse whose limit wavers between 0.925 and 1.075 with x, so the heap
  // has no perfect curve. The box still ends at rx and ry, which bounds any bulge.
  c.FillCover(
      cx - rx, base_y - ry, cx + rx, base_y,
      [=](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - base_y) / ry;
        float edge = 1 + 0.15f * (Noise2(x / 9, 1, seed) - 0.5f);
        return dx * dx + dy * dy < edge && dy <= 0;
      },
      [=](float x, float y) {
        float g = Noise2(x * 0.9f, y * 0.9f, seed + 5);
        float top = SmoothStep(base_y, base_y - ry, y);
        Rgb col = Mix(sand, Mix(sand, RgbHex(0xffffff), 0.3f), g * 0.6f);
        // Brightest at the crest and darker at the foot, then tinted with the same blue haze
        // colour that Sand uses, so the heap blends into the strip.
        return Mix(Scale(col, 0.8f + 0.25f * top), RgbHex(0x2c5a66), 0.12f);
      });
}

// The clamp lets callers add up position, tone and noise without watching the sum.
Rgb LeafGreen(float k) { return Mix(RgbHex(0x2c6a26), RgbHex(0x86c456), Clamp01(k)); }

}  // namespace

// ------------------------------------------------------------- background
rw::gfx::Surface FreshwaterBackground(int w, int h) {
  rw::gfx::Surface s(w, h, 0);
  const Rgb top = RgbHex(0x6cc0d0), mid = RgbHex(0x1f7090), deep = RgbHex(0x0b3048);
  struct Ray {
    float x, slope, width, strength;
  };
  // Start, drift, width and strength of each light shaft, as fractions of the screen, so the
  // picture scales. The first one starts at 0.12 and at half height has moved to 0.12 + 0.22 * 0.5
  // = 0.23.
  const Ray rays[] = {{0.12f, 0.22f, 0.035f, 0.5f}, {0.27f, 0.18f, 0.06f, 0.35f}, {0.41f, 0.2f, 0.025f, 0.45f},
                      {0.55f, 0.15f, 0.07f, 0.3f},  {0.68f, 0.17f, 0.03f, 0.5f},  {0.83f, 0.13f, 0.05f, 0.35f},
                      {0.95f, 0.16f, 0.02f, 0.4f}};
  for (int y = 0; y < h; ++y) {
    float fy = float(y) / float(h);
    // Both ramps meet in `mid` at 0.45, so there is no visible step between them.
    Rgb base = fy < 0.45f ? Mix(top, mid, SmoothStep(0.f, 0.45f, fy)) : Mix(mid, deep, SmoothStep(0.45f, 1.f, fy));
    for (int x = 0; x < w; ++x) {
      float fx = float(x) / float(w);
      float aspect = float(w) / float(h);
      float light = 0;
      for (const Ray& r : rays) {
        float cxr = r.x + r.slope * fy;
        // The aspect factor measures the distance in screen heights, so shafts keep their shape on
        // wide screens. They grow to twice their width at the floor, though the next line has
        // faded them out by 0.85.
        float d = (fx - cxr) * aspect / (r.width * (1 + fy));
        light += r.strength * std::exp(-d * d) * (1 - SmoothStep(0.f, 0.85f, fy));
      }
      light *= 0.75f + 0.5f * Noise2(fx * 9, fy * 2, 7);
      // Caustic ripples under the surface.
      float ripple = 0;
      if (fy < 0.3f) {
        float n = Fbm(fx * 26, fy * 40, 11, 3);
        // The term peaks where the noise is 0.5, and the sixth power thins it to bright lines: n =
        // 0.6 gives 0.8 to the sixth, about 0.26. The fade reaches zero at 0.3, where the ripples
        // stop, so no border shows.
        ripple = std::pow(1 - std::fabs(n - 0.5f) * 2, 6.f) * (1 - fy / 0.3f) * 0.35f;
      }
      // Distant plants: soft darker silhouettes toward the floor.
      float hill = 0.7f + 0.12f * Fbm(fx * 6, 0.3f, 23, 4) + 0.05f * std::sin(fx * 90) * Fbm(fx * 30, 1, 29, 2);
      float far = SmoothStep(hill - 0.01f, hill + 0.04f, fy) * 0.35f;
      // Darkens the sides only: 0.65 at the left edge, about 0.96 a quarter of the way in, 1 in
      // the middle.
      float vignette = 1 - 0.35f * std::pow(std::fabs(fx - 0.5f) * 2, 3.f);
      Rgb c = Mix(base, RgbHex(0xd8f4f0), Clamp01(light * 0.55f + ripple));
      c = Mix(c, RgbHex(0x0d3a3a), far);
      c = Scale(c, vignette);
      s.set(x, y, ToPixel(c));
    }
  }
  return s;
}

// ------------------------------------------------------------- sand
SandStyle RiverSand() {
  return {RgbHex(0xc0a47c), RgbHex(0x6e5a44), RgbHex(0xe8d8b8),
          {RgbHex(0x8a8070), RgbHex(0x6a5a4a), RgbHex(0xc8c0b0), RgbHex(0x9a7050), RgbHex(0x505048)},
          101};
}
SandStyle CoralSand() {
  return {RgbHex(0xe4dcc8), RgbHex(0x9a9484), RgbHex(0xfffaf0),
          {RgbHex(0xf0e8e0), RgbHex(0xd8c8b8), RgbHex(0xe8b8a8), RgbHex(0xc0b8a8)},
          211};
}

// Paints a strip that tiles sideways. Each noise lookup gets a whole number of cells across the
// width as its period, and pebbles that cross an end are drawn at the other end as well.
Masked Sand(int w, int h, const SandStyle& st) {
  Canvas c(w, h);
  const float period = float(w);
  // Noise lattices with a whole number of cells across the strip, so its
  // two ends meet without a seam.
  auto cells = [w](float px) { return std::max(1, int(std::lround(float(w) / px))); };
  const int c3 = cells(3), c14 = cells(14);
  // Pixel to lattice position: x = w lands exactly on n, which the period wraps to cell 0.
  auto at = [period](float x, int n) { return x * float(n) / period; };
  auto top = [&](float x) {
    // Gentle hollows and grains, kept shallow: accessories stand with their
    // foot two rows below the strip's top, and deep hollows would show water
    // under them.
    float f = Fbm(x / period * 7, 0.5f, st.seed, 4, 7);
    float grain = Noise2(at(x, c3), 0.5f, st.seed + 3, c3);
    // The surface lies between 0.5 and 9 rows down. Squaring f flattens the middle values: f = 0.5
    // adds 1.75 rows, not 3.5.
    return 0.5f + 7 * f * f + 1.5f * grain;
  };
  c.FillCover(
      0, 0, float(w), float(h), [&](float x, float y) { return y >= top(x); },
      [&](float x, float y) {
        float t = top(x);
        // The centre of an edge pixel can lie above the surface, where the depth would be negative
        // without the clamp.
        float depth = Clamp01((y - t) / (float(h) - t));
        float g = Fbm(at(x, c3), y / 3, st.seed + 1, 2, c3);
        float ripple = Noise2(at(x, c14), y / 5, st.seed + 2, c14);
        Rgb col = Mix(st.base, st.light, g * 0.5f + ripple * 0.2f);
        if (g > 0.78f) col = Mix(col, st.dark, 0.5f);
        // Farther (higher) sand lies in the water's blue haze.
        col = Mix(col, RgbHex(0x2c5a66), 0.22f * (1 - SmoothStep(0.f, 0.45f, depth)));
        // A darker lip just under the edge gives the bank some depth.
        col = Scale(col, 0.86f + 0.14f * SmoothStep(0.f, 4.f, y - t));
        return col;
      });
  // Pebbles, repeated across the seam so the strip tiles.
  Rng rng(st.seed + 7);
  for (int i = 0; i < w / 9; ++i) {
    float px = rng.Range(0, float(w));
    float py = rng.Range(0.35f, 1.0f) * float(h);
    float r = rng.Range(1.5f, 4.5f) * (0.5f + py / float(h));
    Rgb tone = st.pebbles[std::size_t(rng.Below(int(st.pebbles.size())))];
    // Skips pebbles that would come within four rows of the surface and break the edge. All draws
    // for this pebble are already made, so skipping it leaves the later ones unchanged.
    if (py - r < top(px) + 4) continue;
    // A pebble centred at x = 2 loses its left part at the edge; the copy at 2 + w paints that
    // part at the right end. Copies wholly off the canvas are clipped away.
    for (float off : {-period, 0.f, period}) {
      float cx = px + off;
      c.FillCover(
          cx - r * 1.4f, py - r, cx + r * 1.4f, py + r,
          [=](float x, float y) {
            float dx = (x - cx) / (r * 1.4f), dy = (y - py) / r;
            return dx * dx + dy * dy < 1;
          },
          [=](float x, float y) {
            float dx = (x - cx) / (r * 1.4f), dy = (y - py) / r;
            float lit = Clamp01(0.8f - 0.6f * dy - 0.3f * dx);
            return Scale(tone, 0.45f + 0.7f * lit);
          });
    }
  }
  // The outline is blended toward dark sand here, not toward the water tone used for the other
  // objects.
  return ToMasked(c, st.dark);
}

// ------------------------------------------------------------- plants
Masked TallGrass(int w, int h, std::uint32_t seed, const Rgb& sand) {
  Canvas c(w, h);
  Rng rng(seed);
  const float base_x = float(w) / 2, base_y = float(h) - 6;
  const int n = 11;
  for (int i = 0; i < n; ++i) {
    // Takes the values 0, 0.5 and 1 in turn and sets the brightness only (0.65, 0.825, 1). Blades
    // are still painted in the order of i.
    float depth = float(i % 3) / 2.f;  // 0 back .. 1 front
    float lean = rng.Range(-0.32f, 0.32f);
    float height = rng.Range(0.62f, 0.97f) * float(h - 10);
    float bx = base_x + rng.Range(-14, 14);
    Pt a{bx, base_y};
    Pt b{bx + lean * height * 0.15f, base_y - height * 0.35f};
    Pt cpt{bx + lean * height * 0.55f + rng.Range(-10, 10), base_y - height * 0.7f};
    Pt d{bx + lean * height * 0.8f + rng.Range(-16, 16), base_y - height};
    // Keeps the tip and the upper control point off the side edges, so leaning blades bend back
    // instead of being cut. std::clamp needs its low bound not above the high one, so the canvas
    // must be at least 24 wide.
    d.x = std::clamp(d.x, 12.f, float(w) - 12);
    cpt.x = std::clamp(cpt.x, 10.f, float(w) - 10);
    float width = rng.Range(6.5f, 9.5f);
    Stroke st = BezierStroke(a, b, cpt, d, width, width * 0.8f, 60, 0.9f);
    float shade = 0.65f + 0.35f * depth;
    std::uint32_t sd = seed + std::uint32_t(i) * 13;
    PaintStroke(c, st, [=](const StrokeHit& hh, float x, float y) {
      Rgb col = LeafGreen(0.25f + 0.6f * hh.s + 0.15f * Noise2(x / 20, y / 40, sd));
      col = Mix(col, RgbHex(0xb8b860), SmoothStep(0.85f, 1.f, hh.s) * 0.4f);
      float across = std::fabs(hh.a);
      col = Scale(col, 1.05f - 0.35f * across * across);
      if (across < 0.12f) col = Mix(col, RgbHex(0xc8e8a0), 0.25f);
      // A soft gleam on the left part only, weakening toward the rim: at hh.a = -0.5 it mixes in
      // 0.2 * 0.5 = 0.1.
      col = Mix(col, RgbHex(0xe8f8c0), Clamp01(0.2f * (hh.a < -0.3f ? 1.f : 0.f) * (1 - across)));
      return Scale(col, shade);
    });
  }
  DrawMound(c, base_x, float(h), 38, 13, seed + 3, sand);
  return ToMasked(c, kEdge);
}

Masked SwordPlant(int w, int h, std::uint32_t seed, const Rgb& sand) {
  Canvas c(w, h);
  Rng rng(seed);
  const float base_x = float(w) / 2, base_y = float(h) - 8;
  const int n = 13;
  for (int k = 0; k < n; ++k) {
    // Spreads the leaves as a fan from -1.2 to 1.2 radians from upright, with a little jitter.
    // Angles count from the vertical, hence sine for x and minus cosine for y.
    float ang = (float(k) / float(n - 1) - 0.5f) * 2.4f + rng.Range(-0.08f, 0.08f);
    float len = (0.95f - 0.35f * std::fabs(ang) / 1.2f) * float(h - 14) * rng.Range(0.86f, 1.f);
    float dx = std::sin(ang), dy = -std::cos(ang);
    Pt a{base_x + dx * 4, base_y};
    Pt b{base_x + dx * len * 0.3f, base_y + dy * len * 0.45f};
    // Leaves that lean more sag more; since y grows downward, adding the droop lowers the outer
    // part of the leaf.
    float droop = 0.18f * std::fabs(ang);
    Pt cpt{base_x + dx * len * 0.7f, base_y + dy * len * 0.8f + droop * len * 0.3f};
    Pt d{base_x + dx * len * 1.0f, base_y + dy * len * 0.9f + droop * len * 0.6f};
    d.x = std::clamp(d.x, 8.f, float(w) - 8);
    cpt.x = std::clamp(cpt.x, 8.f, float(w) - 8);
    d.y = std::max(d.y, 6.f);
    float maxw = rng.Range(18, 30) * (1 - 0.2f * std::fabs(ang));
    // Built point by point because the width follows a leaf outline with a thin stalk over the
    // first 0.3, which the straight ramp of BezierStroke cannot give. Finish is therefore called
    // here.
    Stroke st;
    for (int i = 0; i <= 60; ++i) {
      float t = float(i) / 60.f;
      st.p.push_back(Bezier(a, b, cpt, d, t));
      float blade = t < 0.3f ? 1.2f : 1.2f + maxw * std::pow(std::sin(kPi * (t - 0.3f) / 0.7f), 0.75f);
      st.hw.push_back(blade * 0.5f);
    }
    st.Finish();
    // 7 and 13 share no factor, so each brightness step is used once and neighbours in the fan
    // differ: the first three leaves get about 0.70, 0.86 and 0.72.
    float shade = 0.7f + 0.3f * float((k * 7) % n) / float(n);
    std::uint32_t sd = seed + std::uint32_t(k) * 17;
    PaintStroke(c, st, [=](const StrokeHit& hh, float x, float y) {
      float across = std::fabs(hh.a);
      Rgb col = LeafGreen(0.35f + 0.45f * hh.s + 0.2f * Noise2(x / 25, y / 25, sd));
      if (hh.s < 0.3f) col = Mix(col, RgbHex(0x8aa860), 0.3f);
      // Veins curve from the midrib toward the tip.
      float vein = std::fmod(hh.s * hh.len - across * 18.f + 1000.f, 15.f);
      if (hh.s > 0.3f && vein < 1.2f && across > 0.12f && across < 0.85f) col = Mix(col, RgbHex(0xa8d880), 0.3f);
      if (across < 0.07f) col = Mix(col, RgbHex(0xc0e098), 0.5f);
      col = Scale(col, 1.02f - 0.3f * across * across + (hh.a < 0 ? 0.06f : -0.04f));
      return Scale(col, shade);
    });
  }
  DrawMound(c, base_x, float(h), 46, 14, seed + 5, sand);
  return ToMasked(c, kEdge);
}

Masked FloatingPlants(int w, int h, std::uint32_t seed) {
  Canvas c(w, h);
  Rng rng(seed);
  std::vector<Pt> centres;
  // Clusters of pads, thinning out toward the ends.
  for (int i = 0; i < w / 7; ++i) {
    // The sum of three uniform draws gathers around its mean of 1.5, so pads crowd in the middle.
    // Those too close to an end are dropped, so w / 7 is an upper limit.
    float x = float(w) / 2 + (rng.Uniform() + rng.Uniform() + rng.Uniform() - 1.5f) * float(w) * 0.62f;
    if (x < 14 || x > float(w) - 14) continue;
    centres.push_back({x, rng.Range(5, 11)});
  }
  // Roots first, behind the leaves: fine and pale, drifting a little.
  for (const Pt& p : centres) {
    int roots = 1 + rng.Below(3);
    for (int r = 0; r < roots; ++r) {
      float len = rng.Range(0.25f, 1.f) * float(h - 14);
      float sway = rng.Range(-10, 10);
      Stroke st = BezierStroke({p.x + rng.Range(-5, 5), p.y + 3}, {p.x + sway * 0.2f, p.y + len * 0.4f},
                               {p.x + sway * 0.8f, p.y + len * 0.7f}, {p.x + sway, p.y + len}, 1.4f, 0.7f, 24);
      PaintStroke(c, st, [](const StrokeHit& hh, float, float) {
        return Mix(RgbHex(0xc8c4a8), RgbHex(0x6a7460), hh.s);
      });
    }
  }
  // Uses the same centres as the roots, so each pad covers the upper ends of its own.
  for (const Pt& p : centres) {
    float rx = rng.Range(8, 18), ry = rx * rng.Range(0.2f, 0.3f);
    float tilt = rng.Range(-0.18f, 0.18f);
    float tone = rng.Range(0.35f, 0.8f);
    c.FillCover(
        p.x - rx - 2, p.y - ry - 5, p.x + rx + 2, p.y + ry + 5,
        [=](float x, float y) {
          // Subtracting the tilt shears the ellipse so the pad slopes. The shift is at most 0.18 *
          // 18, about 3.2 rows, which the box's margin of 5 allows for.
          float dx = (x - p.x) / rx, dy = (y - p.y - tilt * (x - p.x)) / ry;
          return dx * dx + dy * dy < 1;
        },
        [=](float x, float y) {
          float dx = (x - p.x) / rx, dy = (y - p.y - tilt * (x - p.x)) / ry;
          // Lit from above: the upper face bright, the rim and underside darker.
          Rgb col = LeafGreen(tone + 0.25f * (-dy));
          return Scale(col, 0.7f + 0.35f * std::sqrt(std::max(0.f, 1 - dx * dx - dy * dy)));
        });
  }
  return ToMasked(c, kEdge);
}

// ------------------------------------------------------------- stone and wood
Masked Rock(int w, int h, std::uint32_t seed, const Rgb& tone, const Rgb& moss, float moss_amount, const Rgb& sand) {
  Canvas c(w, h);
  // The widest outline is 0.42 * 1.18, or about 0.496 of the width, so the stone fits between the
  // sides. Its foot is 9 rows up, within the mound's 15.
  DrawRock(c, float(w) / 2, float(h) - 9, float(w) * 0.42f, float(h) * 0.84f, seed, tone, moss, moss_amount);
  DrawMound(c, float(w) / 2, float(h), float(w) * 0.5f, 15, seed + 1, sand);
  return ToMasked(c, kEdge);
}

Masked Pebbles(int w, int h, std::uint32_t seed, const Rgb& sand) {
  Canvas c(w, h);
  Rng rng(seed);
  const Rgb tones[] = {RgbHex(0x8a8478), RgbHex(0x9a7c60), RgbHex(0x6c6c66), RgbHex(0xb0a890)};
  for (int i = 0; i < 6; ++i) {
    float rx = rng.Range(0.1f, 0.2f) * float(w);
    // The cap keeps wide stones from outgrowing a low canvas.
    float ry = std::min(rx * rng.Range(0.55f, 0.8f), float(h) * 0.8f);
    // The range is taken from this stone's own radius, so its nominal ellipse stays two pixels
    // clear of both sides.
    float cx = rng.Range(rx + 2, float(w) - rx - 2);
    DrawRock(c, cx, float(h) - 5, rx, ry, seed + std::uint32_t(i) * 31, tones[i % 4], RgbHex(0x4a7a30), 0.4f);
  }
  DrawMound(c, float(w) / 2, float(h), float(w) * 0.5f, 9, seed + 2, sand);
  return ToMasked(c, kEdge);
}

Masked Driftwood(int w, int h, std::uint32_t seed, bool branching, const Rgb& sand) {
  Canvas c(w, h);
  const float W = float(w), H = float(h);
  // Limb positions and widths are mostly fractions of the canvas, so the wood scales with it. Side
  // limbs begin close to the main one and are painted after it, covering the joints.
  std::vector<Stroke> parts;
  if (branching) {
    parts.push_back(BezierStroke({0.06f * W, H - 10}, {0.32f * W, 0.78f * H}, {0.58f * W, 0.42f * H},
                                 {0.94f * W, 0.06f * H}, 0.16f * H, 0.035f * H, 60, 0.85f));
    parts.push_back(BezierStroke({0.42f * W, 0.62f * H}, {0.4f * W, 0.45f * H}, {0.33f * W, 0.25f * H},
                                 {0.28f * W, 0.06f * H}, 0.06f * H, 0.02f * H, 40, 0.8f));
    parts.push_back(BezierStroke({0.66f * W, 0.36f * H}, {0.74f * W, 0.38f * H}, {0.86f * W, 0.44f * H},
                                 {0.97f * W, 0.52f * H}, 0.05f * H, 0.018f * H, 40, 0.8f));
    parts.push_back(BezierStroke({0.12f * W, H - 12}, {0.2f * W, H - 4}, {0.3f * W, H - 3}, {0.44f * W, H - 6},
                                 0.07f * H, 0.03f * H, 30, 0.8f));
  } else {
    parts.push_back(BezierStroke({0.04f * W, H - 8}, {0.3f * W, H - 0.5f * H}, {0.7f * W, H - 0.7f * H},
                                 {0.96f * W, H - 0.85f * H}, 0.22f * H, 0.08f * H, 50, 0.9f));
    parts.push_back(BezierStroke({0.5f * W, H - 0.45f * H}, {0.55f * W, H - 0.3f * H}, {0.62f * W, H - 0.12f * H},
                                 {0.7f * W, H - 6}, 0.09f * H, 0.05f * H, 30));
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::uint32_t sd = seed + std::uint32_t(i) * 19;
    PaintStroke(c, parts[i], [=](const StrokeHit& hh, float x, float y) {
      // Using pixels along the limb instead of s keeps the grain at one scale on long and short
      // limbs. Sampling across by hh.a makes the streaks follow the bends.
      float along = hh.s * hh.len;
      float grain = Fbm(along / 30, hh.a * 2.5f, sd, 4);
      float crack = std::fabs(Noise2(along / 60, hh.a * 4 + 10, sd + 3) - 0.5f);
      Rgb col = Mix(RgbHex(0x4a3222), RgbHex(0x9a7452), grain);
      if (crack < 0.05f) col = Scale(col, 0.55f);
      float z = std::sqrt(std::max(0.f, 1 - hh.a * hh.a));
      float lit = 0.4f + 0.55f * z + 0.18f * (-hh.a);
      col = Scale(col, lit);
      // A little green growth on the upper sides.
      float alga = SmoothStep(0.62f, 0.7f, Fbm(x / 16, y / 16, sd + 9, 3)) * Clamp01(-hh.a);
      return Mix(col, RgbHex(0x4e7a30), alga * 0.6f);
    });
  }
  DrawMound(c, 0.2f * W, H, 0.24f * W, 14, seed + 4, sand);
  // The unbranched log rests on a second limb that ends at 0.7 of the width, so that foot gets its
  // own heap.
  if (!branching) DrawMound(c, 0.7f * W, H, 0.12f * W, 12, seed + 6, sand);
  return ToMasked(c, kEdge);
}

// ------------------------------------------------------------- reef
Masked BranchCoral(int w, int h, std::uint32_t seed, const Rgb& tone, const Rgb& sand) {
  Canvas c(w, h);
  Rng rng(seed);
  struct Branch {
    Pt a;
    float ang, len, width;
    int depth;
  };
  std::vector<Branch> todo;
  // Three stems 20 pixels apart; the outer two lean outward by 0.45 radians.
  for (int k = 0; k < 3; ++k)
    todo.push_back({{float(w) / 2 + float(k - 1) * 20, float(h) - 10}, float(k - 1) * 0.45f, float(h) * 0.24f, 20, 0});
  std::vector<std::pair<Stroke, int>> strokes;
  while (!todo.empty()) {
    Branch b = todo.back();
    todo.pop_back();
    Pt d{b.a.x + std::sin(b.ang) * b.len, b.a.y - std::cos(b.ang) * b.len};
    // A branch that would come too near the sides or top is shortened to 0.6 of its length, not
    // dropped, so the bush stays full there. The shortened end is not tested again.
    if (d.x < 10 || d.x > float(w) - 10 || d.y < 10) {
      float k = 0.6f;
      d = {b.a.x + std::sin(b.ang) * b.len * k, b.a.y - std::cos(b.ang) * b.len * k};
    }
    Pt m1{b.a.x + (d.x - b.a.x) * 0.35f + rng.Range(-3, 3), b.a.y + (d.y - b.a.y) * 0.35f};
    Pt m2{b.a.x + (d.x - b.a.x) * 0.7f + rng.Range(-3, 3), b.a.y + (d.y - b.a.y) * 0.7f};
    strokes.push_back({BezierStroke(b.a, m1, m2, d, b.width, b.width * 0.78f, 16), b.depth});
    // Depths run from 0 to 5, and this limit is what ends the walk, since each branch otherwise
    // adds two or three more.
    if (b.depth < 5) {
      int kids = 2 + (rng.Below(3) == 0 ? 1 : 0);
      for (int k = 0; k < kids; ++k) {
        float spread = 0.7f - 0.07f * float(b.depth);
        // The factor 0.8 pulls each generation back toward upright. At depth 0 two children part
        // by 0.35 to either side, and three go to -0.7, 0 and 0.7, each with some jitter.
        float na = b.ang * 0.8f + (float(k) - float(kids - 1) / 2) * spread + rng.Range(-0.15f, 0.15f);
        // A child starts as wide as its parent ends, 0.78 of the parent's start, so joints look
        // smooth until the floor of 6 takes over at the last depth.
        todo.push_back({d, na, b.len * rng.Range(0.68f, 0.85f), std::max(6.f, b.width * 0.78f), b.depth + 1});
      }
    }
  }
  // Back branches first and darker, so the bush has depth.
  std::stable_sort(strokes.begin(), strokes.end(),
                   [](const auto& a, const auto& b) { return (a.second % 2) < (b.second % 2); });
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    std::uint32_t sd = seed + std::uint32_t(i);
    // Must agree with the sort above: even depths come first and get the darker shade. The sort is
    // stable, so strokes of equal rank keep the order in which they were grown and each run gives
    // the same picture.
    float depth = strokes[i].second % 2 == 0 ? 0.78f : 1.f;
    PaintStroke(c, strokes[i].first, [=](const StrokeHit& hh, float x, float y) {
      float z = std::sqrt(std::max(0.f, 1 - hh.a * hh.a));
      Rgb col = Mix(tone, Mix(tone, RgbHex(0xfff4e8), 0.55f), SmoothStep(0.6f, 1.f, hh.s));
      float polyp = Noise2(x / 2.5f, y / 2.5f, sd);
      if (polyp > 0.68f) col = Mix(col, RgbHex(0xfff0e0), 0.35f);
      return Scale(col, depth * (0.42f + 0.55f * z + 0.12f * (-hh.a)));
    });
  }
  DrawMound(c, float(w) / 2, float(h), 70, 14, seed + 1, sand);
  return ToMasked(c, kEdge);
}

Masked BrainCoral(int w, int h, std::uint32_t seed, const Rgb& sand) {
  Canvas c(w, h);
  const float cx = float(w) / 2, by = float(h) - 4, rx = float(w) * 0.44f, ry = float(h) * 0.9f;
  c.FillCover(
      cx - rx, by - ry, cx + rx, by,
      [=](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - by) / ry;
        return dx * dx + dy * dy < 1 && dy <= 0;
      },
      [=](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - by) / ry;
        float z = std::sqrt(std::max(0.f, 1 - dx * dx - dy * dy));
        float warp = Fbm(x / 40, y / 40, seed, 3) * 12;
        // Stripes in x, bent by a second sine in y and by noise, become winding ridges. The colour
        // ramp below turns high values pale and low ones green.
        float groove = std::sin((x * 0.35f + warp) + std::sin(y * 0.3f + warp * 0.5f) * 2.2f);
        Rgb col = Mix(RgbHex(0x8a9a50), RgbHex(0xd8d090), SmoothStep(-0.3f, 0.6f, groove));
        float lit = 0.35f + 0.65f * Clamp01(z * 0.8f - dx * 0.25f - dy * 0.2f);
        return Scale(col, lit);
      });
  DrawMound(c, cx, float(h), rx * 1.05f, 8, seed + 1, sand);
  return ToMasked(c, kEdge);
}

Masked Anemone(int w, int h, std::uint32_t seed, const Rgb& sand) {
  Canvas c(w, h);
  Rng rng(seed);
  const float cx = float(w) / 2, by = float(h) - 10;
  // A short column, mostly hidden by the tentacles in front.
  c.FillCover(
      cx - 40, by - 40, cx + 40, by + 2,
      [=](float x, float y) {
        float dx = (x - cx) / 36, dy = (y - (by - 6)) / 34;
        return dx * dx + dy * dy < 1;
      },
      [=](float x, float) {
        float a = (x - cx) / 36;
        return Scale(RgbHex(0x7a8a58), 0.45f + 0.45f * std::sqrt(std::max(0.f, 1 - a * a)));
      });
  const int n = 70;
  // Two rounds of 70 tentacles: the dark ones form the back, and the bright ones then cover them.
  // The extra brightness draw happens in the second round only.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < n; ++i) {
      float ang = rng.Range(-1.35f, 1.35f);
      float len = rng.Range(0.4f, 0.9f) * float(h - 50) + 20;
      // Braces evaluate left to right, so x draws before y. As plain function arguments the order
      // would be up to the compiler, and so would the picture.
      Pt a{cx + std::sin(ang) * 26 + rng.Range(-6, 6), by - 26 + rng.Range(-6, 6)};
      Pt d{a.x + std::sin(ang) * len * 1.1f, a.y - std::cos(ang) * len};
      d.x = std::clamp(d.x, 8.f, float(w) - 8);
      d.y = std::clamp(d.y, 8.f, by - 10);
      Pt b{a.x + std::sin(ang) * len * 0.15f, a.y - len * 0.45f};
      // The last control point sits 14 rows below the tip, so each tentacle ends pointing upward
      // even where the tip was clamped.
      Pt cc{d.x - std::sin(ang) * 14 + rng.Range(-10, 10), d.y + 14};
      Stroke st = BezierStroke(a, b, cc, d, 9.f, 7.f, 30, 0.85f);
      float shade = pass == 0 ? 0.62f : 0.85f + 0.15f * rng.Uniform();
      PaintStroke(c, st, [=](const StrokeHit& hh, float, float) {
        Rgb col = Mix(RgbHex(0x8a9a60), RgbHex(0xd8d8a0), hh.s);
        col = Mix(col, RgbHex(0xf070b0), SmoothStep(0.78f, 0.94f, hh.s));
        float z = std::sqrt(std::max(0.f, 1 - hh.a * hh.a));
        return Scale(col, shade * (0.5f + 0.55f * z));
      });
    }
  DrawMound(c, cx, float(h), 56, 14, seed + 2, sand);
  return ToMasked(c, kEdge);
}

Masked SeaFan(int w, int h, std::uint32_t seed, const Rgb& sand) {
  Canvas c(w, h);
  Rng rng(seed);
  const float cx = float(w) / 2, by = float(h) - 10;
  const float fan_cy = float(h) * 0.45f, fan_rx = float(w) * 0.46f, fan_ry = float(h) * 0.4f;
  // The lace: a net of fine meshes inside the fan's outline.
  c.FillCover(
      0, 0, float(w), by,
      [=](float x, float y) {
        float dx = (x - cx) / fan_rx, dy = (y - fan_cy) / fan_ry;
        float edge = 1 - 0.12f * Noise2(std::atan2(dy, dx) * 3, 0.5f, seed);
        if (dx * dx + dy * dy > edge || y > fan_cy + fan_ry * 0.7f) return false;
        // Shifting the coordinates by noise makes the straight net below look grown.
        float wx = x + 6 * Noise2(x / 30, y / 30, seed + 1), wy = y + 6 * Noise2(x / 30, y / 30, seed + 2);
        // Threads run where either sine is near zero, in two diagonal sets. Before the shift they
        // are about 14 pixels apart and 2 wide.
        float a = std::fabs(std::sin((wx + wy) * 0.16f)), b = std::fabs(std::sin((wx - wy) * 0.16f));
        return a < 0.22f || b < 0.22f;
      },
      [=](float x, float y) {
        float k = Clamp01((fan_cy + fan_ry - y) / (2 * fan_ry));
        return Scale(Mix(RgbHex(0x8a3090), RgbHex(0xd060b8), k), 0.8f + 0.2f * Noise2(x / 8, y / 8, seed + 3));
      });
  // Main branches over the lace.
  struct B {
    Pt a;
    float ang, len, width;
    int depth;
  };
  std::vector<B> todo{{{cx, by}, 0, float(h) * 0.2f, 8, 0}};
  std::vector<Stroke> strokes;
  while (!todo.empty()) {
    B b = todo.back();
    todo.pop_back();
    Pt d{b.a.x + std::sin(b.ang) * b.len, b.a.y - std::cos(b.ang) * b.len};
    float dx = (d.x - cx) / fan_rx, dy = (d.y - fan_cy) / fan_ry;
    // A branch ending outside the fan is dropped along with everything that would have grown from
    // it. The trunk is exempt, so the fan has at least one stroke.
    if (dx * dx + dy * dy > 0.95f && b.depth > 0) continue;
    Pt m{(b.a.x + d.x) / 2 + rng.Range(-3, 3), (b.a.y + d.y) / 2};
    strokes.push_back(BezierStroke(b.a, m, m, d, b.width, b.width * 0.8f, 12));
    if (b.depth < 5)
      for (int k = 0; k < 2; ++k) {
        // The limit of 1.3 radians is short of horizontal, so even the outermost branches still
        // climb.
        float na = std::clamp(b.ang + (k == 0 ? -1.f : 1.f) * rng.Range(0.3f, 0.55f), -1.3f, 1.3f);
        todo.push_back({d, na, b.len * rng.Range(0.75f, 0.95f), std::max(2.2f, b.width * 0.72f), b.depth + 1});
      }
  }
  for (const Stroke& st : strokes)
    PaintStroke(c, st, [](const StrokeHit& hh, float, float) {
      float z = std::sqrt(std::max(0.f, 1 - hh.a * hh.a));
      return Scale(Mix(RgbHex(0x7a2a80), RgbHex(0xc058b0), hh.s), 0.55f + 0.45f * z);
    });
  DrawMound(c, cx, float(h), 30, 12, seed + 1, sand);
  return ToMasked(c, kEdge);
}

// ------------------------------------------------------------- sprites
rw::gfx::Surface BubbleSprite() {
  rw::gfx::Surface s(24, 12, 0x000000);
  struct Cell {
    int x, size;
  };
  // Three bubbles 12, 8 and 4 pixels wide, side by side and aligned at the bottom of the 12 rows;
  // together they fill the width of 24.
  for (Cell cell : {Cell{0, 12}, Cell{12, 8}, Cell{20, 4}}) {
    const int y0 = 12 - cell.size;
    const float r = float(cell.size) / 2;
    for (int y = 0; y < cell.size; ++y)
      for (int x = 0; x < cell.size; ++x) {
        float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
        float d = std::sqrt(dx * dx + dy * dy);
        // Zero leaves the water unchanged under exclusive-or, so the inside of a bubble stays
        // clear.
        rw::gfx::Pixel p = 0;
        // Drawn with exclusive-or: 0x80 turns the mid and deep water's
        // channels (all below 0x80 but blue) into light ones.
        if (d < r && d > r - 1.4f) p = 0x808080;  // rim
        // The glint's centre lies 0.35 of the radius up and to the left. The minimum radius of 0.8
        // keeps it visible on the smallest bubble.
        float hx = dx + r * 0.35f, hy = dy + r * 0.35f;
        if (std::sqrt(hx * hx + hy * hy) < std::max(0.8f, r * 0.25f)) p = 0x909090;  // glint
        s.set(cell.x + x, y0 + y, p);
      }
  }
  return s;
}

rw::gfx::Surface FoodSprite(const Rgb& tone) {
  const int w = 9, h = 7;
  rw::gfx::Surface s(2 * w, h, 0x000000);
  // The left half holds the picture on black and the right half its mask, which starts white; each
  // pixel of the pellet is then set in both.
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) s.set(w + x, y, 0xffffff);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float dx = (float(x) + 0.5f - 4.5f) / 4.3f, dy = (float(y) + 0.5f - 3.5f) / 3.0f;
      // The limit stays between 0.85 and 1, which roughens the outline without leaving the cell.
      // The noise seed is fixed, so the shape is the same for each tone.
      float wob = 0.85f + 0.15f * Noise2(float(x), float(y), 5);
      if (dx * dx + dy * dy > wob) continue;
      float lit = Clamp01(0.9f - 0.5f * dy - 0.3f * dx);
      s.set(x, y, ToPixel(Scale(tone, 0.5f + 0.6f * lit)));
      s.set(w + x, y, 0x000000);
    }
  return s;
}

rw::gfx::Surface LightOffPattern() {
  // An ordered dither: each pixel keeps a channel or cuts it, so the AND
  // darkens the water toward a night blue without banding.
  static constexpr int kBayer[8][8] = {
      {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
      {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
      {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
  // The side of 64 is a multiple of the 8-pixel table, so copies laid side by side join without a
  // seam.
  rw::gfx::Surface s(64, 64, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int t = kBayer[y % 8][x % 8];
      // The table holds each value from 0 to 63 once, so red survives in 20 of 64 pixels, green in
      // 26 and blue in 36. The limits are nested: a pixel that keeps red also keeps green and
      // blue, leaving only white, cyan, blue and black.
      unsigned r = t < 20 ? 0xff : 0, g = t < 26 ? 0xff : 0, b = t < 36 ? 0xff : 0;
      s.set(x, y, rw::gfx::Rgb(r, g, b));
    }
  return s;
}

}  // namespace tankgen
