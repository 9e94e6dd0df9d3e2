/*
 * Serialises a surface into an in-memory Windows bitmap, either as colour triples or as indexes
 * into a colour table. Both encoders work out the padded row length first, let PutHeaders derive
 * sizes and offsets from it, then append any table and the rows.
 */
#include "bmp_writer.h"

#include <map>

namespace tankgen {
namespace {

void PutHeaders(Bytes& b, int w, int h, int bits, std::uint32_t colors, std::uint32_t stride) {
  const std::uint32_t table = colors * 4;
  const std::uint32_t offset = 14 + 40 + table;
  const std::uint32_t image = stride * std::uint32_t(h);
  PutText(b, "BM");
  PutLe32(b, offset + image);
  PutLe16(b, 0);
  PutLe16(b, 0);
  PutLe32(b, offset);
  PutLe32(b, 40);
  PutLe32(b, std::uint32_t(w));
  PutLe32(b, std::uint32_t(h));  // positive: bottom-up
  PutLe16(b, 1);
  PutLe16(b, std::uint32_t(bits));
  PutLe32(b, 0);  // no compression
  PutLe32(b, image);
  PutLe32(b, 2835);  // 72 dpi
  PutLe32(b, 2835);
  PutLe32(b, colors);
  PutLe32(b, 0);
}

}  // namespace

Bytes EncodeBmp24(const rw::gfx::Surface& s) {
  const int w = s.width(), h = s.height();
  // Rounds the row up to a multiple of four: w = 5 gives 15 bytes of pixels and a stride of 16.
  const std::uint32_t stride = (std::uint32_t(w) * 3 + 3) & ~3u;
  Bytes b;
  b.reserve(54 + std::size_t(stride) * h);
  PutHeaders(b, w, h, 24, 0, stride);
  for (int y = h - 1; y >= 0; --y) {
    const rw::gfx::Pixel* row = s.row(y);
    for (int x = 0; x < w; ++x) {
      b.push_back(std::uint8_t(row[x]));
      b.push_back(std::uint8_t(row[x] >> 8));
      b.push_back(std::uint8_t(row[x] >> 16));
    }
    for (std::uint32_t p = std::uint32_t(w) * 3; p < stride; ++p) b.push_back(0);
  }
  return b;
}

Bytes EncodeBmp8(const rw::gfx::Surface& s) {
  const int w = s.width(), h = s.height();
  std::map<rw::gfx::Pixel, std::uint8_t> index;
  for (rw::gfx::Pixel p : s.pixels()) {
    if (index.count(p)) continue;
    // Tested before the insert, so the 257th distinct colour, not the 256th, gives up.
    if (index.size() == 256) return {};
    index.emplace(p, std::uint8_t(0));
  }
  // Numbers follow the map's key order, so the table loop, walking the same map, writes each
  // colour at its own index. With 256 colours n wraps to 0 only after the last is numbered.
  std::uint8_t n = 0;
  for (auto& [p, i] : index) i = n++;
  const std::uint32_t stride = (std::uint32_t(w) + 3) & ~3u;
  Bytes b;
  PutHeaders(b, w, h, 8, std::uint32_t(index.size()), stride);
  for (auto& [p, i] : index) {
    b.push_back(std::uint8_t(p));
    b.push_back(std::uint8_t(p >> 8));
    b.push_back(std::uint8_t(p >> 16));
    b.push_back(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    const rw::gfx::Pixel* row = s.row(y);
    for (int x = 0; x < w; ++x) b.push_back(index[row[x]]);
    for (std::uint32_t p = std::uint32_t(w); p < stride; ++p) b.push_back(0);
  }
  return b;
}

}  // namespace tankgen
