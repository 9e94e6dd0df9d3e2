/*
 * Tells, for one point in a fish's own coordinates, which colour shows there and which part it
 * belongs to. SampleFish tries the parts from front to back and returns at the first that covers
 * the point, so the order of its blocks is the drawing order. TopAt and BotAt shape the body from
 * the common Profile curve, and the tail takes its root height from the same two. SmoothOutline
 * stands apart from the sampling and only rounds a list of points.
 */
#include "fish_model.h"

#include <algorithm>
#include <cmath>

namespace tankgen {
namespace {

constexpr float kPi = 3.14159265f;

float Profile(float t, float peak, float ped) {
  if (t < 0 || t > 1) return -1;
  if (t < peak) {
    float s = (peak - t) / peak;
    return std::sqrt(std::max(0.f, 1 - s * s));
  }
  float s = (t - peak) / (1 - peak);
  return ped + (1 - ped) * 0.5f * (1 + std::cos(kPi * s));
}

struct Box {
  float x0, y0, x1, y1;
};
Box BoundsOf(const std::vector<Pt>& p) {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Pt& q : p) {
    b.x0 = std::min(b.x0, q.x);
    b.y0 = std::min(b.y0, q.y);
    b.x1 = std::max(b.x1, q.x);
    b.y1 = std::max(b.y1, q.y);
  }
  return b;
}

bool SampleFin(const Fin& f, float u, float v, FishSample& out) {
  if (f.poly.size() < 3) return false;
  Box b = BoundsOf(f.poly);  // small outlines: recomputed, cheap enough
  if (u < b.x0 || u > b.x1 || v < b.y0 || v > b.y1) return false;
  if (!InsidePolygon(f.poly, u, v)) return false;
  float dx = u - f.ray_origin.x, dy = v - f.ray_origin.y;
  float r = Clamp01(std::sqrt(dx * dx + dy * dy) / std::max(1.f, f.reach));
  Rgb c = Mix(f.base, f.tip, r);
  // The angle is counted in ray steps: at a step of 0.12, an angle of 0.25 gives 2.08, and the
  // fraction 0.08 is under 0.22, so the point lies on ray 2.
  float a = std::atan2(dy, dx) / f.ray_step;
  float fa = a - std::floor(a);
  const bool on_ray = fa < 0.22f;
  if (on_ray) c = Scale(c, 0.78f);
  Rgb ink;
  if (f.pattern) {
    float k = f.pattern(u, v, ink);
    if (k > 0) c = Mix(c, ink, Clamp01(k));
  }
  // Fins over the body show the body through them, not the water.
  c = Mix(c, kFinWater, f.clarity * (0.6f + 0.4f * r) * (f.front ? 0.3f : 1.f));
  out.paint = {true, c};
  out.part = Part::Fin;
  out.ray = on_ray ? (int(std::floor(a)) & 1) : -1;
  return true;
}

// The width changes from segment to segment, not along one: three points with widths 2 and 1 give
// segments 2 and 1.5 wide. A path of fewer than two points draws nothing.
bool SampleStrand(const Strand& s, float u, float v, FishSample& out) {
  for (std::size_t i = 0; i + 1 < s.path.size(); ++i) {
    float k = float(i) / float(std::max<std::size_t>(1, s.path.size() - 1));
    float w = s.width0 + (s.width1 - s.width0) * k;
    if (DistToSegment(u, v, s.path[i], s.path[i + 1]) <= w * 0.5f) {
      out.paint = {true, s.c};
      out.part = Part::Strand;
      return true;
    }
  }
  return false;
}

}  // namespace

float FishDesign::TopAt(float t) const { return -up * std::max(0.f, Profile(t, peak_up, ped)); }

// The exponent works on a height of 0..1, so 0.5 lifts 0.25 to 0.5 and leaves the peak at 1.
float FishDesign::BotAt(float t) const {
  float p = std::max(0.f, Profile(t, peak_down, ped));
  return down * std::pow(p, belly_flat);
}

