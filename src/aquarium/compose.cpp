// One frame of the tank. The picture is never built from scratch: what
// moved is erased from the still tank, the layers are redrawn back to front
// with the neighbours repaired where an erase cut into them, and only the
// changed rectangles go to the window. Bubbles are drawn with XOR (a
// second drawing removes them); food pellets live on the window alone.
// Where the frame is the window's canvas, going to the window is only
// saying where it changed, and the pellets' pixels are taken off again
// before the next frame is composed.
//
// Nothing here allocates: the frame's work data are fixed tables kept in
// the window object.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <span>

#include "aquarium/aquarium.h"

namespace rw {

namespace {

// ---- inclusive rectangles ---------------------------------------------------

bool Empty(const TankRect& r) { return r.right < r.left || r.bottom < r.top; }

TankRect Intersect(const TankRect& a, const TankRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

bool Meets(const TankRect& a, const TankRect& b) { return !Empty(Intersect(a, b)); }

std::int64_t Area(const TankRect& r) {
  return Empty(r) ? 0 : (std::int64_t{r.right} - r.left + 1) * (std::int64_t{r.bottom} - r.top + 1);
}

// The smallest rectangle holding both; an empty one adds nothing (a fish of
// a kind without pictures has an empty rectangle wherever it swims).
TankRect Union(const TankRect& a, const TankRect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// Rectangles kept side by side, so that counting those that meet one
// rectangle is a loop the compiler runs over several at a time. Meeting is
// Meets: an empty rectangle meets nothing.
class Boxes {
 public:
  // Every fish, every band of every accessory, rounded up to 8.
  static constexpr int kRoom = (std::max(kMaxFish, kMaxAccessories * CAccessory::kSwayBands) + 7) / 8 * 8;
  void Add(const TankRect& r) {
    if (n_ % 8 == 0) {
      // Eight more are read from here on: those not yet added meet nothing.
      for (int j = n_; j < n_ + 8; ++j) l_[j] = t_[j] = r_[j] = b_[j] = live_[j] = 0;
    }
    l_[n_] = r.left;
    t_[n_] = r.top;
    r_[n_] = r.right;
    b_[n_] = r.bottom;
    live_[n_] = Empty(r) ? 0 : 1;
    ++n_;
  }
  int Meeting(const TankRect& R) const {
    if (Empty(R)) return 0;
    int count = 0;
    const int m = (n_ + 7) & ~7;
    for (int j = 0; j < m; ++j) {
      count += live_[j] & (l_[j] <= R.right) & (R.left <= r_[j]) & (t_[j] <= R.bottom) & (R.top <= b_[j]);
    }
    return count;
  }

 private:
  alignas(32) std::array<int, kRoom> l_, t_, r_, b_, live_;
  int n_ = 0;
};

// One accessory's repairs, each pixel at most once. A repair turns a pixel
// x into (x & keep) | picture; a second one over it gives (x & keep &
// keep) | (picture & keep) | picture, the same pixel, and nothing else is
// drawn between the repairs of one accessory. So the pixels depend only on
// the union of the areas repaired, not on how often or in which pieces
// they are covered: each area is repaired less what earlier ones covered.
class RepairedOnce {
 public:
  // The next accessory's repairs.
  void Reset() { done_count_ = 0; }
  template <typename Repair>
  void Add(const TankRect& c, Repair&& repair) {
    if (Empty(c)) return;
    TankRect* part = a_.data();
    TankRect* next = b_.data();
    int parts = 1;
    part[0] = c;
    for (int i = 0; i < done_count_ && parts > 0; ++i) {
      const TankRect& d = done_[i];
      int m = 0;
      for (int p = 0; p < parts; ++p) {
        const TankRect& P = part[p];
        if (m + 4 > kParts) {
          // Cut too fine to follow: the whole area once more is still exact.
          repair(c);
          return;
        }
        if (!Meets(P, d)) {
          next[m++] = P;
          continue;
        }
        const int y0 = std::max(P.top, d.top), y1 = std::min(P.bottom, d.bottom);
        if (P.top < d.top) next[m++] = {P.left, P.top, P.right, d.top - 1};
        if (P.bottom > d.bottom) next[m++] = {P.left, d.bottom + 1, P.right, P.bottom};
        if (P.left < d.left) next[m++] = {P.left, y0, d.left - 1, y1};
        if (P.right > d.right) next[m++] = {d.right + 1, y0, P.right, y1};
      }
      std::swap(part, next);
      parts = m;
    }
    for (int p = 0; p < parts; ++p) {
      repair(part[p]);
      if (done_count_ < kDone) done_[done_count_++] = part[p];
    }
  }

 private:
  static constexpr int kParts = 32, kDone = 64;
  std::array<TankRect, kParts> a_, b_;  // an area's parts, cut by one more done
  std::array<TankRect, kDone> done_;
  int done_count_ = 0;
};

gfx::Rect ToGfx(const TankRect& r) {
  if (Empty(r)) return {};
  return {r.left, r.top, ClampToInt(std::int64_t{r.right} - r.left + 1),
          ClampToInt(std::int64_t{r.bottom} - r.top + 1)};
}

TankRect FromGfx(const gfx::Rect& r) {
  if (r.empty()) return {0, 0, -1, -1};
  return {r.x, r.y, ClampToInt(std::int64_t{r.x} + r.w - 1), ClampToInt(std::int64_t{r.y} + r.h - 1)};
}

// The same block of src into dst.
void CopyBlock(gfx::Surface& dst, const gfx::Surface& src, const gfx::Rect& r) {
  if (!r.empty()) gfx::Blit(dst, r.x, r.y, r.w, r.h, src, r.x, r.y, gfx::Rop::Copy);
}

// A block of the frame surface onto the window (already there when the
// frame is its canvas), and shown there.
void ToWindow(platform::Window& w, const gfx::Surface& frame, const gfx::Rect& r) {
  if (r.empty()) return;
  gfx::Surface& canvas = w.canvas();
  if (&canvas != &frame) gfx::Blit(canvas, r.x, r.y, r.w, r.h, frame, r.x, r.y, gfx::Rop::Copy);
  w.Invalidate(r);
}

bool Sways(const CAccessory& a) { return a.m_bMoves && a.m_pWorkDC != nullptr; }

// Where an accessory is on screen. A swaying one is its picture's height
// high from its top: its rectangle, once stood on the sand, reaches two rows
// further, and those rows of the work surface belong to its still copy.
TankRect OnScreen(const CAccessory& a) {
  if (!Sways(a)) return a.m_rc;
  return {a.m_rc.left, a.m_rc.top, ClampToInt(std::int64_t{a.m_rc.left} + a.m_nWidth - 33),
          ClampToInt(std::int64_t{a.m_rc.top} + a.m_nHeight - 1)};
}

// The same draw of a sprite: same block, same cell.
bool SameDraw(const gfx::SpriteMove& a, const gfx::SpriteMove& b) {
  return a.drawn.x == b.drawn.x && a.drawn.y == b.drawn.y && a.drawn.w == b.drawn.w && a.drawn.h == b.drawn.h &&
         a.mask_x == b.mask_x && a.mask_y == b.mask_y && a.picture_x == b.picture_x && a.picture_y == b.picture_y;
}

// Where swayed accessory k changed this frame (empty when it did not).
std::span<const TankRect> Swayed(const FrameWork& f, int k) {
  return {f.swayed[static_cast<std::size_t>(k)].data(), static_cast<std::size_t>(f.swayedCount[k])};
}

// The accessory's on-screen block from its work surface: AND the swayed
// mask, then OR the swayed picture. (sx, sy) is the block's offset within
// the accessory.
void DrawSwayed(gfx::Surface& frame, const CAccessory& a, int x, int y, int w, int h, int sx, int sy) {
  const gfx::Surface& work = *a.m_pWorkDC;
  const gfx::SpriteCell c = a.SwayedCell();
  gfx::BlitMasked(frame, x, y, w, h, work, c.mask_x + sx, c.mask_y + sy, work, c.picture_x + sx, c.picture_y + sy,
                  a.m_workRuns);
}

// Food sprite: left half the pellet, right half its mask.
struct FoodSize {
  int half = 0, height = 0;
};
FoodSize FoodOf(const CDIB& food) {
  return {food.GetWidth() / 2, ClampToInt(std::llabs(std::int64_t{food.GetHeight()}))};
}

}  // namespace

int CAquaWnd::FishInTable() const {
  const int n = std::clamp<int>(m_nFishCount, 0, kMaxFish);
  int i = 0;
  while (i < n && m_pFish[i]) ++i;
  return i;
}

int CAquaWnd::AccessoriesInTable() const {
  int k = 0;
  while (k < kMaxAccessories && m_pAccessory[k]) ++k;
  return k;
}

// ---- still accessories ----------------------------------------------------------

namespace {

// The block r of a bitmap drawn one to one, (sx, sy) being the block's
// offset from the picture's top-left corner (rows counted from the top).
// Rows and columns outside the bitmap are not drawn.
void DrawPart(gfx::Surface& dst, const gfx::Rect& r, const CDIB& dib, int sx, int sy, gfx::Rop rop) {
  const std::int64_t stored = dib.GetHeight();
  const std::int64_t h = stored < 0 ? -stored : stored;
  // A bottom-up bitmap counts its source rows from the bottom.
  const std::int64_t srcY = stored > 0 ? h - (std::int64_t{sy} + r.h) : sy;
  gfx::StretchDib(dst, r.x, r.y, r.w, r.h, dib.View(), sx, ClampToInt(srcY), r.w, r.h, rop);
}

}  // namespace

void CAquaWnd::PrepareAccessoryRepairs() {
  for (auto& r : m_repair) r = {};
  if (!m_pFrameDC) return;
  // Sheets hold only what can be seen, and all of them together no more
  // than the tank's own pixels. Beyond that an accessory is repaired from
  // its bitmaps at full scale, and not at all in a scaled tank.
  std::int64_t budget = std::int64_t{m_pFrameDC->width()} * m_pFrameDC->height();
  for (int k = 0; k < kMaxAccessories && m_pAccessory[k]; ++k) {
    const CAccessory& a = *m_pAccessory[k];
    // Back accessories that stand still are never repaired: the still tank
    // holds them and every fish is in front of them.
    if (a.m_bMoves || a.m_nLayer == 0) continue;
    const int img = a.m_nImage;
    if (img >= kMaxAccImages || !m_pAccImage[img]) continue;
    const CDIB& image = *m_pAccImage[img];
    const CDIB* mask = m_pAccMask[img].get();
    // The block the still tank draws the picture (and its mask) into.
    auto scaled = [&](std::int64_t n) {
      return static_cast<std::int64_t>(static_cast<double>(n < 0 ? -n : n) * m_dScale);
    };
    std::int64_t w = scaled(image.GetWidth()), h = scaled(image.GetHeight());
    if (mask != nullptr) {
      w = std::max(w, scaled(mask->GetWidth()));
      h = std::max(h, scaled(mask->GetHeight()));
    }
    const std::int64_t x0 = std::max<std::int64_t>(a.m_rc.left, 0);
    const std::int64_t y0 = std::max<std::int64_t>(a.m_rc.top, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{a.m_rc.left} + w, m_pFrameDC->width());
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{a.m_rc.top} + h, m_pFrameDC->height());
    if (x1 <= x0 || y1 <= y0 || (x1 - x0) * (y1 - y0) > budget) continue;
    budget -= (x1 - x0) * (y1 - y0);
    RepairSheet sheet;
    sheet.x = static_cast<int>(x0);
    sheet.y = static_cast<int>(y0);
    sheet.picture = std::make_unique<gfx::Surface>(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), 0x000000);
    sheet.keep = std::make_unique<gfx::Surface>(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), 0xffffff);
    if (!sheet.picture->valid() || !sheet.keep->valid()) continue;
    // Drawn the way the still tank draws it: on black that leaves the
    // picture; on white, the mask with the picture over it. ANDing the
    // second and ORing the first gives the same pixels as ANDing the mask
    // and ORing the picture.
    const int dx = static_cast<int>(a.m_rc.left - x0), dy = static_cast<int>(a.m_rc.top - y0);
    DrawMasked(*sheet.picture, image, mask, dx, dy, kDrawOnce, m_dScale);
    DrawMasked(*sheet.keep, image, mask, dx, dy, kDrawOnce, m_dScale);
    sheet.ink = {sheet.x, sheet.y, sheet.x + sheet.keep->width() - 1, sheet.y + sheet.keep->height() - 1};
    m_repair[k] = std::move(sheet);
  }
}

