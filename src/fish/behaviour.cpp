// How a fish moves: the step it takes every m_nPace frame ticks, with its
// wandering, zones, course changes, spurts, dashes, schooling, feeding,
// hiding, resting and the walls of the tank.
//
// Tanks are replayed by seed, so every random draw below is made in a fixed
// order, and only when the decision it serves is reached. Where an
// expression holds two draws, the left one is drawn first.
//
// Character values come from outside files, so the arithmetic runs in 64
// bits and speeds are bounded: a hostile file gives a fast fish, never an
// overflow.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "fish/fish.h"

namespace rw {

namespace {

// Level off: keep the side, resting and turning bits.
constexpr std::uint8_t kLevelMask = kDirLeft | kDirRight | kDirRest | kDirTurn;
constexpr std::uint8_t kSideMask = kDirLeft | kDirRight;
// What a turn about keeps of the old direction.
constexpr std::uint8_t kTurnKeeps = kDirUp | kDirDown | kDirRest;
constexpr std::uint8_t kVertical = kDirUp | kDirDown;

// Pixels per step; far above any tank, far below an overflow.
constexpr std::int64_t kMaxVelocity = std::int64_t{1} << 20;
// Distances are squared from at most this, so that 9 dy² + dx² fits.
constexpr std::int64_t kMaxDistance = std::int64_t{1} << 29;
// Food farther than this (squared) is never chosen.
constexpr std::int64_t kFoodBestStart = 2000000;
// Within this (squared: 30 pixels) a fish eats the pellet.
constexpr std::int64_t kEatDistance = 900;
// A pellet fills a fish by this over its level frame's area.
constexpr std::int64_t kPelletFill = 224000;

std::int32_t Velocity(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp(v, -kMaxVelocity, kMaxVelocity));
}
std::int64_t Sq(std::int64_t v) {
  v = std::clamp(v, -kMaxDistance, kMaxDistance);
  return v * v;
}
// k in n: RandBelow(n) < k (1 in n is a draw of 0).
bool Chance(Random& rnd, int k, int n) { return rnd.RandBelow(n) < k; }
// A limit from the character file, as a RandBelow argument.
int Odds(std::int64_t n) { return ClampToInt(n); }

std::uint8_t Side(std::uint8_t dir) { return dir & kSideMask; }
bool FacesLeft(std::uint8_t dir) { return (dir & kDirLeft) != 0; }
bool FacesRight(std::uint8_t dir) { return (dir & kDirRight) != 0; }
std::uint8_t RestFacing(std::uint8_t dir) {
  return FacesLeft(dir) ? kDirRest | kDirLeft : kDirRest | kDirRight;
}
// Turning about toward the other side: the fish keeps swimming up or down
// and resting while it flips.
std::uint8_t TurnAbout(std::uint8_t dir) {
  return static_cast<std::uint8_t>((dir & kTurnKeeps) |
                                   (FacesLeft(dir) ? kDirTurn | kDirRight : kDirTurn | kDirLeft));
}

// |trunc(d * 0.33)| < |v|: the target lies steeply enough to swim up or down.
bool Steep(std::int64_t d, std::int64_t v) {
  const auto third = static_cast<std::int64_t>(static_cast<double>(d) * 0.33);
  return std::llabs(third) < std::llabs(v);
}

}  // namespace

int CFish::ShownImage() const { return SizedImage(m_nDir); }

