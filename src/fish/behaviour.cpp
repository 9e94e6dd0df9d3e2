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
#include <initializer_list>
#include <span>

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

// ---- wandering ---------------------------------------------------------------

// Everything but the dash bits.
constexpr std::uint8_t kNoDash = static_cast<std::uint8_t>(~(kDirDashUp | kDirDashDown));
// Steps of an upward dash a bottom dweller starts.
constexpr std::uint8_t kDashSteps = 8;

// A fish against its zone: its top y, the depth R its level picture can
// reach, that picture's height and the kind's turn odds N.
struct ZoneView {
  std::int64_t y, R;
  int H0, N;
};

// A band rule of the zones that keep to part of the water: past the line
// (num/den of the depth) while swimming away from the band, the fish levels
// off and, one time in odds, heads back.
struct ZoneBand {
  bool tooDeep;  // past means below the line (else above it)
  std::int64_t num, den;
  std::uint8_t away, back;
  int odds;
};
constexpr ZoneBand kNotBottomBands[] = {{true, 3, 4, kDirDown, kDirUp, 3}};
constexpr ZoneBand kUpperBands[] = {{true, 1, 2, kDirDown, kDirUp, 3}};
constexpr ZoneBand kNotTopBands[] = {{false, 1, 4, kDirUp, kDirDown, 3}};
constexpr ZoneBand kLowerBands[] = {{false, 1, 2, kDirUp, kDirDown, 3}};
constexpr ZoneBand kMiddleBands[] = {{true, 3, 4, kDirDown, kDirUp, 2}, {false, 1, 4, kDirUp, kDirDown, 2}};

// True when a rule replaced the direction (each rule sees what the one
// before it left).
bool KeepInBands(std::uint8_t& dir, std::span<const ZoneBand> bands, const ZoneView& v, Random& rnd) {
  bool replaced = false;
  for (const ZoneBand& b : bands) {
    const std::int64_t line = b.num * v.R / b.den;
    const bool past = b.tooDeep ? v.y > line : v.y < line;
    if (!past || !(dir & b.away)) continue;
    dir &= kLevelMask;
    replaced = true;
    if (rnd.RandBelow(b.odds) == 0) dir |= b.back;
  }
  return replaced;
}

// A stay away from home (m_nStay steps) begins one time in 5 N, for up to
// N / 4 steps.
void MaybeStartStay(CFish& f, const ZoneView& v, Random& rnd) {
  if (rnd.RandBelow(Odds(5 * std::int64_t{v.N})) == 0) f.m_nStay = static_cast<std::uint8_t>(rnd.RandBelow(v.N / 4));
}

// Keeps to the bottom, with a short trip upward now and then.
bool KeepToBottom(CFish& f, const ZoneView& v, Random& rnd) {
  const std::uint8_t dir = f.m_nDir;
  if (f.m_nStay > 0) {
    --f.m_nStay;
    if (dir & kDirUp) return false;
    f.m_nDir = static_cast<std::uint8_t>((dir & kLevelMask) | kDirUp);
    return true;
  }
  MaybeStartStay(f, v, rnd);
  if (v.y < v.R - 20 - 2 * std::int64_t{v.H0}) {
    f.m_nDir = static_cast<std::uint8_t>(Side(dir) | kDirDown);
    return true;
  }
  if (v.y < v.R - 20 && (dir & (kDirUp | kDirRest))) {
    f.m_nDir = static_cast<std::uint8_t>((dir & (kSideMask | kDirRest)) | kDirDown);
    return true;
  }
  return false;
}

// Keeps to the surface, with a short trip downward now and then.
bool KeepToSurface(CFish& f, const ZoneView& v, Random& rnd) {
  const std::uint8_t dir = f.m_nDir;
  if (f.m_nStay > 0) {
    --f.m_nStay;
    if (dir & kDirDown) return false;
    f.m_nDir = static_cast<std::uint8_t>((dir & kLevelMask) | kDirDown);
    return true;
  }
  MaybeStartStay(f, v, rnd);
  if (v.y > 15 && (dir & (kDirDown | kDirRest))) {
    f.m_nDir = static_cast<std::uint8_t>((dir & (kSideMask | kDirRest)) | kDirUp);
    return true;
  }
  return false;
}

// The zone's say on the direction; true when it replaced it.
bool KeepToZone(CFish& f, int zone, const ZoneView& v, Random& rnd) {
  switch (zone) {
    case kZoneNotBottom: return KeepInBands(f.m_nDir, kNotBottomBands, v, rnd);
    case kZoneUpper: return KeepInBands(f.m_nDir, kUpperBands, v, rnd);
    case kZoneNotTop: return KeepInBands(f.m_nDir, kNotTopBands, v, rnd);
    case kZoneLower: return KeepInBands(f.m_nDir, kLowerBands, v, rnd);
    case kZoneBottom: return KeepToBottom(f, v, rnd);
    case kZoneTop: return KeepToSurface(f, v, rnd);
    case kZoneMiddle: return KeepInBands(f.m_nDir, kMiddleBands, v, rnd);
    default: return false;
  }
}