void CAquaWnd::ReadSheetRuns() {
  for (RepairSheet& sheet : m_repair) {
    if (!sheet.picture || !sheet.keep) continue;
    const gfx::SpriteCell whole{0, 0, 0, 0, sheet.keep->width(), sheet.keep->height()};
    if (!sheet.runs.Build(*sheet.keep, *sheet.picture, std::span(&whole, 1))) continue;
    // The runs hold every pixel a repair can change (a white keep over a
    // black picture leaves the frame's pixel as it is): their bounds are
    // all of the sheet that needs repairing.
    TankRect ink{0, 0, -1, -1};
    for (int y = 0; y < whole.h; ++y) {
      const gfx::SpriteRuns::RowView row = sheet.runs.Row(0, y);
      if (row.runs.empty()) continue;
      const TankRect at{sheet.x + row.shift + static_cast<int>(row.runs.front().x), sheet.y + y,
                        sheet.x + row.shift + static_cast<int>(row.runs.back().x + row.runs.back().n) - 1,
                        sheet.y + y};
      ink = Empty(ink) ? at : Union(ink, at);
    }
    sheet.ink = ink;
  }
  for (int k = 0; k < kMaxAccessories && m_pAccessory[k]; ++k) m_pAccessory[k]->ReadRuns();
}

