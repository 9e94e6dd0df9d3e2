// PNG for builds without libpng (the Windows cross build). Writing needs no
// compressor: the image data go into stored (uncompressed) deflate blocks,
// which every PNG reader takes. Reading would need an inflater, so ReadPng
// refuses every file here.
#include <cstdio>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "gfx/gfx.h"

namespace rw::gfx {

namespace {

// Works one bit at a time: the bracketed mask is all ones when the low bit is set, so the
// polynomial goes in only then. The result is the raw register; Chunk does the final inversion.
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0xffffffffu) {
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone while the CRC covers type and data, so start is taken after the
// length is written. IEND, with no data, still gets a CRC over its four type letters.
void Chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start) ^ 0xffffffffu);
}

}  // namespace

bool WritePng(const Surface& s, const std::string& path) {
  if (!s.valid()) return false;
  std::vector<std::uint8_t> file;
  try {
    const std::size_t row_bytes = static_cast<std::size_t>(s.width()) * 3 + 1;
    std::vector<std::uint8_t> raw;
    raw.reserve(row_bytes * s.height());
    for (int y = 0; y < s.height(); ++y) {
      const Pixel* row = s.row(y);
      raw.push_back(0);  // no filter
      for (int x = 0; x < s.width(); ++x) {
        raw.push_back(static_cast<std::uint8_t>(row[x] >> 16));
        raw.push_back(static_cast<std::uint8_t>(row[x] >> 8));
        raw.push_back(static_cast<std::uint8_t>(row[x]));
      }
    }
    // zlib header: deflate with a 32K window and no preset dictionary. Read as one big-endian
    // number it must divide by 31: 0x7801 = 30721 = 31 * 991.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::uint32_t a = 1, b = 0;  // Adler-32 of the raw data
    for (std::uint8_t v : raw) {
      a = (a + v) % 65521u;
      b = (b + a) % 65521u;
    }
    // A stored block's length has 16 bits, so 70000 bytes become blocks of 65535 and 4465, only
    // the second flagged as last.
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
      const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
      const bool last = at + n == raw.size();
      z.push_back(last ? 1 : 0);
      z.push_back(static_cast<std::uint8_t>(n));
      z.push_back(static_cast<std::uint8_t>(n >> 8));
      // The length is repeated as its complement: 4465 (0x1171) is written 71 11 8e ee, low byte
      // first, unlike the checksum after the blocks.
      z.push_back(static_cast<std::uint8_t>(~n));
      z.push_back(static_cast<std::uint8_t>(~n >> 8));
      z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
      at += n;
      if (last) break;
    }
    Put32(z, (b << 16) | a);
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    file.assign(std::begin(kSignature), std::end(kSignature));
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(s.width()));
    Put32(header, static_cast<std::uint32_t>(s.height()));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", z);
    Chunk(file, "IEND", {});
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Opened only once the whole image is built, so running out of memory leaves an existing file
  // untouched.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool wrote = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose comes first so that the file is closed even after a short write; it can also report a
  // failed flush of buffered data.
  return std::fclose(f) == 0 && wrote;
}

bool ReadPng(const std::string&, Surface&) { return false; }

}  // namespace rw::gfx
