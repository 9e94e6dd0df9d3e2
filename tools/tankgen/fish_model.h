// A side view of a fish built from a few parts (body, fins, eye, extras)
// in its own coordinates: facing left, the snout at u = 0, u growing toward
// the tail, v growing downward, the body's axis at v = 0.
#pragma once

#include <functional>
#include <vector>

#include "raster.h"

namespace tankgen {

// What a body colouring sees at one point of the body.
struct BodyPoint {
  float t;  // 0 at the snout, 1 at the tail root
  float n;  // -1 at the back edge, +1 at the belly edge
  float u, v;
};
struct BodyInk {
  Rgb c;
  bool marking = false;  // the point belongs to a shimmering marking
  float gloss = 1.f;     // how much of the shine shows here
};

struct Fin {
  std::vector<Pt> poly;  // outline, local coordinates
  Pt ray_origin;         // rays radiate from here
  float ray_step = 0.12f;  // radians between rays
  Rgb base, tip;         // colour at the root and at the edge
  float reach = 30;      // distance from the origin where `tip` is reached
  float clarity = 0.4f;  // 0 opaque .. 1 as clear as water
  bool front = false;    // drawn over the body (pectoral and pelvic fins)
  // Optional extra ink (spots, bands) by local position; a=0 means none.
  std::function<float(float u, float v, Rgb& ink)> pattern;
};

struct Strand {  // barbels, feelers, fin threads
  std::vector<Pt> path;
  float width0 = 2, width1 = 1;
  Rgb c;
};

struct FishDesign {
  float body_len = 60;     // snout to tail root
  float up = 10, down = 10;  // largest half heights above and below the axis
  float peak_up = 0.35f, peak_down = 0.4f;  // where the height peaks (0..1)
  float ped = 0.3f;        // height at the tail root relative to the peak
  float belly_flat = 1.f;  // < 1 squares the belly (bottom dwellers)
  float tail_len = 20, tail_half = 12;
  float tail_fork = 0.5f, tail_round = 0.f, tail_pow = 0.8f;
  Rgb tail_base, tail_tip;
  float tail_clarity = 0.4f;
  std::function<float(float u, float v, Rgb& ink)> tail_pattern;
  std::vector<Fin> fins;
  std::vector<Strand> strands;
  Pt eye{10, -2};
  float eye_r = 4;
  Rgb iris = RgbHex(0xc8c8b0);
  Rgb pupil = RgbHex(0x080808);
  float gill_t = 0.28f;  // gill line position, 0 for none
  float scales = 0;      // scale size in pixels, 0 for none
  float shine = 0.3f;
  std::function<BodyInk(const BodyPoint&)> body;

  float length() const { return body_len + tail_len; }
  float TopAt(float t) const;   // v of the back edge
  float BotAt(float t) const;   // v of the belly edge
  Pt Top(float t, float dv = 0) const { return {t * body_len, TopAt(t) - dv}; }
  Pt Bot(float t, float dv = 0) const { return {t * body_len, BotAt(t) + dv}; }
};

// The part of a fish a point belongs to, for the shimmer patterns.
enum class Part { None, Body, Marking, Fin, Tail, Eye, Strand };
struct FishSample {
  Paint paint;
  Part part = Part::None;
  int ray = -1;  // parity of the fin ray line the point lies on; -1 between rays
};

// Water colour fins are mixed with when they are clear.
inline constexpr Rgb kFinWater = RgbHex(0x3a6e80);

FishSample SampleFish(const FishDesign& d, float u, float v);

// Smooth closed outline through the points (Catmull-Rom, `per` points per
// segment).
std::vector<Pt> SmoothOutline(const std::vector<Pt>& pts, int per = 6);

}  // namespace tankgen
