// The application icon: a small tank with a neon tetra, drawn afresh at
// every size so that small icons stay crisp.
#include <array>
#include <cmath>

#include "fish_kinds.h"
#include "icon_writer.h"
#include "tank_builder.h"

namespace tankgen {
namespace {

// Measures are fractions of n, so each size is drawn from the same layout rather than scaled from
// a picture.
Canvas DrawIcon(int n) {
  Canvas c(n, n);
  const float N = float(n);
  const float r = N * 0.2f, m = N * 0.03f;
  // Rounded corners come from the distance to the nearest point of an inner rectangle. At n = 100
  // that rectangle spans 23 to 77 and r is 20: (3, 50) is exactly 20 away and inside, (3, 3) is
  // about 28 away and outside.
  auto inside_box = [=](float x, float y) {
    float cx = std::fmin(std::fmax(x, m + r), N - m - r), cy = std::fmin(std::fmax(y, m + r), N - m - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && x >= m && y >= m && x <= N - m && y <= N - m;
  };
  const FishDesign fish = IconFish();
  const bool small = n <= 24;
  const float fish_len = N * (small ? 0.9f : 0.74f);
  const float k = fish.length() / fish_len;  // local units per icon pixel
  const float fx = N * (small ? 0.05f : 0.14f), fy = N * 0.47f;
  auto sample = [&](float x, float y) -> Paint {
    if (!inside_box(x, y)) return {};
    float u = (x - fx) * k, v = (y - fy) * k;
    FishSample f = SampleFish(fish, u, v);
    // The fish is tested before the scenery, so it covers the weed, bubbles and glass rim.
    if (f.paint.hit) return f.paint;
    float ty = y / N;
    Rgb water = Mix(RgbHex(0x7cd0dc), RgbHex(0x0e4060), ty);
    // A slanted beam of light: its centre moves from 0.3 of the width at the top to 0.55 at the
    // bottom, while its strength fades to nothing.
    float ray = std::exp(-std::pow((x / N - 0.3f - 0.25f * ty) / 0.09f, 2.f)) * (1 - ty) * 0.45f;
    water = Mix(water, RgbHex(0xe8fff8), ray);
    // The wavy sand line stays between 0.78 and 0.86, so the division below never meets zero.
    float sand_top = 0.82f + 0.04f * std::sin(x / N * 9.f);
    if (ty > sand_top) water = Mix(RgbHex(0xd8c090), RgbHex(0x9a8058), (ty - sand_top) / (1 - sand_top));
    // Blades of weed rising from the sand on both sides.
    const float blades[][3] = {{0.09f, 0.34f, 0.05f}, {0.17f, 0.46f, -0.04f}, {0.24f, 0.58f, 0.03f},
                               {0.9f, 0.4f, -0.05f},  {0.82f, 0.52f, 0.04f}};
    for (const auto& b : blades) {
      if (ty < b[1] || ty > 0.9f) continue;
      float h = (ty - b[1]) / (0.9f - b[1]);  // 0 at the tip, 1 at the foot
      float wx = b[0] + b[2] * (1 - h) * (1 - h);
      float half = 0.006f + 0.026f * std::sqrt(h);
      if (std::fabs(x / N - wx) < half) water = Mix(RgbHex(0x8acb5a), RgbHex(0x2e7a2a), h);
    }
    // Bubbles.
    if (!small)
      for (auto b : {std::array<float, 3>{0.8f, 0.2f, 0.05f}, std::array<float, 3>{0.74f, 0.32f, 0.035f},
                     std::array<float, 3>{0.82f, 0.42f, 0.025f}}) {
        float d = std::hypot(x / N - b[0], y / N - b[1]);
        if (d < b[2] && d > b[2] * 0.65f) water = Mix(water, RgbHex(0xffffff), 0.8f);
      }
    // A rim of glass.
    float edge = std::fmin(std::fmin(x - m, y - m), std::fmin(N - m - x, N - m - y));
    if (edge < N * 0.035f) water = Mix(water, RgbHex(0x0a2a3a), 0.6f);
    return {true, water};
  };
  c.FillSampled(0, 0, N, N, sample, 4);
  return c;
}

}  // namespace

FileSet BuildIconFiles() {
  FileSet files;
  std::vector<Canvas> icons;
  for (int n : {16, 32, 48, 64, 128, 256}) {
    icons.push_back(DrawIcon(n));
    files["reefwick-" + std::to_string(n) + ".png"] = EncodePngRgba(icons.back());
  }
  // Pointers are taken only once the vector is complete, because a growing vector may move its
  // canvases.
  std::vector<const Canvas*> ptrs;
  for (const Canvas& c : icons) ptrs.push_back(&c);
  files["reefwick.ico"] = EncodeIco(ptrs);
  return files;
}

}  // namespace tankgen
