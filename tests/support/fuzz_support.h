// What the harnesses share to put inputs on disk: a folder of the process's
// own, files written byte for byte, and a diagnostics sink that counts.
// Bitmaps for real pictures come from test_support.h.
#pragma once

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
