// What the harnesses share to put inputs on disk: a folder of the process's
// own, files written byte for byte, bitmaps to give the readers real
// pictures, and a diagnostics sink that counts.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "base/base.h"

namespace rwfuzz {

// Writes bytes exactly as given.
inline void WriteFile(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// <temporary folder>/<name>_<process id>, made (and filled) once per process
// and removed when the run ends. A harness keeps one as a function's static.
class ProcessFolder {
 public:
  template <typename Fill>
  ProcessFolder(std::string_view name, Fill fill)
      : path_(std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
    fill(path_);
  }
  explicit ProcessFolder(std::string_view name) : ProcessFolder(name, [](const std::filesystem::path&) {}) {}
  ~ProcessFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void PutLE(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A 24-bit bottom-up bitmap, w x h; px(x, y) gives 0x00RRGGBB with y counted
// from the top.
template <typename Px>
  requires std::invocable<Px, int, int>
std::string Bmp(int w, int h, Px px) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) / 4 * 4;
  std::string s = "BM";
  PutLE(s, 54 + stride * h, 4);
  PutLE(s, 0, 4);
  PutLE(s, 54, 4);
  PutLE(s, 40, 4);
  PutLE(s, static_cast<std::uint32_t>(w), 4);
  PutLE(s, static_cast<std::uint32_t>(h), 4);
  PutLE(s, 1, 2);
  PutLE(s, 24, 2);
  for (int i = 0; i < 6; ++i) PutLE(s, 0, 4);
  for (int r = 0; r < h; ++r) {
    const int y = h - 1 - r;
    std::string row;
    for (int x = 0; x < w; ++x) PutLE(row, px(x, y), 3);
    row.resize(stride, '\0');
    s += row;
  }
  return s;
}

// The same, of one colour.
inline std::string Bmp(int w, int h, std::uint32_t colour) {
  return Bmp(w, h, [colour](int, int) { return colour; });
}

// Counts what it hears. With checkReports, a report that names no line of
// the file (0 stands for the whole file) or says nothing is a fault.
struct CountingDiagnostics final : rw::TankDiagnostics {
  explicit CountingDiagnostics(bool checkReports = false) : check(checkReports) {}
  void Report(const std::string&, int line, const std::string& message) override {
    if (check && (line < 0 || message.empty())) std::abort();
    ++n;
  }
  bool check;
  int n = 0;
};

}  // namespace rwfuzz
