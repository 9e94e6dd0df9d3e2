// The host's clock: a monotonic millisecond tick and the local time.
#pragma once

#include <atomic>

#include "platform/clock.h"

namespace rw::posix {

class SystemClock final : public platform::Clock {
 public:
  // CLOCK_MONOTONIC in milliseconds, truncated to 32 bits.
  std::uint32_t TickMs() const override;
  std::int64_t UnixSeconds() const override;
  // localtime_r of now (the process's time zone).
  platform::LocalTime Now() const override;
  // The process id and a count of the calls, spread over the 32 bits.
  std::uint32_t SeedSpread() const override;

 private:
  mutable std::atomic<std::uint32_t> seeds_{0};
};

}  // namespace rw::posix
