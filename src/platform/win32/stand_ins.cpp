/*
 * Supplies the clock from Win32 time calls and finds the tank folder on disk. The StandInFiles
 * constructor searches once, upward from the program's folder, and keeps the first match in
 * tanks_.
 */
#include "platform/win32/stand_ins.h"

#include <filesystem>
#include <system_error>

#include "platform/win32/wide.h"

#include <windows.h>
#undef CreateWindow

namespace rw::win32 {

// The count is 32 bits of milliseconds and wraps to 0 after about 49.7 days.
std::uint32_t StandInClock::TickMs() const { return GetTickCount(); }

std::int64_t StandInClock::UnixSeconds() const {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // The two halves form one 64-bit count; 116444736000000000 steps come out as 0, the start of
  // 1970.
  const std::uint64_t t = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // 100 ns steps since 1601.
  return static_cast<std::int64_t>(t / 10000000ull) - 11644473600ll;
}

platform::LocalTime StandInClock::Now() const {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

namespace {

std::filesystem::path ProgramFolder() {
  std::wstring buf(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
  // A return equal to the buffer size means the path was cut off.
  if (n == 0 || n >= buf.size()) return {};
  buf.resize(n);
  return std::filesystem::path(buf).parent_path();
}

}  // namespace

StandInFiles::StandInFiles() {
  // Beside the program, or up the build tree it was built in.
  std::filesystem::path dir = ProgramFolder();
  std::error_code ec;
  // Tries at most four folders: the program's own and three above it.
  for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
    for (const std::filesystem::path& p : {dir / L"tanks", dir / L"share" / L"reefwick" / L"tanks"}) {
      if (std::filesystem::is_directory(p, ec)) {
        tanks_ = Narrow(p.wstring());
        return;
      }
    }
    // A root is its own parent, so going on would search it again.
    if (dir == dir.parent_path()) break;
  }
}

std::string StandInFiles::CurrentDirectory() const {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::string() : Narrow(cwd.wstring());
}

}  // namespace rw::win32
