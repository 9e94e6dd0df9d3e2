/*
 * Reads the current directory and searches for the tank folder, working on wide strings and
 * narrowing only the results. DefaultTankDirectory gathers the environment value and the program's
 * own path, then hands both to FindTankDirectory, which does the choosing. An environment value
 * wins outright; otherwise the candidates are tried in order and the first existing folder is
 * returned.
 */
#include "platform/win32/windows_files.h"

#include <windows.h>

#include <vector>

#include "platform/win32/wide.h"

namespace rw::win32 {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDirectory(const std::wstring& path) {
  if (path.empty()) return false;
  const DWORD a = GetFileAttributesW(path.c_str());
  // The failure value has every bit set, so without the first test a missing path would pass as a
  // directory.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// "C:\" and "\\server\share\" keep their separator: they are roots.
std::wstring StripTrailingSeparators(std::wstring path) {
  while (path.size() > 1 && IsSeparator(path.back())) {
    if (path.size() == 3 && path[1] == L':') break;
    path.pop_back();
  }
  return path;
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring out(n, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), n, out.data(), nullptr);
  // The sizing call counts the terminating NUL and this one does not, so a result that fits is
  // below n.
  if (got == 0 || got >= n) return path;
  out.resize(got);
  return out;
}

std::wstring Parent(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/");
  if (cut == std::wstring::npos) return L".";
  // Keeps the separator of a drive root: the parent of "C:\" is "C:\" again, which ends the upward
  // walk in FindTankDirectory.
  if (cut == 2 && path[1] == L':') return path.substr(0, 3);
  return path.substr(0, cut);
}

std::wstring Join(const std::wstring& dir, const wchar_t* rest) {
  if (dir.empty() || IsSeparator(dir.back())) return dir + rest;
  return dir + L"\\" + rest;
}

std::wstring ModulePath() {
  std::vector<wchar_t> buf(MAX_PATH);
  while (buf.size() <= 32768) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    // A truncated path returns the full buffer size, so only a smaller count proves that it
    // fitted.
    if (n < buf.size()) return std::wstring(buf.data(), n);
    buf.resize(buf.size() * 2);
  }
  return {};
}

std::wstring Environment(const wchar_t* name) {
  const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring out(n, L'\0');
  const DWORD got = GetEnvironmentVariableW(name, out.data(), n);
  if (got == 0 || got >= n) return {};
  out.resize(got);
  return out;
}

}  // namespace

std::string WindowsFiles::CurrentDirectory() const {
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {};
  std::wstring dir(n, L'\0');
  const DWORD got = GetCurrentDirectoryW(n, dir.data());
  if (got == 0 || got >= n) return {};
  dir.resize(got);
  return Narrow(StripTrailingSeparators(dir));
}

std::string FindTankDirectory(std::string_view env_value, std::string_view exe_path) {
  // Returned without checking that the folder exists; the search below is not a fallback for a
  // wrong value.
  if (!env_value.empty()) return Narrow(StripTrailingSeparators(FullPath(Widen(env_value))));
  if (exe_path.empty()) return {};
  const std::wstring exe_dir = Parent(FullPath(Widen(exe_path)));
  std::vector<std::wstring> candidates = {Join(exe_dir, L"tanks"),
                                          Join(Parent(exe_dir), L"share\\reefwick\\tanks"),
                                          Join(exe_dir, L"share\\reefwick\\tanks")};
  std::wstring dir = Parent(exe_dir);
  for (int i = 0; i < kTankSearchParents; ++i) {
    const std::wstring up = Parent(dir);
    // From C:\a\bin\x.exe, dir starts at C:\a, the first step adds C:\share\reefwick\tanks, and
    // the second finds no higher parent and stops.
    if (up == dir) break;
    dir = up;
    candidates.push_back(Join(dir, L"share\\reefwick\\tanks"));
  }
  for (const std::wstring& c : candidates) {
    if (IsDirectory(c)) return Narrow(StripTrailingSeparators(FullPath(c)));
  }
  return {};
}

std::string DefaultTankDirectory() {
  return FindTankDirectory(Narrow(Environment(L"REEFWICK_TANK_DIR")), Narrow(ModulePath()));
}

}  // namespace rw::win32
