// The fish room: fish kinds (character file and sprite sheet), fish, food
// pellets and placed accessories with swaying waterweed.
//
// How callers use it (the tank window owns every object made here):
//  - CFishKind: construct, then ReadCharacter(base + ".rwc", codec[, sink]) and
//    LoadSprites(base, frames, scale, swimWidth, swimHeight). A kind whose
//    level image did not load (or whose sheet would be too large) has no
//    sheet (m_pSheetDC empty) and draws nothing; its fish still exist.
//    DrawFish(fish, frame[, clip]) draws one fish into the frame surface; it
//    returns true when it finished a turn, and the fish's velocity must then
//    be computed anew.
//  - CFish: construct with its kind, the kind's frame number, the tank's
//    random generator and the local hour (the steps see the tank through a
//    TankView). The random draws are made
//    in a fixed order, so a seeded generator gives the same tank again. The
//    caller sets the kind's m_pLeader to the kind's first fish.
//    Every frame tick: Step(tank) for each fish, with a TankView the tank
//    window fills for that frame; draw with Draw(frame, tank[, clip]), which
//    also gives a fish that has just finished its flip its new velocity;
//    ChangeLayer(rnd) for each fish the composition found not busy.
//  - CFoodPellet: construct; a new pellet is free (state 2). Drop puts it
//    in the water, Sink moves a sinking one by one frame.
//  - CAccessory: construct with the data-file reader's arguments; for a
//    swaying one call PrepareSway(image, mask) once the scene is placed and
//    SwayStep() every frame; draw it at (m_rc.left, m_rc.top), size
//    (m_nWidth - 32) x m_nHeight, ANDing the work surface at
//    (m_nWidth + 16, 0) and then ORing it at (16, 0).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/base.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "render/render.h"

namespace rw {

class CFish;
struct TankView;

// Inclusive rectangle in tank pixels: right and bottom are the last pixel.
struct TankRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  friend bool operator==(const TankRect&, const TankRect&) = default;
};

// The largest sprite sheet or accessory work surface (in pixels) the room
// allocates; a tank whose pictures ask for more goes without that sheet (or
// that sway). 16 Mpx is 64 MB: far above any real sprite set, and six
// kinds at the limit still fit in memory.
constexpr std::int64_t kMaxSheetPixels = std::int64_t{1} << 24;

// Layers, back to front: accessories stand on the even ones, fish swim on
// the odd ones.
enum : int {
  kLayerAccBack = 0,
  kLayerFishBack = 1,
  kLayerAccMiddle = 2,
  kLayerFishMiddle = 3,
  kLayerAccFront = 4,
  kLayerFishFront = 5,
};
inline constexpr int kLayerCount = 6;

// Preferred water zones (CFishKind::m_nZone), in the order of their words
// in the character file; 0 is none.
enum : int {
  kZoneNone = 0,
  kZoneNotBottom = 1,  // 底が嫌い, Dislike Bottom
  kZoneUpper = 2,      // 上が好き, Upper
  kZoneNotTop = 3,     // 上が嫌い, Dislike Top
  kZoneLower = 4,      // 下が好き, Lower
  kZoneBottom = 5,     // 底が大好き, Bottom
  kZoneTop = 6,        // 上が大好き, Top
  kZoneMiddle = 7,     // 中層が好き, Middle
};

// Tempers (CFishKind::m_nTemper).
enum : int { kTemperTimid = 1, kTemperNormal = 2, kTemperFriendly = 3 };

// A kind's character before its character file is read; spurt, food range,
// school distance and temper keep these when the file leaves them empty.
inline constexpr std::int32_t kDefaultTurnOdds = 150;
inline constexpr std::int32_t kDefaultSpeedX = 4;
inline constexpr std::int32_t kDefaultSpeedY = 3;
inline constexpr std::int32_t kDefaultSpurt = 5;
inline constexpr std::int32_t kDefaultFoodRange = 20;
inline constexpr std::int32_t kDefaultSchoolDist = 6;
inline constexpr std::int32_t kDefaultTemper = kTemperNormal;

// Direction bits of CFish::m_nDir.
enum : std::uint8_t {
  kDirLeft = 1,
  kDirRight = 2,
  kDirUp = 4,
  kDirDown = 8,
  kDirRest = 16,
  kDirTurn = 32,
  kDirDashUp = 64,
  kDirDashDown = 128,
};

