// The system's random generator and its seeding.
#include "base/base.h"

namespace rw {

int Random::Rand() {
  m_nState = m_nState * 214013u + 2531011u;
  return static_cast<int>((m_nState >> 16) & 0x7fffu);
}

int Random::RandBelow(int n) {
  if (n == 0) return 0;
  // The same arithmetic for every n: a negative n gives 0 down to n + 1.
  // |product| < |n|, so the conversion back to int cannot overflow.
  const double d = Rand() * (1.0 / 32768.0) * n;
  return static_cast<int>(d);
}

void SeedRandom(Random& rnd, const platform::Clock& clock) {
  // The seed is the time in seconds cut to the generator's 32 bits, moved
  // by the host's spread so that tanks started together differ.
  rnd.Seed(static_cast<std::uint32_t>(clock.UnixSeconds()) + clock.SeedSpread());
}

}  // namespace rw
