// Internal to base: paths between the system's UTF-8 text and
// std::filesystem, whose narrow strings are not UTF-8 on every host (on
// Windows they are read in another encoding). Every name the system gives
// <filesystem> or takes from it passes these; on Linux they change nothing.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rw {

inline std::filesystem::path FsPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string Utf8Of(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace rw