// Redraws the part c of still accessory k as the still tank drew it: its
// picture stands at the rectangle's top-left corner. (Only within the
// picture: the rectangle of one stood on the sand reaches two rows below.)
void CAquaWnd::RepairAccessory(int k, const TankRect& c) {
  const CAccessory& a = *m_pAccessory[k];
  const gfx::Rect r = ToGfx(c);
  if (r.empty()) return;
  gfx::Surface& frame = *m_pFrameDC;
  const RepairSheet& sheet = m_repair[k];
  if (sheet.picture && sheet.keep) {
    const int sx = ClampToInt(std::int64_t{r.x} - sheet.x), sy = ClampToInt(std::int64_t{r.y} - sheet.y);
    gfx::BlitMasked(frame, r.x, r.y, r.w, r.h, *sheet.keep, sx, sy, *sheet.picture, sx, sy, sheet.runs);
    return;
  }
  if (m_dScale == 1.0) {
    if (a.m_nImage >= kMaxAccImages || !m_pAccImage[a.m_nImage]) return;
    // A picture the still tank could not draw drew nothing, not even its mask.
    if (!gfx::InspectDib(m_pAccImage[a.m_nImage]->View()).ok) return;
    const int sx = ClampToInt(std::int64_t{c.left} - a.m_rc.left);
    const int sy = ClampToInt(std::int64_t{c.top} - a.m_rc.top);
    if (const CDIB* mask = m_pAccMask[a.m_nImage].get()) DrawPart(frame, r, *mask, sx, sy, gfx::Rop::And);
    DrawPart(frame, r, *m_pAccImage[a.m_nImage], sx, sy, gfx::Rop::Or);
  }
}

void CAquaWnd::RepairPart(int k, const TankRect& c) {
  const CAccessory& a = *m_pAccessory[k];
  if (!Sways(a)) {
    RepairAccessory(k, c);
    return;
  }
  if (Empty(c)) return;
  const TankRect K = OnScreen(a);
  const gfx::Rect r = ToGfx(c);
  DrawSwayed(*m_pFrameDC, a, r.x, r.y, r.w, r.h, ClampToInt(std::int64_t{c.left} - K.left),
             ClampToInt(std::int64_t{c.top} - K.top));
}

void CAquaWnd::DrawAccessoryLayer(int d) {
  FrameWork& f = m_frame;
  gfx::Surface& frame = *m_pFrameDC;
  // What the changed fish disturb: their old and new places.
  std::array<TankRect, kMaxFish> moved;
  int movedCount = 0;
  RepairedOnce once;
  for (int j = 0; j < f.fishCount; ++j) {
    if (f.changed[j]) moved[movedCount++] = Union(m_pFish[j]->m_rc, m_pFish[j]->m_rcPrev);
  }
  for (int k = 0; k < f.accessoryCount; ++k) {
    const CAccessory& a = *m_pAccessory[k];
    if (a.m_nLayer != d) continue;
    const TankRect K = OnScreen(a);
    const bool sways = Sways(a);

    // 1. Swayed this frame: drawn where it changed (a lone one is drawn
    // already). Changed over its whole place, that is all.
    const std::span<const TankRect> bands = Swayed(f, k);
    if (f.accessoryChanged[k] && bands.size() == 1 && bands[0] == K) {
      if (f.accessoryAlone[k]) continue;
      const gfx::Rect r = ToGfx(K);
      DrawSwayed(frame, a, r.x, r.y, r.w, r.h, 0, 0);
      continue;
    }
    // Drawing a band is repairing it: the rest of it is repaired as a
    // still one is.
    const bool drawBands = f.accessoryChanged[k] && !f.accessoryAlone[k];

    // 2. Repaired where neighbours disturbed it. A still one only with
    // Overlap1, and never in the back layer. The areas: where every other
    // swayed accessory changed (for a still one only those behind it),
    // every changed fish's old and new place, and every piece of a still
    // fish to redraw.
    if (!sways && (Overlap1 == 0 || a.m_nLayer == 0)) continue;
    auto disturbs = [&](const CAccessory& other) { return sways || other.m_nLayer < a.m_nLayer; };
    if (m_bRepairEvery) {
      auto repair = [&](const TankRect& area) { RepairPart(k, Intersect(area, K)); };
      if (drawBands) {
        for (const TankRect& band : bands) repair(band);
      }
      for (int m = 0; m < f.accessoryCount; ++m) {
        if (m == k || !f.accessoryChanged[m] || !disturbs(*m_pAccessory[m])) continue;
        for (const TankRect& band : Swayed(f, m)) repair(band);
      }
      for (int j = 0; j < f.fishCount; ++j) {
        const CFish& fish = *m_pFish[j];
        if (f.changed[j]) repair(Union(fish.m_rc, fish.m_rcPrev));
        for (int p = 0; p < f.pieceCount[j]; ++p) repair(f.pieces[f.firstPiece[j] + p]);
      }
      continue;
    }
    // Each pixel once (RepairedOnce), and only where the accessory's
    // sheet changes pixels. A piece lies within what cut it, so it adds
    // nothing unless that was an accessory that does not disturb this one
    // (in front of a still one).
    TankRect within = K;
    const RepairSheet& sheet = m_repair[k];
    if (!sways && sheet.picture && sheet.keep) within = Intersect(K, sheet.ink);
    if (Empty(within)) continue;
    once.Reset();
    auto repair = [&](const TankRect& c) { RepairPart(k, c); };
    if (drawBands) {
      for (const TankRect& band : bands) once.Add(band, repair);
    }
    for (int m = 0; m < f.accessoryCount; ++m) {
      if (m == k || !f.accessoryChanged[m] || !disturbs(*m_pAccessory[m])) continue;
      for (const TankRect& band : Swayed(f, m)) once.Add(Intersect(band, within), repair);
    }
    for (int j = 0; j < movedCount; ++j) once.Add(Intersect(moved[j], within), repair);
    for (int p = 0; p < f.piecesUsed; ++p) {
      const int cause = f.pieceCause[p];
      if (cause >= 0 && !disturbs(*m_pAccessory[cause])) once.Add(Intersect(f.pieces[p], within), repair);
    }
  }
}

// ---- the frame --------------------------------------------------------------

void CAquaWnd::ComposeFrame(platform::Window& w) {
  if (!m_pFrameDC || !m_pBackDC) return;
  PutBackUnderFood();  // the frame as the last one left it
  m_frame.fishCount = FishInTable();
  m_frame.accessoryCount = AccessoriesInTable();
  const TankView tank = MakeTankView();

  ToggleBubbles();  // last frame's bubbles vanish
  StepFish(tank);
  SwayAccessories();
  FindLoneWork();
  EraseChanges();
  ClearOverlaps();
  if (Overlap2 != 0) {
    FindOverlaps();
  } else {
    m_bFrameCut = true;  // still fish are not drawn again where erases cut them
  }
  MoveLoneWork(w);
  DrawLayers(tank);
  StepBubbles();
  ShowChanges(w);
  ChangeIdleLayers();
  ShowBubbles(w);
  if (m_bFeeding != 0) MoveFood(w);
}

