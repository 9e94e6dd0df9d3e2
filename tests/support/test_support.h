// What the room tests share: a scratch folder, files and bitmaps written byte
// by byte, stand-ins for the host's clock and text codec, and a diagnostics
// sink that keeps what it heard.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/base.h"
#include "gfx/gfx.h"
#include "platform/platform.h"

namespace rw::test {

// The Windows build's gfx is bare: no libpng to read PNGs, no rasteriser of
// its own (the host draws the glyphs). Tests of those pieces skip there.
#if defined(REEFWICK_GFX_BARE) && REEFWICK_GFX_BARE
inline constexpr bool kGfxBare = true;
#else
inline constexpr bool kGfxBare = false;
#endif

// ---- files ---------------------------------------------------------------------
// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view prefix = "rw-test") {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / (std::string(prefix) + "-" + std::to_string(rd()) + "-" + std::to_string(rd()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return Utf8(path_); }
  // Paths in the host's own separators, as the lookup gives them back.
  std::string File(std::string_view rel) const { return Utf8((path_ / Rel(rel)).make_preferred()); }

  // Writes bytes exactly as given to a file below the folder (its folders
  // made as needed) and gives the file's path.
  std::string Write(std::string_view rel, std::string_view bytes) const {
    const auto p = path_ / Rel(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Utf8(std::filesystem::path(p).make_preferred());
  }
  std::string MakeDir(std::string_view rel) const {
    std::filesystem::create_directories(path_ / Rel(rel));
    return Utf8((path_ / Rel(rel)).make_preferred());
  }
  // Whether the file system here holds two names that differ only in case
  // (not on Windows): tests that make such pairs skip where it does not.
  bool CaseSensitive() const {
    const auto probe = path_ / ".case-probe";
    std::ofstream(probe).put('x');
    std::error_code ec;
    const bool blind = std::filesystem::exists(path_ / ".CASE-PROBE", ec);
    std::filesystem::remove(probe, ec);
    return !blind;
  }

 private:
  // Names are UTF-8, which <filesystem>'s narrow strings are not on Windows.
  static std::filesystem::path Rel(std::string_view utf8) {
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
  }
  static std::string Utf8(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
  }

  std::filesystem::path path_;
};

// A path as the host spells it: "/" becomes the host's separator where that
// is another (Windows). Tests compare paths the system built with those
// they expect through it; on Linux it changes nothing.
inline std::string HostPath(std::string_view path) {
  return std::filesystem::path(path).make_preferred().string();
}

// Lines joined with "\n" (and one after the last).
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) {
    s.append(l);
    s += '\n';
  }
  return s;
}

// Little-endian fields of binary files written byte by byte.
inline void Put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xffff);
  Put16(s, v >> 16);
}

// ---- bitmap files ----------------------------------------------------------------
// Built with gfx::BmpFile, the one bitmap writer; a test that breaks a header
// field sets it there.
using PixelFn = std::function<gfx::Pixel(int x, int y)>;  // 0x00RRGGBB, y from the top

inline std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
inline std::string BmpText(const gfx::BmpFile& bmp) { return Text(bmp.Encode()); }

// A 24-bit bottom-up bitmap (top-down when topDown is set).
inline std::string Bmp24(int w, int h, const PixelFn& pixel, bool topDown = false) {
  gfx::Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s.set(x, y, pixel(x, y));
  }
  return Text(gfx::EncodeBmp24(s, topDown));
}

inline std::string SolidBmp(int w, int h, gfx::Pixel colour) {
  return Text(gfx::EncodeBmp24(gfx::Surface(w, h, colour)));
}

// A 1-bit bitmap (black and white) of one colour: large pictures in small files.
inline std::string Bmp1(int w, int h, bool white = false) {
  gfx::BmpFile b;
  b.width = w;
  b.height = h;
  b.bit_count = 1;
  b.table = {0, 0, 0, 0, 0xff, 0xff, 0xff, 0};
  b.pixels.assign(std::size_t{gfx::BmpStride(w, 1)} * static_cast<std::size_t>(h), white ? 0xff : 0);
  return BmpText(b);
}

// A header claiming a w x h 24-bit picture, with only a few pixel bytes.
inline std::string ClaimingBmp(int w, int h) {
  gfx::BmpFile b = gfx::Bmp24(gfx::Surface(2, 2, 0xffffff));
  b.width = w;
  b.height = h;
  return BmpText(b);
}

// The bitmap as it lies in memory after reading: header and table, bits.
inline gfx::DibView ViewOf(const std::string& bmp) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bmp.data());
  const std::uint32_t offset = p[10] | (p[11] << 8) | (p[12] << 16) | (std::uint32_t{p[13]} << 24);
  return {p + 14, offset - 14, p + offset, bmp.size() - offset};
}

// ---- host stand-ins --------------------------------------------------------------
class FakeClock : public platform::Clock {
 public:
  std::uint32_t TickMs() const override { return 0; }
  std::int64_t UnixSeconds() const override { return seconds; }
  platform::LocalTime Now() const override { return now; }

  std::int64_t seconds = 0;
  platform::LocalTime now;
};

// Knows a few Shift-JIS sequences; every other byte becomes U+FFFD.
class FakeCodec : public platform::TextCodec {
 public:
  std::string Cp932ToUtf8(std::string_view bytes) const override {
    ++calls;
    static const std::map<std::string, std::string> kKnown = {
        {"\x8b\x9b", "魚"}, {"\x82\xa0", "あ"}, {"\x83\x5c", "ソ"}};
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
      if (i + 1 < bytes.size()) {
        auto it = kKnown.find(std::string(bytes.substr(i, 2)));
        if (it != kKnown.end()) {
          out += it->second;
          i += 2;
          continue;
        }
      }
      if (static_cast<unsigned char>(bytes[i]) < 0x80) {
        out += bytes[i];
      } else {
        out += "\xef\xbf\xbd";
      }
      ++i;
    }
    return out;
  }
  std::string Utf8ToCp932(std::string_view utf8) const override { return std::string(utf8); }

  mutable int calls = 0;
};

// What a diagnostics sink heard: the file of the last report, and every
// report as "line: message".
struct HeardReports final : TankDiagnostics {
  void Report(const std::string& f, int line, const std::string& message) override {
    file = f;
    lines.push_back(std::to_string(line) + ": " + message);
  }
  std::string file;
  std::vector<std::string> lines;
};

}  // namespace rw::test