// The pictures of a kind: level, upward, downward (sprite files base.bmp,
// baseu.bmp, based.bmp; indexes of m_nFrameW, m_nFrameH, m_nBlockX).
enum : int { kImageLevel = 0, kImageUp = 1, kImageDown = 2 };

// Which picture a direction shows. Two orders, on purpose, each where it
// has always been used: drawing tests up, down, dash up, dash down in turn;
// the step's rectangle and the bottom wall take down (or dash down) before
// up (or dash up). They part only for a direction with an upward and a
// downward bit at once (up with dash down is drawn upward, sized downward).
constexpr int DrawnImage(std::uint8_t dir) {
  if (dir & kDirUp) return kImageUp;
  if (dir & kDirDown) return kImageDown;
  if (dir & kDirDashUp) return kImageUp;
  if (dir & kDirDashDown) return kImageDown;
  return kImageLevel;
}
constexpr int SizedImage(std::uint8_t dir) {
  if (dir & (kDirDown | kDirDashDown)) return kImageDown;
  if (dir & (kDirUp | kDirDashUp)) return kImageUp;
  return kImageLevel;
}

class CFishKind {
 public:
  CFishKind() = default;
  CFishKind(const CFishKind&) = delete;
  CFishKind& operator=(const CFishKind&) = delete;

  // Fills the character fields from a character file; a missing or foreign
  // file leaves the defaults. With a sink, every problem (the file missing
  // or foreign, unknown words, lines the buffer cuts, values that fall back
  // to 0 or their defaults, lost sections) is reported as file:line; the
  // fields come out the same with or without one.
  void ReadCharacter(std::string_view path, const platform::TextCodec& codec,
                     TankDiagnostics* diag = nullptr);
  // The character fields back to the defaults (kDefault..., no zone).
  void ResetCharacter();

  // Builds the sprite sheet from base + ".bmp", "u.bmp" and "d.bmp". false,
  // with no sheet, when the level image does not load, the frame number is
  // below 1, the level frame is empty, or the sheet would exceed
  // kMaxSheetPixels.
  bool LoadSprites(std::string_view base, int nFrames, double dScale,
                   int nTankWidth, int nTankHeight);

  // Draws a fish into the frame surface, whole or limited to clip. A
  // turning fish advances its flip (clip is then ignored); the result is
  // true when the flip has just ended.
  bool DrawFish(CFish& fish, gfx::Surface& frame,
                const TankRect* clip = nullptr) const;
  // Where a fish that is not turning is drawn whole: its block on the
  // frame and the blocks of its mask and picture in the sheet (move.drawn
  // and the sheet corners; the rest is left). False for a turning fish and
  // a kind without a sheet.
  bool PlaceSprite(const CFish& fish, gfx::SpriteMove& move) const;
  // Where that whole draw can change the frame: the bounds of its cell's
  // runs at the fish's place (empty when the cell changes nothing). False
  // when PlaceSprite is, or the cell has no run lists.
  bool SpriteInk(const CFish& fish, gfx::Rect& ink) const;
  // Where picture `img` stands in the sheet, facing right or left, with
  // pattern `column` (0 or 1), in variant row `variant`.
  gfx::SpriteCell SheetCell(int img, bool right, int column, int variant) const;

  // Character.
  std::int32_t m_nTurnOdds = kDefaultTurnOdds;
  std::int32_t m_nSpeedX = kDefaultSpeedX;
  std::int32_t m_nSpeedY = kDefaultSpeedY;
  std::int32_t m_nZone = kZoneNone;
  std::int32_t m_nSpurt = kDefaultSpurt;
  std::int32_t m_nFoodRange = kDefaultFoodRange;
  std::int32_t m_nSchoolOdds = 0;
  std::int32_t m_nSchoolDist = kDefaultSchoolDist;
  std::int32_t m_nTemper = kDefaultTemper;
  std::int32_t m_nRest = 0;
  std::int8_t m_nUpDown = 0;
  std::int32_t m_nUpRange = 0;
  bool m_bFrontGlass = false;

