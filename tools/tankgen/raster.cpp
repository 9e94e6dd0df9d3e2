/*
 * Turns float colours and shape tests into finished pixel surfaces. The fill methods sample a
 * caller's function over a clipped box and pass each covered pixel to Put, which composites it
 * over what is already there, so paint order decides what shows. ToMasked or ToOpaque then
 * converts the finished canvas. The noise functions depend on their arguments alone, while Rng
 * carries state, so its results depend on the order of calls.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace tankgen {

Rgb Mix(const Rgb& a, const Rgb& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(const Rgb& a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb Add(const Rgb& a, const Rgb& b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// The edges may be given in falling order, which turns the ramp round: with e0 = 10 and e1 = 0, x
// = 2 gives t = 0.8. They must differ, since their difference is the divisor.
float SmoothStep(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

rw::gfx::Pixel ToPixel(const Rgb& c) {
  auto q = [](float v) { return unsigned(std::lround(Clamp01(v) * 255.f)); };
  return rw::gfx::Rgb(q(c.r), q(c.g), q(c.b));
}

// A state of zero would stay zero for good; the constructor's + 1 makes seed 0 start from 1.
std::uint32_t Rng::Next() {
  s_ ^= s_ << 13;
  s_ ^= s_ >> 7;
  s_ ^= s_ << 17;
  return std::uint32_t(s_ >> 16);
}
// Keeps 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216 and 1
// is not reached.
float Rng::Uniform() { return float(Next() & 0xffffff) / 16777216.f; }
float Rng::Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
// For n <= 0 nothing is drawn, so the sequence does not advance.
int Rng::Below(int n) { return n <= 0 ? 0 : int(Next() % std::uint32_t(n)); }

namespace {
float Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xffffff) / 16777215.f;
}
}  // namespace

float Noise2(float x, float y, std::uint32_t seed, int period) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  // C++ remainders keep the sign of the dividend, so negative cells need the added period: with
  // period 7, cell -1 becomes 6 and cell 7 becomes 0. Only x wraps; y runs on.
  auto wrap = [period](int v) {
    if (period <= 0) return v;
    int m = v % period;
    return m < 0 ? m + period : m;
  };
  int x0 = wrap(ix), x1 = wrap(ix + 1);
  float a = Hash(x0, iy, seed), b = Hash(x1, iy, seed);
  float c = Hash(x0, iy + 1, seed), d = Hash(x1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fbm(float x, float y, std::uint32_t seed, int octaves, int period) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise2(x, y, seed + std::uint32_t(o) * 101u, period);
    norm += amp;
    x *= 2;
    y *= 2;
    // The period doubles along with x, so each octave still repeats over the same stretch of the
    // caller's x.
    if (period > 0) period *= 2;
    amp *= 0.5f;
  }
  // Dividing by the summed weights keeps the result in [0, 1]; three octaves weigh 0.5, 0.25 and
  // 0.125, so norm is 0.875. At least one octave is needed.
  return sum / norm;
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), c_(std::size_t(w) * h), a_(std::size_t(w) * h, 0.f) {}

void Canvas::Put(int x, int y, const Rgb& c, float a) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
  std::size_t i = idx(x, y);
  float da = a_[i];
  // Straight alpha needs the division by oa below. Painting at 0.5 over an existing 0.5 gives oa =
  // 0.75, with two thirds of the new colour and one third of the old.
  float oa = a + da * (1 - a);
  if (oa <= 0) return;
  Rgb d = c_[i];
  c_[i] = {(c.r * a + d.r * da * (1 - a)) / oa, (c.g * a + d.g * da * (1 - a)) / oa,
           (c.b * a + d.b * da * (1 - a)) / oa};
  a_[i] = oa;
}

void Canvas::FillSampled(float x0, float y0, float x1, float y1,
                         const std::function<Paint(float, float)>& fn, int ss,
                         float opacity) {
  int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
  int ix1 = std::min(w_, int(std::ceil(x1))), iy1 = std::min(h_, int(std::ceil(y1)));
  const float step = 1.f / float(ss);
  for (int y = iy0; y < iy1; ++y) {
    for (int x = ix0; x < ix1; ++x) {
      Rgb sum;
      int hits = 0;
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          Paint p = fn(float(x) + (float(sx) + 0.5f) * step, float(y) + (float(sy) + 0.5f) * step);
          if (p.hit) {
            sum = Add(sum, p.c);
            ++hits;
          }
        }
      }
      if (hits == 0) continue;
      // The colour is averaged over the hits only, and the misses lower just the alpha: 4 hits of
      // 16 paint the full colour at a quarter of the opacity.
      Put(x, y, Scale(sum, 1.f / float(hits)), opacity * float(hits) / float(ss * ss));
    }
  }
}

void Canvas::FillCover(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
                       const std::function<Rgb(float, float)>& color, int ss, float opacity) {
  int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
  int ix1 = std::min(w_, int(std::ceil(x1))), iy1 = std::min(h_, int(std::ceil(y1)));
  const float step = 1.f / float(ss);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx)
          if (inside(float(x) + (float(sx) + 0.5f) * step, float(y) + (float(sy) + 0.5f) * step)) ++hits;
      if (hits == 0) continue;
      // The pixel centre may itself lie outside the shape when only other samples hit, so `color`
      // must give a usable answer there too.
      Put(x, y, color(float(x) + 0.5f, float(y) + 0.5f), opacity * float(hits) / float(ss * ss));
    }
}

void Canvas::FillEach(const std::function<Paint(float, float)>& fn) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      Paint p = fn(float(x) + 0.5f, float(y) + 0.5f);
      if (p.hit) Put(x, y, p.c, 1.f);
    }
}

Masked ToMasked(const Canvas& c, const Rgb& edge, float threshold) {
  Masked m;
  m.picture.Reset(c.width(), c.height(), 0x000000);
  m.mask.Reset(c.width(), c.height(), 0xffffff);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      float a = c.alpha(x, y);
      if (a < threshold) continue;
      Rgb col = Mix(edge, c.color(x, y), a);
      rw::gfx::Pixel p = ToPixel(col);
      // A pure black object pixel is fine: the mask cuts the water there.
      m.picture.set(x, y, p);
      m.mask.set(x, y, 0x000000);
    }
  return m;
}

rw::gfx::Surface ToOpaque(const Canvas& c, const Rgb& under) {
  rw::gfx::Surface s(c.width(), c.height(), 0);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) s.set(x, y, ToPixel(Mix(under, c.color(x, y), c.alpha(x, y))));
  return s;
}

bool InsidePolygon(const std::vector<Pt>& poly, float x, float y) {
  bool in = false;
  // Even-odd rule: each edge crossed to the right of the point flips the answer. Comparing both
  // ends with the same > counts a shared corner once and skips level edges, which would divide by
  // zero. An empty polygon never enters the loop.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt& a = poly[i];
    const Pt& b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

float DistToSegment(float px, float py, Pt a, Pt b) {
  float vx = b.x - a.x, vy = b.y - a.y;
  float l2 = vx * vx + vy * vy;
  // A segment of zero length falls back to the distance from a.
  float t = l2 > 0 ? Clamp01(((px - a.x) * vx + (py - a.y) * vy) / l2) : 0;
  float dx = px - (a.x + vx * t), dy = py - (a.y + vy * t);
  return std::sqrt(dx * dx + dy * dy);
}

Pt Bezier(Pt a, Pt b, Pt c, Pt d, float t) {
  float u = 1 - t;
  float k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
  return {a.x * k0 + b.x * k1 + c.x * k2 + d.x * k3, a.y * k0 + b.y * k1 + c.y * k2 + d.y * k3};
}

}  // namespace tankgen
