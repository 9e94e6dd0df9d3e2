// Pixel throughput of block copies and bitmap stretching.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gfx/gfx.h"

namespace {

using rw::gfx::Pixel;
using rw::gfx::Rop;
using rw::gfx::Surface;

Surface Pattern(int w, int h) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.set(x, y, static_cast<Pixel>(x * 2654435761u ^ y * 40503u));
  return s;
}

void BM_Blit(benchmark::State& state, Rop rop, int w, int h) {
  Surface frame = Pattern(1920, 1080);
  const Surface src = Pattern(w, h);
  for (auto _ : state) {
    rw::gfx::Blit(frame, 100, 200, w, h, src, 0, 0, rop);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{w} * h);
}
BENCHMARK_CAPTURE(BM_Blit, copy_sprite_64x40, Rop::Copy, 64, 40);
BENCHMARK_CAPTURE(BM_Blit, and_sprite_64x40, Rop::And, 64, 40);
BENCHMARK_CAPTURE(BM_Blit, or_sprite_64x40, Rop::Or, 64, 40);
BENCHMARK_CAPTURE(BM_Blit, xor_sprite_64x40, Rop::Xor, 64, 40);

void BM_BlitFrame(benchmark::State& state, Rop rop) {
  Surface frame = Pattern(1920, 1080);
  const Surface back = Pattern(1920, 1080);
  for (auto _ : state) {
    rw::gfx::Blit(frame, 0, 0, 1920, 1080, back, 0, 0, rop);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{1920} * 1080);
}
BENCHMARK_CAPTURE(BM_BlitFrame, copy_1920x1080, Rop::Copy);
BENCHMARK_CAPTURE(BM_BlitFrame, and_1920x1080, Rop::And);
BENCHMARK_CAPTURE(BM_BlitFrame, or_1920x1080, Rop::Or);
BENCHMARK_CAPTURE(BM_BlitFrame, xor_1920x1080, Rop::Xor);

// A bottom-up bitmap of w x h at the given depth, with a grey-ramp table.
struct Bitmap {
  std::vector<std::uint8_t> info, bits;
  rw::gfx::DibView view() const { return {info.data(), info.size(), bits.data(), bits.size()}; }
};
Bitmap MakeBitmap(int w, int h, int depth) {
  Bitmap b;
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.info.push_back((v >> (8 * i)) & 0xff);
  };
  put(40, 4);
  put(static_cast<std::uint32_t>(w), 4);
  put(static_cast<std::uint32_t>(h), 4);
  put(1, 2);
  put(static_cast<std::uint32_t>(depth), 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  for (int i = 0; i < 256; ++i) put(static_cast<std::uint32_t>(i * 0x010101), 4);
  const std::size_t stride = (static_cast<std::size_t>(w) * depth + 31) / 32 * 4;
  b.bits.resize(stride * h);
  for (std::size_t i = 0; i < b.bits.size(); ++i) b.bits[i] = static_cast<std::uint8_t>(i * 31 + i / stride);
  return b;
}

void BM_StretchDib(benchmark::State& state, int depth, Rop rop, int sw, int sh, int dw, int dh) {
  const Bitmap b = MakeBitmap(sw, sh, depth);
  Surface frame(dw, dh);
  for (auto _ : state) {
    rw::gfx::StretchDib(frame, 0, 0, dw, dh, b.view(), 0, 0, sw, sh, rop);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{dw} * dh);
}
BENCHMARK_CAPTURE(BM_StretchDib, copy_8bit_640x480_to_1920x1080, 8, Rop::Copy, 640, 480, 1920, 1080);
BENCHMARK_CAPTURE(BM_StretchDib, copy_24bit_640x480_to_1920x1080, 24, Rop::Copy, 640, 480, 1920, 1080);
BENCHMARK_CAPTURE(BM_StretchDib, and_8bit_640x480_to_1920x1080, 8, Rop::And, 640, 480, 1920, 1080);
BENCHMARK_CAPTURE(BM_StretchDib, and_24bit_640x480_to_1920x1080, 24, Rop::And, 640, 480, 1920, 1080);
// A full-screen background as a tank starts: the picture stretched onto
// the background surface, one pixel wider and taller than the screen.
BENCHMARK_CAPTURE(BM_StretchDib, copy_24bit_1920x1080_to_1921x1081, 24, Rop::Copy, 1920, 1080, 1921, 1081);

