/*
 * Works out the current directory and the tank directory from path strings and a few system calls.
 * A non-empty environment value decides alone, even when no such directory exists; otherwise
 * places around the executable are tried in order and the first existing directory wins. Failure
 * is an empty string.
 */
#include "platform/posix/posix_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace rw::posix {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// realpath allocates the result, which is freed here; a path it cannot resolve comes back
// unchanged.
std::string Canonical(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string out(real);
  std::free(real);
  return out;
}

std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Purely textual: "/opt" gives "/", "app" gives ".".
std::string Parent(const std::string& dir) {
  const std::size_t slash = dir.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return dir.substr(0, slash);
}

std::string Join(const std::string& dir, std::string_view rest) {
  if (dir.empty() || dir.back() == '/') return dir + std::string(rest);
  return dir + "/" + std::string(rest);
}

// Doubles the buffer from 256 up to 65536 bytes while getcwd reports ERANGE; any other error gives
// up at once.
std::string ReadCurrentDirectory() {
  std::vector<char> buf(256);
  while (buf.size() <= (1u << 16)) {
    if (getcwd(buf.data(), buf.size()) != nullptr) return buf.data();
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  return {};
}

std::string ExecutablePath(std::string_view argv0) {
  std::vector<char> buf(PATH_MAX + 1);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  // readlink neither terminates the text nor reports truncation, so a result that fills the buffer
  // is rejected.
  if (n > 0 && static_cast<std::size_t>(n) < buf.size() - 1) return std::string(buf.data(), static_cast<std::size_t>(n));
  // Without /proc: argv0 helps only when it names a path.
  if (argv0.find('/') == std::string_view::npos) return {};
  return Canonical(std::string(argv0));
}

}  // namespace

std::string PosixFiles::CurrentDirectory() const { return StripTrailingSlashes(ReadCurrentDirectory()); }

std::string FindTankDirectory(std::string_view env_value, std::string_view exe_path) {
  if (!env_value.empty()) {
    std::string dir(env_value);
    // A relative value is taken from the current directory.
    if (dir.front() != '/') dir = Join(ReadCurrentDirectory(), dir);
    return StripTrailingSlashes(IsDirectory(dir) ? Canonical(dir) : dir);
  }
  if (exe_path.empty()) return {};
  std::string exe(exe_path);
  if (exe.front() != '/') exe = Join(ReadCurrentDirectory(), exe);
  const std::string exe_dir = Parent(exe);
  std::vector<std::string> candidates = {Join(Parent(exe_dir), kTankSubdirectory), Join(exe_dir, kTankSubdirectory)};
  std::string dir = Parent(exe_dir);
  // For /opt/app/bin/prog the list starts with the places under /opt/app and /opt/app/bin; this
  // adds /opt, then /, as far as kTankSearchParents allows.
  for (int i = 0; i < kTankSearchParents && dir != "/"; ++i) {
    dir = Parent(dir);
    candidates.push_back(Join(dir, kTankSubdirectory));
  }
  for (const std::string& c : candidates) {
    if (IsDirectory(c)) return StripTrailingSlashes(Canonical(c));
  }
  return {};
}

std::string DefaultTankDirectory(std::string_view argv0) {
  const char* env = std::getenv("REEFWICK_TANK_DIR");
  return FindTankDirectory(env != nullptr ? env : "", ExecutablePath(argv0));
}

}  // namespace rw::posix