// Every fish takes its step.
void CAquaWnd::StepFish(const TankView& tank) {
  FrameWork& f = m_frame;
  for (int i = 0; i < f.fishCount; ++i) f.changed[i] = m_pFish[i]->Step(tank);
}

// Weeds sway.
void CAquaWnd::SwayAccessories() {
  FrameWork& f = m_frame;
  for (int k = 0; k < f.accessoryCount; ++k) {
    CAccessory& a = *m_pAccessory[k];
    f.accessoryChanged[k] = a.m_bMoves && a.SwayStep() && Sways(a);
    f.swayedCount[k] = 0;
    if (!f.accessoryChanged[k]) continue;
    const TankRect K = OnScreen(a);
    auto& swayed = f.swayed[static_cast<std::size_t>(k)];
    if (!SwaysInBands(k)) {
      swayed[0] = K;
      f.swayedCount[k] = Empty(K) ? 0 : 1;
      f.swayedWhole[k] = true;
      continue;
    }
    int n = 0;
    for (int b = 0; b < a.m_nSwayedBands; ++b) {
      const TankRect& band = a.m_rcSwayed[static_cast<std::size_t>(b)];
      const TankRect at = Intersect(K, {ClampToInt(std::int64_t{K.left} + band.left),
                                        ClampToInt(std::int64_t{K.top} + band.top),
                                        ClampToInt(std::int64_t{K.left} + band.right),
                                        ClampToInt(std::int64_t{K.top} + band.bottom)});
      if (!Empty(at)) swayed[static_cast<std::size_t>(n++)] = at;
    }
    f.swayedCount[k] = static_cast<std::int8_t>(n);
  }
}

// Whether swayed accessory k need be erased, drawn and shown only where
// its step changed the picture: the rest of its place then holds what a
// whole erase and redraw would give again. So it must hold the still tank
// with every object drawn over it in layer order (no leftovers, no cut
// left unrepaired, the accessory itself drawn whole since the frame was
// last the still tank), and every still fish there, which a whole erase
// would cut and redraw, must draw what it drew last: known from the same
// cell, not turning (a turning one is not drawn again where it is cut).
bool CAquaWnd::SwaysInBands(int k) const {
  const FrameWork& f = m_frame;
  if (m_bSwayWhole || Overlap2 == 0 || m_bFrameLeftovers || m_bFrameCut || !f.swayedWhole[k]) return false;
  const TankRect K = OnScreen(*m_pAccessory[k]);
  for (int i = 0; i < f.fishCount; ++i) {
    const CFish& fish = *m_pFish[i];
    if (f.changed[i] || !Meets(fish.m_rc, K)) continue;
    gfx::SpriteMove now;
    if ((fish.m_nDir & kDirTurn) != 0 || f.drawnFish[i] != &fish || !fish.m_pKind->PlaceSprite(fish, now) ||
        !SameDraw(now, f.drawn[i])) {
      return false;
    }
  }
  return true;
}

// Still accessories of the back layer are part of the still tank, and with
// Overlap1 off no still accessory is repaired: only the others are drawn
// into a frame.
bool CAquaWnd::MayBeDrawn(const CAccessory& a) const {
  return Sways(a) || (Overlap1 != 0 && a.m_nLayer != kLayerAccBack);
}

// What can be erased, drawn and shown in one pass: a changed fish drawn
// whole from its sheet, or a swayed accessory's bands, whose reach meets
// nothing else that is drawn this frame: no other fish, no accessory that
// may be drawn. Everything else drawn into the frame then lies elsewhere,
// so the order of the work does not show in the pixels. (The rest of a
// lone accessory's place is repaired in its layer's pass, as a still
// one's.)
void CAquaWnd::FindLoneWork() {
  FrameWork& f = m_frame;
  const int n = f.fishCount;
  for (int i = 0; i < n; ++i) {
    const CFish& fish = *m_pFish[i];
    f.reach[i] = fish.m_rc;
    if (!f.changed[i]) continue;
    const CFishKind& kind = *fish.m_pKind;
    const int img = DrawnImage(fish.m_nDir);
    const TankRect drawn{fish.m_rc.left, fish.m_rc.top,
                         ClampToInt(std::int64_t{fish.m_rc.left} + kind.m_nFrameW[img] - 1),
                         ClampToInt(std::int64_t{fish.m_rc.top} + kind.m_nFrameH[img] - 1)};
    f.reach[i] = Union(Union(fish.m_rc, fish.m_rcPrev), drawn);
  }
  // Everything that may be drawn this frame: each fish's reach, each
  // accessory that may be drawn where it is.
  Boxes reach, drawable;
  for (int i = 0; i < n; ++i) reach.Add(f.reach[i]);
  for (int k = 0; k < f.accessoryCount; ++k) {
    const CAccessory& a = *m_pAccessory[k];
    if (MayBeDrawn(a)) drawable.Add(OnScreen(a));
  }
  // Nothing but the work itself meets R, which is among them (a changed
  // accessory sways, so it may be drawn). An empty R meets nothing.
  auto meetsOthers = [&](const TankRect& R) {
    return reach.Meeting(R) + drawable.Meeting(R) > (Empty(R) ? 0 : 1);
  };
  for (int i = 0; i < n; ++i) {
    gfx::SpriteMove unused;
    f.alone[i] = f.changed[i] && m_pFish[i]->m_pKind->PlaceSprite(*m_pFish[i], unused) &&
                 !meetsOthers(f.reach[i]);
  }
  for (int k = 0; k < f.accessoryCount; ++k) {
    bool alone = f.accessoryChanged[k];
    for (const TankRect& band : Swayed(f, k)) alone = alone && !meetsOthers(band);
    f.accessoryAlone[k] = alone;
  }
}

