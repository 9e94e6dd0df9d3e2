// Time as the system sees it. Tests and the tank tool use a virtual clock.
#pragma once

#include <cstdint>

namespace rw::platform {

struct LocalTime {
  int year = 2000;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;     // 0..23
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; wraps like a 32-bit tick counter.
  virtual std::uint32_t TickMs() const = 0;
  // Wall-clock seconds since 1970 (seeds the random generator).
  virtual std::int64_t UnixSeconds() const = 0;
  virtual LocalTime Now() const = 0;
  // Bits that tell apart tanks seeded in the same second, in this process
  // and in others (the savers of several monitors start together); a
  // different value at every call. 0 where runs must replay (virtual clocks).
  virtual std::uint32_t SeedSpread() const { return 0; }
};

}  // namespace rw::platform
