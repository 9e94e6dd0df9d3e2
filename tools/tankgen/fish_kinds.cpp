/*
 * Builds the drawing recipes for a freshwater and a marine set of fish. One function per species
 * fills a FishDesign with body measurements, fins and colours, and its variant number selects
 * palette and markings. Patterns are lambdas stored in the design: given a point, they answer with
 * a colour and how strongly it applies, and none of them runs while the design is being built.
 * FreshwaterKinds and MarineKinds then bundle a species' designs with its name, shimmer colours
 * and character values.
 */
#include "fish_kinds.h"

#include <cmath>

namespace tankgen {
namespace {

// The pattern is not a parameter: callers that want one keep the fin in a local, assign pattern,
// and only then push it, because push_back stores a copy. A caller that needs its own ray_step
// must also spell out front, hence the bare false in several calls.
Fin MakeFin(std::vector<Pt> pts, Pt origin, Rgb base, Rgb tip, float reach, float clarity,
            bool front = false, float ray_step = 0.12f) {
  Fin f;
  f.poly = SmoothOutline(pts, 6);
  f.ray_origin = origin;
  f.base = base;
  f.tip = tip;
  f.reach = reach;
  f.clarity = clarity;
  f.front = front;
  f.ray_step = ray_step;
  return f;
}

// Round spots on a jittered lattice: 1 inside a spot, soft at its edge.
float Spots(float u, float v, float cell, float radius, std::uint32_t seed) {
  // The lattice cell that holds the point. floor, unlike a cast to int, keeps cells the same size
  // on both sides of zero, which matters because v is negative towards the back.
  float gx = std::floor(u / cell), gy = std::floor(v / cell);
  float best = 1e9f;
  // Jitter can bring a neighbouring cell's spot closer than the point's own, so the eight cells
  // around it are searched as well. Looking at the own cell alone would cut spots off at cell
  // borders.
  for (int oy = -1; oy <= 1; ++oy)
    for (int ox = -1; ox <= 1; ++ox) {
      float cx = gx + float(ox), cy = gy + float(oy);
      // The offset depends only on the cell and the seed, so a spot stays put whichever point asks
      // about it. A noise value of 1 gives 0.5 here and moves the centre 0.5 * 0.6 = 0.3 cells
      // from the middle. The second seed keeps the two directions independent.
      float jx = Noise2(cx * 7.1f, cy * 3.3f, seed) - 0.5f;
      float jy = Noise2(cx * 2.7f, cy * 5.9f, seed + 9) - 0.5f;
      float px = (cx + 0.5f + jx * 0.6f) * cell, py = (cy + 0.5f + jy * 0.6f) * cell;
      float d = std::sqrt((u - px) * (u - px) + (v - py) * (v - py));
      best = std::min(best, d);
    }
  // With radius 1.4 the spot is solid up to a distance of 0.98 and has faded out at 1.4.
  return 1 - SmoothStep(radius * 0.7f, radius, best);
}

// ---------------------------------------------------------------- tetra
FishDesign Tetra(int variant) {
  // The measurements are the same for the three variants. They are set before the first d.Top or
  // d.Bot call so that those calls, made on this same object, see the finished body shape.
  FishDesign d;
  d.body_len = 54;
  d.up = 9.5f;
  d.down = 9;
  d.peak_up = 0.38f;
  d.peak_down = 0.44f;
  d.ped = 0.32f;
  d.tail_len = 17;
  d.tail_half = 10;
  d.tail_fork = 0.55f;
  d.tail_base = RgbHex(variant == 2 ? 0xb8c8b0 : 0xd06050);
  d.tail_tip = RgbHex(0xd8e0e0);
  d.tail_clarity = 0.62f;
  d.eye = {7.5f, -1.6f};
  d.eye_r = 3.6f;
  d.iris = RgbHex(0xa8c0d0);
  d.gill_t = 0.24f;
  d.shine = 0.28f;
  const Rgb fin = RgbHex(0xd0d8d8);
  d.fins.push_back(MakeFin({d.Top(0.47f, -2), d.Top(0.5f, 7), d.Top(0.56f, 9), d.Top(0.62f, 2.5f), d.Top(0.65f, -2)},
                           {d.body_len * 0.55f, 4}, fin, fin, 12, 0.65f));
  d.fins.push_back(MakeFin({d.Top(0.8f, -1.5f), d.Top(0.83f, 3), d.Top(0.87f, 2.5f), d.Top(0.88f, -1.5f)},
                           {d.body_len * 0.84f, 2}, fin, fin, 6, 0.6f));
  d.fins.push_back(MakeFin({d.Bot(0.55f, -2), d.Bot(0.6f, 5.5f), d.Bot(0.8f, 4), d.Bot(0.9f, -1.5f)},
                           {d.body_len * 0.7f, -2}, fin, fin, 10, 0.65f));
  d.fins.push_back(MakeFin({d.Bot(0.36f, -2), d.Bot(0.44f, 5), d.Bot(0.48f, 3.5f), d.Bot(0.45f, -1)},
                           {d.body_len * 0.4f, 2}, fin, fin, 7, 0.55f, true));
  d.fins.push_back(MakeFin({{14, 2}, {19, 0.5f}, {22, 3}, {18, 5}}, {14, 2}, fin, fin, 8, 0.5f, true));
  // variant is captured by value because the lambda leaves with the returned design and runs after
  // this call has ended; a reference would dangle. The other designs capture their colours and
  // helper patterns by value for the same reason.
  d.body = [variant](const BodyPoint& p) {
    BodyInk ink;
    const Rgb back = RgbHex(variant == 2 ? 0x5e6848 : 0x6b6040);
    const Rgb silver = RgbHex(0xe2e8ea);
    const Rgb red = RgbHex(variant == 1 ? 0xe01c28 : 0xd42a30);
    const Rgb neon = RgbHex(variant == 2 ? 0x48f0b8 : 0x38dcf4);
    const Rgb deep = RgbHex(variant == 2 ? 0x20a890 : 0x2468e8);
    // Limits the neon stripe lengthwise: it fades in between t = 0.07 and 0.14 and out between
    // 0.82 and 0.9. The next two factors limit it across the body, where p.n is -1 at the back and
    // grows towards the belly.
    float len_in = SmoothStep(0.07f, 0.14f, p.t) * (1 - SmoothStep(0.82f, 0.9f, p.t));
    float stripe_top = -0.34f, stripe_bot = 0.0f + 0.12f * p.t;
    float in_stripe = len_in * SmoothStep(stripe_top - 0.06f, stripe_top + 0.02f, p.n) *
                      (1 - SmoothStep(stripe_bot - 0.02f, stripe_bot + 0.06f, p.n));
    Rgb c;
    if (p.n < stripe_top + 0.02f) {
      c = Mix(Scale(back, 0.8f), back, Clamp01((p.n + 1) / 0.7f));
    } else {
      // Where the red begins along the body: just behind the head for variant 1, halfway for
      // variant 0. The 2 for variant 2 lies beyond the end of the body, so redness stays 0 there.
      float red_from = variant == 1 ? 0.14f : (variant == 2 ? 2.f : 0.5f);
      float redness = SmoothStep(red_from - 0.04f, red_from + 0.04f, p.t) * (1 - SmoothStep(0.88f, 0.95f, p.t));
      c = Mix(silver, red, redness * SmoothStep(stripe_bot, stripe_bot + 0.15f, p.n));
      if (variant == 2) c = Mix(c, RgbHex(0xc8d8c0), 0.3f);
    }
    if (in_stripe > 0) {
      // 1 on the stripe's middle line, 0 on its borders. At t = 0.5 the stripe runs from -0.34 to
      // 0.06, so n = -0.14 gives 1 and n = 0.06 gives 0. The factor 1.4 below makes the inner 70
      // percent or so pure neon, leaving the deep colour to the rims.
      float centre = 1 - std::fabs((p.n - (stripe_top + stripe_bot) / 2) / ((stripe_bot - stripe_top) / 2));
      c = Mix(c, Mix(deep, neon, Clamp01(centre * 1.4f)), in_stripe);
      ink.marking = in_stripe > 0.5f;
      ink.gloss = 0.4f;
    }
    ink.c = c;
    return ink;
  };
  return d;
}

// ---------------------------------------------------------------- angelfish
FishDesign Angel(int variant) {
  FishDesign d;
  d.body_len = 100;
  d.up = 40;
  d.down = 38;
  d.peak_up = 0.45f;
  d.peak_down = 0.47f;
  d.ped = 0.16f;
  d.tail_len = 38;
  d.tail_half = 30;
  d.tail_fork = 0.3f;
  d.tail_pow = 0.7f;
  d.eye = {14, -7};
  d.eye_r = 6;
  d.iris = RgbHex(variant == 2 ? 0xd89030 : 0xc04030);
  d.gill_t = 0.22f;
  d.scales = 4;
  d.shine = 0.35f;
  const Rgb base = RgbHex(variant == 2 ? 0xe8b848 : 0xd0d4c8);
  const Rgb tip = RgbHex(variant == 2 ? 0xf8e0a0 : 0xe8f0f0);
  // Contract of the pattern lambdas: the result is the strength and ink receives the colour. A
  // strength of 0 may come back with ink untouched, as here for variant 2, so ink counts only when
  // the result is above 0.
  auto bars = [variant](float u, float, Rgb& ink) -> float {
    if (variant == 2) return 0;
    ink = RgbHex(0x181818);
    float k = 0;
    for (float bu : {14.f, 44.f, 74.f, 98.f}) {
      // The bar at 14 is narrower than the rest. For the one at 44, w = 5.5: it is solid within 4
      // units, from 40 to 48, and gone at a distance of 6.5. max keeps the strongest bar instead
      // of adding them up.
      float w = bu < 20 ? 3.5f : 5.5f;
      k = std::max(k, 1 - SmoothStep(w - 1.5f, w + 1.f, std::fabs(u - bu)));
    }
    return variant == 1 ? 0.f : k * 0.85f;
  };
  auto marble = [variant](float u, float v, Rgb& ink) -> float {
    if (variant != 1) return 0;
    ink = RgbHex(0x141414);
    // The tail pattern repeats this expression with the same scale, seed and thresholds, so equal
    // coordinates are marbled alike on body, fins and tail. Change both places together.
    float f = Fbm(u / 26.f, v / 26.f, 77, 3);
    return SmoothStep(0.5f, 0.56f, f);
  };
  auto fin_pattern = [bars, marble](float u, float v, Rgb& ink) {
    // Marbling goes first and bars fill in only where it is absent. In practice one of the two is
    // silent: bars return 0 for variant 1, and marble returns 0 for the others.
    float k = marble(u, v, ink);
    if (k > 0) return k;
    return bars(u, v, ink);
  };
  // The far points are plain coordinates, with negative v upwards, and the 100 in them repeats
  // body_len. If the body length changes, these products and the bar positions above must be
  // changed by hand.
  Fin dorsal = MakeFin({d.Top(0.28f, -3), d.Top(0.36f, 22), d.Top(0.46f, 48), {0.62f * 100, -112}, {0.72f * 100, -104},
                        {0.86f * 100, -60}, d.Top(0.96f, 8), d.Top(0.97f, -3)},
                       {60, 0}, base, tip, 110, 0.38f, false, 0.07f);
  dorsal.pattern = fin_pattern;
  Fin anal = MakeFin({d.Bot(0.3f, -3), d.Bot(0.38f, 22), d.Bot(0.5f, 46), {0.66f * 100, 106}, {0.76f * 100, 98},
                      {0.88f * 100, 56}, d.Bot(0.96f, 8), d.Bot(0.97f, -3)},
                     {60, 0}, base, tip, 110, 0.38f, false, 0.07f);
  anal.pattern = fin_pattern;
  d.fins.push_back(dorsal);
  d.fins.push_back(anal);
  d.fins.push_back(MakeFin({{24, 6}, {36, 2}, {42, 8}, {34, 14}}, {24, 8}, base, tip, 18, 0.6f, true));
  d.strands.push_back({{{31, 20}, {35, 40}, {40, 70}, {46, 100}, {50, 122}}, 2.0f, 0.8f, Mix(base, RgbHex(0xffffff), 0.3f)});
  d.tail_base = base;
  d.tail_tip = tip;
  d.tail_clarity = 0.42f;
  d.tail_pattern = [variant](float u, float v, Rgb& ink) -> float {
    if (variant == 1) {
      ink = RgbHex(0x141414);
      // Same noise as marble above, so the blotches run on from the body into the tail.
      return SmoothStep(0.5f, 0.56f, Fbm(u / 26.f, v / 26.f, 77, 3));
    }
    // Thin dark lines across the tail.
    float k = 1 - SmoothStep(1.f, 2.f, std::fabs(u - 126));
    // The line is centred on u = 126, solid for 1 unit on either side and gone at 2. Only variant
    // 0 shows it, at strength 0.7.
    ink = RgbHex(0x202020);
    return variant == 2 ? 0.f : k * 0.7f;
  };
  d.body = [variant, bars, marble](const BodyPoint& p) {
    BodyInk ink;
    Rgb c;
    if (variant == 2) {
      c = Mix(RgbHex(0xf0b030), RgbHex(0xf8d890), Clamp01((p.n + 1) / 2));
      // An orange face that fades out towards t = 0.25 and towards the belly. At t = 0.125 and n =
      // 0.5 the weight is 0.5 * 0.5 * 0.5 = 0.125; from the middle line upwards the last factor is
      // clamped to 1.
      if (p.t < 0.25f) c = Mix(c, RgbHex(0xf07820), 0.5f * (1 - p.t / 0.25f) * Clamp01(1 - p.n));
    } else {
      c = Mix(RgbHex(0xb8b8a8), RgbHex(0xf0f0ea), Clamp01((p.n + 1) / 1.6f));
    }
    Rgb dark;
    float k = marble(p.u, p.v, dark);
    if (k <= 0) k = bars(p.u, p.v, dark);
    c = Mix(c, dark, k);
    ink.c = c;
    // Dark markings take the gloss down: a full bar has k = 0.85 and leaves 0.32, unmarked skin
    // keeps 1.
    ink.gloss = 1 - 0.8f * k;
    return ink;
  };
  return d;
}

// ---------------------------------------------------------------- corydoras
FishDesign Cory(int variant) {
  FishDesign d;
  d.body_len = 62;
  d.up = 15;
  d.down = 9;
  d.peak_up = 0.3f;
  d.peak_down = 0.5f;
  d.ped = 0.34f;
  d.belly_flat = 0.7f;
  d.tail_len = 20;
  d.tail_half = 12;
  d.tail_fork = 0.6f;
  d.eye = {13, -6.5f};
  d.eye_r = 3.4f;
  d.iris = RgbHex(variant == 2 ? 0xe8c8c0 : 0xc8a040);
  d.pupil = RgbHex(variant == 2 ? 0xb01818 : 0x080808);
  d.gill_t = 0.27f;
  d.shine = 0.45f;
  const Rgb fin = RgbHex(variant == 2 ? 0xf0e0d8 : 0xc8c0a8);
  // Used for the dorsal fin and the tail in the three variants alike; only the ink differs. The
  // body has separate spots of its own, and only in variant 1.
  auto spots = [variant](float u, float v, Rgb& ink) -> float {
    ink = RgbHex(variant == 2 ? 0xc8a8a0 : 0x303028);
    return Spots(u, v, 5, 1.4f, 5) * 0.8f;
  };
  Fin dorsal = MakeFin({d.Top(0.3f, -2), d.Top(0.33f, 17), d.Top(0.4f, 14), d.Top(0.49f, 3), d.Top(0.51f, -2)},
                       {d.body_len * 0.35f, 2}, fin, fin, 18, 0.35f, false, 0.14f);
  dorsal.pattern = spots;
  d.fins.push_back(dorsal);
  d.fins.push_back(MakeFin({d.Top(0.78f, -1), d.Top(0.8f, 4.5f), d.Top(0.86f, 1), d.Top(0.87f, -1)},
                           {d.body_len * 0.8f, 1}, fin, fin, 6, 0.3f));
  d.fins.push_back(MakeFin({d.Bot(0.7f, -1.5f), d.Bot(0.74f, 5), d.Bot(0.82f, 4), d.Bot(0.85f, -1.5f)},
                           {d.body_len * 0.74f, 0}, fin, fin, 8, 0.4f));
  d.fins.push_back(MakeFin({{13, 5}, {18, 7}, {31, 14}, {29, 10}, {20, 4}}, {13, 5}, fin, fin, 18, 0.35f, true, 0.16f));
  d.fins.push_back(MakeFin({d.Bot(0.45f, -2), d.Bot(0.5f, 5), d.Bot(0.58f, 5), d.Bot(0.56f, -1)},
                           {d.body_len * 0.48f, 4}, fin, fin, 8, 0.4f, true));
  d.tail_base = fin;
  d.tail_tip = fin;
  d.tail_clarity = 0.38f;
  d.tail_pattern = spots;
  const Rgb barbel = RgbHex(variant == 2 ? 0xe8c0b0 : 0x9a8a68);
  d.strands.push_back({{{1.5f, 2}, {-1, 5}, {-3, 8.5f}}, 1.4f, 0.7f, barbel});
  d.strands.push_back({{{3, 3}, {2, 6.5f}, {0.5f, 10}}, 1.4f, 0.7f, barbel});
  d.body = [variant](const BodyPoint& p) {
    BodyInk ink;
    Rgb back, flank, belly;
    if (variant == 0) {
      back = RgbHex(0x4e6248);
      flank = RgbHex(0xa88a58);
      belly = RgbHex(0xe8d8b0);
    } else if (variant == 1) {
      back = RgbHex(0x6a6a5c);
      flank = RgbHex(0xb0aa98);
      belly = RgbHex(0xe8e4d8);
    } else {
      back = RgbHex(0xe0b8a8);
      flank = RgbHex(0xf4d8cc);
      belly = RgbHex(0xfff0e8);
    }
    // Three tones down the side: back blends into flank between -0.9 and -0.2, pure flank follows
    // up to 0.2, and the belly tone is complete at 0.8. Both branches give plain flank at n =
    // -0.2, so no seam shows where they meet.
    Rgb c = p.n < -0.2f ? Mix(back, flank, SmoothStep(-0.9f, -0.2f, p.n)) : Mix(flank, belly, SmoothStep(0.2f, 0.8f, p.n));
    if (variant == 0) {
      // A bell curve across the body with its peak at n = -0.15. At n = 0.05, one width of 0.2
      // away, it is down to exp(-1), about 0.37, which is already below the marking threshold of
      // 0.45. The second factor keeps it off the head.
      float sheen = std::exp(-std::pow((p.n + 0.15f) / 0.2f, 2.f)) * SmoothStep(0.25f, 0.4f, p.t);
      c = Mix(c, RgbHex(0x5c9070), sheen * 0.7f);
      ink.marking = sheen > 0.45f;
    }
    if (variant == 1) {
      // Spots thin out from n = 0.3 and are gone at 0.6, which leaves the belly plain.
      float s = Spots(p.u, p.v, 7, 2.2f, 11) * (1 - SmoothStep(0.3f, 0.6f, p.n));
      c = Mix(c, RgbHex(0x2a2a26), s * 0.9f);
    }
    // The armour plates meet along the flank.
    if (std::fabs(p.n - 0.05f) < 0.06f && p.t > 0.3f) c = Scale(c, 0.85f);
    ink.c = c;
    return ink;
  };
  return d;
}

// ---------------------------------------------------------------- bristlenose
FishDesign Pleco(int variant) {
  FishDesign d;
  d.body_len = 132;
  d.up = 14;
  d.down = 9;
  d.peak_up = 0.27f;
  d.peak_down = 0.28f;
  d.ped = 0.32f;
  d.belly_flat = 0.45f;
  d.tail_len = 26;
  d.tail_half = 15;
  d.tail_fork = 0.25f;
  d.eye = {22, -9.5f};
  d.eye_r = 3.4f;
  d.iris = RgbHex(variant == 1 ? 0xd0b040 : 0xa09070);
  d.gill_t = 0.2f;
  d.shine = 0.25f;
  const Rgb dark = RgbHex(variant == 0 ? 0x46392a : (variant == 1 ? 0x1e1b18 : 0xd8b890));
  const Rgb dot = RgbHex(variant == 0 ? 0xc8b88e : (variant == 1 ? 0xf0c428 : 0xf4e0c0));
  // Cell, radius and seed match the Spots call in the body lambda below, so a spot that crosses
  // from body to fin or tail keeps its place. Change the two calls together.
  auto spots = [dot](float u, float v, Rgb& ink) -> float {
    ink = dot;
    return Spots(u, v, 7, 1.7f, 23) * 0.9f;
  };
  Fin dorsal = MakeFin({d.Top(0.3f, -2), d.Top(0.33f, 22), d.Top(0.46f, 24), d.Top(0.6f, 8), d.Top(0.64f, -2)},
                       {d.body_len * 0.34f, 4}, dark, Mix(dark, dot, variant == 1 ? 0.6f : 0.2f), 34, 0.15f, false, 0.13f);
  dorsal.pattern = spots;
  d.fins.push_back(dorsal);
  d.fins.push_back(MakeFin({d.Top(0.8f, -1), d.Top(0.83f, 5), d.Top(0.88f, 1), d.Top(0.89f, -1)},
                           {d.body_len * 0.82f, 1}, dark, dark, 6, 0.1f));
  Fin pect = MakeFin({{20, 5}, {28, 10}, {52, 17}, {56, 13}, {40, 5}}, {22, 5}, dark,
                     Mix(dark, dot, variant == 1 ? 0.7f : 0.3f), 36, 0.12f, true, 0.12f);
  pect.pattern = spots;
  d.fins.push_back(pect);
  Fin pelv = MakeFin({{58, 6}, {62, 13}, {80, 16}, {78, 8}}, {60, 6}, dark, dark, 22, 0.12f, true, 0.12f);
  pelv.pattern = spots;
  d.fins.push_back(pelv);
  d.fins.push_back(MakeFin({d.Bot(0.72f, -1.5f), d.Bot(0.76f, 6), d.Bot(0.84f, 5), d.Bot(0.86f, -1.5f)},
                           {d.body_len * 0.76f, 0}, dark, dark, 8, 0.15f));
  d.tail_base = dark;
  d.tail_tip = Mix(dark, dot, variant == 1 ? 0.8f : 0.2f);
  d.tail_clarity = 0.1f;
  d.tail_pattern = spots;
  const Rgb bristle = Mix(dark, dot, 0.3f);
  d.strands.push_back({{{3, -2}, {0, -6}, {-1, -9}}, 1.8f, 0.9f, bristle});
  d.strands.push_back({{{8, -6}, {6, -11}, {6, -14}}, 1.8f, 0.9f, bristle});
  d.strands.push_back({{{13, -8.5f}, {13, -13}, {14, -16}}, 1.6f, 0.8f, bristle});
  d.body = [dark, dot, variant](const BodyPoint& p) {
    BodyInk ink;
    // The two dark variants derive the belly from their own body colour, taken 70 percent of the
    // way to tan. The pale variant 2 has a fixed tone instead.
    Rgb belly = variant == 2 ? RgbHex(0xf0d8b8) : Mix(dark, RgbHex(0xa89270), 0.7f);
    Rgb c = Mix(dark, belly, SmoothStep(0.35f, 0.9f, p.n));
    float s = Spots(p.u, p.v, 7, 1.7f, 23) * (1 - SmoothStep(0.4f, 0.7f, p.n));
    c = Mix(c, dot, s * 0.9f);
    ink.c = c;
    // s already includes the fade towards the belly, so faint low spots do not count as marking.
    // Only variant 1 sets the flag here.
    ink.marking = s > 0.5f && variant == 1;
    return ink;
  };
  return d;
}

// ---------------------------------------------------------------- gourami
FishDesign Gourami(int variant) {
  FishDesign d;
  d.body_len = 84;
  d.up = 21;
  d.down = 19;
  d.peak_up = 0.42f;
  d.peak_down = 0.48f;
  d.ped = 0.3f;
  d.tail_len = 25;
  d.tail_half = 18;
  d.tail_fork = 0.0f;
  d.tail_round = 0.35f;
  d.eye = {12, -3};
  d.eye_r = 4.6f;
  d.iris = RgbHex(variant == 2 ? 0xc0b8c8 : 0xe09040);
  d.gill_t = 0.22f;
  d.scales = 3.2f;
  d.shine = 0.3f;
  Rgb body_c = RgbHex(variant == 0 ? 0xeaa23c : (variant == 1 ? 0xe05034 : 0xc8c0d4));
  Rgb fin_c = RgbHex(variant == 0 ? 0xf0b850 : (variant == 1 ? 0xd86048 : 0xc0b8d0));
  Rgb fin_tip = RgbHex(variant == 0 ? 0xf8e070 : (variant == 1 ? 0x60b8d8 : 0xe8e0f0));
  auto dots = [variant](float u, float v, Rgb& ink) -> float {
    // Variant 2 alone has dots. Its body lambda calls Spots with the same cell, radius and seed,
    // so dots on fins and body line up.
    if (variant != 2) return 0;
    ink = RgbHex(0xfafaff);
    return Spots(u, v, 5, 1.3f, 31);
  };
  // The trailing tip is a plain point because it lies behind the body: 0.8 * 84 + 26 = 93.2
  // against a body length of 84. The 84 repeats body_len, here and in the anal fin, and has to
  // follow it.
  Fin dorsal = MakeFin({d.Top(0.4f, -2), d.Top(0.46f, 7), d.Top(0.8f, 12), {0.8f * 84 + 26, d.TopAt(1) - 13},
                        d.Top(0.98f, -2)},
                       {58, 10}, fin_c, fin_tip, 30, 0.2f, false, 0.1f);
  dorsal.pattern = dots;
  Fin anal = MakeFin({d.Bot(0.26f, -2), d.Bot(0.32f, 9), d.Bot(0.8f, 17), {0.8f * 84 + 28, d.BotAt(1) + 15},
                      d.Bot(0.98f, -2)},
                     {58, -8}, fin_c, fin_tip, 34, 0.2f, false, 0.1f);
  anal.pattern = dots;
  d.fins.push_back(dorsal);
  d.fins.push_back(anal);
  d.fins.push_back(MakeFin({{20, 3}, {30, 0}, {34, 5}, {26, 9}}, {20, 4}, fin_c, fin_c, 12, 0.55f, true));
  d.strands.push_back({{{25, 12}, {31, 32}, {42, 50}, {56, 64}, {68, 70}}, 2.0f, 0.9f,
                       variant == 0 ? RgbHex(0xf4c070) : (variant == 1 ? RgbHex(0xf07050) : RgbHex(0xe8d8e0))});
  d.tail_base = fin_c;
  d.tail_tip = fin_tip;
  d.tail_clarity = 0.3f;
  d.tail_pattern = dots;
  d.body = [variant, body_c](const BodyPoint& p) {
    BodyInk ink;
    Rgb c = Mix(Scale(body_c, 0.85f), Mix(body_c, RgbHex(0xffffff), 0.25f), Clamp01((p.n + 1) / 2));
    if (variant == 0) {
      // Honey males wear a dark throat.
      float throat = SmoothStep(0.1f, 0.5f, p.n) * (1 - SmoothStep(0.45f, 0.7f, p.t)) * SmoothStep(0.05f, 0.15f, p.t);
      // The three factors multiply, so the patch needs all of them: low on the body, behind the
      // snout and ahead of the rear half. At t = 0.3 and n = 0.5 each is 1 and the dark blue
      // covers 85 percent.
      c = Mix(c, RgbHex(0x283050), throat * 0.85f);
    } else if (variant == 1) {
      // Slanted stripes. Along u the sine repeats every 2 * pi / (0.9 * 0.42), about 16.6 units,
      // and the v term shifts a stripe half a unit forward for each unit down. Only the crests
      // above 0.55 show, so the stripes are narrower than the gaps.
      float band = std::sin((p.u * 0.9f + p.v * 0.45f) * 0.42f);
      float k = SmoothStep(0.55f, 0.8f, band) * SmoothStep(0.15f, 0.25f, p.t);
      c = Mix(c, RgbHex(0x4aa8d0), k * 0.85f);
      ink.marking = k > 0.5f;
    } else {
      float s = Spots(p.u, p.v, 5, 1.3f, 31) * SmoothStep(0.15f, 0.25f, p.t);
      c = Mix(c, RgbHex(0xfafaff), s);
      ink.marking = s > 0.5f;
      // A line along the flank, solid within 0.06 of n = 0.05 and gone at 0.14. It is mixed in
      // after the dots, so it darkens those it crosses; s is left as it was, and the marking flag
      // with it.
      float line = 1 - SmoothStep(0.06f, 0.14f, std::fabs(p.n - 0.05f));
      c = Mix(c, RgbHex(0x403848), line * 0.7f * SmoothStep(0.2f, 0.3f, p.t));
    }
    ink.c = c;
    return ink;
  };
  return d;
}

// ---------------------------------------------------------------- guppy
FishDesign Guppy(int variant) {
  FishDesign d;
  d.body_len = 40;
  d.up = 8;
  d.down = 8.5f;
  d.peak_up = 0.35f;
  d.peak_down = 0.42f;
  d.ped = 0.42f;
  d.tail_len = 36;
  d.tail_half = 19;
  d.tail_fork = 0;
  d.tail_round = 0.25f;
  d.tail_pow = 0.6f;
  d.eye = {6.5f, -1.5f};
  d.eye_r = 3.0f;
  d.iris = RgbHex(0xc0c0a0);
  d.gill_t = 0.22f;
  d.shine = 0.3f;
  Rgb t0 = RgbHex(variant == 0 ? 0xe83848 : (variant == 1 ? 0xd8d040 : 0xf03020));
  Rgb t1 = RgbHex(variant == 0 ? 0x4050e8 : (variant == 1 ? 0x58a040 : 0xff8a3a));
  d.tail_base = t0;
  d.tail_tip = t1;
  d.tail_clarity = 0.12f;
  d.tail_pattern = [variant](float u, float v, Rgb& ink) -> float {
    ink = RgbHex(0x181820);
    if (variant == 0) return Spots(u, v, 6, 1.6f, 41) * 0.8f;
    if (variant == 1) {
      // The product is positive only where both sines share a sign, so dark patches alternate like
      // the squares of a chequerboard, one square being pi / 0.9, about 3.5 units. The threshold
      // of 0.45 trims them to separate blobs.
      float a = std::sin(u * 0.9f) * std::sin(v * 0.9f);
      return SmoothStep(0.45f, 0.6f, a) * 0.8f;
    }
    return 0;
  };
  Fin dorsal = MakeFin({d.Top(0.5f, -1.5f), d.Top(0.56f, 9), d.Top(0.9f, 9), d.Top(0.96f, 4), d.Top(0.92f, -1.5f)},
                       {d.body_len * 0.6f, 2}, t0, t1, 16, 0.2f);
  d.fins.push_back(dorsal);
  d.fins.push_back(MakeFin({d.Bot(0.5f, -1.5f), d.Bot(0.58f, 6), d.Bot(0.7f, 4), d.Bot(0.74f, -1.5f)},
                           {d.body_len * 0.6f, 0}, RgbHex(0xd0d0c0), RgbHex(0xe0e0d0), 8, 0.5f));
  d.fins.push_back(MakeFin({{10, 2}, {15, 0.5f}, {17, 3}, {13, 4.5f}}, {10, 2}, RgbHex(0xe0e0d0), RgbHex(0xe0e0d0), 6,
                           0.55f, true));
  d.body = [variant](const BodyPoint& p) {
    BodyInk ink;
    Rgb c = Mix(RgbHex(0x9c9a80), RgbHex(0xeeeada), Clamp01((p.n + 1) / 1.7f));
    // Variant 2 turns red towards the tail: nothing before t = 0.45, 80 percent from 0.8 on.
    if (variant == 2) c = Mix(c, RgbHex(0xf05028), SmoothStep(0.45f, 0.8f, p.t) * 0.8f);
    // A bell curve centred a little above the middle line, switched on between t = 0.3 and 0.5. It
    // is laid over the red of variant 2 too, because it is mixed in afterwards.
    float sheen = std::exp(-std::pow((p.n + 0.2f) / 0.25f, 2.f)) * SmoothStep(0.3f, 0.5f, p.t);
    c = Mix(c, variant == 1 ? RgbHex(0x70c078) : RgbHex(0x6ab0d8), sheen * 0.7f);
    ink.marking = sheen > 0.4f;
    ink.c = c;
    return ink;
  };
  return d;
}

// ---------------------------------------------------------------- clownfish
FishDesign Clown(int variant) {
  FishDesign d;
  d.body_len = 62;
  d.up = 17;
  d.down = 15;
  d.peak_up = 0.4f;
  d.peak_down = 0.45f;
  d.ped = 0.36f;
  d.tail_len = 18;
  d.tail_half = 14;
  d.tail_fork = 0;
  d.tail_round = 0.3f;
  d.eye = {10, -4};
  d.eye_r = 4.2f;
  d.iris = RgbHex(0xe08030);
  d.gill_t = 0.24f;
  d.scales = 3;
  d.shine = 0.3f;
  const Rgb orange = RgbHex(variant == 0 ? 0xf07018 : 0xe05010);
  auto bands = [](float u, float, Rgb& ink) -> float {
    float k = 0;
    ink = RgbHex(0xf8f8f4);
    // A band is solid within 3 units of its centre and gone at 4, so the middle one is solid from
    // 33 to 39. The centre 63 lies just past the body length of 62, so the body carries only the
    // front part of that band.
    for (float bu : {15.f, 36.f, 63.f}) k = std::max(k, 1 - SmoothStep(3.f, 4.f, std::fabs(u - bu)));
    return k;
  };
  auto edge = [](float u) {
    float k = 0;
    for (float bu : {15.f, 36.f, 63.f}) {
      // Distance from the two dark outlines, which run 4.8 units to either side of a band's
      // centre. For the band at 36 they lie at 31.2 and 40.8, and at u = 40.8 dd is 0 and k is 1.
      // The centres must match those in bands, or the outlines come loose.
      float dd = std::fabs(std::fabs(u - bu) - 4.8f);
      k = std::max(k, 1 - SmoothStep(0.6f, 1.4f, dd));
    }
    return k;
  };
  auto fin_pat = [bands, edge](float u, float v, Rgb& ink) -> float {
    float k = bands(u, v, ink);
    // White wins as soon as it is noticeable, and the outline is tried only after that. A fin
    // pattern can hand back just one colour, so the two cannot be blended as they are on the body.
    if (k > 0.1f) return k;
    float e = edge(u);
    if (e > 0) {
      ink = RgbHex(0x101010);
      return e;
    }
    ink = RgbHex(0x101010);
    return 0;
  };
  Fin dorsal = MakeFin({d.Top(0.3f, -2), d.Top(0.36f, 12), d.Top(0.5f, 9), d.Top(0.6f, 6), d.Top(0.75f, 13), d.Top(0.9f, 6),
                        d.Top(0.95f, -2)},
                       {40, 4}, orange, RgbHex(0x202020), 30, 0.05f);
  dorsal.pattern = fin_pat;
  d.fins.push_back(dorsal);
  Fin anal = MakeFin({d.Bot(0.6f, -2), d.Bot(0.66f, 12), d.Bot(0.85f, 8), d.Bot(0.92f, -2)}, {58, 0}, orange,
                     RgbHex(0x202020), 20, 0.05f);
  anal.pattern = fin_pat;
  d.fins.push_back(anal);
  d.fins.push_back(MakeFin({d.Bot(0.36f, -2), d.Bot(0.42f, 9), d.Bot(0.48f, 7), d.Bot(0.46f, -1)}, {28, 8}, orange,
                           RgbHex(0x202020), 10, 0.05f, true));
  d.fins.push_back(MakeFin({{20, 2}, {28, -1}, {33, 4}, {26, 8}}, {20, 3}, orange, orange, 10, 0.3f, true));
  d.tail_base = orange;
  d.tail_tip = RgbHex(0x181818);
  d.tail_clarity = 0.05f;
  d.tail_pattern = [](float u, float, Rgb& ink) -> float {
    ink = RgbHex(0xf8f8f4);
    // A slightly slimmer white band at the tail root, without an outline: solid within 2 units of
    // u = 64, gone at 3.
    return 1 - SmoothStep(2.f, 3.f, std::fabs(u - 64));
  };
  d.body = [orange, bands, edge](const BodyPoint& p) {
    BodyInk ink;
    Rgb c = Mix(Scale(orange, 0.9f), Mix(orange, RgbHex(0xffc080), 0.3f), Clamp01((p.n + 1) / 2));
    Rgb w;
    float k = bands(p.u, p.v, w);
    c = Mix(c, w, k);
    // Applied after the white, so where the two soft edges overlap, between 3.4 and 4 units from a
    // band's centre, the black covers the white.
    c = Mix(c, RgbHex(0x101010), edge(p.u) * 0.9f);
    ink.c = c;
    ink.marking = k > 0.5f;
    return ink;
  };
  return d;
}

// ---------------------------------------------------------------- tangs
FishDesign Tang(int variant) {
  // 0: blue tang, 1: yellow tang
  FishDesign d;
  d.body_len = 96;
  d.up = 34;
  d.down = 30;
  d.peak_up = 0.45f;
  d.peak_down = 0.45f;
  d.ped = 0.18f;
  d.tail_len = 30;
  d.tail_half = 24;
  d.tail_fork = 0.35f;
  d.eye = {18, -9};
  d.eye_r = 5;
  d.iris = RgbHex(variant == 0 ? 0x202848 : 0x303020);
  d.gill_t = 0.2f;
  d.shine = 0.35f;
  const Rgb body = RgbHex(variant == 0 ? 0x2058d8 : 0xf8d820);
  const Rgb dark = RgbHex(variant == 0 ? 0x0c1440 : 0xf0c010);
  // The yellow fish has plain body-coloured fins. The blue one starts dark at the root and ends in
  // a lighter blue; the anal fin below follows the same rule.
  Fin dorsal = MakeFin({d.Top(0.22f, -2), d.Top(0.3f, 14), d.Top(0.7f, 20), d.Top(0.95f, 10), d.Top(0.97f, -2)}, {50, 6},
                       variant == 0 ? dark : body, variant == 0 ? RgbHex(0x3060e0) : body, 40, 0.05f, false, 0.09f);
  Fin anal = MakeFin({d.Bot(0.35f, -2), d.Bot(0.42f, 14), d.Bot(0.75f, 16), d.Bot(0.95f, 8), d.Bot(0.97f, -2)}, {55, -6},
                     variant == 0 ? dark : body, variant == 0 ? RgbHex(0x3060e0) : body, 40, 0.05f, false, 0.09f);
  d.fins.push_back(dorsal);
  d.fins.push_back(anal);
  d.fins.push_back(MakeFin({{26, 6}, {38, 2}, {44, 8}, {34, 14}}, {26, 7},
                           variant == 0 ? RgbHex(0xf0d020) : body, variant == 0 ? RgbHex(0xf0d020) : body, 18, 0.3f, true));
  d.tail_base = variant == 0 ? RgbHex(0xf0d020) : body;
  d.tail_tip = variant == 0 ? RgbHex(0x101830) : body;
  d.tail_clarity = 0.05f;
  d.body = [variant, body, dark](const BodyPoint& p) {
    BodyInk ink;
    Rgb c = Mix(body, Mix(body, RgbHex(0xffffff), 0.25f), Clamp01((p.n + 1) / 2));
    if (variant == 0) {
      // The dark "palette" mark along the back.
      float x = p.t, y = p.n;
      // Upper stroke of the mark, following the curve n = -0.4 + 0.25 * sin(6t); near t = 0.26 the
      // sine peaks and the stroke sits at n = -0.15. The edges are passed from high to low, so
      // SmoothStep must accept a reversed range: strength is 1 on the curve and 0 at a distance of
      // 0.12.
      float k = SmoothStep(0.12f, 0.0f, std::fabs(y + 0.4f - 0.25f * std::sin(x * 6.f))) * SmoothStep(0.15f, 0.25f, x);
      // Lower stroke, a straight line that falls towards the tail, from n = -0.05 at t = 0.45 to
      // 0.15 at 0.85. max joins it to the first without doubling the strength where they cross.
      k = std::max(k, SmoothStep(0.08f, 0.0f, std::fabs(y + 0.05f - 0.5f * (x - 0.45f))) * SmoothStep(0.4f, 0.5f, x) *
                          (1 - SmoothStep(0.9f, 1.f, x)));
      // The factor 1.5 widens the solid core: anything from k = 2/3 upwards is fully dark.
      c = Mix(c, dark, Clamp01(k * 1.5f));
      // For this fish the flag covers the lower flank outside the dark mark, not the mark itself.
      // It tests k before the scaling by 1.5.
      ink.marking = k < 0.2f && p.n > 0.2f;
    } else {
      // The white spine at the tail root.
      float dx = (p.t - 0.93f) * 96, dy = p.n * 8;
      // An ellipse with a hard edge. The scaling by 96, the body length, turns t into units, so a
      // radius of 3 reaches 3 / 96, about 0.03, either way along the body and 3 / 8 = 0.375 in n.
      if (dx * dx + dy * dy < 9) c = RgbHex(0xffffff);
    }
    ink.c = c;
    return ink;
  };
  return d;
}

// ---------------------------------------------------------------- goby
FishDesign Goby(int variant) {
  FishDesign d;
  d.body_len = 74;
  d.up = 9;
  d.down = 8;
  d.peak_up = 0.22f;
  d.peak_down = 0.25f;
  d.ped = 0.55f;
  d.belly_flat = 0.6f;
  d.tail_len = 22;
  d.tail_half = 10;
  d.tail_fork = 0;
  d.tail_round = 0.45f;
  d.eye = {9, -6};
  d.eye_r = 3.6f;
  d.iris = RgbHex(0xd0b060);
  d.gill_t = 0.2f;
  d.shine = 0.3f;
  const Rgb body = RgbHex(variant == 0 ? 0xf0e8d8 : 0xe8d060);
  // Two separate dorsal fins, the first ending at t = 0.46 and the second starting at 0.52. They
  // share colours but have their own ray origins, at u = 26 and 52.
  Fin d1 = MakeFin({d.Top(0.3f, -1), d.Top(0.33f, 12), d.Top(0.42f, 9), d.Top(0.46f, -1)}, {26, 2}, body,
                   RgbHex(0xf0a020), 14, 0.3f);
  Fin d2 = MakeFin({d.Top(0.52f, -1), d.Top(0.56f, 8), d.Top(0.88f, 7), d.Top(0.92f, -1)}, {52, 2}, body, RgbHex(0xf0a020),
                   16, 0.3f);
  d.fins.push_back(d1);
  d.fins.push_back(d2);
  d.fins.push_back(MakeFin({d.Bot(0.5f, -1), d.Bot(0.54f, 6), d.Bot(0.88f, 5), d.Bot(0.92f, -1)}, {52, 0}, body, body, 12,
                           0.35f));
  d.fins.push_back(MakeFin({{14, 3}, {22, 1}, {28, 7}, {20, 9}}, {14, 4}, body, body, 12, 0.4f, true));
  d.tail_base = body;
  d.tail_tip = RgbHex(0xf0a020);
  d.tail_clarity = 0.25f;
  d.body = [variant, body](const BodyPoint& p) {
    BodyInk ink;
    Rgb c = Mix(Scale(body, 0.9f), RgbHex(0xffffff), Clamp01((p.n + 1) / 2) * 0.3f);
    // Spots cover the whole side, with no fade towards the belly. Each is solid up to 2.2 * 0.7 =
    // 1.54 units and gone at 2.2.
    float s = Spots(p.u, p.v, 8, 2.2f, 51);
    c = Mix(c, variant == 0 ? RgbHex(0xe07030) : RgbHex(0x4070d0), s * 0.8f);
    ink.c = c;
    return ink;
  };
  return d;
}

// Calls f with 0 to n - 1, so the index in the result is the variant number. n has to match what f
// tells apart: Tetra(3), for instance, would merely repeat the colours of variant 0.
template <typename F>
std::vector<FishDesign> Variants(F f, int n) {
  std::vector<FishDesign> v;
  for (int i = 0; i < n; ++i) v.push_back(f(i));
  return v;
}

}  // namespace

std::vector<KindArt> FreshwaterKinds() {
  std::vector<KindArt> kinds;
  {
    // Each block has a fresh k, so settings of one kind cannot leak into the next, and whatever a
    // block leaves out keeps KindArt's default.
    KindArt k;
    k.name = "tetra";
    // Titles are written as byte escapes so that the encoding of this source file cannot alter
    // them. Take care when adding plain text after one: a hex escape swallows following digits and
    // letters a to f.
    k.title = "\x83\x6c\x83\x49\x83\x93\x83\x65\x83\x67\x83\x89";  // neon tetra
    k.weight = 6;
    k.variants = Variants(Tetra, 3);
    k.tilt = 22;
    k.up_file = k.down_file = true;
    k.shimmer.marking_b = 0x80c0ff;
    // Values are matched by position, so a new or moved member shifts the meaning of those after
    // it. The first is a list, empty for this kind.
    k.character = {{}, 120, 5, 2, "Middle", 4, 20, 60, 4, "Normal"};
    kinds.push_back(k);
  }
  {
    KindArt k;
    k.name = "angel";
    k.title = "\x83\x47\x83\x93\x83\x5b\x83\x8b\x83\x74\x83\x42\x83\x62\x83\x56\x83\x85";
    k.weight = 1;
    k.variants = Variants(Angel, 3);
    k.size = 0.72f;
    k.tilt = 15;
    k.up_file = k.down_file = true;
    // Slot 1 of the a colours and slot 0 of the b colours are overridden as a pair, with the same
    // value. The other kinds that touch fins or tail do likewise, though some change only one of
    // the two.
    k.shimmer.fin_a[1] = 0x000000;
    k.shimmer.fin_b[0] = 0x000000;
    k.shimmer.tail_a[1] = 0x000000;
    k.shimmer.tail_b[0] = 0x000000;
    k.character = {{"4"}, 260, 2, 1, sjis::kDislikesTop, 3, 25, 0, 6, sjis::kFriendly};
    kinds.push_back(k);
  }
  {
    KindArt k;
    k.name = "cory";
    k.title = "\x83\x52\x83\x8a\x83\x68\x83\x89\x83\x58";
    k.weight = 2;
    k.variants = Variants(Cory, 3);
    k.tilt = 35;
    k.up_file = k.down_file = true;
    k.shimmer.marking_b = 0xa0ffc0;
    k.shimmer.tail_a[1] = 0x000000;
    k.shimmer.tail_b[0] = 0x000000;
    k.character = {{sjis::kUpDownLoves, sjis::kUpRange + "35", "8"}, 100, 3, 2, sjis::kLovesBottom, 5, 30, 20, 5,
                   "Normal"};
    kinds.push_back(k);
  }
  {
    KindArt k;
    k.name = "pleco";
    k.title = "\x83\x76\x83\x8c\x83\x52";
    k.weight = 1;
    k.variants = Variants(Pleco, 3);
    k.size = 0.8f;
    // This kind sets neither tilt nor the up and down file flags, so they stay at their defaults;
    // the yellow tang does the same.
    k.shimmer.fin_a[1] = 0x000000;
    k.shimmer.fin_b[0] = 0x000000;
    k.character = {{sjis::kFrontGlass, "30"}, 300, 2, 1, "Dislike Bottom", 2, 15, 0, 6, "Normal"};
    kinds.push_back(k);
  }
  {
    KindArt k;
    k.name = "gourami";
    k.title = "\x83\x6e\x83\x6a\x81\x5b\x83\x4f\x83\x89\x83\x7e\x81\x5b";
    k.weight = 1;
    k.variants = Variants(Gourami, 3);
    k.size = 0.9f;
    k.tilt = 18;
    k.up_file = k.down_file = true;
    k.shimmer.marking_b = 0xc0e0ff;
    k.shimmer.fin_a[1] = 0x000000;
    k.shimmer.fin_b[0] = 0x000000;
    k.character = {{"5"}, 180, 3, 2, sjis::kLikesLower, 4, 15, 0, 6, sjis::kTimid};
    kinds.push_back(k);
  }
  {
    KindArt k;
    k.name = "guppy";
    k.title = "\x83\x4f\x83\x62\x83\x73\x81\x5b";
    k.weight = 2;
    k.variants = Variants(Guppy, 3);
    k.tilt = 22;
    k.up_file = k.down_file = true;
    k.shimmer.marking_b = 0xb0e0ff;
    k.shimmer.tail_a[1] = 0x000000;
    k.shimmer.tail_b[0] = 0x000000;
    k.character = {{}, 90, 4, 3, sjis::kLikesUpper, 6, 25, 15, 8, "Normal"};
    kinds.push_back(k);
  }
  return kinds;
}

// The same design as the first tetra variant, so a change to that fish changes the icon too.
FishDesign IconFish() { return Tetra(0); }

std::vector<KindArt> MarineKinds() {
  std::vector<KindArt> kinds;
  {
    KindArt k;
    k.name = "clown";
    k.title = "\x83\x4a\x83\x4e\x83\x8c\x83\x4e\x83\x7d\x83\x6d\x83\x7e";
    k.weight = 3;
    k.variants = Variants(Clown, 2);
    k.tilt = 18;
    k.up_file = k.down_file = true;
    k.shimmer.marking_b = 0xe0f0ff;
    k.character = {{"4"}, 140, 3, 2, sjis::kLikesMiddle, 4, 20, 30, 5, sjis::kFriendly};
    kinds.push_back(k);
  }
  {
    KindArt k;
    k.name = "bluetang";
    k.title = "\x83\x69\x83\x93\x83\x88\x83\x45\x83\x6e\x83\x4d";
    k.weight = 2;
    // Tang's two variants become two kinds instead of one kind with two variants, because they
    // differ in name, size, file flags, shimmer and character. Hence the one-element lists here
    // and for the yellow tang.
    k.variants = {Tang(0)};
    k.size = 0.85f;
    k.tilt = 14;
    k.down_file = true;  // level and downward pictures only
    k.shimmer.fin_a[1] = 0x000000;
    k.shimmer.fin_b[0] = 0x000000;
    k.character = {{}, 160, 4, 2, "Upper", 5, 20, 0, 6, "Normal"};
    kinds.push_back(k);
  }
  {
    KindArt k;
    k.name = "yellowtang";
    k.title = "\x83\x4c\x83\x43\x83\x8d\x83\x6e\x83\x4d";
    k.weight = 2;
    k.variants = {Tang(1)};
    k.size = 0.8f;
    k.shimmer.fin_a[1] = 0x808080;
    k.shimmer.fin_b[0] = 0x808080;
    k.character = {{}, 160, 4, 2, sjis::kLovesTop, 5, 20, 40, 6, "Normal"};
    kinds.push_back(k);
  }
  {
    KindArt k;
    k.name = "goby";
    k.title = "\x83\x6e\x83\x5b";
    k.weight = 2;
    k.variants = Variants(Goby, 2);
    k.shimmer.fin_a[1] = 0x000000;
    k.shimmer.fin_b[0] = 0x000000;
    k.shimmer.tail_a[1] = 0x000000;
    k.shimmer.tail_b[0] = 0x000000;
    k.tilt = 30;
    k.up_file = k.down_file = true;
    // The list mixes ready-made words with one put together here: the range prefix and its number
    // are joined into a single entry.
    k.character = {{sjis::kUpDownLikes, sjis::kUpRange + "60", "15"}, 110, 3, 2, "Bottom", 4, 20, 0, 6, "Scared"};
    kinds.push_back(k);
  }
  return kinds;
}

}  // namespace tankgen
