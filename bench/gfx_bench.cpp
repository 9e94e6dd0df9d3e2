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

}  // namespace
