// The host's clock on Windows: the system tick counter and the local time.
#pragma once

#include <atomic>

#include "platform/clock.h"

namespace rw::win32 {

class SystemClock final : public platform::Clock {
 public:
  // GetTickCount: milliseconds since start-up, wrapping at 32 bits.
  std::uint32_t TickMs() const override;
  std::int64_t UnixSeconds() const override;
  // GetLocalTime (the user's time zone).
  platform::LocalTime Now() const override;
  // The process id and a count of the calls, spread over the 32 bits.
  std::uint32_t SeedSpread() const override;

 private:
  mutable std::atomic<std::uint32_t> seeds_{0};
};

}  // namespace rw::win32