  // Sprite sheet: left half of m_nHalfWidth columns unmirrored (fish facing
  // left), right half mirrored.
  std::unique_ptr<gfx::Surface> m_pSheetDC;
  // Every cell of the sheet read once, for draws that touch only what they
  // change.
  gfx::SpriteRuns m_sheetRuns;
  // The bounds of each cell's runs, relative to the cell, in the order
  // ((img * 2 + right) * 2 + column) * variants + variant; w < 0 where the
  // cell has no lists.
  std::vector<gfx::Rect> m_sheetInk;
  std::array<std::int32_t, 3> m_nBlockX{};
  std::array<std::int32_t, 3> m_nFrameW{};
  std::array<std::int32_t, 3> m_nFrameH{};
  std::int32_t m_nRangeX = 0;
  std::int32_t m_nRangeY = 0;
  std::int32_t m_nHalfWidth = 0;
  CFish* m_pLeader = nullptr;
};

class CFish {
 public:
  CFish(CFishKind& kind, int nFrames, Random& rnd, int nHour);
  CFish(const CFish&) = delete;
  CFish& operator=(const CFish&) = delete;

  // One frame tick. True when the fish must be redrawn this frame: it made
  // a step (every m_nPace ticks), or it is turning, so that its flip
  // advances every frame. m_rcPrev is m_rc as it was before.
  bool Step(const TankView& tank);
  // Draws the fish with its kind's DrawFish; a flip that ends there gives
  // the fish its new velocity at once.
  void Draw(gfx::Surface& frame, const TankView& tank, const TankRect* clip = nullptr);
  // The composition's chance of a new layer for a fish that touched nothing
  // this frame: 1 in 5 a random layer 1, 3 or 5, and a timid fish then 1 in
  // 4 goes to the back. Front-glass fish keep layer 5 (no draws are made).
  void ChangeLayer(Random& rnd);

  // The parts of Step, in the order it uses them. Each of SeekFood,
  // Approach, Wander and KeepInTank returns the direction the fish had
  // before when its velocity must be computed anew, else 0; Approach gives
  // -1 when the target is too far away.
  int SeekFood(const TankView& tank);
  int Approach(const TankView& tank, int nTargetX, int nTargetY, int nNear, int nFar);
  int Wander(const TankView& tank);
  // Speed and pace for the current direction, perhaps with a spurt.
  void ComputeVelocity(const TankView& tank);
  int KeepInTank(const TankView& tank);

  // The picture its rectangle is sized by (SizedImage of m_nDir).
  int ShownImage() const;

  CFishKind* m_pKind = nullptr;
  std::int32_t m_nVariant = 0;
  TankRect m_rc;
  std::uint8_t m_nLayer = 1;
  TankRect m_rcPrev;
  std::int32_t m_nDX = 0;
  std::int32_t m_nDY = 0;
  std::uint8_t m_nTick = 0;
  std::uint8_t m_nDir = kDirLeft;
  std::uint8_t m_nTurnStep = 0;
  std::uint8_t m_nDash = 0;
  bool m_bPhase = false;
  std::int32_t m_nSatiety = 0;
  std::uint8_t m_nSpurtLeft = 0;
  std::uint8_t m_nStay = 0;
  std::uint8_t m_nPace = 1;
  bool m_bHidden = false;
  std::uint8_t m_nSpurtMax = 0;
  std::int32_t m_nSpurtMul = 0;
};

class CFoodPellet {
 public:
  enum : std::int32_t { kSinking = 0, kFinished = 1, kFree = 2 };

  // In the water at (x, y), sinking until it passes the bottom limit or
  // drifts to within 10 pixels of the right limit.
  void Drop(int x, int y, int nRightLimit, int nBottomLimit);
  // One frame of sinking (nothing unless the pellet is sinking): a drift
  // sideways, mostly down, and finished at a limit.
  void Sink(Random& rnd);

  std::int32_t m_nX = -1;
  std::int32_t m_nY = -1;
  std::int32_t m_nRightLimit = -1;
  std::int32_t m_nBottomLimit = -1;
  std::int32_t m_nState = kFree;
};

class CAccessory {
 public:
  static constexpr int kStrips = 32;
  static constexpr int kPhases = 17;
  using SwayTable = std::array<std::array<std::int32_t, kStrips>, kPhases>;