bool CFish::Step(const TankView& tank) {
  Random& rnd = tank.rnd;
  const CFishKind& kind = *m_pKind;

  // Only every m_nPace-th tick is a step; a turning fish is redrawn
  // on every tick so that its flip advances.
  m_rcPrev = m_rc;
  const bool turning = (m_nDir & kDirTurn) != 0;
  const int pace = std::max<int>(m_nPace, 1);
  m_nTick = static_cast<std::uint8_t>((m_nTick + 1) % pace);
  if (m_nTick != 0) return turning;

  // The spurt runs out.
  if (m_nSpurtLeft > 0) {
    --m_nSpurtLeft;
    if (m_nSpurtLeft == 0 && m_nSpurtMul > 0) {
      m_nDX /= m_nSpurtMul;
      m_nDY /= m_nSpurtMul;
    }
  }

  // Move, with a vertical jitter of -1, 0 or +1. Only the corner moves:
  // right and bottom stay where they were until the end of the step, and
  // the hiding test below sees the rectangle so.
  m_bPhase = !m_bPhase;
  const int up = rnd.RandBelow(2);
  const int down = rnd.RandBelow(2);
  m_rc.left = ClampToInt(std::int64_t{m_rc.left} + m_nDX);
  m_rc.top = ClampToInt(std::int64_t{m_rc.top} + m_nDY + up - down);

  // Food, the mouse pointer and the leader, unless dashing.
  int changed = 0;
  if (m_nDash == 0) {
    if (tank.bFeeding && rnd.RandBelow(4) == 0) changed = SeekFood(tank);

    if (changed == 0 && !tank.bFeeding && tank.dScale == 1.0 && tank.bCursorShown &&
        rnd.RandBelow(4) == 0) {
      bool comes = false;
      if (kind.m_nTemper == 2) {
        comes = rnd.RandBelow(20) > m_nSatiety;
      } else if (kind.m_nTemper == 3) {
        comes = rnd.RandBelow(40) + 40 > m_nSatiety;
      }
      if (comes) {
        changed = Approach(tank, tank.nCursorX, tank.nCursorY, 2, 5 * kind.m_nTemper);
        if (changed < 0) changed = 0;
      }
    }

    const CFish* leader = kind.m_pLeader;
    if (leader != nullptr && leader != this && changed == 0 && !tank.bFeeding &&
        kind.m_nSchoolDist != 0 && rnd.RandBelow(100) < kind.m_nSchoolOdds) {
      const int dist = kind.m_nSchoolDist;
      const int got = Approach(tank, leader->m_rc.left, leader->m_rc.top, dist,
                               ClampToInt(std::int64_t{dist} * 5 / 3));
      changed = std::max(got, 0);
      // Close to the leader: now and then face the way it faces.
      if (got == 0 && kind.m_nSchoolOdds / 5 + 1 > rnd.RandBelow(100) &&
          Side(m_nDir) != Side(leader->m_nDir) && Side(leader->m_nDir) != 0) {
        m_nTurnStep = 0;
        m_nDir = static_cast<std::uint8_t>(Side(leader->m_nDir) | kDirTurn);
      }
    }
  }

  // Without food in the water the wander step always runs.
  if (!tank.bFeeding || changed == 0) changed = Wander(tank);

  // A timid fish more than two thirds behind an accessory in front of it.
  m_bHidden = false;
  if (kind.m_nTemper == 1) {
    const std::int64_t area = std::int64_t{kind.m_nFrameW[0]} * kind.m_nFrameH[0];
    for (const auto& acc : tank.accessories) {
      if (!acc) break;
      if (acc->m_nLayer <= m_nLayer) continue;
      const TankRect& a = acc->m_rc;
      const std::int64_t ow = std::int64_t{std::min(a.right, m_rc.right)} - std::max(a.left, m_rc.left);
      const std::int64_t oh = std::int64_t{std::min(a.bottom, m_rc.bottom)} - std::max(a.top, m_rc.top);
      if (ow > 0 && oh > 0 && area < (3 * ow * oh) / 2) {
        m_bHidden = true;
        break;
      }
    }
  }

  // Hidden in the dark: no spurts, and now and then it stops.
  if (m_bHidden) {
    if (!tank.bLightOn) {
      if (changed == 0) changed = m_nDir;
      m_nSpurtMax = 1;
      if (rnd.RandBelow(30) == 0) m_nDir = RestFacing(m_nDir);
    } else {
      m_nSpurtMax = static_cast<std::uint8_t>(kind.m_nSpurt);
    }
  }

  // Rest.
  if (rnd.RandBelow(100) < kind.m_nRest) {
    if (changed == 0) changed = m_nDir;
    m_nDir = RestFacing(m_nDir);
  }

  // What the step changed, and then the walls, give a new velocity.
  if (changed != 0) {
    m_nSpurtLeft = 0;
    ComputeVelocity(tank);
  }
  if (KeepInTank(tank) != 0) {
    m_nSpurtLeft = 0;
    ComputeVelocity(tank);
  }

  // The rectangle of the picture the fish now shows.
  const int img = ShownImage();
  m_rc.right = ClampToInt(std::int64_t{m_rc.left} + kind.m_nFrameW[img] - 1);
  m_rc.bottom = ClampToInt(std::int64_t{m_rc.top} + kind.m_nFrameH[img] - 1);
  return true;
}

