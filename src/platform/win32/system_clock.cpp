/*
 * Answers the host's clock queries straight from Win32; the seed counter is the only state kept
 * between calls.
 */
#include "platform/win32/system_clock.h"

#include <windows.h>

namespace rw::win32 {

namespace {

// FILETIME counts 100 ns steps since 1601-01-01; Unix time starts 1970.
constexpr std::uint64_t kFileTimePerSecond = 10000000ull;
constexpr std::uint64_t kUnixEpochInFileTime = 116444736000000000ull;

}  // namespace

std::uint32_t SystemClock::TickMs() const { return static_cast<std::uint32_t>(GetTickCount()); }

std::int64_t SystemClock::UnixSeconds() const {
  FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  // Widened before the shift, since shifting a 32-bit DWORD by 32 is undefined.
  const std::uint64_t t = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // The division drops the fraction: 15,000,000 steps past the epoch give 1.
  return static_cast<std::int64_t>((t - kUnixEpochInFileTime) / kFileTimePerSecond);
}

platform::LocalTime SystemClock::Now() const {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  platform::LocalTime t;
  t.year = st.wYear;
  t.month = st.wMonth;
  t.day = st.wDay;
  t.hour = st.wHour;
  t.minute = st.wMinute;
  // A leap second's 60 is held at 59.
  t.second = st.wSecond > 59 ? 59 : st.wSecond;
  return t;
}

std::uint32_t SystemClock::SeedSpread() const {
  const auto pid = static_cast<std::uint32_t>(GetCurrentProcessId());
  // Concurrent callers get different counts, from 0 up; no other data depends on the counter, so
  // relaxed order is enough.
  const std::uint32_t n = seeds_.fetch_add(1, std::memory_order_relaxed);
  // Odd multipliers keep every pid and every count apart.
  return pid * 0x9E3779B1u + n * 0x85EBCA77u;
}

}  // namespace rw::win32
