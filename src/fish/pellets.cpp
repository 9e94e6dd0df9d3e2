// Food pellets: dropped into the water, they drift and sink until they reach
// the bottom or the right side.
#include <cstdint>

#include "fish/fish.h"

namespace rw {

void CFoodPellet::Drop(int x, int y, int nRightLimit, int nBottomLimit) {
  m_nX = x;
  m_nY = y;
  m_nRightLimit = nRightLimit;
  m_nBottomLimit = nBottomLimit;
  m_nState = kSinking;
}

void CFoodPellet::Sink(Random& rnd) {
  if (m_nState != kSinking) return;
  // A drift sideways now and then; mostly down, seldom back up. A pellet
  // never leaves through the left side.
  if (rnd.RandBelow(100) < 10) {
    if (m_nX < INT32_MAX) ++m_nX;
  } else if (rnd.RandBelow(90) < 10) {
    if (m_nX > INT32_MIN) --m_nX;
  }
  if (rnd.RandBelow(100) > 60) {
    if (m_nY < INT32_MAX) ++m_nY;
  } else if (rnd.RandBelow(100) > 95) {
    if (m_nY > INT32_MIN) --m_nY;
  }
  if (m_nX < 0) m_nX = 1;
  if (m_nY > m_nBottomLimit || std::int64_t{m_nX} > std::int64_t{m_nRightLimit} - 10) {
    m_nState = kFinished;
  }
}

}  // namespace rw