void CFish::Draw(gfx::Surface& frame, const TankView& tank, const TankRect* clip) {
  if (m_pKind->DrawFish(*this, frame, clip)) ComputeVelocity(tank);
}

void CFish::ChangeLayer(Random& rnd) {
  if (m_pKind->m_bFrontGlass) return;
  if (rnd.RandBelow(5) != 0) return;
  m_nLayer = static_cast<std::uint8_t>(2 * rnd.RandBelow(3) + 1);
  if (m_pKind->m_nTemper == 1 && rnd.RandBelow(4) == 0) m_nLayer = 1;
}

int CFish::SeekFood(const TankView& tank) {
  Random& rnd = tank.rnd;
  const CFishKind& kind = *m_pKind;
  const int old = m_nDir;

  // Not hungry.
  if (m_nSatiety > rnd.RandBelow(40) + 160) return 0;

  // The nearest sinking pellet, measured from the fish's head.
  const int W0 = kind.m_nFrameW[0], H0 = kind.m_nFrameH[0];
  const std::int64_t hx = FacesRight(m_nDir) ? W0 : 0;
  const std::int64_t hh = H0 / 2;
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(tank.nFishCount, 10)), tank.pellets.size());
  CFoodPellet* best = nullptr;
  std::int64_t bestD2 = kFoodBestStart;
  for (std::size_t i = 0; i < count; ++i) {
    CFoodPellet* p = tank.pellets[i].get();
    if (p == nullptr || p->m_nState != CFoodPellet::kSinking) continue;
    const std::int64_t d2 = Sq(m_rc.left - std::int64_t{p->m_nX} + hx) + Sq(m_rc.top - std::int64_t{p->m_nY} + hh);
    if (d2 < bestD2) {
      bestD2 = d2;
      best = p;
    }
  }
  if (best == nullptr) return 0;

  // Eat it: small fish fill up faster. A kind without a picture counts
  // as one pixel in size.
  if (bestD2 < kEatDistance) {
    const std::int64_t gain = kPelletFill / std::max(W0, 1) / std::max(H0, 1);
    m_nSatiety = ClampToInt(m_nSatiety + gain);
    best->m_nState = CFoodPellet::kFinished;
    return 0;
  }

  // Out of sight: less far in the dark, and less far when fuller.
  std::int64_t r = kind.m_nFoodRange;
  if (!tank.bLightOn) r = r / 2 + 1;
  if (m_nSatiety > 150) r = r / 2 + 1;
  r = std::max<std::int64_t>(r, 2);
  if (Sq(r * W0) < bestD2) return 0;

  // Steer to it; a change of side is a turn.
  const std::int64_t ex = std::int64_t{best->m_nX} - m_rc.left - hx;
  const std::int64_t ey = std::int64_t{best->m_nY} - m_rc.top - 2 * hh;
  std::uint8_t side = 0;
  bool sideByTest = true;
  if (ex > W0 / 4) {
    side = kDirRight;
  } else if (ex < -(W0 / 4)) {
    side = kDirLeft;
  } else {
    side = static_cast<std::uint8_t>(rnd.RandBelow(2) + 1);
    sideByTest = false;
  }
  std::uint8_t vertical = 0;
  if (sideByTest && Steep(ex, ey)) {
    if (ey < -hh) {
      vertical = kDirUp;
    } else if (ey > hh) {
      vertical = kDirDown;
    }
  }
  std::uint8_t dir = side | vertical;
  if (side != Side(m_nDir)) dir |= kDirTurn;
  m_nDir = dir;
  return old;
}

int CFish::Approach(const TankView& tank, int nTargetX, int nTargetY, int nNear, int nFar) {
  Random& rnd = tank.rnd;
  const CFishKind& kind = *m_pKind;
  const int old = m_nDir;
  const int W0 = kind.m_nFrameW[0], H0 = kind.m_nFrameH[0];

  // Distance from the head; the vertical counts three times.
  const std::int64_t hx = FacesRight(m_nDir) ? W0 : 0;
  const std::int64_t ddx = std::int64_t{nTargetX} - m_rc.left - hx;
  const std::int64_t ddy = std::int64_t{nTargetY} - H0 / 2 - m_rc.top;
  const std::int64_t d2 = 9 * Sq(ddy) + Sq(ddx);

  // Too far.
  if (nFar != 0 && Sq((std::int64_t{nFar} - rnd.RandBelow(3) + 1) * W0) < d2) {
    m_nSpurtMax = static_cast<std::uint8_t>(kind.m_nSpurt);
    return -1;
  }
  // Arrived: it slows down.
  if (Sq((std::int64_t{nNear} - rnd.RandBelow(3) + 1) * W0) > d2) {
    m_nSpurtMax = static_cast<std::uint8_t>(kind.m_nSpurt / 3 + 1);
    return 0;
  }
  // Head for it, flipping at once.
  m_nSpurtMax = static_cast<std::uint8_t>(kind.m_nSpurt);
  std::uint8_t side = Side(m_nDir);
  if (ddx < 0) {
    side = kDirLeft;
  } else if (ddx > 0) {
    side = kDirRight;
  }
  std::uint8_t vertical = 0;
  if (ddx != 0 && ddy != 0 && Steep(ddx, ddy)) vertical = ddy < 0 ? kDirUp : kDirDown;
  m_nDir = side | vertical;
  return old;
}