// Whatever moved is erased from the frame with the still tank (lone work
// is erased as it is drawn).
//
// A changed fish drawn whole from one cell of its sheet this frame, and a
// swayed weed, leave out of their erase the pixels their new draw copies
// its picture into (black mask). Such a pixel ends the frame as it would
// after a whole erase: every frame operation maps a pixel to itself; what
// is drawn there before that draw (other erases, whatever lies behind) is
// overwritten by the copy, which gives the same value whatever the pixel
// held, and what is drawn after it (in front, repairs) reads that value.
// Nothing between here and the draw copies frame pixels elsewhere: lone
// work meets no other fish's reach, which holds both places of a fish, nor
// any weed, and the window copies come later. A turning fish is drawn
// squeezed, not from its cell, so it is erased whole.
void CAquaWnd::EraseChanges() {
  FrameWork& f = m_frame;
  for (int i = 0; i < f.fishCount; ++i) {
    f.erasedAround[i] = false;
    if (!f.changed[i] || f.alone[i]) continue;
    const CFish& fish = *m_pFish[i];
    const CFishKind& kind = *fish.m_pKind;
    const gfx::Rect old = ToGfx(fish.m_rcPrev);
    gfx::SpriteMove next;
    // DrawFishLayer draws a changed fish whole in its own layer's pass.
    const bool drawn = fish.m_nLayer >= kLayerFishBack && fish.m_nLayer <= kLayerFishFront &&
                       (fish.m_nLayer - kLayerFishBack) % 2 == 0;
    if (!m_bEraseWhole && drawn && !old.empty() && kind.PlaceSprite(fish, next)) {
      const gfx::Surface& sheet = *kind.m_pSheetDC;
      gfx::EraseBeforeDraw(*m_pFrameDC, *m_pBackDC, old, sheet, sheet,
                           {next.drawn, next.mask_x, next.mask_y, next.picture_x, next.picture_y},
                           kind.m_sheetRuns);
      f.erasedAround[i] = true;
    } else {
      CopyBlock(*m_pFrameDC, *m_pBackDC, old);
    }
  }
  for (int k = 0; k < f.accessoryCount; ++k) {
    if (!f.accessoryChanged[k] || f.accessoryAlone[k]) continue;
    // A swayed weed is drawn in its layer's pass over each band it
    // changed, first of all that pass draws of it: the same holds for
    // what its draw copies over.
    const CAccessory& a = *m_pAccessory[k];
    const TankRect K = OnScreen(a);
    const bool drawn = a.m_nLayer >= kLayerAccBack && a.m_nLayer <= kLayerAccFront &&
                       (a.m_nLayer - kLayerAccBack) % 2 == 0;
    const gfx::Surface& work = *a.m_pWorkDC;
    const gfx::SpriteCell c = a.SwayedCell();
    for (const TankRect& band : Swayed(f, k)) {
      const gfx::Rect r = ToGfx(band);
      const int sx = band.left - K.left, sy = band.top - K.top;
      if (!m_bEraseWhole && drawn && !r.empty()) {
        gfx::EraseBeforeDraw(*m_pFrameDC, *m_pBackDC, r, work, work,
                             {r, c.mask_x + sx, c.mask_y + sy, c.picture_x + sx, c.picture_y + sy}, a.m_workRuns);
      } else {
        CopyBlock(*m_pFrameDC, *m_pBackDC, r);
      }
    }
  }
}

// Each lone fish and accessory erased, drawn and copied to the window, row
// by row.
void CAquaWnd::MoveLoneWork(platform::Window& w) {
  const FrameWork& f = m_frame;
  for (int i = 0; i < f.fishCount; ++i) {
    if (!f.alone[i]) continue;
    const CFish& fish = *m_pFish[i];
    gfx::SpriteMove move;
    fish.m_pKind->PlaceSprite(fish, move);
    move.erased = ToGfx(fish.m_rcPrev);
    move.shown = ToGfx(Union(fish.m_rc, fish.m_rcPrev));
    // Only what the fish's last draw changed needs the still tank back. The
    // rest of its old rectangle holds the still tank already: every pixel
    // of the frame is the still tank's or was drawn by what the frame
    // composes (a fish from its cell, an accessory that may be drawn),
    // unless m_bFrameLeftovers says otherwise, and ToggleBubbles and
    // PutBackUnderFood have taken bubbles and pellets off. Erases put the
    // still tank back. A lone fish's reach meets no other fish's place, old
    // or new, and no accessory that may be drawn, so within its old
    // rectangle only its own last draw can differ from the still tank.
    const gfx::SpriteMove& last = f.drawn[i];
    const bool knownLast = f.drawnFish[i] == &fish && !m_bFrameLeftovers && !m_bEraseWhole &&
                           last.drawn.x == fish.m_rcPrev.left && last.drawn.y == fish.m_rcPrev.top;
    if (knownLast) {
      const gfx::SpriteDraw was{last.drawn, last.mask_x, last.mask_y, last.picture_x, last.picture_y};
      gfx::MoveSprite(*m_pFrameDC, *m_pBackDC, *fish.m_pKind->m_pSheetDC, move, w.canvas(), fish.m_pKind->m_sheetRuns,
                      was);
    } else {
      gfx::MoveSprite(*m_pFrameDC, *m_pBackDC, *fish.m_pKind->m_pSheetDC, move, w.canvas(),
                      fish.m_pKind->m_sheetRuns);
    }
    NoteFishDrawn(i, true);
    // With the last draw known the move changed only the pixels of its old
    // and new runs; elsewhere in its rectangles the window already holds
    // what the frame does.
    const bool onlyRuns = knownLast && f.tight[i] && !m_bShowWhole;
    const gfx::Rect shown = onlyRuns ? ToGfx(f.inkShown[i]) : move.shown;
    if (!shown.empty()) w.Invalidate(shown);
  }
  for (int k = 0; k < f.accessoryCount; ++k) {
    if (!f.accessoryAlone[k]) continue;
    const CAccessory& a = *m_pAccessory[k];
    // Each band erased, drawn and shown in the same place: mask and
    // picture from the work surface as DrawSwayed takes them.
    const TankRect K = OnScreen(a);
    const gfx::SpriteCell c = a.SwayedCell();
    for (const TankRect& band : Swayed(f, k)) {
      const gfx::Rect r = ToGfx(band);
      if (r.empty()) continue;
      const int sx = band.left - K.left, sy = band.top - K.top;
      const gfx::SpriteMove move{r, r, r, c.mask_x + sx, c.mask_y + sy, c.picture_x + sx, c.picture_y + sy};
      gfx::MoveSprite(*m_pFrameDC, *m_pBackDC, *a.m_pWorkDC, move, w.canvas(), a.m_workRuns);
      w.Invalidate(r);
    }
  }
}

// A changed fish is busy; no fish has parts to repair yet.
void CAquaWnd::ClearOverlaps() {
  FrameWork& f = m_frame;
  for (int i = 0; i < f.fishCount; ++i) {
    f.busy[i] = f.changed[i];
    f.partial[i] = false;
    f.repaint[i] = {-1, 0, -2, 0};
    f.firstPiece[i] = 0;
    f.pieceCount[i] = 0;
    f.tight[i] = false;
    f.piecesUnknown[i] = false;
  }
  f.piecesUsed = 0;
}

// Part piece of still fish i is to be redrawn: a neighbour was erased or
// drawn there.
void CAquaWnd::AddRepairPiece(int i, const TankRect& piece, int cause) {
  FrameWork& f = m_frame;
  if (f.piecesUsed >= FrameWork::kMaxPieces) return;
  f.pieceCause[f.piecesUsed] = static_cast<std::int8_t>(cause);
  f.pieces[f.piecesUsed++] = piece;
  ++f.pieceCount[i];
  f.repaint[i] = f.partial[i] ? Union(f.repaint[i], piece) : piece;
  f.partial[i] = true;
  f.busy[i] = true;
}

