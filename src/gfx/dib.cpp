// Drawing device-independent bitmaps from their raw header, colour table and
// rows, converting each pixel to 0x00RRGGBB on the fly.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "gfx/gfx.h"
#include "gfx/raster.h"

namespace rw::gfx {
namespace {

constexpr std::size_t kHeaderSize = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

struct Masks {
  std::uint32_t r = 0, g = 0, b = 0;
};

// Where the colour table starts inside the information block.
std::size_t TableOffset(const DibInfo& d) {
  return kHeaderSize + (d.compression == kBitFields ? 12 : 0);
}

Masks ReadMasks(const DibView& dib, const DibInfo& d) {
  if (d.compression == kBitFields) {
    return {U32(dib.info + 40), U32(dib.info + 44), U32(dib.info + 48)};
  }
  if (d.bit_count == 16) return {0x7c00, 0x03e0, 0x001f};
  return {0xff0000, 0x00ff00, 0x0000ff};
}

// One colour channel of a bit-field pixel: mask, shift and a table that
// widens the field to 8 bits so that a full field is 255 (white stays white).
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;  // to the field's lowest bit
  int drop = 0;   // bits dropped from fields wider than 8
  std::array<std::uint8_t, 256> widen{};

  explicit Channel(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    int width = std::bit_width(m >> shift);
    if (width > 8) {
      drop = width - 8;
      width = 8;
    }
    const unsigned max = (1u << width) - 1;
    for (unsigned v = 0; v < 256; ++v) {
      const unsigned c = std::min(v, max);
      widen[v] = static_cast<std::uint8_t>((c * 255 * 2 + max) / (2 * max));
    }
  }
  unsigned operator()(std::uint32_t p) const {
    return widen[((p & mask) >> shift) >> drop];
  }
};

// Row access common to all depths: rows in upright order, absent rows (past
// the bits held) are skipped. bits holds stored rows from first on.
struct RowBase {
  const std::uint8_t* bits;
  std::size_t stride;
  int height;  // rows of the image
  bool bottom_up;
  int first;
  const std::uint8_t* Row(int y) const {
    const int stored = bottom_up ? height - 1 - y : y;
    return bits + static_cast<std::size_t>(stored - first) * stride;
  }
};

template <int Bits>
struct PaletteSourceT : RowBase {
  const Pixel* palette;
  Pixel Get(const std::uint8_t* row, int x) const {
    if constexpr (Bits == 1) {
      return palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
    } else if constexpr (Bits == 4) {
      return palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
    } else {
      return palette[row[x]];
    }
  }
};

struct Rgb24Source : RowBase {
  Pixel Get(const std::uint8_t* row, int x) const {
    const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
    return Pixel{p[0]} | Pixel{p[1]} << 8 | Pixel{p[2]} << 16;
  }
  // Consecutive pixels four at a time, each from the word at its first byte
  // (a full-screen background is two million of them): independent loads
  // the compiler turns into wide ones. A word's last byte is the next
  // pixel's first, so the run's last pixel is read byte by byte.
  template <Rop R>
  void Run(Pixel* d, const std::uint8_t* row, int x, int len) const {
    const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
    int c = 0;
    for (; c + 5 <= len; c += 4, p += 12) {
      d[c] = detail::Apply<R>(d[c], U32(p) & 0xffffffu);
      d[c + 1] = detail::Apply<R>(d[c + 1], U32(p + 3) & 0xffffffu);
      d[c + 2] = detail::Apply<R>(d[c + 2], U32(p + 6) & 0xffffffu);
      d[c + 3] = detail::Apply<R>(d[c + 3], U32(p + 9) & 0xffffffu);
    }
    for (; c < len; ++c, p += 3) d[c] = detail::Apply<R>(d[c], Pixel{p[0]} | Pixel{p[1]} << 8 | Pixel{p[2]} << 16);
  }
};

struct Rgb32Source : RowBase {
  Pixel Get(const std::uint8_t* row, int x) const {
    return U32(row + 4 * static_cast<std::size_t>(x)) & 0xffffffu;
  }
};

template <int Bytes>
struct FieldSource : RowBase {
  const Channel* r;
  const Channel* g;
  const Channel* b;
  Pixel Get(const std::uint8_t* row, int x) const {
    const std::uint8_t* p = row + Bytes * static_cast<std::size_t>(x);
    const std::uint32_t v = Bytes == 2 ? U16(p) : U32(p);
    return Rgb((*r)(v), (*g)(v), (*b)(v));
  }
};

}  // namespace

