/*
 * Reads the host's clocks and makes seed values; the only state is the seed counter, atomic so
 * that concurrent calls each draw their own count.
 */
#include "platform/posix/system_clock.h"

#include <unistd.h>

#include <ctime>

namespace rw::posix {

std::uint32_t SystemClock::TickMs() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  // Wraps to 0 after 2^32 ms, about 49.7 days. Unsigned subtraction still gives the elapsed time
  // across the wrap: 5 - 4294967290 is 11.
  return static_cast<std::uint32_t>(ms);
}

std::int64_t SystemClock::UnixSeconds() const { return static_cast<std::int64_t>(std::time(nullptr)); }

std::uint32_t SystemClock::SeedSpread() const {
  const auto pid = static_cast<std::uint32_t>(getpid());
  const std::uint32_t n = seeds_.fetch_add(1, std::memory_order_relaxed);
  // Odd multipliers keep every pid and every count apart.
  return pid * 0x9E3779B1u + n * 0x85EBCA77u;
}

platform::LocalTime SystemClock::Now() const {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  platform::LocalTime t;
  if (localtime_r(&now, &tm) == nullptr) return t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as :59
  return t;
}

}  // namespace rw::posix
