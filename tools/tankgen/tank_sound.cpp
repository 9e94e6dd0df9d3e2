/*
 * Synthesises a mono loop by summing three layers into one buffer: sine hum, filtered noise and
 * decaying chirps. The layers close on themselves through whole cycles, filtering round the ring
 * and wrapped indices. A last pass scales the sum to a fixed peak, so layer amplitudes matter only
 * relative to each other.
 */
#include "tank_sound.h"

#include <algorithm>
#include <cmath>

#include "raster.h"

namespace tankgen {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// One-pole low-pass run twice round the ring, so the output is periodic.
std::vector<float> RingLowPass(const std::vector<float>& in, float k) {
  std::vector<float> out(in.size());
  float y = 0;
  // The second pass overwrites the first and starts from the filter state left at the end instead
  // of zero, so sample 0 continues from the last one.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < in.size(); ++i) {
      y += k * (in[i] - y);
      out[i] = y;
    }
  return out;
}

}  // namespace

std::vector<float> PumpAndWaterLoop(int seconds) {
  const int rate = kTankSoundRate;
  const std::size_t n = std::size_t(rate) * std::size_t(seconds);
  const double len = double(n) / rate;
  std::vector<float> mix(n, 0.f);
  // Every frequency and modulation makes whole cycles in the loop.
  auto whole = [len](double f) { return std::round(f * len) / len; };

  // Pump: a soft hum with a slowly breathing level.
  const double hum[][2] = {{50, 0.035}, {100, 0.05}, {150, 0.012}, {200, 0.02}, {300, 0.008}};
  // In a 10-second loop 0.25 Hz would be 2.5 cycles; that rounds to 3, giving 0.3 Hz. At one
  // second it rounds to 0 and the level stays constant.
  const double breathe = whole(0.25);
  for (std::size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double level = 1 + 0.18 * std::sin(kTwoPi * breathe * t);
    double v = 0;
    for (const auto& h : hum) v += h[1] * std::sin(kTwoPi * whole(h[0]) * t);
    mix[i] += float(v * level);
  }

  // Water: noise band with a slow random swell.
  Rng rng(20260);
  std::vector<float> white(n);
  for (float& s : white) s = rng.Range(-1, 1);
  std::vector<float> low = RingLowPass(white, 0.25f);
  std::vector<float> lower = RingLowPass(low, 0.04f);
  std::vector<float> swell(n);
  for (std::size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    swell[i] = float(0.7 + 0.2 * std::sin(kTwoPi * whole(0.5) * t) + 0.1 * std::sin(kTwoPi * whole(1.25) * t + 1.3));
  }
  for (std::size_t i = 0; i < n; ++i) mix[i] += 0.16f * (low[i] - lower[i]) * swell[i] + 0.05f * lower[i];

  // Bubbles: short rising chirps, added round the ring.
  auto bubble = [&](double start, double f0, double tau, double amp) {
    // Six time constants let the envelope fall to about 0.25% before the chirp is cut.
    const std::size_t dur = std::size_t(tau * 6 * rate);
    double phase = 0;
    for (std::size_t k = 0; k < dur; ++k) {
      double t = double(k) / rate;
      double f = f0 * (1 + 0.9 * t / tau * 0.1);
      // Phase is accumulated because the pitch moves, rising by 9% of f0 per tau.
      phase += kTwoPi * f / rate;
      double env = std::exp(-t / tau) * std::min(1.0, t * rate / 12.0);
      std::size_t idx = (std::size_t(start * rate) + k) % n;
      mix[idx] += float(amp * env * std::sin(phase));
    }
  };
  const int count = 30 * seconds;
  for (int b = 0; b < count; ++b) {
    double start = rng.Uniform() * len;
    // Squaring favours small radii: a draw of 0.5 gives 1.2 mm and so about 2717 Hz.
    double radius = 0.6 + 2.4 * std::pow(double(rng.Uniform()), 2.0);  // millimetres
    double f0 = 3260.0 / radius;                                       // a bubble's own ring
    bubble(start, f0, 0.004 + 0.006 * radius / 3, 0.05 + 0.05 * rng.Uniform());
  }
  for (int b = 0; b < 3 * seconds; ++b)
    bubble(rng.Uniform() * len, 220 + 200 * rng.Uniform(), 0.03, 0.05);

  float peak = 0;
  for (float s : mix) peak = std::max(peak, std::fabs(s));
  // Zero seconds leaves the mix empty and peak at 0, so nothing is divided.
  if (peak > 0)
    for (float& s : mix) s *= 0.6f / peak;
  return mix;
}

}  // namespace tankgen
