/*
 * Pins the numbers a seeded generator gives and the time stamp built from a clock. The generator
 * tests each seed a Random of their own, so no state passes from one test to the next. Most
 * expectations rest on the five draws that follow Seed(1). The tests that need a time set the
 * fields of a FakeClock, so the host's clock has no part in the results.
 */
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "base/base.h"
#include "support/test_support.h"

namespace rw {
namespace {

TEST(RandomTest, SeedOneGivesTheClassicSequence) {
  Random rnd;
  rnd.Seed(1);
  std::vector<int> got;
  for (int i = 0; i < 5; ++i) got.push_back(rnd.Rand());
  EXPECT_EQ(got, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(RandomTest, TwoGeneratorsDoNotDisturbEachOther) {
  Random a, b;
  a.Seed(1);
  b.Seed(1);
  // The draws are interleaved: with one shared state, a's second draw would be the fourth of the
  // sequence, 26500.
  a.Rand();
  b.Rand();
  b.Rand();
  EXPECT_EQ(a.Rand(), 18467);
  EXPECT_EQ(b.Rand(), 6334);
}

TEST(RandomTest, RandBelowZeroDoesNotAdvance) {
  Random rnd;
  rnd.Seed(1);
  EXPECT_EQ(rnd.RandBelow(0), 0);
  EXPECT_EQ(rnd.state(), 1u);
  EXPECT_EQ(RandBelow(rnd, 0), 0);
  EXPECT_EQ(rnd.Rand(), 41);
}

TEST(RandomTest, RandBelowScalesAndTruncates) {
  // 41, 18467, 6334, 26500, 19169 times n / 32768, truncated toward zero.
  struct Case {
    int n;
    std::vector<int> want;
  };
  // For 18467 and n = -10 the quotient is about -5.6, which gives -5; rounding down would give -6.
  const Case cases[] = {
      {10, {0, 5, 1, 8, 5}},
      {-10, {0, -5, -1, -8, -5}},
      {1, {0, 0, 0, 0, 0}},
      {32768, {41, 18467, 6334, 26500, 19169}},
      {3, {0, 1, 0, 2, 1}},
  };
  for (const Case& c : cases) {
    Random rnd;
    rnd.Seed(1);
    std::vector<int> got;
    for (int i = 0; i < 5; ++i) got.push_back(rnd.RandBelow(c.n));
    EXPECT_EQ(got, c.want) << "n = " << c.n;
  }
}

TEST(RandomTest, RandBelowStaysInRangeAtTheExtremes) {
  Random rnd;
  rnd.Seed(12345);
  for (int i = 0; i < 2000; ++i) {
    // An int cannot hold a draw above 1 times INT_MAX, so the scaling needs a wider product.
    const int hi = rnd.RandBelow(INT_MAX);
    EXPECT_GE(hi, 0);
    EXPECT_LT(hi, INT_MAX);
    const int lo = rnd.RandBelow(INT_MIN);
    EXPECT_LE(lo, 0);
    EXPECT_GT(lo, INT_MIN);
  }
}

TEST(RandomTest, SeedRandomUsesTheClockSecondsCutTo32Bits) {
  test::FakeClock clock;
  clock.seconds = (std::int64_t{1} << 32) + 1;
  Random rnd;
  // A seed other than 1 shows that SeedRandom replaces the state.
  rnd.Seed(99);
  SeedRandom(rnd, clock);
  EXPECT_EQ(rnd.state(), 1u);
  EXPECT_EQ(rnd.Rand(), 41);
}

TEST(NowStampTest, FormatsTwoDigitFields) {
  test::FakeClock clock;
  struct Case {
    platform::LocalTime t;
    const char* want;
  };
  // The year is taken modulo 100, so 2105 prints as 05.
  const Case cases[] = {
      {{2024, 3, 7, 9, 5, 2}, "24/03/07 09:05:02"},
      {{1999, 12, 31, 23, 59, 59}, "99/12/31 23:59:59"},
      {{2000, 1, 1, 0, 0, 0}, "00/01/01 00:00:00"},
      {{2105, 10, 20, 12, 30, 45}, "05/10/20 12:30:45"},
  };
  for (const Case& c : cases) {
    clock.now = c.t;
    EXPECT_EQ(NowStamp(clock), c.want);
  }
}

}  // namespace
}  // namespace rw