// Which still fish touch something (they keep their layer), and where
// moving neighbours cut into them. A still fish is busy when it meets any
// other fish or accessory: a pair of still fish that meet makes both busy,
// each when its own turn comes. Each still fish's pieces follow the table
// order of what cut them, fish first, then accessories.
void CAquaWnd::FindOverlaps() {
  FrameWork& f = m_frame;
  const int n = f.fishCount;
  // What each neighbour can cut into: a changed fish its old and new
  // place, a still one where it is; a swayed accessory where it changed,
  // a still one its rectangle. Those that cut are also listed in order.
  // A fish that meets a swayed accessory where it is drawn is busy, cut
  // or not.
  Boxes cutting, still, swayed, standing;
  std::array<TankRect, kMaxFish> cutArea;
  int cuts = 0;
  for (int j = 0; j < n; ++j) {
    const CFish& other = *m_pFish[j];
    if (f.changed[j]) {
      cutArea[cuts] = Union(other.m_rc, other.m_rcPrev);
      cutting.Add(cutArea[cuts++]);
    } else {
      still.Add(other.m_rc);
    }
  }
  std::array<TankRect, kMaxAccessories * CAccessory::kSwayBands> accArea;
  std::array<int, kMaxAccessories * CAccessory::kSwayBands> accBy;
  int accCuts = 0;
  for (int k = 0; k < f.accessoryCount; ++k) {
    const CAccessory& a = *m_pAccessory[k];
    if (f.accessoryChanged[k]) {
      standing.Add(OnScreen(a));
      for (const TankRect& band : Swayed(f, k)) {
        accArea[accCuts] = band;
        swayed.Add(band);
        accBy[accCuts++] = k;
      }
    } else {
      standing.Add(a.m_rc);
    }
  }
  for (int i = 0; i < n; ++i) {
    if (f.changed[i]) continue;
    const TankRect R = m_pFish[i]->m_rc;
    f.firstPiece[i] = static_cast<std::uint16_t>(f.piecesUsed);
    if (cutting.Meeting(R) > 0) {
      for (int c = 0; c < cuts; ++c) {
        const TankRect piece = Intersect(cutArea[c], R);
        if (!Empty(piece)) AddRepairPiece(i, piece, -1);
      }
    }
    if (swayed.Meeting(R) > 0) {
      for (int c = 0; c < accCuts; ++c) {
        const TankRect piece = Intersect(accArea[c], R);
        if (!Empty(piece)) AddRepairPiece(i, piece, accBy[c]);
      }
    }
    // R meets itself among the still fish.
    if (!f.busy[i] && (still.Meeting(R) > 1 || standing.Meeting(R) > 0)) f.busy[i] = true;
  }
}

// Back to front: accessory layer L - 1, then the fish of layer L.
void CAquaWnd::DrawLayers(const TankView& tank) {
  for (int L = kLayerFishBack; L <= kLayerFishFront; L += 2) {
    DrawAccessoryLayer(L - 1);
    DrawFishLayer(L, tank);
  }
}

// The fish of layer L: a changed one whole, a still one where neighbours
// cut into it.
void CAquaWnd::DrawFishLayer(int L, const TankView& tank) {
  FrameWork& f = m_frame;
  gfx::Surface& frame = *m_pFrameDC;
  for (int i = 0; i < f.fishCount; ++i) {
    CFish& fish = *m_pFish[i];
    if (fish.m_nLayer != L) continue;
    if (f.changed[i]) {
      if (!f.alone[i]) {
        NoteFishDrawn(i, true);  // before the draw, which may end a turn
        fish.Draw(frame, tank);
      }
    } else if (f.partial[i] && Overlap2 != 0 && (fish.m_nDir & kDirTurn) == 0) {
      if (f.pieceCount[i] > 0) NoteFishDrawn(i, false);
      for (int p = 0; p < f.pieceCount[i]; ++p) fish.Draw(frame, tank, &f.pieces[f.firstPiece[i] + p]);
    } else if (f.partial[i]) {
      m_bFrameCut = true;
    }
  }
}

void CAquaWnd::NoteFishDrawn(int i, bool whole) {
  FrameWork& f = m_frame;
  const CFish& fish = *m_pFish[i];
  const CFishKind& kind = *fish.m_pKind;
  // A fish is drawn within the block of its drawn picture; the parts of it
  // outside its rectangle are never erased.
  const int img = DrawnImage(fish.m_nDir);
  const TankRect block{fish.m_rc.left, fish.m_rc.top,
                       ClampToInt(std::int64_t{fish.m_rc.left} + kind.m_nFrameW[img] - 1),
                       ClampToInt(std::int64_t{fish.m_rc.top} + kind.m_nFrameH[img] - 1)};
  const TankRect inside = Intersect(block, fish.m_rc);
  if (!Empty(block) && (inside.left != block.left || inside.top != block.top || inside.right != block.right ||
                        inside.bottom != block.bottom)) {
    m_bFrameLeftovers = true;
  }
  gfx::SpriteMove now;
  const bool placed = kind.PlaceSprite(fish, now);
  if (!whole) {
    // A still fish's pieces are its last whole draw again, or unknown.
    const gfx::SpriteMove& last = f.drawn[i];
    if (f.drawnFish[i] == &fish && (!placed || !SameDraw(now, last))) f.drawnFish[i] = nullptr;
    if (f.drawnFish[i] != &fish) f.piecesUnknown[i] = true;
    return;
  }
  // Its last draw, where it changed pixels, if it is known and was made
  // where the fish was.
  const bool lastKnown = f.drawnFish[i] == &fish && f.inkKnown[i] && f.drawn[i].drawn.x == fish.m_rcPrev.left &&
                         f.drawn[i].drawn.y == fish.m_rcPrev.top;
  gfx::Rect ink;
  const bool inkNow = placed && kind.SpriteInk(fish, ink);
  f.tight[i] = lastKnown && inkNow;
  if (f.tight[i]) f.inkShown[i] = Union(f.ink[i], FromGfx(ink));
  // A turning fish is drawn squeezed, not from one cell.
  f.drawnFish[i] = placed ? &fish : nullptr;
  if (placed) f.drawn[i] = now;
  f.inkKnown[i] = inkNow;
  if (inkNow) f.ink[i] = FromGfx(ink);
}

// Where a repair of accessory k within area can change pixels: the bounds
// of its sheet's runs there (elsewhere its keep is white over a black
// picture, and so was its draw into the still tank); the whole of its
// on-screen block there for a swaying one or one without a sheet.
TankRect CAquaWnd::RepairReach(int k, const TankRect& area) const {
  const CAccessory& a = *m_pAccessory[k];
  const TankRect within = Intersect(area, OnScreen(a));
  const RepairSheet& sheet = m_repair[k];
  if (Sways(a) || !sheet.picture || !sheet.keep || Empty(within)) return within;
  const TankRect c = Intersect(within, sheet.ink);
  if (Empty(c) || !sheet.runs.Describes(*sheet.keep, *sheet.picture)) return c;
  TankRect reach{0, 0, -1, -1};
  for (int y = c.top; y <= c.bottom; ++y) {
    const gfx::SpriteRuns::RowView row = sheet.runs.Row(0, y - sheet.y);
    const std::int64_t at = std::int64_t{sheet.x} + row.shift;
    // The first run from the left and the first from the right that reach
    // into c (runs go by ascending column).
    std::int64_t l = std::numeric_limits<std::int64_t>::max(), r = std::numeric_limits<std::int64_t>::min();
    for (const gfx::SpriteRuns::Run& run : row.runs) {
      if (at + run.x > c.right) break;
      if (at + run.x + run.n - 1 < c.left) continue;
      l = std::max<std::int64_t>(at + run.x, c.left);
      break;
    }
    if (l > c.right) continue;
    for (auto run = row.runs.rbegin(); run != row.runs.rend(); ++run) {
      if (at + run->x + run->n - 1 < c.left) break;
      if (at + run->x > c.right) continue;
      r = std::min<std::int64_t>(at + run->x + run->n - 1, c.right);
      break;
    }
    if (l > r) continue;
    const TankRect line{static_cast<int>(l), y, static_cast<int>(r), y};
    reach = Union(reach, line);
  }
  return reach;
}

