// Opening the files a tank names: regular files only, so no name in a tank
// can block the program.
#include <filesystem>
#include <system_error>

#include "base/base.h"

namespace rw {

namespace fs = std::filesystem;

namespace {

// The kind of what stands at a host path, links followed.
fs::file_type TypeAt(const std::string& hostPath) {
  std::error_code ec;
  return fs::status(hostPath, ec).type();
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& hostPath) {
  if (hostPath.empty() || TypeAt(hostPath) != fs::file_type::regular) return nullptr;
  // The check cannot be made on the open file without host calls; a file
  // swapped for a FIFO in between by someone who can write the tank's
  // folder is left to that someone.
  return std::fopen(hostPath.c_str(), "rb");
}

std::string NonRegularKind(std::string_view path) {
  const std::string found = ResolvePath(path);
  if (found.empty()) return {};
  switch (TypeAt(found)) {
    case fs::file_type::regular:
    case fs::file_type::not_found:
    case fs::file_type::none:
      return {};
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::directory: return "a folder";
    default: return "a special file";
  }
}

}  // namespace rw