int CFish::Wander(const TankView& tank) {
  Random& rnd = tank.rnd;
  const CFishKind& kind = *m_pKind;
  const int old = m_nDir;
  const int N = kind.m_nTurnOdds;
  const int H0 = kind.m_nFrameH[0];
  const std::int64_t R = std::int64_t{kind.m_nRangeY} - H0;
  const std::int64_t y = m_rc.top;

  // A dash: fast up toward the limit, then down again.
  if (m_nDash > 0) {
    const int a = rnd.RandBelow(15);
    const int b = rnd.RandBelow(15);
    const std::int64_t limit =
        std::max<std::int64_t>(0, (a - b + std::int64_t{kind.m_nUpRange}) * kind.m_nRangeY / 100);
    const int s = kind.m_nSpurt;
    const std::int64_t factor = std::int64_t{rnd.RandBelow(s)} + s;
    const std::int64_t speedY = std::clamp<std::int64_t>(kind.m_nSpeedY, -kMaxVelocity, kMaxVelocity);
    const std::int64_t speedX = std::clamp<std::int64_t>(kind.m_nSpeedX, -kMaxVelocity, kMaxVelocity);
    std::int64_t dy = factor * speedY;
    if (m_nDir & kDirDashUp) dy = -dy;
    m_nDY = Velocity(dy);
    std::int64_t dx = rnd.RandBelow(3) * speedX;
    if (FacesLeft(m_nDir)) dx = -dx;
    m_nDX = Velocity(dx);
    m_nPace = 1;
    m_nSpurtLeft = 0;
    if (y < limit) {
      --m_nDash;
      if (m_nDir & kDirDashUp) {
        m_nDir = static_cast<std::uint8_t>((m_nDir & ~kDirDashUp) | kDirDashDown);
      }
      return old;
    }
    return 0;
  }

  // The dash bits go; resting and turning stay.
  m_nDir &= 63;

  // A flip runs its course first.
  if (m_nTurnStep > 3) {
    m_nDir &= static_cast<std::uint8_t>(~kDirTurn);
    m_nTurnStep = 0;
    return old;
  }
  if (m_nDir & kDirTurn) return 0;

  // The preferred zone, two calls in three.
  int zone = kind.m_nZone;
  bool consulted = false;
  if (Chance(rnd, 2, 3)) {
    consulted = true;
    if (tank.bFeeding && rnd.RandBelow(40) + 160 > m_nSatiety && zone != 6) zone = 0;
    const std::uint8_t dir = m_nDir;
    const bool swimsUp = (dir & kDirUp) != 0, swimsDown = (dir & kDirDown) != 0;
    const bool rests = (dir & kDirRest) != 0;
    bool replaced = false;
    auto levelOff = [&] {
      m_nDir &= kLevelMask;
      replaced = true;
    };
    switch (zone) {
      case 1:
        if (y > 3 * R / 4 && swimsDown) {
          levelOff();
          if (rnd.RandBelow(3) == 0) m_nDir |= kDirUp;
        }
        break;
      case 2:
        if (y > R / 2 && swimsDown) {
          levelOff();
          if (rnd.RandBelow(3) == 0) m_nDir |= kDirUp;
        }
        break;
      case 3:
        if (y < R / 4 && swimsUp) {
          levelOff();
          if (rnd.RandBelow(3) == 0) m_nDir |= kDirDown;
        }
        break;
      case 4:
        if (y < R / 2 && swimsUp) {
          levelOff();
          if (rnd.RandBelow(3) == 0) m_nDir |= kDirDown;
        }
        break;
      case 5:
        // Keeps to the bottom, with a short trip upward now and then.
        if (m_nStay > 0) {
          --m_nStay;
          if (!swimsUp) {
            levelOff();
            m_nDir |= kDirUp;
          }
        } else {
          if (rnd.RandBelow(Odds(5 * std::int64_t{N})) == 0) {
            m_nStay = static_cast<std::uint8_t>(rnd.RandBelow(N / 4));
          }
          if (y < R - 20 - 2 * std::int64_t{H0}) {
            m_nDir = static_cast<std::uint8_t>(Side(dir) | kDirDown);
            replaced = true;
          } else if (y < R - 20 && (swimsUp || rests)) {
            m_nDir = static_cast<std::uint8_t>((dir & (kSideMask | kDirRest)) | kDirDown);
            replaced = true;
          }
        }
        break;
      case 6:
        // Keeps to the surface, with a short trip downward now and then.
        if (m_nStay > 0) {
          --m_nStay;
          if (!swimsDown) {
            levelOff();
            m_nDir |= kDirDown;
          }
        } else {
          if (rnd.RandBelow(Odds(5 * std::int64_t{N})) == 0) {
            m_nStay = static_cast<std::uint8_t>(rnd.RandBelow(N / 4));
          }
          if (y > 15 && (swimsDown || rests)) {
            m_nDir = static_cast<std::uint8_t>((dir & (kSideMask | kDirRest)) | kDirUp);
            replaced = true;
          }
        }
        break;
      case 7:
        if (y > 3 * R / 4 && swimsDown) {
          levelOff();
          if (rnd.RandBelow(2) == 0) m_nDir |= kDirUp;
        }
        if (y < R / 4 && (m_nDir & kDirUp)) {
          levelOff();
          if (rnd.RandBelow(2) == 0) m_nDir |= kDirDown;
        }
        break;
      default:
        break;
    }
    if (replaced) return old;
  }

  // Now and then a turn, a dash or a new course.
  bool turnedAbout = false, dashed = false;
  const int r = rnd.RandBelow(N);
  if (r == 0) {
    m_nDir = TurnAbout(m_nDir);
    m_nTurnStep = 0;
    turnedAbout = true;
  } else if (r == 1) {
    const std::int64_t likes = std::int64_t{kind.m_nUpDown} * kind.m_nUpDown + 1;
    if (zone == 5 && rnd.RandBelow(N / 2) < likes) {
      m_nDash = 8;
      m_nDir = static_cast<std::uint8_t>(Side(m_nDir) | kDirDashUp);
      dashed = true;
    }
  } else if (r >= 2 && r <= 6) {
    const int r2 = rnd.RandBelow(N);
    const std::int64_t X = kind.m_nRest;
    std::uint8_t next = m_nDir;
    switch (m_nDir) {
      case 1: next = r2 < 10 ? 9 : r2 < 20 ? 5 : r2 < X + 40 ? 17 : 1; break;
      case 2: next = r2 < 10 ? 6 : r2 < 20 ? 10 : r2 < X + 40 ? 18 : 2; break;
      case 5: next = r2 < 10 ? 5 : r2 < X + 20 ? 17 : 1; break;
      case 6: next = r2 < 10 ? 6 : r2 < X + 20 ? 18 : 2; break;
      case 9: next = r2 < 10 ? 9 : r2 < X + 20 ? 17 : 1; break;
      case 10: next = r2 < 10 ? 10 : r2 < X + 20 ? 18 : 2; break;
      case 17: next = r2 < 10 ? 5 : r2 < 20 ? 9 : r2 < 40 ? 34 : 1; break;
      case 18: next = r2 < 10 ? 6 : r2 < 20 ? 10 : r2 < 40 ? 33 : 2; break;
      default: next = Side(m_nDir); break;
    }
    m_nDir = next;
    if (m_nDir & kDirTurn) m_nTurnStep = 0;
  }

  // The new course's speed waits for the next recomputation.
  if (!turnedAbout) m_nSpurtMax = static_cast<std::uint8_t>(kind.m_nSpurt);
  return (consulted || turnedAbout || dashed) ? old : 0;
}