// To the window: where the swayed weeds changed, then every fish that
// changed, old and new place together.
//
// Where the frame is the still tank with every object's last draw over it
// in layer order, and every cut this frame is drawn again, a changed fish
// need show only where its old and new draws have runs (their inks), and
// where an accessory's repair may have changed pixels. Each draw and repair
// sets every bit of a pixel to 0 or 1 or keeps it (x & mask | picture), so
// a bit ends as the last of them over it that does not keep it, or as the
// still tank's. A frame writes a pixel only inside the moved areas (and
// where a weed swayed, which it shows), and then applies every object over
// it: the erase leaves the still tank or what the pixel held, each fish
// there is drawn (whole, or the piece the move cut), each accessory that
// may be drawn is repaired. An object's draw over a pixel changes only within
// its moved area, where the pixel is erased if the old draw was there; so
// what earlier frames left under the current draws keeps bits those draws
// keep, which are the still tank's. Where a fish's old and new draw do the
// same to a pixel (outside both inks both leave it as it is) and nothing
// else changed there, the pixel is what it was. (Showing only the rows or
// columns where the two draws differ spared the server fewer pixels than it
// cost the client to find them.) Another changed fish, a swayed weed, a bubble or a pellet shows
// where it changed itself; so does a still fish redrawn where it was cut
// while its last whole draw is not known to be this one (after a turn, or
// since the frame was last the still tank), in those pieces. A fish changes
// layer only in a frame where it touched nothing, so no two objects swap
// places in the order.
//
// Accessories break that where a repair is not what the still tank drew
// in that place and order: a weed that sways is repaired and drawn apart
// from the still tank (where it did not sway this frame it is repaired as a
// still one), and where it swayed the still accessories in front of it
// were not repaired; the still tank drew the accessories in the table
// order from before the swaying ones were moved to its end; one without a
// sheet (beyond the sheets' budget) is not repaired at all in a scaled
// tank. There a repair may change pixels of the moved area where no draw
// did, so the move shows them too, as far as RepairReach bounds that
// accessory's repairs: all accessories that may be drawn, where any of the
// table may sway, else those without a sheet. A still accessory that is
// never drawn into a frame (the back layer, or all of them without
// Overlap1) is only part of the still tank.
//
// Anything else shows the whole rectangles: a draw not from one cell, a
// last draw not known, a frame with leftovers or cuts left, the
// whole-erase and whole-show test switches.
void CAquaWnd::ShowChanges(platform::Window& w) {
  const FrameWork& f = m_frame;
  const bool framed = !m_bFrameLeftovers && !m_bFrameCut && !m_bEraseWhole && !m_bShowWhole && Overlap2 != 0;
  bool inStillOrder = true;  // no accessory may sway: the table is in the still tank's order
  for (int k = 0; k < f.accessoryCount; ++k) inStillOrder = inStillOrder && !m_pAccessory[k]->m_bMoves;
  // The accessories whose repairs may change pixels.
  std::array<int, kMaxAccessories> repaired;
  int repairedCount = 0;
  const gfx::Surface& frame = *m_pFrameDC;
  for (int k = 0; k < f.accessoryCount; ++k) {
    if (f.accessoryChanged[k] && !f.accessoryAlone[k]) {
      for (const TankRect& band : Swayed(f, k)) ToWindow(w, frame, ToGfx(band));
    }
    // A swayed one too: the rest of its place is repaired as a still one's.
    if (MayBeDrawn(*m_pAccessory[k]) && (!inStillOrder || !m_repair[k].picture || !m_repair[k].keep)) {
      repaired[repairedCount++] = k;
    }
  }
  for (int i = 0; i < f.fishCount; ++i) {
    const CFish& fish = *m_pFish[i];
    if (!f.changed[i] || f.alone[i]) continue;
    const TankRect whole = Union(fish.m_rc, fish.m_rcPrev);
    if (!framed || !f.tight[i]) {
      ToWindow(w, frame, ToGfx(whole));
      continue;
    }
    // A repair's reach joins the fish's box where their bounds hold no
    // more pixels than both; all of it, when that is as much as the whole
    // rectangles.
    TankRect shown = f.inkShown[i];
    std::array<TankRect, kMaxAccessories> apart;
    int apartCount = 0;
    std::int64_t pixels = 0;
    for (int j = 0; j < repairedCount; ++j) {
      const int k = repaired[j];
      if (!Meets(whole, OnScreen(*m_pAccessory[k]))) continue;
      const TankRect reach = RepairReach(k, whole);
      if (Empty(reach) || Intersect(reach, shown) == reach) continue;
      const TankRect both = Union(shown, reach);
      if (Area(both) <= Area(shown) + Area(reach)) {
        shown = both;
      } else {
        apart[apartCount++] = reach;
        pixels += Area(reach);
      }
    }
    if (pixels + Area(shown) >= Area(whole)) {
      ToWindow(w, frame, ToGfx(whole));
      continue;
    }
    for (int j = 0; j < apartCount; ++j) ToWindow(w, frame, ToGfx(apart[j]));
    ToWindow(w, frame, ToGfx(shown));
  }
  // Still fish redrawn where they were cut, not as last drawn: their pieces
  // (elsewhere the moves show them whole).
  for (int i = 0; framed && i < f.fishCount; ++i) {
    if (!f.piecesUnknown[i]) continue;
    for (int p = 0; p < f.pieceCount[i]; ++p) ToWindow(w, frame, ToGfx(f.pieces[f.firstPiece[i] + p]));
  }
}

// A fish that touched nothing this frame may change layer (from the next
// frame on); front-glass kinds stay in front.
void CAquaWnd::ChangeIdleLayers() {
  const FrameWork& f = m_frame;
  for (int i = 0; i < f.fishCount; ++i) {
    CFish& fish = *m_pFish[i];
    if (!f.busy[i] && !fish.m_pKind->m_bFrontGlass) fish.ChangeLayer(m_random);
  }
}

void CAquaWnd::ShowBubbles(platform::Window& w) {
  if (!BubblesActive() || !m_pFrameDC) return;
  const int n = std::clamp<int>(BubbleNo, 0, kMaxBubbles);
  auto square = [](platform::Point p, int size) -> gfx::Rect {
    if (size < 0 || size > 2) return {};
    return {p.x, p.y, kBubbleSide[size], kBubbleSide[size]};
  };
  for (int i = 0; i < n; ++i) {
    ToWindow(w, *m_pFrameDC, square(m_ptBubblePrev[i], m_nBubbleSizePrev[i]));
    ToWindow(w, *m_pFrameDC, square(m_ptBubble[i], m_nBubbleSize[i]));
  }
}

