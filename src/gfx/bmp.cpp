// Writing bitmap files field by field (the reading is CDIB's, drawing is
// StretchDib's): tools paint the bundled tanks with it, tests build the
// files they feed the readers.
#include <map>

#include "gfx/gfx.h"

namespace rw::gfx {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}

// row_start is the buffer size before the row was added. The resize sets the row to exactly stride
// bytes, so a row must not be longer than that or its end is cut off.
void PadRow(Bytes& b, std::size_t row_start, std::uint32_t stride) {
  b.resize(row_start + stride, 0);
}

}  // namespace

// Writes the fields as they stand, without checking them against each other or against the table
// and pixels.
Bytes BmpFile::Encode() const {
  Bytes h;
  // The 12-byte header stores width and height in 16 bits, so only their low halves are kept, and
  // it has no room for the fields from compression on.
  if (header_size == 12) {
    Put32(h, 12);
    Put16(h, static_cast<std::uint32_t>(width));
    Put16(h, static_cast<std::uint32_t>(height));
    Put16(h, planes);
    Put16(h, bit_count);
  } else {
    Put32(h, header_size);
    Put32(h, static_cast<std::uint32_t>(width));
    Put32(h, static_cast<std::uint32_t>(height));
    Put16(h, planes);
    Put16(h, bit_count);
    Put32(h, compression);
    Put32(h, image_size);
    Put32(h, static_cast<std::uint32_t>(resolution));
    Put32(h, static_cast<std::uint32_t>(resolution));
    Put32(h, colors_used);
    Put32(h, 0);  // colours important: all
    // The fields above fill 40 bytes. A larger header_size is padded with zeros (108 adds 68); a
    // smaller one does not shorten the header.
    if (header_size > h.size()) h.resize(header_size, 0);
  }
  // Counted from the bytes really built, not from header_size: a 40-byte header with 256 four-byte
  // table entries gives 14 + 40 + 1024 = 1078.
  const auto offset = static_cast<std::uint32_t>(14 + h.size() + table.size());
  Bytes f{static_cast<std::uint8_t>(magic[0]), static_cast<std::uint8_t>(magic[1])};
  f.reserve(offset + pixels.size());
  // A value set by the caller wins over the computed one, here and for the pixel offset, even if
  // it disagrees with the contents.
  Put32(f, file_size.value_or(offset + static_cast<std::uint32_t>(pixels.size())));
  Put32(f, 0);  // two reserved 16-bit fields
  Put32(f, pixel_offset.value_or(offset));
  f.insert(f.end(), h.begin(), h.end());
  f.insert(f.end(), table.begin(), table.end());
  f.insert(f.end(), pixels.begin(), pixels.end());
  return f;
}

BmpFile Bmp24(const Surface& s, bool top_down) {
  const int w = s.width(), h = s.height();
  const std::uint32_t stride = BmpStride(w, 24);
  BmpFile b;
  b.width = w;
  b.height = top_down ? -h : h;
  b.image_size = stride * static_cast<std::uint32_t>(h);
  b.pixels.reserve(b.image_size);
  for (int r = 0; r < h; ++r) {
    // Row order has to match the sign of the height: with h = 3, bottom-up stores rows 2, 1, 0.
    const Pixel* row = s.row(top_down ? r : h - 1 - r);
    const std::size_t start = b.pixels.size();
    for (int x = 0; x < w; ++x) {
      b.pixels.push_back(static_cast<std::uint8_t>(row[x]));
      b.pixels.push_back(static_cast<std::uint8_t>(row[x] >> 8));
      b.pixels.push_back(static_cast<std::uint8_t>(row[x] >> 16));
    }
    PadRow(b.pixels, start, stride);
  }
  return b;
}

std::optional<BmpFile> Bmp8(const Surface& s) {
  std::map<Pixel, std::uint8_t> index;
  // The first pass only collects the distinct colours; the 257th ends it, as an 8-bit index cannot
  // name it.
  for (Pixel p : s.pixels()) {
    if (index.count(p)) continue;
    if (index.size() == 256) return std::nullopt;
    index.emplace(p, std::uint8_t{0});
  }
  const int w = s.width(), h = s.height();
  const std::uint32_t stride = BmpStride(w, 8);
  BmpFile b;
  b.width = w;
  b.height = h;
  b.bit_count = 8;
  b.image_size = stride * static_cast<std::uint32_t>(h);
  b.colors_used = static_cast<std::uint32_t>(index.size());
  std::uint8_t n = 0;
  // The map runs in ascending order, so the table is sorted by pixel value wherever the colours
  // appear in the picture. i is a reference, which stores each number in the map for the pixel
  // loop. With 256 colours n wraps to 0 only after the last one is numbered.
  for (auto& [p, i] : index) {
    i = n++;
    b.table.push_back(static_cast<std::uint8_t>(p));
    b.table.push_back(static_cast<std::uint8_t>(p >> 8));
    b.table.push_back(static_cast<std::uint8_t>(p >> 16));
    b.table.push_back(0);
  }
  b.pixels.reserve(b.image_size);
  for (int y = h - 1; y >= 0; --y) {
    const Pixel* row = s.row(y);
    const std::size_t start = b.pixels.size();
    for (int x = 0; x < w; ++x) b.pixels.push_back(index[row[x]]);
    PadRow(b.pixels, start, stride);
  }
  return b;
}

std::vector<std::uint8_t> EncodeBmp24(const Surface& s, bool top_down) { return Bmp24(s, top_down).Encode(); }

// More than 256 colours give an empty vector, so callers have to test for that before using the
// bytes.
std::vector<std::uint8_t> EncodeBmp8(const Surface& s) {
  const std::optional<BmpFile> b = Bmp8(s);
  return b ? b->Encode() : Bytes{};
}

}  // namespace rw::gfx
