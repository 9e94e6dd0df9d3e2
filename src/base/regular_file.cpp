// Opening the files a tank names: regular files only, so no name in a tank
// can block the program.
#include <filesystem>
#include <system_error>

#include "base/base.h"
#include "base/fs_text.h"

namespace rw {

namespace fs = std::filesystem;

namespace {

// The kind of what stands at a host path, links followed.
fs::file_type TypeAt(const std::string& hostPath) {
  std::error_code ec;
  return fs::status(FsPath(hostPath), ec).type();
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& hostPath) {
  if (hostPath.empty() || TypeAt(hostPath) != fs::file_type::regular) return nullptr;
  // The check cannot be made on the open file without host calls; a file
  // swapped for a FIFO in between by someone who can write the tank's
  // folder is left to that someone.
  return std::fopen(hostPath.c_str(), "rb");
}

namespace {

std::string KindOfType(fs::file_type type) {
  switch (type) {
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

}  // namespace

std::string NonRegularKind(std::string_view path) {
  const std::string found = ResolvePath(path);
  if (found.empty()) return {};
  return KindOfType(TypeAt(found));
}

FolderIndex::FolderIndex(std::string_view folder) {
  const std::string found = folder.empty() ? std::string(".") : ResolvePath(std::string(folder));
  if (found.empty()) return;
  std::error_code ec;
  fs::directory_iterator it(FsPath(found), fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = Utf8Of(it->path().filename());
    std::error_code sec;
    const fs::file_type type = fs::status(it->path(), sec).type();
    if (type == fs::file_type::not_found || type == fs::file_type::none) continue;  // a dangling link
    m_kindByName.emplace(name, KindOfType(type));
    auto [at, added] = m_nameByFolded.emplace(ToLowerAscii(name), name);
    if (!added && name < at->second) at->second = name;
  }
  m_bListed = !ec;
}

std::optional<FolderIndex::Entry> FolderIndex::Find(std::string_view name) const {
  if (!m_bListed || name.empty() || name == "." || name == ".." || name.back() == '.' ||
      name.find_first_of("\\/*?") != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  // The exact name first, then the smallest case-folded match, as the
  // path resolution tries them.
  auto exact = m_kindByName.find(std::string(name));
  if (exact == m_kindByName.end()) {
    const auto folded = m_nameByFolded.find(ToLowerAscii(name));
    if (folded == m_nameByFolded.end()) return Entry{};
    exact = m_kindByName.find(folded->second);
  }
  return Entry{true, exact->second};
}

}  // namespace rw