// The turning fish: a mirrored, squeezed sprite stretch between surfaces.
void BM_StretchBlitMirrored(benchmark::State& state) {
  Surface frame = Pattern(1920, 1080);
  const Surface sheet = Pattern(64 * 6, 40 * 4);
  for (auto _ : state) {
    rw::gfx::StretchBlit(frame, 500, 300, -32, 40, sheet, 128, 40, 64, 40, Rop::And);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 32 * 40);
}
BENCHMARK(BM_StretchBlitMirrored);

// A fish sprite of 64 x 40: an elliptic body on a black-and-white mask,
// mask left of the picture in its sheet.
Surface FishSheet() {
  Surface sheet(128, 40, 0);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 64; ++x) {
      const double u = (x - 31.5) / 30.0, v = (y - 19.5) / 16.0;
      const bool body = u * u + v * v <= 1.0;
      sheet.set(x, y, body ? 0x000000 : 0xffffff);
      sheet.set(64 + x, y, body ? static_cast<Pixel>(0x204060 + x * 0x010203 + y) : 0);
    }
  }
  return sheet;
}

// The masked draw of one fish, plain and through the sheet's run lists.
void BM_MaskedFish(benchmark::State& state, bool runs) {
  Surface frame = Pattern(1920, 1080);
  const Surface sheet = FishSheet();
  rw::gfx::SpriteRuns lists;
  const rw::gfx::SpriteCell cell{0, 0, 64, 0, 64, 40};
  if (runs) lists.Build(sheet, sheet, std::span(&cell, 1));
  for (auto _ : state) {
    if (runs) {
      rw::gfx::BlitMasked(frame, 500, 300, 64, 40, sheet, 0, 0, sheet, 64, 0, lists);
    } else {
      rw::gfx::BlitMasked(frame, 500, 300, 64, 40, sheet, 0, 0, sheet, 64, 0);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64 * 40);
}
BENCHMARK_CAPTURE(BM_MaskedFish, plain, false);
BENCHMARK_CAPTURE(BM_MaskedFish, runs, true);

// The same from memory the caches do not hold, as the running saver finds
// its sheets and frame: 1024 sheets (20 MiB) drawn in turn all over a
// 1080p frame.
void BM_MaskedFishCold(benchmark::State& state, bool runs) {
  constexpr int kSheets = 1024;
  Surface frame = Pattern(1920, 1080);
  const Surface one = FishSheet();
  std::vector<Surface> sheets(kSheets, one);
  std::vector<rw::gfx::SpriteRuns> lists(kSheets);
  const rw::gfx::SpriteCell cell{0, 0, 64, 0, 64, 40};
  for (int i = 0; i < kSheets; ++i) lists[i].Build(sheets[i], sheets[i], std::span(&cell, 1));
  int i = 0;
  for (auto _ : state) {
    const int x = (i * 677) % (1920 - 64), y = (i * 331) % (1080 - 40);
    if (runs) {
      rw::gfx::BlitMasked(frame, x, y, 64, 40, sheets[i], 0, 0, sheets[i], 64, 0, lists[i]);
    } else {
      rw::gfx::BlitMasked(frame, x, y, 64, 40, sheets[i], 0, 0, sheets[i], 64, 0);
    }
    i = (i + 1) % kSheets;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64 * 40);
}
BENCHMARK_CAPTURE(BM_MaskedFishCold, plain, false);
BENCHMARK_CAPTURE(BM_MaskedFishCold, runs, true);

}  // namespace