// ---- food ---------------------------------------------------------------------

namespace {

int PelletsHandled(int fishCount) { return std::clamp(std::max(fishCount, 10), 0, kMaxFoodPellets); }

}  // namespace

bool CAquaWnd::EraseFood(platform::Window& w) {
  if (!m_pFoodImage || !m_pFrameDC) return false;
  const FoodSize size = FoodOf(*m_pFoodImage);
  const int m = PelletsHandled(m_nFishCount);
  bool sinking = false;
  for (int i = 0; i < m; ++i) {
    CFoodPellet* p = m_pFood[i].get();
    if (p == nullptr || p->m_nState == CFoodPellet::kFree) continue;
    if (p->m_nState == CFoodPellet::kFinished) {
      p->m_nState = CFoodPellet::kFree;
    } else {
      sinking = true;
    }
    const std::int64_t x = p->m_nX == 0 ? 1 : p->m_nX;
    ToWindow(w, *m_pFrameDC, {ClampToInt(x - 1), ClampToInt(std::int64_t{p->m_nY} - 1), size.half + 2, size.height + 2});
  }
  return sinking;
}

void CAquaWnd::MoveFood(platform::Window& w) {
  m_bFeeding = EraseFood(w) ? 1 : 0;
  SinkFood();
  DrawFood(w);
}

void CAquaWnd::SinkFood() {
  const int m = PelletsHandled(m_nFishCount);
  for (int i = 0; i < m; ++i) {
    if (m_pFood[i]) m_pFood[i]->Sink(m_random);
  }
}

namespace {

void PaintPellet(gfx::Surface& target, const CFoodPellet& p, const FoodSize& size, const gfx::DibView& view) {
  gfx::StretchDib(target, p.m_nX, p.m_nY, size.half, size.height, view, size.half, 0, size.half, size.height,
                  gfx::Rop::And);
  gfx::StretchDib(target, p.m_nX, p.m_nY, size.half, size.height, view, 0, 0, size.half, size.height,
                  gfx::Rop::Or);
}

}  // namespace

void CAquaWnd::PaintFood(gfx::Surface& target) const {
  if (!m_pFoodImage) return;
  const FoodSize size = FoodOf(*m_pFoodImage);
  const gfx::DibView view = m_pFoodImage->View();
  const int m = PelletsHandled(m_nFishCount);
  for (int i = 0; i < m; ++i) {
    const CFoodPellet* p = m_pFood[i].get();
    if (p != nullptr && p->m_nState == CFoodPellet::kSinking) PaintPellet(target, *p, size, view);
  }
}

void CAquaWnd::DrawFood(platform::Window& w) {
  if (!m_pFoodImage) return;
  const FoodSize size = FoodOf(*m_pFoodImage);
  const gfx::DibView view = m_pFoodImage->View();
  const int m = PelletsHandled(m_nFishCount);
  gfx::Surface& canvas = w.canvas();
  // Drawn into the frame itself: each pellet's block is kept before it is
  // drawn, over the pellets drawn before it.
  const bool keep = m_pFrameDC.get() == &canvas;
  const int slot = m_underFood.height() / kMaxFoodPellets;
  for (int i = 0; i < m; ++i) {
    const CFoodPellet* p = m_pFood[i].get();
    if (p == nullptr || p->m_nState != CFoodPellet::kSinking) continue;
    if (keep && m_nUnderFood < kMaxFoodPellets) {
      const int k = m_nUnderFood++;
      m_ptUnderFood[k] = {p->m_nX, p->m_nY};
      gfx::Blit(m_underFood, 0, k * slot, m_underFood.width(), slot, canvas, p->m_nX, p->m_nY, gfx::Rop::Copy);
    }
    PaintPellet(canvas, *p, size, view);
  }
  for (int i = 0; i < m; ++i) {
    const CFoodPellet* p = m_pFood[i].get();
    if (p == nullptr || p->m_nState != CFoodPellet::kSinking) continue;
    w.Invalidate({p->m_nX, p->m_nY, size.half, size.height});
  }
}

void CAquaWnd::PrepareFoodUnderlay() {
  m_nUnderFood = 0;
  m_bFrameApartForFood = false;
  if (m_pFoodImage) {
    const FoodSize size = FoodOf(*m_pFoodImage);
    const std::int64_t kept = std::int64_t{size.half} * size.height * kMaxFoodPellets;
    const std::int64_t tank = m_pBackDC ? std::int64_t{m_pBackDC->width()} * m_pBackDC->height() : 0;
    const bool fits = m_underFood.width() == size.half && m_underFood.height() == size.height * kMaxFoodPellets;
    // Pellets that would need more than the tank's own pixels kept under
    // them leave the frame a surface of its own for the scene.
    if (size.half > 0 && size.height > 0) {
      m_bFrameApartForFood = kept > tank ||
                             (!fits && !m_underFood.Reset(size.half, size.height * kMaxFoodPellets));
    }
  }
  PlaceFrame();
}

void CAquaWnd::TakeFoodOff(gfx::Surface& s) const {
  const int slot = m_underFood.height() / kMaxFoodPellets;
  for (int k = m_nUnderFood - 1; k >= 0; --k) {
    const platform::Point p = m_ptUnderFood[k];
    gfx::Blit(s, p.x, p.y, m_underFood.width(), slot, m_underFood, 0, k * slot, gfx::Rop::Copy);
  }
}

void CAquaWnd::PutBackUnderFood() {
  if (m_nUnderFood > 0 && m_pFrameDC.IsCanvas()) TakeFoodOff(*m_pFrameDC);
  m_nUnderFood = 0;
}

void CAquaWnd::FrameRedrawnUnderFood(const gfx::Rect& r) {
  if (m_nUnderFood == 0 || !m_pFrameDC.IsCanvas() || r.empty()) return;
  const gfx::Surface& frame = *m_pFrameDC;
  const int slot = m_underFood.height() / kMaxFoodPellets;
  const TankRect redrawn{r.x, r.y, ClampToInt(std::int64_t{r.x} + r.w - 1), ClampToInt(std::int64_t{r.y} + r.h - 1)};
  for (int k = 0; k < m_nUnderFood; ++k) {
    const platform::Point p = m_ptUnderFood[k];
    const TankRect pellet{p.x, p.y, ClampToInt(std::int64_t{p.x} + m_underFood.width() - 1),
                          ClampToInt(std::int64_t{p.y} + slot - 1)};
    const gfx::Rect c = ToGfx(Intersect(redrawn, pellet));
    if (c.empty()) continue;
    gfx::Blit(m_underFood, c.x - p.x, k * slot + c.y - p.y, c.w, c.h, frame, c.x, c.y, gfx::Rop::Copy);
  }
}

}  // namespace rw
