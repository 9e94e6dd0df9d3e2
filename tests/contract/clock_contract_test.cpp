// The clock contract, the same on every backend: ticks never go back and
// keep pace with the seconds, the local time is the wall clock of those
// seconds in one zone, and the seed spread is either off or new at every
// call.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "backends.h"

namespace rw::test {
namespace {

// Seconds from 1970-01-01 of a calendar time, in no zone.
std::int64_t CivilSeconds(const platform::LocalTime& t) {
  // Days from the civil date (the proleptic Gregorian calendar).
  const int y = t.year - (t.month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int mp = (t.month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + t.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

class ClockContract : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { backend = MakeBackend(GetParam()); }
  void TearDown() override { backend.reset(); }
  platform::Clock& clock() { return backend->clock(); }
  // The local time's lead over the seconds since 1970, read within one second.
  std::int64_t ZoneOffset() {
    for (;;) {
      const std::int64_t before = clock().UnixSeconds();
      const platform::LocalTime now = clock().Now();
      if (clock().UnixSeconds() == before) return CivilSeconds(now) - before;
    }
  }
  std::unique_ptr<Backend> backend;
};

TEST_P(ClockContract, TicksNeverGoBackAndKeepPaceWithTheSeconds) {
  const std::uint32_t start = clock().TickMs();
  const std::int64_t seconds = clock().UnixSeconds();
  std::uint32_t last = start;
  while (clock().TickMs() - start < 1100) {
    backend->Run(20);
    const std::uint32_t now = clock().TickMs();
    ASSERT_LT(now - last, 0x80000000u) << "the tick went back";
    last = now;
  }
  const std::uint32_t ticks = clock().TickMs() - start;
  const std::int64_t passed = clock().UnixSeconds() - seconds;
  EXPECT_GE(passed, static_cast<std::int64_t>(ticks / 1000) - 1);
  EXPECT_LE(passed, static_cast<std::int64_t>(ticks / 1000) + 1);
}

TEST_P(ClockContract, TheLocalTimeIsTheWallClockOfTheSecondsInOneZone) {
  const platform::LocalTime now = clock().Now();
  EXPECT_GE(now.year, 2000);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
  EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
  EXPECT_TRUE(now.second >= 0 && now.second <= 60);
  const std::int64_t offset = ZoneOffset();
  EXPECT_EQ(offset % 900, 0) << offset;  // zones lie whole quarter hours apart
  EXPECT_LE(offset < 0 ? -offset : offset, 14 * 3600);
  backend->Run(1100);
  EXPECT_EQ(ZoneOffset(), offset);
}

TEST_P(ClockContract, TheSeedSpreadIsOffOrNewAtEveryCall) {
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 8; ++i) seen.insert(clock().SeedSpread());
  EXPECT_TRUE(seen.size() == 8 || (seen.size() == 1 && *seen.begin() == 0)) << seen.size();
}

INSTANTIATE_TEST_SUITE_P(Backends, ClockContract, ::testing::ValuesIn(BackendNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace rw::test
