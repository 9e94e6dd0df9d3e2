// A small painter for the tank generator: a straight-alpha float canvas,
// shapes filled by supersampling an inside test, colour helpers and
// deterministic noise. Everything here is pure arithmetic so that two runs
// give the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/gfx.h"

namespace tankgen {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

constexpr Rgb RgbHex(std::uint32_t v) {
  return {float((v >> 16) & 0xff) / 255.f, float((v >> 8) & 0xff) / 255.f,
          float(v & 0xff) / 255.f};
}
Rgb Mix(const Rgb& a, const Rgb& b, float t);
Rgb Scale(const Rgb& a, float k);
Rgb Add(const Rgb& a, const Rgb& b);
float Clamp01(float v);
float SmoothStep(float e0, float e1, float x);
rw::gfx::Pixel ToPixel(const Rgb& c);

// Deterministic pseudo-random numbers (xorshift); never std distributions,
// whose results differ between standard libraries.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint32_t Next();
  float Uniform();                  // [0, 1)
  float Range(float lo, float hi);  // [lo, hi)
  int Below(int n);                 // 0 .. n-1
 private:
  std::uint64_t s_;
};

// Value noise, smooth, in [0, 1]. `period` > 0 wraps x so that a strip can
// tile horizontally.
float Noise2(float x, float y, std::uint32_t seed, int period = 0);
float Fbm(float x, float y, std::uint32_t seed, int octaves, int period = 0);

// A painted colour with coverage: the result of sampling a shape.
struct Paint {
  bool hit = false;
  Rgb c;
};

// A canvas of straight-alpha colour. Painting composites "over".
class Canvas {
 public:
  Canvas() = default;
  Canvas(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }
  Rgb color(int x, int y) const { return c_[idx(x, y)]; }
  float alpha(int x, int y) const { return a_[idx(x, y)]; }
  void Put(int x, int y, const Rgb& c, float a);  // c over existing with alpha a
  void SetOpaque(int x, int y, const Rgb& c) { c_[idx(x, y)] = c; a_[idx(x, y)] = 1; }

  // Samples `fn` at ss x ss points per pixel inside the box [x0, x1) x
  // [y0, y1) (canvas pixels, clipped); coverage and mean colour of the hits
  // are painted with the opacity `opacity`.
  void FillSampled(float x0, float y0, float x1, float y1,
                   const std::function<Paint(float, float)>& fn, int ss = 4,
                   float opacity = 1.f);
  // Coverage from ss x ss samples of `inside`, colour from `color` at the
  // pixel centre: for shapes whose colour is costly to compute.
  void FillCover(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
                 const std::function<Rgb(float, float)>& color, int ss = 3, float opacity = 1.f);
  // The same with one sample per pixel centre, for large smooth fills.
  void FillEach(const std::function<Paint(float, float)>& fn);

 private:
  std::size_t idx(int x, int y) const { return std::size_t(y) * w_ + x; }
  int w_ = 0, h_ = 0;
  std::vector<Rgb> c_;
  std::vector<float> a_;
};

// Picture-and-mask pair of a transparent object: the picture is black where
// the background shows; the mask black where the object is and white
// elsewhere. Pixels with at least half coverage belong to the object; their
// colour is blended toward `edge` by the missing coverage so that outlines
// look smooth over the water.
struct Masked {
  rw::gfx::Surface picture;
  rw::gfx::Surface mask;
};
Masked ToMasked(const Canvas& c, const Rgb& edge, float threshold = 0.5f);
rw::gfx::Surface ToOpaque(const Canvas& c, const Rgb& under);

// Geometry helpers.
struct Pt {
  float x = 0, y = 0;
};
bool InsidePolygon(const std::vector<Pt>& poly, float x, float y);
float DistToSegment(float px, float py, Pt a, Pt b);
Pt Bezier(Pt a, Pt b, Pt c, Pt d, float t);

}  // namespace tankgen