FishSample SampleFish(const FishDesign& d, float u, float v) {
  FishSample out;
  // Eye.
  {
    float dx = u - d.eye.x, dy = v - d.eye.y;
    float r = std::sqrt(dx * dx + dy * dy);
    if (r < d.eye_r) {
      Rgb c;
      if (r > d.eye_r * 0.86f) c = Scale(d.iris, 0.35f);
      else if (r > d.eye_r * 0.5f) c = Mix(d.iris, Scale(d.iris, 0.6f), Clamp01((dy / d.eye_r + 1) / 2));
      else c = d.pupil;
      float hx = u - (d.eye.x - 0.3f * d.eye_r), hy = v - (d.eye.y - 0.32f * d.eye_r);
      if (std::sqrt(hx * hx + hy * hy) < 0.24f * d.eye_r) c = Mix(c, RgbHex(0xffffff), 0.9f);
      out.paint = {true, c};
      out.part = Part::Eye;
      return out;
    }
  }
  for (const Strand& s : d.strands)
    if (SampleStrand(s, u, v, out)) return out;
  for (const Fin& f : d.fins)
    if (f.front && SampleFin(f, u, v, out)) return out;
  // Body.
  float t = u / d.body_len;
  if (t >= 0 && t <= 1) {
    float top = d.TopAt(t), bot = d.BotAt(t);
    // The last test leaves out the snout tip, where both edges are 0 and n would divide by zero.
    if (v >= top && v <= bot && bot > top) {
      float mid = (top + bot) / 2, half = (bot - top) / 2;
      float n = (v - mid) / half;
      BodyInk ink = d.body(BodyPoint{t, n, u, v});
      float z = std::sqrt(std::max(0.f, 1 - n * n));
      float ends = SmoothStep(0.f, 0.08f, t) * (1 - 0.4f * SmoothStep(0.85f, 1.f, t));
      // Halfway along the body this gives 0.92 on the axis, 0.64 at the back edge and 0.36 at the
      // belly edge, so the light seems to come from above.
      float shade = 0.5f + 0.42f * z * (0.6f + 0.4f * ends) + 0.14f * (-n);
      Rgb c = Scale(ink.c, shade);
      if (d.scales > 0) {
        // Odd rows are shifted by half a scale, so the scales overlap like bricks.
        float row = std::floor(v / (d.scales * 0.75f));
        float su = u / d.scales + 0.5f * float(int(row) & 1);
        float fu = su - std::floor(su);
        if (fu < 0.16f && t > d.gill_t) c = Scale(c, 0.9f);
      }
      if (d.gill_t > 0) {
        float gu = d.gill_t * d.body_len - 0.18f * d.up * n * n;
        if (std::fabs(u - gu) < 0.75f && std::fabs(n) < 0.8f) c = Scale(c, 0.68f);
      }
      if (t < 0.05f && std::fabs(v - bot * 0.2f) < 0.5f) c = Scale(c, 0.55f);
      float gleam = d.shine * ink.gloss * std::exp(-std::pow((n + 0.55f) / 0.2f, 2.f)) *
                   SmoothStep(0.06f, 0.22f, t) * (1 - SmoothStep(0.55f, 0.9f, t));
      c = Mix(c, RgbHex(0xffffff), Clamp01(gleam));
      out.paint = {true, c};
      out.part = ink.marking ? Part::Marking : Part::Body;
      return out;
    }
  }
  for (const Fin& f : d.fins)
    if (!f.front && SampleFin(f, u, v, out)) return out;
  // Tail.
  {
    float s = (u - d.body_len) / d.tail_len;
    // The tail starts a little ahead of the root, under the body that was tried first, so the
    // joint shows no gap.
    if (s >= -0.15f && s <= 1) {
      float vc = (d.TopAt(1) + d.BotAt(1)) / 2;
      float ph = (d.BotAt(1) - d.TopAt(1)) / 2;
      float sc = std::max(0.f, s);
      float hs = ph + (d.tail_half - ph) * std::pow(sc, d.tail_pow);
      float dv = std::fabs(v - vc);
      float a = Clamp01(dv / d.tail_half);
      // The fork cuts the middle and the rounding cuts the tips: a fork of 0.5 without rounding
      // ends the tail at s = 0.5 on the centre line and at s = 1 at the tips.
      float smax = 1 - d.tail_fork * (1 - a) - d.tail_round * a * a;
      if (dv <= hs && s <= smax) {
        float ox = d.body_len - d.tail_len * 0.4f;
        float dx = u - ox, dy = v - vc;
        float r = Clamp01((u - d.body_len) / d.tail_len);
        Rgb c = Mix(d.tail_base, d.tail_tip, r);
        float ang = std::atan2(dy, dx) / 0.085f;
        float fa = ang - std::floor(ang);
        const bool on_ray = fa < 0.25f;
        if (on_ray) c = Scale(c, 0.8f);
        Rgb ink;
        if (d.tail_pattern) {
          float k = d.tail_pattern(u, v, ink);
          if (k > 0) c = Mix(c, ink, Clamp01(k));
        }
        c = Mix(c, kFinWater, d.tail_clarity * (0.5f + 0.5f * r));
        out.paint = {true, c};
        out.part = Part::Tail;
        out.ray = on_ray ? (int(std::floor(ang)) & 1) : -1;
        return out;
      }
    }
  }
  return out;
}

std::vector<Pt> SmoothOutline(const std::vector<Pt>& p, int per) {
  std::vector<Pt> out;
  const std::size_t n = p.size();
  if (n < 3) return p;
  for (std::size_t i = 0; i < n; ++i) {
    // Indices wrap round to close the outline; adding n first keeps the unsigned index from going
    // below zero at i = 0.
    Pt p0 = p[(i + n - 1) % n], p1 = p[i], p2 = p[(i + 1) % n], p3 = p[(i + 2) % n];
    for (int k = 0; k < per; ++k) {
      float t = float(k) / float(per), t2 = t * t, t3 = t2 * t;
      auto cr = [&](float a, float b, float c, float d) {
        return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
      };
      out.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  return out;
}

}  // namespace tankgen