DibInfo InspectDib(const DibView& dib) {
  DibInfo d;
  if (!dib.info || dib.info_size < kHeaderSize) return d;
  const std::uint8_t* h = dib.info;
  if (U32(h) != kHeaderSize) return d;
  const std::int32_t width = static_cast<std::int32_t>(U32(h + 4));
  const std::int32_t height = static_cast<std::int32_t>(U32(h + 8));
  const int bits = U16(h + 14);
  const std::uint32_t compression = U32(h + 16);
  const std::uint32_t used = U32(h + 32);
  if (width <= 0 || height == 0 || height == INT32_MIN) return d;
  const std::int64_t rows = height < 0 ? -std::int64_t{height} : height;
  if (std::int64_t{width} * rows > kMaxSurfacePixels) return d;
  switch (bits) {
    case 1: case 4: case 8: case 24:
      if (compression != kRgb) return d;
      break;
    case 16: case 32:
      if (compression != kRgb && compression != kBitFields) return d;
      if (compression == kBitFields && dib.info_size < kHeaderSize + 12) return d;
      break;
    default:
      return d;
  }
  d.width = width;
  d.height = height;
  d.bit_count = bits;
  d.compression = compression;
  const std::uint64_t row_bits = std::uint64_t(width) * bits;
  d.stride = static_cast<std::size_t>((row_bits + 31) / 32 * 4);
  const std::size_t row_bytes = static_cast<std::size_t>((row_bits + 7) / 8);

  std::int64_t want = used ? used : (bits <= 8 ? std::int64_t{1} << bits : 0);
  const std::size_t table = TableOffset(d);
  const std::int64_t room =
      dib.info_size > table ? static_cast<std::int64_t>((dib.info_size - table) / 4) : 0;
  d.colors = static_cast<int>(std::min<std::int64_t>({want, room, 256}));

  // A row counts as present when its pixel bytes are; the padding of the
  // last row may be missing.
  std::int64_t present = 0;
  if (dib.bits && dib.bits_size >= row_bytes) {
    present = static_cast<std::int64_t>((dib.bits_size - row_bytes) / d.stride) + 1;
  }
  d.rows = static_cast<int>(std::min(present, rows));
  d.ok = d.rows > 0;
  return d;
}

bool StretchDib(Surface& dst, int dx, int dy, int dw, int dh, const DibView& dib,
                int sx, int sy, int sw, int sh, Rop rop) {
  return StretchDib(dst, dx, dy, dw, dh, dib, sx, sy, sw, sh, rop,
                    DibBand{0, std::numeric_limits<int>::max(), dib.bits});
}

bool StretchDib(Surface& dst, int dx, int dy, int dw, int dh, const DibView& dib, int sx, int sy,
                int sw, int sh, Rop rop, const DibBand& band) {
  const DibInfo d = InspectDib(dib);
  if (!d.ok) return false;
  if (!dst.valid()) return true;
  const bool bottom_up = d.height > 0;
  const int rows = bottom_up ? d.height : -d.height;
  // Work in upright rows: a bottom-up source block starting sy rows above
  // the bottom starts rows - sy - sh rows below the top.
  const std::int64_t upright_sy = bottom_up ? std::int64_t{rows} - sy - sh : sy;
  // Rows drawn are the present ones, the first d.rows stored (the bottom
  // rows of a bottom-up image, the top rows of a top-down one), in the band.
  const std::int64_t first = std::max(band.first, 0);
  const std::int64_t end = std::min<std::int64_t>(d.rows, std::int64_t{band.first} + band.count);
  if (first >= end || band.bits == nullptr) return true;
  const std::int64_t lo = bottom_up ? rows - end : first;
  const std::int64_t hi = bottom_up ? rows - first : end;
  const detail::AxisPlan ax(dx, dw, sx, sw, 0, dst.width(), 0, d.width);
  const detail::AxisPlan ay(dy, dh, upright_sy, sh, 0, dst.height(), lo, hi);
  if (ax.count() <= 0 || ay.count() <= 0) return true;

  const RowBase base{band.bits, d.stride, rows, bottom_up, band.first};
  if (d.bit_count <= 8) {
    std::array<Pixel, 256> palette{};  // indices past the table are black
    const std::uint8_t* t = dib.info + TableOffset(d);
    for (int i = 0; i < d.colors; ++i) palette[i] = Rgb(t[4 * i + 2], t[4 * i + 1], t[4 * i]);
    switch (d.bit_count) {
      case 1:
        detail::StretchRows(dst, ax, ay, PaletteSourceT<1>{base, palette.data()}, rop);
        break;
      case 4:
        detail::StretchRows(dst, ax, ay, PaletteSourceT<4>{base, palette.data()}, rop);
        break;
      default:
        detail::StretchRows(dst, ax, ay, PaletteSourceT<8>{base, palette.data()}, rop);
        break;
    }
    return true;
  }
  if (d.bit_count == 24) {
    detail::StretchRows(dst, ax, ay, Rgb24Source{base}, rop);
    return true;
  }
  const Masks m = ReadMasks(dib, d);
  if (d.bit_count == 32 && m.r == 0xff0000 && m.g == 0x00ff00 && m.b == 0x0000ff) {
    detail::StretchRows(dst, ax, ay, Rgb32Source{base}, rop);
    return true;
  }
  const Channel r(m.r), g(m.g), b(m.b);
  if (d.bit_count == 16) {
    detail::StretchRows(dst, ax, ay, FieldSource<2>{base, &r, &g, &b}, rop);
  } else {
    detail::StretchRows(dst, ax, ay, FieldSource<4>{base, &r, &g, &b}, rop);
  }
  return true;
}

}  // namespace rw::gfx