  // nCount is the number of swaying accessories read so far, this one
  // included; it staggers their three-frame cycles. A swaying accessory
  // whose work surface cannot be made (empty picture, or above
  // kMaxSheetPixels) is placed as a still one.
  CAccessory(int nImage, int x, int y, int w, int h, int nLayer, bool bMoves,
             int nCount);
  CAccessory(const CAccessory&) = delete;
  CAccessory& operator=(const CAccessory&) = delete;

  // Builds the work surface from the accessory's image and mask; nothing
  // for a still accessory.
  void PrepareSway(const gfx::DibView& image, const gfx::DibView& mask);
  // Reads the work surface's run lists for the frames' masked draws (once
  // the sway is prepared; until then they draw the plain way).
  void ReadRuns();
  // One frame of swaying; true when the swayed picture changed. Where it
  // changed is then m_rcSwayed[0 .. m_nSwayedBands - 1]: bands of the
  // picture as drawn (columns from the left of its place on screen, rows
  // from its top), outside which it draws what it drew before the step.
  bool SwayStep();

  static constexpr int kSwayBands = 4;

  TankRect m_rc;
  std::int8_t m_nLayer = 0;
  std::int32_t m_nWidth = 0;   // a swaying one: picture width + 64
  std::int32_t m_nHeight = 0;
  std::unique_ptr<SwayTable> m_nSway;  // swaying accessories only
  std::uint8_t m_nImage = 0;
  bool m_bMoves = false;
  std::int8_t m_nPhase = 0;
  bool m_bRising = true;
  std::uint8_t m_nTick = 0;
  // 2 * m_nWidth x 2 * m_nHeight: pictures on black in the left half, masks
  // on white in the right; the lower half keeps the still picture, the
  // upper half the swayed one. Swaying accessories only.
  std::unique_ptr<gfx::Surface> m_pWorkDC;
  // The swayed picture's cell of the work surface, read again wherever a
  // sway step moves its strips.
  gfx::SpriteRuns m_workRuns;
  // That cell: mask and picture block of the swayed picture, as drawn.
  gfx::SpriteCell SwayedCell() const;
  std::array<TankRect, kSwayBands> m_rcSwayed{};
  std::int8_t m_nSwayedBands = 0;

 private:
  // Columns of each strip's ink in the still picture (mask not white or
  // picture not black), counted from the picture's left edge; left above
  // right where the strip has none.
  std::array<std::int32_t, kStrips> m_nInkLeft{}, m_nInkRight{};
  void FindStripInk();
  // The bands of the strips a step moved from `before` to `now`.
  void FindSwayedBands(const std::array<std::int32_t, kStrips>& before, const std::array<std::int32_t, kStrips>& now);
  // The still picture's rows (whole halves of the work surface), whose runs
  // the swayed rows share.
  gfx::SpriteCell StillCell() const;
  void ShareSwayedRows(int y, int n, int sway);
};

// What a fish sees of its tank during one frame. The tank window fills one
// per frame (the pellets' states, the accessories' places and the fish
// themselves are read live through the pointers); tests fill it by hand.
struct TankView {
  explicit TankView(Random& r) : random(r) {}

  Random& random;  // the tank's own generator: every draw of the fish comes from it
  bool lightOn = true;
  bool feeding = false;  // some pellet is sinking
  double scale = 1.0;
  bool cursorShown = false;
  int cursorX = 0;  // the mouse pointer in tank pixels
  int cursorY = 0;
  int fishCount = 0;  // the fish look at the first max(fishCount, 10) pellet slots
  // Up to the first empty slot.
  std::span<const std::unique_ptr<CAccessory>> accessories;
  // Empty slots (a tank without a food picture) are skipped.
  std::span<const std::unique_ptr<CFoodPellet>> pellets;
};

// ---- placing the accessories ------------------------------------------------

struct SwimArea {
  int width = 0;
  int height = 0;
};

// The bottom, then every still accessory into back (accessories near the
// lower edge stood on the sand), the swaying ones moved behind the still
// ones in the table and their work surfaces prepared. Returns the
// swimming area. The table ends at its first empty slot.
SwimArea PlaceAccessories(gfx::Surface& back, int w, int h, const StillTankScene& scene,
                           std::span<std::unique_ptr<CAccessory>> accessories,
                           std::span<const std::unique_ptr<CDIB>> images,
                           std::span<const std::unique_ptr<CDIB>> masks);


}  // namespace rw
