// Fixtures for the fish room's tests: a scratch folder, and bitmaps written
// byte by byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "gfx/gfx.h"

namespace rw::test {

// Gives a test a scratch folder that lasts as long as its object, and builds bitmap files in
// memory as strings of bytes. BmpHeaders lays down both headers through Put16 and Put32, low byte
// first, and Bmp24 and Bmp1 append the rows. The string can then go to disk through Write or be
// read in place through ViewOf.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / ("rw-fish-" + std::to_string(rd()) + "-" + std::to_string(rd()));
      // False means the folder already exists, so a clash goes round again with new numbers. A
      // real failure, such as a missing parent, throws and ends the loop.
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~ScratchDir() {
    // With an error code a failed removal is dropped; an exception leaving a destructor would end
    // the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // Two owners of one path would remove the folder while the other still uses it.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string File(const std::string& rel) const { return (path_ / rel).string(); }
  std::string Write(const std::string& rel, std::string_view bytes) const {
    const auto p = path_ / rel;
    // The stream is a temporary, so the file is closed before its path is returned.
    std::ofstream(p, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }

 private:
  std::filesystem::path path_;
};

inline void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xffff);
  Put16(s, v >> 16);
}

// File header + 40-byte information header.
inline std::string BmpHeaders(std::int32_t w, std::int32_t h, int bits, std::uint32_t tableBytes,
                              std::uint32_t pixelBytes) {
  std::string s = "BM";
  const std::uint32_t offset = 14 + 40 + tableBytes;
  Put32(s, offset + pixelBytes);
  Put32(s, 0);
  Put32(s, offset);
  Put32(s, 40);
  Put32(s, static_cast<std::uint32_t>(w));
  // The cast keeps the two's complement bits: -2 is stored as fe ff ff ff.
  Put32(s, static_cast<std::uint32_t>(h));
  Put16(s, 1);
  Put16(s, static_cast<unsigned>(bits));
  for (int i = 0; i < 6; ++i) Put32(s, 0);
  return s;
}

// A 24-bit bitmap; pixel(x, y) is asked with y counted from the top.
inline std::string Bmp24(int w, int h, const std::function<gfx::Pixel(int, int)>& pixel,
                         bool topDown = false) {
  // Rows fill whole groups of 4 bytes: 3 pixels take 9 bytes, stored as 12.
  const int stride = (w * 3 + 3) / 4 * 4;
  std::string s = BmpHeaders(w, topDown ? -h : h, 24, 0, static_cast<std::uint32_t>(stride * h));
  for (int r = 0; r < h; ++r) {
    const int y = topDown ? r : h - 1 - r;
    std::string row;
    for (int x = 0; x < w; ++x) {
      const gfx::Pixel p = pixel(x, y);
      row += static_cast<char>(p & 0xff);
      row += static_cast<char>((p >> 8) & 0xff);
      row += static_cast<char>((p >> 16) & 0xff);
    }
    row.resize(static_cast<std::size_t>(stride), '\0');
    s += row;
  }
  return s;
}

// A 1-bit bitmap of colour 0 everywhere (black).
inline std::string Bmp1(int w, int h) {
  // Whole 32-bit words per row: 33 pixels need two, 8 bytes.
  const std::uint32_t stride = (static_cast<std::uint32_t>(w) + 31) / 32 * 4;
  std::string s = BmpHeaders(w, h, 1, 8, stride * static_cast<std::uint32_t>(h));
  Put32(s, 0x000000);
  Put32(s, 0xffffff);
  s.resize(s.size() + stride * static_cast<std::size_t>(h), '\0');
  return s;
}

// The bitmap as it lies in memory after reading: header and table, bits.
inline gfx::DibView ViewOf(const std::string& bmp) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bmp.data());
  // The top byte is widened first, since 0x80 or more shifted by 24 does not fit an int.
  const std::uint32_t offset = p[10] | (p[11] << 8) | (p[12] << 16) | (std::uint32_t{p[13]} << 24);
  // The view points into bmp, which must outlive it unchanged.
  return {p + 14, offset - 14, p + offset, bmp.size() - offset};
}

}  // namespace rw::test
