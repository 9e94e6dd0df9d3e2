// Reading bitmaps into CDIB, from bytes in memory or from a file. Every
// number in a file is a claim: sizes are checked against what the bytes
// really hold before anything is allocated, and a failed read leaves the
// previous image untouched.
#include "render/dib.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "base/base.h"

namespace rw {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
// Bit-field images keep their red, green and blue masks between the header
// and the colour table, where the drawing code looks for them.
constexpr std::size_t kMaskBytes = 12;
// The most bytes the headers and the colour table can take.
constexpr std::size_t kHeadBytes = kFileHeaderSize + CDIB::kHeaderSize + kMaskBytes + 4 * CDIB::kTableEntries;

std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// Running out of memory is a false result, never an exception.
std::unique_ptr<std::uint8_t[]> Allocate(std::size_t n, bool zero) {
  return std::unique_ptr<std::uint8_t[]>(zero ? new (std::nothrow) std::uint8_t[n]()
                                              : new (std::nothrow) std::uint8_t[n]);
}

bool ReadAll(std::FILE* f, void* dst, std::size_t n) {
  return n == 0 || std::fread(dst, 1, n, f) == n;
}

bool SeekTo(std::FILE* f, std::int64_t pos) {
  if (pos < 0 || pos > std::numeric_limits<long>::max()) return false;
  return std::fseek(f, static_cast<long>(pos), SEEK_SET) == 0;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Colour entries the header asks for: its colours-used count, or the full
// palette of a depth of 1, 4 or 8 bits, or none.
std::uint32_t TableLength(std::uint16_t bit_count, std::uint32_t colors_used) {
  if (colors_used != 0) return colors_used;
  switch (bit_count) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// Sizes the rest of the program can work with: callers size surfaces and
// sprite sheets from width and height, so an absurd header must not get
// past here even when its pixels are short. Uncompressed rows must also fit
// the pixel limit. Drawing checks again for itself.
bool PlausibleSize(std::int32_t width, std::int32_t height, std::uint16_t bit_count,
                   std::uint32_t compression) {
  if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min()) {
    return false;
  }
  const std::uint64_t rows = height < 0 ? std::uint64_t(-std::int64_t{height}) : std::uint64_t(height);
  const std::uint64_t cols = std::uint64_t(width);
  if (cols * rows > std::uint64_t(gfx::kMaxSurfacePixels)) return false;
  if (compression == kRgb || compression == kBitFields) {
    const std::uint64_t stride = (cols * bit_count + 31) / 32 * 4;
    if (stride * rows > CDIB::kMaxBitsSize) return false;
  }
  return true;
}

}  // namespace

// The headers and colour table, read from the bitmap's first bytes; what
// the pixels are and where they lie, checked against `size`, the bytes the
// bitmap has from its first one on.
struct CDIB::Layout {
  std::unique_ptr<std::uint8_t[]> info;
  std::uint32_t pixel_offset = 0;
  std::uint32_t bits_size = 0;
};

CDIB::CDIB() { Create(16, 16); }

CDIB::~CDIB() = default;

CDIB::CDIB(CDIB&& other) noexcept
    : m_pInfo(std::move(other.m_pInfo)),
      m_pBits(std::move(other.m_pBits)),
      m_bOwnBits(other.m_bOwnBits),
      m_nBitsSize(std::exchange(other.m_nBitsSize, 0)) {}

CDIB& CDIB::operator=(CDIB&& other) noexcept {
  if (this != &other) {
    m_pInfo = std::move(other.m_pInfo);
    m_pBits = std::move(other.m_pBits);
    m_bOwnBits = other.m_bOwnBits;
    m_nBitsSize = std::exchange(other.m_nBitsSize, 0);
  }
  return *this;
}

void CDIB::Free() {
  m_pInfo.reset();
  m_pBits.reset();
  m_nBitsSize = 0;
}

bool CDIB::Create(int width, int height) {
  Free();
  if (width < 0 || height < 0) return false;
  const std::uint64_t stride = (std::uint64_t(width) + 3) / 4 * 4;
  const std::uint64_t size = stride * std::uint64_t(height);
  if (size > kMaxBitsSize) return false;

  auto info = Allocate(kInfoSize, true);
  auto bits = Allocate(static_cast<std::size_t>(size), true);
  if (!info || !bits) return false;
  std::uint8_t* h = info.get();
  Put32(h, kHeaderSize);
  Put32(h + 4, static_cast<std::uint32_t>(width));
  Put32(h + 8, static_cast<std::uint32_t>(height));
  Put16(h + 12, 1);
  Put16(h + 14, 8);
  m_pInfo = std::move(info);
  m_pBits = std::move(bits);
  m_nBitsSize = static_cast<std::size_t>(size);
  m_bOwnBits = true;
  return true;
}

std::FILE* CDIB::OpenHeaders(std::string_view path, Layout& layout) {
  m_bTooLarge = false;
  const std::string resolved = ResolvePath(path);
  if (resolved.empty()) return nullptr;
  std::unique_ptr<std::FILE, FileCloser> file(OpenRegularFile(resolved));
  if (!file) return nullptr;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
  const long size = std::ftell(file.get());
  if (size < 0 || !SeekTo(file.get(), 0)) return nullptr;
  std::uint8_t head[kHeadBytes];
  const std::size_t head_size = std::min<std::uint64_t>(std::uint64_t(size), kHeadBytes);
  if (!ReadAll(file.get(), head, head_size)) return nullptr;
  if (!ReadHeaders({head, head_size}, std::uint64_t(size), layout)) return nullptr;
  return file.release();
}

bool CDIB::Load(std::string_view path) {
  // The headers are read like bytes in memory; the pixels, once they are
  // known to be wanted and there, go straight into their block.
  Layout layout;
  std::unique_ptr<std::FILE, FileCloser> file(OpenHeaders(path, layout));
  if (!file) return false;
  auto bits = Allocate(layout.bits_size, false);
  if (!bits || !SeekTo(file.get(), layout.pixel_offset) ||
      !ReadAll(file.get(), bits.get(), layout.bits_size)) {
    return false;
  }
  Take(layout, std::move(bits));
  return true;
}

bool CDIB::LoadInBands(std::string_view path, std::size_t bandBytes, BandSink draw, void* context) {
  Layout layout;
  std::unique_ptr<std::FILE, FileCloser> file(OpenHeaders(path, layout));
  if (!file) return false;
  // The rows present, as drawing counts them from the whole image's size.
  const std::uint8_t some = 0;
  gfx::DibView view{layout.info.get(), kInfoSize, &some, layout.bits_size};
  const gfx::DibInfo d = gfx::InspectDib(view);
  if (d.ok) {
    const std::size_t band_rows = std::max<std::size_t>(1, bandBytes / d.stride);
    const std::size_t block_rows = std::min<std::size_t>(band_rows, static_cast<std::size_t>(d.rows));
    auto block = Allocate(block_rows * d.stride, false);
    if (!block || !SeekTo(file.get(), layout.pixel_offset)) return false;
    view.bits = block.get();
    for (std::size_t first = 0; first < static_cast<std::size_t>(d.rows); first += block_rows) {
      const std::size_t count = std::min(block_rows, static_cast<std::size_t>(d.rows) - first);
      // The last row present may lack its padding.
      const std::size_t bytes = std::min(count * d.stride, layout.bits_size - first * d.stride);
      if (!ReadAll(file.get(), block.get(), bytes)) return false;
      draw(context, view, {static_cast<int>(first), static_cast<int>(count), block.get()});
    }
  }
  m_pInfo = std::move(layout.info);
  m_pBits.reset();
  m_nBitsSize = 0;
  m_bOwnBits = true;
  return true;
}

PictureBudget PictureBudget::ForScreen(std::int64_t width, std::int64_t height) {
  const std::uint64_t w = width > 0 ? std::uint64_t(width) : 1;
  const std::uint64_t h = height > 0 ? std::uint64_t(height) : 1;
  const std::uint64_t screen = std::min<std::uint64_t>(w * h, std::uint64_t{1} << 32);
  PictureBudget b;
  b.maxPixels = std::max(kMinPicturePixels, kPictureScreens * screen);
  b.maxBytes = std::max(kMinSceneBytes, kSceneScreens * 4 * screen);
  return b;
}

bool PictureBudget::Keep(std::uint64_t bytes) {
  if (bytes > maxBytes - usedBytes) return false;
  usedBytes += bytes;
  return true;
}

bool CDIB::ReadHeaders(std::span<const std::uint8_t> head, std::uint64_t size, Layout& out) {
  m_bTooLarge = false;
  // Always 40 bytes of header after the file header, even when the header
  // turns out to be the short core form.
  if (head.size() < kFileHeaderSize + kHeaderSize) return false;
  const std::uint8_t* file_header = head.data();
  if (file_header[0] != 'B' || file_header[1] != 'M') return false;
  const std::uint32_t file_size = U32(file_header + 2);
  const std::uint32_t pixel_offset = U32(file_header + 10);

  std::uint8_t header[kHeaderSize];
  std::memcpy(header, head.data() + kFileHeaderSize, sizeof header);
  const std::uint32_t header_size = U32(header);
  const bool core = header_size == kCoreHeaderSize;
  if (core) {
    // Width, height, planes and depth as 16-bit values; everything else 0.
    std::uint8_t raw[kCoreHeaderSize];
    std::memcpy(raw, header, sizeof raw);
    std::memset(header, 0, sizeof header);
    Put32(header, kHeaderSize);
    Put32(header + 4, U16(raw + 4));
    Put32(header + 8, U16(raw + 6));
    Put16(header + 12, U16(raw + 8));
    Put16(header + 14, U16(raw + 10));
  } else if (header_size != kHeaderSize) {
    return false;  // the larger header forms are not taken
  }

  const std::int32_t width = I32(header + 4);
  const std::int32_t height = I32(header + 8);
  const std::uint16_t bit_count = U16(header + 14);
  const std::uint32_t compression = U32(header + 16);

  // A colours-used count above 256 (the top bit set reads as huge too) is
  // rejected rather than cut: the block has room for 256 entries, no valid
  // depth needs more, and such a count is far likelier a broken or hostile
  // header than a real picture.
  const std::uint32_t colors = TableLength(bit_count, U32(header + 32));
  const std::size_t masks = !core && compression == kBitFields ? kMaskBytes : 0;
  if (colors > kTableEntries || masks + 4 * std::size_t{colors} > kInfoSize - kHeaderSize) {
    return false;
  }

  if (file_size < pixel_offset) return false;
  const std::uint32_t bits_size = file_size - pixel_offset;
  if (bits_size > kMaxBitsSize) return false;
  if (std::uint64_t{pixel_offset} + bits_size > size) return false;
  if (!PlausibleSize(width, height, bit_count, compression)) return false;
  {
    const std::uint64_t rows = height < 0 ? std::uint64_t(-std::int64_t{height}) : std::uint64_t(height);
    const std::uint64_t pixels = std::uint64_t(width) * rows;
    if (pixels > m_nMaxPixels || (m_nMaxPixels < UINT64_MAX / 8 && bits_size > 4 * m_nMaxPixels + 4096)) {
      m_bTooLarge = true;
      return false;
    }
  }

  // The table follows the header as stored: 3-byte entries after a core
  // header, masks and 4-byte entries after the full one.
  const std::size_t table_at = kFileHeaderSize + (core ? kCoreHeaderSize : kHeaderSize);
  const std::size_t table_bytes = core ? 3 * std::size_t{colors} : masks + 4 * std::size_t{colors};
  if (head.size() < table_at + table_bytes) return false;
  const std::uint8_t* raw = head.data() + table_at;

  auto info = Allocate(kInfoSize, true);
  if (!info) return false;
  std::memcpy(info.get(), header, sizeof header);
  std::uint8_t* table = info.get() + kHeaderSize;
  if (core) {
    for (std::size_t i = 0; i < colors; ++i) {
      table[4 * i] = raw[3 * i];
      table[4 * i + 1] = raw[3 * i + 1];
      table[4 * i + 2] = raw[3 * i + 2];
    }
  } else if (table_bytes != 0) {
    std::memcpy(table, raw, table_bytes);
  }
  out.info = std::move(info);
  out.pixel_offset = pixel_offset;
  out.bits_size = bits_size;
  return true;
}

void CDIB::Take(Layout& layout, std::unique_ptr<std::uint8_t[]> bits) {
  m_pInfo = std::move(layout.info);
  m_pBits = std::move(bits);
  m_nBitsSize = layout.bits_size;
  m_bOwnBits = true;
}

bool CDIB::Read(std::span<const std::uint8_t> bytes) {
  Layout layout;
  if (!ReadHeaders(bytes.first(std::min(bytes.size(), kHeadBytes)), bytes.size(), layout)) return false;
  auto bits = Allocate(layout.bits_size, false);
  if (!bits) return false;
  if (layout.bits_size != 0) std::memcpy(bits.get(), bytes.data() + layout.pixel_offset, layout.bits_size);
  Take(layout, std::move(bits));
  return true;
}

std::int32_t CDIB::GetWidth() const { return m_pInfo ? I32(m_pInfo.get() + 4) : 0; }

std::int32_t CDIB::GetHeight() const { return m_pInfo ? I32(m_pInfo.get() + 8) : 0; }

gfx::DibView CDIB::View() const {
  return {m_pInfo.get(), m_pInfo ? kInfoSize : 0, m_pBits.get(), m_nBitsSize};
}

}  // namespace rw