void CFish::ComputeVelocity(const TankView& tank) {
  Random& rnd = tank.rnd;
  const CFishKind& kind = *m_pKind;
  const std::int64_t speedX = std::clamp<std::int64_t>(kind.m_nSpeedX, -kMaxVelocity, kMaxVelocity);
  const std::int64_t speedY = std::clamp<std::int64_t>(kind.m_nSpeedY, -kMaxVelocity, kMaxVelocity);
  const std::uint8_t dir = m_nDir;

  std::int64_t dx = FacesLeft(dir) ? -speedX : FacesRight(dir) ? speedX : 0;
  std::int64_t dy = (dir & (kDirUp | kDirDashUp)) ? -speedY : (dir & (kDirDown | kDirDashDown)) ? speedY : 0;
  if (dir & kDirRest) dx = dy = 0;
  if (dir & kDirTurn) {
    dx = 0;
    if (!(dir & kVertical)) dy = 0;
  }

  m_nPace = static_cast<std::uint8_t>((dir & kVertical) ? rnd.RandBelow(2) + 1 : rnd.RandBelow(3) + 1);

  // A dash: fast, and on every tick.
  if (m_nDash > 0) {
    const int s = kind.m_nSpurt;
    dy *= std::int64_t{rnd.RandBelow(s)} + s;
    dx *= rnd.RandBelow(3);
    m_nPace = 1;
    m_nSpurtLeft = 0;
    m_nDX = Velocity(dx);
    m_nDY = Velocity(dy);
    return;
  }

  // Slower in the dark.
  if (!tank.bLightOn && m_nPace == 1) m_nPace = 2;

  // A spurt now and then.
  if (m_nPace < 3 && m_nSpurtLeft == 0) {
    if (rnd.RandBelow(3) == 0) {
      const int a = rnd.RandBelow(10);
      const int b = rnd.RandBelow(10);
      m_nSpurtLeft = static_cast<std::uint8_t>(a + b + 5);
      m_nSpurtMul = rnd.RandBelow(m_nSpurtMax) + 1;
      if (!tank.bLightOn) m_nSpurtMul = m_nSpurtMul / 3 + 1;
      dx *= m_nSpurtMul;
      dy *= m_nSpurtMul;
    }
  } else {
    m_nSpurtLeft = 0;
  }
  m_nDX = Velocity(dx);
  m_nDY = Velocity(dy);
}

