// Small stand-ins for the host services and a scratch folder for file tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace rw::test {

class FakeClock : public platform::Clock {
 public:
  // Ticks stand still, so a loop that waits for them to advance would not end with this clock.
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
    // Each key is a two-byte sequence, which is why the lookup below takes two bytes at a time.
    static const std::map<std::string, std::string> kKnown = {
        {"\x8b\x9b", "魚"}, {"\x82\xa0", "あ"}, {"\x83\x5c", "ソ"}};
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
      // The pair is tried before the single byte, or the 0x5c in 83 5c would come out as a
      // backslash. A last byte has no partner and goes straight to the test below.
      if (i + 1 < bytes.size()) {
        auto it = kKnown.find(std::string(bytes.substr(i, 2)));
        if (it != kKnown.end()) {
          out += it->second;
          i += 2;
          continue;
        }
      }
      // Without the cast, a signed char holding 0x8b would be negative and pass as ASCII.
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

  // Mutable because the const conversion counts itself; tests read it to see whether the codec was
  // used.
  mutable int calls = 0;
};

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / ("rw-base-" + std::to_string(rd()) + "-" + std::to_string(rd()));
      // create_directory returns false if the name exists, and another is drawn; other failures
      // throw.
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error_code form reports failure without throwing, as a destructor must not let an
    // exception out.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time, while the other object might still use it.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

  // Writes bytes exactly as given to a file below the folder.
  std::string Write(const std::string& rel, std::string_view bytes) const {
    // rel must be relative, because an absolute path on the right of / replaces path_.
    const auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps line ends untranslated, and the explicit length keeps NUL bytes. The
    // temporary stream closes at the end of the statement, so the file is complete before its path
    // is returned.
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  std::string MakeDir(const std::string& rel) const {
    std::filesystem::create_directories(path_ / rel);
    return (path_ / rel).string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace rw::test
