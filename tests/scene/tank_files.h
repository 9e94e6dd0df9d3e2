// Tiny tanks written by the tests themselves: a temporary folder, text
// files byte for byte, and 24-bit bitmaps drawn by a function.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tanktest {

class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("rwtank-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string path() const { return path_.string(); }
  std::string operator/(std::string_view name) const { return (path_ / std::string(name)).string(); }

  // Writes bytes exactly as given.
  std::string Write(std::string_view name, std::string_view bytes) const {
    const std::string p = *this / name;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }

 private:
  std::filesystem::path path_;
};

// Lines joined with "\n" (and one after the last).
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) {
    s.append(l);
    s += '\n';
  }
  return s;
}

using PixelFn = std::function<std::uint32_t(int x, int y)>;  // 0x00RRGGBB, y from the top

inline void Put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xffff);
  Put16(s, v >> 16);
}

// A 24-bit bottom-up bitmap (top-down when topDown is set).
inline std::string Bmp24(int w, int h, const PixelFn& px, bool topDown = false) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) / 4 * 4;
  const std::uint32_t bits = stride * static_cast<std::uint32_t>(h);
  std::string s = "BM";
  Put32(s, 54 + bits);
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, static_cast<std::uint32_t>(w));
  Put32(s, static_cast<std::uint32_t>(topDown ? -h : h));
  Put16(s, 1);
  Put16(s, 24);
  for (int i = 0; i < 6; ++i) Put32(s, 0);
  for (int r = 0; r < h; ++r) {
    const int y = topDown ? r : h - 1 - r;
    std::string row;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = px(x, y);
      row += static_cast<char>(p & 0xff);
      row += static_cast<char>((p >> 8) & 0xff);
      row += static_cast<char>((p >> 16) & 0xff);
    }
    row.resize(stride, '\0');
    s += row;
  }
  return s;
}

// A 1-bit bitmap (black and white) of one colour: large pictures in small files.
inline std::string Bmp1(int w, int h, bool white) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(w) + 31) / 32 * 4;
  const std::uint32_t bits = stride * static_cast<std::uint32_t>(h);
  std::string s = "BM";
  Put32(s, 62 + bits);
  Put32(s, 0);
  Put32(s, 62);
  Put32(s, 40);
  Put32(s, static_cast<std::uint32_t>(w));
  Put32(s, static_cast<std::uint32_t>(h));
  Put16(s, 1);
  Put16(s, 1);
  for (int i = 0; i < 6; ++i) Put32(s, 0);
  Put32(s, 0);           // black
  Put32(s, 0x00ffffff);  // white
  s.append(bits, white ? '\xff' : '\0');
  return s;
}

// A header claiming a w x h 24-bit picture, with only a few pixel bytes.
inline std::string ClaimingBmp(int w, int h) {
  std::string s = Bmp24(2, 2, [](int, int) { return 0xffffffu; });
  const std::uint32_t uw = static_cast<std::uint32_t>(w), uh = static_cast<std::uint32_t>(h);
  for (int i = 0; i < 4; ++i) {
    s[18 + i] = static_cast<char>((uw >> (8 * i)) & 0xff);
    s[22 + i] = static_cast<char>((uh >> (8 * i)) & 0xff);
  }
  return s;
}

inline std::string SolidBmp(int w, int h, std::uint32_t colour) {
  return Bmp24(w, h, [colour](int, int) { return colour; });
}

}  // namespace tanktest