// A new course for a fish swimming level, up, down or resting (r2 drawn
// from 0..N-1, rest the kind's rest chance): the first option whose limit
// the draw is below, else level on the same side; any other direction
// swims level on its side. The sides are not mirror images: from level, a
// fish facing left tries down first, one facing right up first.
std::uint8_t NewCourse(std::uint8_t dir, std::int64_t r2, std::int64_t rest) {
  constexpr std::uint8_t L = kDirLeft, R = kDirRight, U = kDirUp, D = kDirDown, S = kDirRest, T = kDirTurn;
  struct Option {
    std::int64_t below;
    std::uint8_t course;
  };
  const std::uint8_t side = Side(dir);
  auto pick = [&](std::initializer_list<Option> options) {
    for (const Option& o : options) {
      if (r2 < o.below) return o.course;
    }
    return side;
  };
  switch (dir) {
    case L: return pick({{10, L | D}, {20, L | U}, {rest + 40, L | S}});
    case R: return pick({{10, R | U}, {20, R | D}, {rest + 40, R | S}});
    case L | U: return pick({{10, L | U}, {rest + 20, L | S}});
    case R | U: return pick({{10, R | U}, {rest + 20, R | S}});
    case L | D: return pick({{10, L | D}, {rest + 20, L | S}});
    case R | D: return pick({{10, R | D}, {rest + 20, R | S}});
    case L | S: return pick({{10, L | U}, {20, L | D}, {40, R | T}});
    case R | S: return pick({{10, R | U}, {20, R | D}, {40, L | T}});
    default: return side;
  }
}

}  // namespace

int CFish::ShownImage() const { return SizedImage(m_nDir); }

bool CFish::Step(const TankView& tank) {
  Random& rnd = tank.random;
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
    if (tank.feeding && rnd.RandBelow(4) == 0) changed = SeekFood(tank);

    if (changed == 0 && !tank.feeding && tank.scale == 1.0 && tank.cursorShown &&
        rnd.RandBelow(4) == 0) {
      bool comes = false;
      if (kind.m_nTemper == kTemperNormal) {
        comes = rnd.RandBelow(20) > m_nSatiety;
      } else if (kind.m_nTemper == kTemperFriendly) {
        comes = rnd.RandBelow(40) + 40 > m_nSatiety;
      }
      if (comes) {
        changed = Approach(tank, tank.cursorX, tank.cursorY, 2, 5 * kind.m_nTemper);
        if (changed < 0) changed = 0;
      }
    }

    const CFish* leader = kind.m_pLeader;
    if (leader != nullptr && leader != this && changed == 0 && !tank.feeding &&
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
  if (!tank.feeding || changed == 0) changed = Wander(tank);

  // A timid fish more than two thirds behind an accessory in front of it.
  m_bHidden = false;
  if (kind.m_nTemper == kTemperTimid) {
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
    if (!tank.lightOn) {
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
  if (m_pKind->m_nTemper == kTemperTimid && rnd.RandBelow(4) == 0) m_nLayer = kLayerFishBack;
}

int CFish::SeekFood(const TankView& tank) {
  Random& rnd = tank.random;
  const CFishKind& kind = *m_pKind;
  const int old = m_nDir;

  // Not hungry.
  if (m_nSatiety > rnd.RandBelow(40) + 160) return 0;

  // The nearest sinking pellet, measured from the fish's head.
  const int W0 = kind.m_nFrameW[0], H0 = kind.m_nFrameH[0];
  const std::int64_t hx = FacesRight(m_nDir) ? W0 : 0;
  const std::int64_t hh = H0 / 2;
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(tank.fishCount, 10)), tank.pellets.size());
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
  if (!tank.lightOn) r = r / 2 + 1;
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
  Random& rnd = tank.random;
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
  Random& rnd = tank.random;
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
  m_nDir &= kNoDash;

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
    // A hungry fish forgets its zone while food is in the water, unless
    // it keeps to the surface.
    if (tank.feeding && rnd.RandBelow(40) + 160 > m_nSatiety && zone != kZoneTop) zone = kZoneNone;
    if (KeepToZone(*this, zone, {y, R, H0, N}, rnd)) return old;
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
    if (zone == kZoneBottom && rnd.RandBelow(N / 2) < likes) {
      m_nDash = kDashSteps;
      m_nDir = static_cast<std::uint8_t>(Side(m_nDir) | kDirDashUp);
      dashed = true;
    }
  } else if (r >= 2 && r <= 6) {
    m_nDir = NewCourse(m_nDir, rnd.RandBelow(N), kind.m_nRest);
    if (m_nDir & kDirTurn) m_nTurnStep = 0;
  }

  // The new course's speed waits for the next recomputation.
  if (!turnedAbout) m_nSpurtMax = static_cast<std::uint8_t>(kind.m_nSpurt);
  return (consulted || turnedAbout || dashed) ? old : 0;
}

void CFish::ComputeVelocity(const TankView& tank) {
  Random& rnd = tank.random;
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
  if (!tank.lightOn && m_nPace == 1) m_nPace = 2;

  // A spurt now and then.
  if (m_nPace < 3 && m_nSpurtLeft == 0) {
    if (rnd.RandBelow(3) == 0) {
      const int a = rnd.RandBelow(10);
      const int b = rnd.RandBelow(10);
      m_nSpurtLeft = static_cast<std::uint8_t>(a + b + 5);
      m_nSpurtMul = rnd.RandBelow(m_nSpurtMax) + 1;
      if (!tank.lightOn) m_nSpurtMul = m_nSpurtMul / 3 + 1;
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
  Random& rnd = tank.random;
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
