// A fish as the scene loader creates it.
#include <algorithm>

#include "fish/fish.h"

namespace rw {

CFish::CFish(CFishKind& kind, int nFrames, Random& rnd, int nHour) : m_pKind(&kind) {
  const int hour = ((nHour % 24) + 24) % 24;
  // Hungriest at 9 and 21 o'clock, fullest at 10 and 22.
  m_nSatiety = std::max(0, rnd.RandBelow(40) + 9 * ((33 - hour) % 12) - 20);

  const int W0 = kind.m_nFrameW[0], H0 = kind.m_nFrameH[0];
  const int R = kind.m_nRangeY - H0;
  const int x = rnd.RandBelow(kind.m_nRangeX);
  int y = 0;
  switch (kind.m_nZone) {
    case kZoneNotBottom: y = rnd.RandBelow(3 * R / 4); break;
    case kZoneUpper: y = rnd.RandBelow(R / 2); break;
    case kZoneNotTop: y = R / 2 + rnd.RandBelow(R / 2); break;
    case kZoneLower: y = 3 * R / 4 + rnd.RandBelow(R / 4); break;
    case kZoneBottom: y = R - 5 + rnd.RandBelow(5); break;
    case kZoneTop: y = 15 - rnd.RandBelow(15); break;
    default: y = rnd.RandBelow(R); break;
  }
  // Right and bottom are only approximate until the first step.
  m_rc = {x, y, x + W0, y + H0};
  m_rcPrev = m_rc;

  m_nLayer = kind.m_bFrontGlass ? static_cast<std::uint8_t>(kLayerFishFront) : static_cast<std::uint8_t>(2 * rnd.RandBelow(3) + 1);
  m_nDir = static_cast<std::uint8_t>(rnd.RandBelow(2) + 1);
  m_nPace = static_cast<std::uint8_t>(rnd.RandBelow(3) + 1);
  m_nVariant = std::max(0, rnd.RandBelow(nFrames));
  m_nSpurtMax = static_cast<std::uint8_t>(kind.m_nSpurt);
}

}  // namespace rw