int CFish::KeepInTank(const TankView& tank) {
  Random& rnd = tank.rnd;
  const CFishKind& kind = *m_pKind;
  const int old = m_nDir;

  // A flip in progress is left alone: the fish may drift past a wall
  // until it has turned.
  if (m_nDir & kDirTurn) {
    if (m_nTurnStep > 3) {
      m_nDir &= static_cast<std::uint8_t>(~kDirTurn);
      m_nTurnStep = 0;
      return old;
    }
    return 0;
  }

  bool changed = false;
  // The surface.
  if (m_rc.top < 0) {
    m_rc.top = 0;
    changed = true;
    if (m_nDir & kDirUp) {
      m_nDir &= kLevelMask;
      if (Chance(rnd, 2, 3)) m_nDir |= kDirDown;
    }
  }
  // The bottom, for the picture shown now; a bounce that changes the
  // picture may leave the fish a few pixels in the sand.
  const std::int64_t bottom = std::int64_t{kind.m_nRangeY} - kind.m_nFrameH[ShownImage()];
  if (m_rc.top > bottom) {
    m_rc.top = ClampToInt(bottom);
    changed = true;
    if (m_nDir & kDirDown) {
      m_nDir &= kLevelMask;
      if (Chance(rnd, 2, 3)) m_nDir |= kDirUp;
    } else if (m_nDir & kDirDashDown) {
      // The dash count never wraps: a fish with none left swims level.
      if (m_nDash > 0) --m_nDash;
      m_nDir = static_cast<std::uint8_t>(m_nDash > 0 ? Side(m_nDir) | kDirDashUp : Side(m_nDir));
    }
  }
  // The side walls end a dash and turn the fish about.
  if (m_rc.left < 0) {
    m_rc.left = 0;
    m_nDash = 0;
    m_nDir = static_cast<std::uint8_t>((m_nDir & kTurnKeeps) | kDirTurn | kDirRight);
    changed = true;
  }
  if (m_rc.left > kind.m_nRangeX) {
    m_rc.left = kind.m_nRangeX;
    m_nDash = 0;
    m_nDir = static_cast<std::uint8_t>((m_nDir & kTurnKeeps) | kDirTurn | kDirLeft);
    changed = true;
  }
  m_nTurnStep = 0;
  return changed ? old : 0;
}

}  // namespace rw
