// What a frame would cost if the X server composed it. A measurement tool,
// not part of the saver.
//
// The real tank runs headless first (the same CAquaWnd the tests drive,
// seeded) and every frame's outcome is recorded from its public state: the
// objects in drawing order, each with the sprite cell it shows and where,
// the rectangles the frame erased, and the bubbles. Then the frames are
// replayed against the X server at 20 a second as core requests: the still
// tank and every cell uploaded once as pixmaps, each cell with a 1-bit clip
// mask set once in a GC of its own; per frame, the old bubbles XORed away,
// every moved object's old place copied from the still tank, every object
// that changed drawn whole and every other object drawn where it meets a
// changed one's old or new place, each as one clipped CopyArea in drawing
// order, the new bubbles XORed in; then the shown rectangles copied to the window (or,
// with --direct, everything drawn straight into the window).
//
//   reefwick-xcompose --tank FILE [--fish 50] [--seed 7] [--settle 300]
//                     [--seconds 25] [--direct] [--check 1,50,200]
//                     [--diff PREFIX] [--unpaced] [--lean]
//                     [--leave-out erases|draws|bubbles|clips] [--render] [--bands]
//                     [--set Name=Value]... [--whole-erases]
//
// DISPLAY names the server (a 24-bit screen). Prints what was uploaded, the
// requests, pixels and clip boxes per frame, its own CPU over the replay,
// and for each --check frame how many pixels the server's picture differs
// from the tank's own frame (--diff writes them as PNGs, differing pixels
// white, beside the server's picture and the tank's); the status is 1 when some pixel differs. --unpaced replays as
// fast as the server takes it (for a quick check, not for measuring).
// --lean bounds each moved fish's erase by the mask pixels of its old and
// new draw and leaves out pieces where an object's mask has no pixel (what
// the client's own frame does with its run lists). --leave-out drops one
// kind of request, to split the server's cost (the picture is then wrong);
// clips keeps the draws as copies of their whole blocks, without masks.
// --render draws the objects with the RENDER extension instead (Over through
// an 8-bit mask of 0 and 255, one Composite a draw), for comparison.
// --bands erases a swayed weed only over the bands of strips its step moved,
// even where the tank's frame takes its whole place. --set gives the tank a
// setting (YureruMizukusa=1: the weeds sway). --whole-erases has the tank
// erase whole rectangles (its test switch), as the replay does: with
// Overlap2 off the tank's frame keeps cut fish, and which of their pixels
// stay then follows the shape of each erase.
//
// The 1-bit mask of a cell keeps the pixels its masked draw replaces whole
// (dst = (dst & mask) | picture gives the same whatever dst was); a pixel
// that blends (a mask neither all ones nor covered by the picture) cannot
// be drawn so: it is counted, and drawn as a copy of its picture.
#include <sys/resource.h>
#include <sys/uio.h>
#include <time.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "aquarium/aquarium.h"
#include "gfx/gfx.h"
#include "platform/headless/headless.h"
#include "render/render.h"

namespace {

using rw::TankRect;

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

Box Meet(const Box& a, const Box& b) {
  const int l = std::max(a.x, b.x), t = std::max(a.y, b.y);
  const int r = std::min(a.x + a.w, b.x + b.w), d = std::min(a.y + a.h, b.y + b.h);
  return r > l && d > t ? Box{l, t, r - l, d - t} : Box{};
}

Box FromTank(const TankRect& r) { return {r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1}; }

TankRect Join(const TankRect& a, const TankRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// One picture the server draws through a 1-bit mask.
struct Cell {
  int w = 0, h = 0;
  std::vector<std::uint32_t> picture;
  std::vector<std::uint8_t> bit;  // 1: the draw puts the picture's pixel
  long blended = 0;               // pixels a 1-bit mask cannot draw
  long bits = 0;
  int boxes = 0;  // the mask as the server's region: bands of equal rows
  Box ink;        // the bounds of the mask's pixels
  std::vector<int> sum;  // mask pixels above and left of (x, y), (w + 1) x (h + 1)
  bool Inks(const Box& b) const {  // b relative to the cell
    const int l = std::max(b.x, 0), t = std::max(b.y, 0), r = std::min(b.x + b.w, w), d = std::min(b.y + b.h, h);
    if (r <= l || d <= t) return false;
    auto at = [&](int x, int y) { return sum[static_cast<std::size_t>(y) * (w + 1) + x]; };
    return at(r, d) - at(l, d) - at(r, t) + at(l, t) > 0;
  }
  xcb_pixmap_t pixmap = 0, clip = 0;
  xcb_gcontext_t gc = 0;
  std::uint32_t pict = 0, alpha = 0;  // --render: the picture and its 8-bit mask
};

// The mask and picture blocks of a masked draw, read into a cell.
Cell ReadCell(const rw::gfx::Surface& mask, int mx, int my, const rw::gfx::Surface& pic, int px, int py, int w,
              int h) {
  Cell c;
  c.w = w;
  c.h = h;
  c.picture.assign(static_cast<std::size_t>(w) * h, 0);
  c.bit.assign(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool inMask = mx + x >= 0 && my + y >= 0 && mx + x < mask.width() && my + y < mask.height();
      const bool inPic = px + x >= 0 && py + y >= 0 && px + x < pic.width() && py + y < pic.height();
      const std::uint32_t m = inMask ? mask.at(mx + x, my + y) & 0xffffffu : 0xffffffu;
      const std::uint32_t p = inPic ? pic.at(px + x, py + y) & 0xffffffu : 0;
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      c.picture[i] = p;
      if (m == 0xffffffu && p == 0) continue;  // left as it is
      if ((m & ~p & 0xffffffu) != 0) ++c.blended;
      c.bit[i] = 1;
      ++c.bits;
    }
  }
  c.sum.assign(static_cast<std::size_t>(w + 1) * (h + 1), 0);
  int l = w, t = h, r = -1, b = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int bit = c.bit[static_cast<std::size_t>(y) * w + x];
      c.sum[static_cast<std::size_t>(y + 1) * (w + 1) + x + 1] = bit + c.sum[static_cast<std::size_t>(y) * (w + 1) + x + 1] +
                                                                  c.sum[static_cast<std::size_t>(y + 1) * (w + 1) + x] -
                                                                  c.sum[static_cast<std::size_t>(y) * (w + 1) + x];
      if (bit) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    }
  }
  if (r >= 0) c.ink = {l, t, r - l + 1, b - t + 1};
  // Rows with the same runs as the row above join its band.
  std::vector<std::pair<int, int>> last, runs;
  for (int y = 0; y < h; ++y) {
    runs.clear();
    for (int x = 0; x < w;) {
      if (!c.bit[static_cast<std::size_t>(y) * w + x]) {
        ++x;
        continue;
      }
      const int x0 = x;
      while (x < w && c.bit[static_cast<std::size_t>(y) * w + x]) ++x;
      runs.emplace_back(x0, x);
    }
    if (runs != last) c.boxes += static_cast<int>(runs.size());
    last = runs;
  }
  return c;
}

// An object of a frame, in drawing order: cell at (x, y), drawn whole
// (it changed) or only where the frame erased.
struct Draw {
  int cell = 0, x = 0, y = 0;
  bool whole = false;
};
struct Bubble {
  int x = 0, y = 0, size = -1;
};
struct Frame {
  std::vector<Draw> draws;
  // What the frame copies from the still tank (a moved fish's old place, as
  // the tank erases it), and where objects are drawn again (old and new
  // place); with --lean, both bounded by the draws' mask pixels.
  std::vector<Box> wiped, wipedInk;
  std::vector<Box> redrawn, redrawnInk;
  std::vector<Box> shown;  // besides the bubbles' squares
  std::vector<Bubble> bubbles;
  int snapshot = -1;
};

constexpr int kBubbleCellsW = 24, kBubbleCellsH = 12;

struct Options {
  std::string tank;
  int fish = 50, seed = 7, settle = 300;
  double seconds = 25;
  bool direct = false, unpaced = false, lean = false, render = false, bands = false, wholeErases = false;
  std::string leaveOut;  // erases, draws, bubbles or clips: for splitting the server's cost only
  std::vector<std::pair<std::string, std::string>> settings;  // --set Name=Value
  std::vector<int> check;
  std::string diff;
};

// ---- the tank, run headless ------------------------------------------------

class Recorder {
 public:
  explicit Recorder(rw::CAquaWnd& wnd) : m_wnd(wnd) {}

  // A swayed weed erased and drawn only over the bands its step moved,
  // even where the tank's frame takes its whole place.
  bool bandsAlways = false;

  std::vector<Cell> cells;
  std::vector<Frame> frames;
  std::vector<rw::gfx::Surface> snapshots;
  rw::gfx::Surface first;  // the frame before the first recorded one
  std::vector<Bubble> firstBubbles;  // its bubbles
  rw::gfx::Surface still;
  rw::gfx::Surface bubbleCells;
  long stillAccessoriesLeftOut = 0;

  void Prepare() {
    const rw::gfx::Surface& back = *m_wnd.m_pBackDC;
    const int w = m_wnd.m_pFrameDC->width(), h = m_wnd.m_pFrameDC->height();
    still.Reset(w, h);
    rw::gfx::Blit(still, 0, 0, w, h, back, 0, 0, rw::gfx::Rop::Copy);
    first = *m_wnd.m_pFrameDC;
    firstBubbles = Bubbles();
    // The bubble picture's three cells along its lower edge, as the tank
    // takes them out.
    bubbleCells.Reset(kBubbleCellsW, kBubbleCellsH, 0);
    if (m_wnd.m_pBubbleImage) {
      const int height = m_wnd.m_pBubbleImage->GetHeight();
      const int sy = height > 0 ? 0 : -height - kBubbleCellsH;
      rw::gfx::StretchDib(bubbleCells, 0, 0, kBubbleCellsW, kBubbleCellsH, m_wnd.m_pBubbleImage->View(), 0, sy,
                          kBubbleCellsW, kBubbleCellsH, rw::gfx::Rop::Copy);
    }
    // Still accessories in front of the back layer are drawn again where
    // fish cut them: their pictures as the still tank drew them.
    for (int k = 0; k < rw::kMaxAccessories && m_wnd.m_pAccessory[k]; ++k) {
      const rw::CAccessory& a = *m_wnd.m_pAccessory[k];
      if (Sways(a) || a.m_nLayer == rw::kLayerAccBack || m_wnd.Overlap1 == 0) continue;
      if (a.m_nImage >= rw::kMaxAccImages || !m_wnd.m_pAccImage[a.m_nImage]) {
        ++stillAccessoriesLeftOut;
        continue;
      }
      const rw::CDIB& image = *m_wnd.m_pAccImage[a.m_nImage];
      const rw::CDIB* mask = m_wnd.m_pAccMask[a.m_nImage].get();
      auto scaled = [&](int n) { return static_cast<int>(std::abs(n) * m_wnd.m_dScale); };
      int cw = scaled(image.GetWidth()), ch = scaled(image.GetHeight());
      if (mask != nullptr) {
        cw = std::max(cw, scaled(mask->GetWidth()));
        ch = std::max(ch, scaled(mask->GetHeight()));
      }
      const int x0 = std::max(a.m_rc.left, 0), y0 = std::max(a.m_rc.top, 0);
      const int x1 = std::min(a.m_rc.left + cw, w), y1 = std::min(a.m_rc.top + ch, h);
      if (x1 <= x0 || y1 <= y0) continue;
      rw::gfx::Surface pic(x1 - x0, y1 - y0, 0x000000), keep(x1 - x0, y1 - y0, 0xffffff);
      rw::DrawMasked(pic, image, mask, a.m_rc.left - x0, a.m_rc.top - y0, rw::kDrawOnce, m_wnd.m_dScale);
      rw::DrawMasked(keep, image, mask, a.m_rc.left - x0, a.m_rc.top - y0, rw::kDrawOnce, m_wnd.m_dScale);
      m_stillCell[k] = {static_cast<int>(cells.size()), x0, y0};
      cells.push_back(ReadCell(keep, 0, 0, pic, 0, 0, x1 - x0, y1 - y0));
    }
  }

  void Record(int n, const std::vector<int>& check) {
    for (Draw& d : m_last) d.cell = -1;
    rw::platform::Window& window = *m_wnd.window();
    const int nFish = std::clamp<int>(m_wnd.m_nFishCount, 0, rw::kMaxFish);
    for (int f = 0; f < n; ++f) {
      // How each fish stood before the frame: a turn that ends in it was
      // drawn at its last step.
      std::vector<std::pair<std::uint8_t, std::uint8_t>> before(static_cast<std::size_t>(nFish));
      for (int i = 0; i < nFish; ++i) {
        if (m_wnd.m_pFish[i]) before[i] = {m_wnd.m_pFish[i]->m_nDir, m_wnd.m_pFish[i]->m_nTurnStep};
      }
      m_wnd.OnTimer(window, rw::kTimerFrame);
      frames.push_back(Take(before));
      if (std::find(check.begin(), check.end(), f) != check.end()) {
        frames.back().snapshot = static_cast<int>(snapshots.size());
        snapshots.push_back(*m_wnd.m_pFrameDC);
      }
    }
  }

 private:
  static bool Sways(const rw::CAccessory& a) { return a.m_bMoves && a.m_pWorkDC != nullptr; }
  static TankRect OnScreen(const rw::CAccessory& a) {
    if (!Sways(a)) return a.m_rc;
    return {a.m_rc.left, a.m_rc.top, a.m_rc.left + a.m_nWidth - 33, a.m_rc.top + a.m_nHeight - 1};
  }

  Frame Take(const std::vector<std::pair<std::uint8_t, std::uint8_t>>& before) {
    Frame fr;
    const rw::FrameWork& fw = m_wnd.LastFrame();
    std::vector<int> redrawnBy(static_cast<std::size_t>(fw.fishCount), -1);
    for (int i = 0; i < fw.fishCount; ++i) {
      if (!fw.changed[i]) continue;
      const rw::CFish& fish = *m_wnd.m_pFish[i];
      redrawnBy[i] = static_cast<int>(fr.redrawn.size());
      fr.redrawn.push_back(FromTank(Join(fish.m_rc, fish.m_rcPrev)));
      fr.wiped.push_back(FromTank(fish.m_rcPrev));
    }
    // A swayed weed changed over the bands of strips its step moved (or
    // its whole place), and is drawn there like any object.
    for (int k = 0; k < fw.accessoryCount; ++k) {
      if (!fw.accessoryChanged[k]) continue;
      const rw::CAccessory& a = *m_wnd.m_pAccessory[k];
      if (bandsAlways) {
        const TankRect K = OnScreen(a);
        for (int b = 0; b < std::clamp<int>(a.m_nSwayedBands, 0, rw::CAccessory::kSwayBands); ++b) {
          const TankRect& band = a.m_rcSwayed[b];
          const Box at = Meet(FromTank(K), FromTank({K.left + band.left, K.top + band.top, K.left + band.right,
                                                     K.top + band.bottom}));
          if (!at.empty()) fr.redrawn.push_back(at), fr.wiped.push_back(at);
        }
        continue;
      }
      const int bands = std::clamp<int>(fw.swayedCount[k], 0, rw::CAccessory::kSwayBands);
      for (int b = 0; b < bands; ++b) fr.redrawn.push_back(FromTank(fw.swayed[k][b]));
      for (int b = 0; b < bands; ++b) fr.wiped.push_back(FromTank(fw.swayed[k][b]));
    }
    fr.shown = fr.redrawn;
    fr.redrawnInk = fr.redrawn;
    fr.wipedInk = fr.wiped;
    for (int L = 0; L < rw::kLayerCount; ++L) {
      if (L % 2 == 0) {
        for (int k = 0; k < fw.accessoryCount; ++k) {
          const rw::CAccessory& a = *m_wnd.m_pAccessory[k];
          if (a.m_nLayer != L) continue;
          if (Sways(a)) {
            const TankRect K = OnScreen(a);
            fr.draws.push_back({SwayCell(k), K.left, K.top, false});
          } else if (auto it = m_stillCell.find(k); it != m_stillCell.end()) {
            fr.draws.push_back({std::get<0>(it->second), std::get<1>(it->second), std::get<2>(it->second), false});
          }
        }
        continue;
      }
      for (int i = 0; i < fw.fishCount; ++i) {
        const rw::CFish& fish = *m_wnd.m_pFish[i];
        if (fish.m_nLayer != L) continue;
        // With Overlap2 off a still fish is never drawn again where an
        // erase cut it.
        if (!fw.changed[i] && m_wnd.Overlap2 == 0) continue;
        Draw d;
        if (!FishCell(fish, before[i], fw.changed[i], d)) {
          m_last[i] = {-1, 0, 0, false};
          continue;
        }
        d.whole = fw.changed[i];
        fr.draws.push_back(d);
        if (d.whole) {
          // Old and new pixels: where the last draw and this one have mask pixels.
          Box ink = InkAt(d);
          const Draw& last = m_last[i];
          const Box old = last.cell >= 0 ? InkAt(last) : fr.wiped[redrawnBy[i]];
          fr.wipedInk[redrawnBy[i]] = old;
          if (old.empty()) {
          } else if (ink.empty()) {
            ink = old;
          } else {
            const int l = std::min(ink.x, old.x), t = std::min(ink.y, old.y);
            ink = {l, t, std::max(ink.x + ink.w, old.x + old.w) - l, std::max(ink.y + ink.h, old.y + old.h) - t};
          }
          fr.redrawnInk[redrawnBy[i]] = ink;
        }
        m_last[i] = d;
        if (d.whole) {
          // Shown with its erase: the bounds of both.
          const Cell& c = cells[d.cell];
          Box& s = fr.shown[redrawnBy[i]];
          const int l = std::min(s.x, d.x), t = std::min(s.y, d.y);
          s = {l, t, std::max(s.x + s.w, d.x + c.w) - l, std::max(s.y + s.h, d.y + c.h) - t};
        }
      }
    }
    fr.bubbles = Bubbles();
    return fr;
  }

  std::vector<Bubble> Bubbles() const {
    std::vector<Bubble> out;
    if (!m_wnd.BubblesActive()) return out;
    const int n = std::clamp<int>(m_wnd.BubbleNo, 0, rw::kMaxBubbles);
    for (int i = 0; i < n; ++i) out.push_back({m_wnd.m_ptBubble[i].x, m_wnd.m_ptBubble[i].y, m_wnd.m_nBubbleSize[i]});
    return out;
  }

  // The swayed picture of weed k at its present phase.
  int SwayCell(int k) {
    const rw::CAccessory& a = *m_wnd.m_pAccessory[k];
    const auto key = std::make_pair(k, static_cast<int>(a.m_nPhase));
    if (auto it = m_swayCell.find(key); it != m_swayCell.end()) return it->second;
    const rw::gfx::SpriteCell c = a.SwayedCell();
    const rw::gfx::Surface& work = *a.m_pWorkDC;
    cells.push_back(ReadCell(work, c.mask_x, c.mask_y, work, c.picture_x, c.picture_y, c.w, c.h));
    return m_swayCell[key] = static_cast<int>(cells.size()) - 1;
  }

  // The cell the frame shows fish in, and where. A turning fish is drawn
  // squeezed: such a cell is made as its flip step draws it.
  bool FishCell(const rw::CFish& fish, std::pair<std::uint8_t, std::uint8_t> before, bool changed, Draw& d) {
    const rw::CFishKind& kind = *fish.m_pKind;
    if (kind.m_pSheetDC == nullptr) return false;
    std::uint8_t dir = fish.m_nDir;
    int step = fish.m_nTurnStep;
    if (!(dir & rw::kDirTurn) && changed && (before.first & rw::kDirTurn) && before.second == 3) {
      dir = before.first;  // the flip ended in this frame, drawn at step 4
      step = 4;
    }
    if (!(dir & rw::kDirTurn)) {
      rw::gfx::SpriteMove m;
      if (!kind.PlaceSprite(fish, m)) return false;
      const auto key = std::make_tuple(&kind, m.mask_x, m.mask_y, m.picture_x, m.picture_y, m.drawn.w, m.drawn.h);
      auto it = m_sheetCell.find(key);
      if (it == m_sheetCell.end()) {
        cells.push_back(ReadCell(*kind.m_pSheetDC, m.mask_x, m.mask_y, *kind.m_pSheetDC, m.picture_x, m.picture_y,
                                 m.drawn.w, m.drawn.h));
        it = m_sheetCell.emplace(key, static_cast<int>(cells.size()) - 1).first;
      }
      d = {it->second, m.drawn.x, m.drawn.y, false};
      return true;
    }
    // The flip's squeezed, mirrored draw of the level picture (as the kind
    // draws it), made once per step into a cell of its own.
    const int img = rw::DrawnImage(dir);
    const int W = kind.m_nFrameW[img], H = kind.m_nFrameH[img], x0 = kind.m_nBlockX[img];
    const int column = fish.m_bPhase ? 0 : 1;
    const int row = fish.m_nVariant * H;
    const int t = (dir & rw::kDirLeft) ? 4 - step : step;
    const int gw = W * (2 - t) / 2;
    const int dx = (W - 1) * t / 4;
    if (gw == 0 || W <= 0 || H <= 0) return false;
    const int left = gw < 0 ? dx + 1 + gw : dx;
    const auto key = std::make_tuple(&kind, img, column, fish.m_nVariant, t);
    auto it = m_turnCell.find(key);
    if (it == m_turnCell.end()) {
      const int aw = std::abs(gw);
      rw::gfx::Surface mask(aw, H, 0xffffff), pic(aw, H, 0);
      const int at = gw < 0 ? aw : 0;
      rw::gfx::StretchBlit(mask, at, 0, gw, H, *kind.m_pSheetDC, x0 + 2 * W, row, W, H, rw::gfx::Rop::And);
      rw::gfx::StretchBlit(pic, at, 0, gw, H, *kind.m_pSheetDC, x0 + column * W, row, W, H, rw::gfx::Rop::Or);
      cells.push_back(ReadCell(mask, 0, 0, pic, 0, 0, aw, H));
      it = m_turnCell.emplace(key, static_cast<int>(cells.size()) - 1).first;
    }
    d = {it->second, fish.m_rc.left + left, fish.m_rc.top, false};
    return true;
  }

  Box InkAt(const Draw& d) const {
    const Box& k = cells[d.cell].ink;
    return k.empty() ? Box{} : Box{d.x + k.x, d.y + k.y, k.w, k.h};
  }

  rw::CAquaWnd& m_wnd;
  std::array<Draw, rw::kMaxFish> m_last{};  // each fish's last draw (cell -1: none known)
  std::map<int, std::tuple<int, int, int>> m_stillCell;  // accessory -> cell, x, y
  std::map<std::pair<int, int>, int> m_swayCell;
  std::map<std::tuple<const rw::CFishKind*, int, int, int, int, int, int>, int> m_sheetCell;
  std::map<std::tuple<const rw::CFishKind*, int, int, int, int>, int> m_turnCell;
};

// ---- the replay ------------------------------------------------------------

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double NowSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

class Replay {
 public:
  explicit Replay(xcb_connection_t* c) : m_c(c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    m_screen = xcb_setup_roots_iterator(setup).data;
    m_lsb = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST &&
            setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST;
    m_pad = setup->bitmap_format_scanline_pad;
    m_maxBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4;
  }
  bool RenderThere() {
    const xcb_query_extension_reply_t* e = xcb_get_extension_data(m_c, &m_renderExt);
    return e != nullptr && e->present;
  }
  bool Usable() const { return m_screen->root_depth == 24 && m_lsb && m_pad % 8 == 0; }

  std::size_t uploaded = 0;  // bytes of image data put
  // Counts per frame, summed.
  struct Counts {
    long requests = 0, erases = 0, draws = 0, gcChanges = 0, shows = 0, bubbles = 0;
    long erasedPx = 0, drawnPx = 0, shownPx = 0, boxes = 0;
  } n;

  void Upload(Recorder& r, bool direct, bool render) {
    m_direct = direct;
    m_render = render;
    m_w = r.first.width();
    m_h = r.first.height();
    const xcb_window_t root = m_screen->root;
    m_window = xcb_generate_id(m_c);
    const std::uint32_t wv[] = {1};
    xcb_create_window(m_c, 24, m_window, root, 0, 0, static_cast<std::uint16_t>(m_w), static_cast<std::uint16_t>(m_h),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, wv);
    xcb_map_window(m_c, m_window);
    m_plain = NewGc(m_window, XCB_GX_COPY);
    m_xor = NewGc(m_window, XCB_GX_XOR);
    m_still = Pixmap(r.still);
    m_bubbles = Pixmap(r.bubbleCells);
    m_frame = direct ? m_window : Pixmap(r.first);
    PutPixels(m_window, r.first);
    for (Cell& c : r.cells) {
      c.pixmap = Pixmap(c.w, c.h, c.picture.data());
      c.clip = Bitmap(c);
      c.gc = xcb_generate_id(m_c);
      const std::uint32_t v[] = {XCB_GX_COPY, 0, c.clip};
      xcb_create_gc(m_c, c.gc, m_window, XCB_GC_FUNCTION | XCB_GC_GRAPHICS_EXPOSURES | XCB_GC_CLIP_MASK, v);
    }
    if (render) StartRender(r);
    xcb_aux_sync();
  }

  // lean: erases bounded by the moved draws' mask pixels, and a piece of
  // an object drawn only where its mask has pixels.
  void Play(const Frame& f, const std::vector<Cell>& cells, const std::vector<Bubble>& oldBubbles, bool lean,
            const std::string& leaveOut) {
    const std::vector<Box>& wiped = lean ? f.wipedInk : f.wiped;
    const std::vector<Box>& redrawn = lean ? f.redrawnInk : f.redrawn;
    if (leaveOut != "bubbles") {
      for (const Bubble& b : oldBubbles) XorBubble(b);
    }
    if (leaveOut != "erases") {
      for (const Box& e : wiped) Copy(m_plain, m_still, m_frame, e, e.x, e.y, n.erasedPx, n.erases);
    }
    for (const Draw& d : f.draws) {
      if (leaveOut == "draws") break;
      const Cell& c = cells[d.cell];
      const Box at{d.x, d.y, c.w, c.h};
      bool originSet = false;
      auto draw = [&](const Box& part) {
        const Box p = Meet(part, Box{0, 0, m_w, m_h});
        if (p.empty()) return;
        if (m_render) {
          Composite(c, p.x - d.x, p.y - d.y, p);
          ++n.requests;
          ++n.draws;
          n.drawnPx += static_cast<long>(p.w) * p.h;
          return;
        }
        if (leaveOut == "clips") {  // the same copies without their masks
          xcb_copy_area(m_c, c.pixmap, m_frame, m_plain, static_cast<std::int16_t>(p.x - d.x),
                        static_cast<std::int16_t>(p.y - d.y), static_cast<std::int16_t>(p.x),
                        static_cast<std::int16_t>(p.y), static_cast<std::uint16_t>(p.w), static_cast<std::uint16_t>(p.h));
          ++n.requests;
          ++n.draws;
          n.drawnPx += static_cast<long>(p.w) * p.h;
          return;
        }
        if (!originSet) {
          const std::uint32_t o[] = {static_cast<std::uint32_t>(d.x), static_cast<std::uint32_t>(d.y)};
          xcb_change_gc(m_c, c.gc, XCB_GC_CLIP_ORIGIN_X | XCB_GC_CLIP_ORIGIN_Y, o);
          ++n.gcChanges;
          ++n.requests;
          originSet = true;
        }
        xcb_copy_area(m_c, c.pixmap, m_frame, c.gc, static_cast<std::int16_t>(p.x - d.x),
                      static_cast<std::int16_t>(p.y - d.y), static_cast<std::int16_t>(p.x),
                      static_cast<std::int16_t>(p.y), static_cast<std::uint16_t>(p.w), static_cast<std::uint16_t>(p.h));
        ++n.requests;
        ++n.draws;
        n.drawnPx += static_cast<long>(p.w) * p.h;
        n.boxes += c.boxes;
      };
      if (d.whole) {
        draw(at);
        continue;
      }
      for (const Box& e : redrawn) {
        const Box p = Meet(e, at);
        if (!p.empty() && (!lean || c.Inks({p.x - d.x, p.y - d.y, p.w, p.h}))) draw(p);
      }
    }
    if (leaveOut != "bubbles") {
      for (const Bubble& b : f.bubbles) XorBubble(b);
    }
    if (!m_direct) {
      for (const Box& s : lean ? f.redrawnInk : f.shown) Copy(m_plain, m_frame, m_window, s, s.x, s.y, n.shownPx, n.shows);
      auto square = [&](const Bubble& b) {
        if (b.size < 0 || b.size > 2) return;
        const int side = rw::kBubbleSide[b.size];
        Copy(m_plain, m_frame, m_window, {b.x, b.y, side, side}, b.x, b.y, n.shownPx, n.shows);
      };
      for (const Bubble& b : oldBubbles) square(b);
      for (const Bubble& b : f.bubbles) square(b);
    }
    xcb_flush(m_c);
  }

  // How many pixels of the window (or the frame pixmap) differ from s;
  // with a path, a picture of them.
  long Differ(bool window, const rw::gfx::Surface& s, const std::string& png, Box& bounds) {
    long differ = 0;
    rw::gfx::Surface marks(m_w, m_h, 0), seen(png.empty() ? 0 : m_w, png.empty() ? 0 : m_h, 0);
    int l = m_w, t = m_h, r = -1, b = -1;
    const int band = 64;
    for (int y0 = 0; y0 < m_h; y0 += band) {
      const int rows = std::min(band, m_h - y0);
      xcb_get_image_reply_t* im = xcb_get_image_reply(
          m_c, xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window ? m_window : m_frame, 0, static_cast<std::int16_t>(y0),
                             static_cast<std::uint16_t>(m_w), static_cast<std::uint16_t>(rows), ~0u),
          nullptr);
      if (im == nullptr) return -1;
      const auto* px = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(im));
      for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < m_w; ++x) {
          if (seen.valid()) seen.set(x, y0 + y, px[static_cast<std::size_t>(y) * m_w + x]);
          if (((px[static_cast<std::size_t>(y) * m_w + x] ^ s.at(x, y0 + y)) & 0xffffffu) == 0) continue;
          ++differ;
          marks.set(x, y0 + y, 0xffffff);
          l = std::min(l, x), t = std::min(t, y0 + y), r = std::max(r, x), b = std::max(b, y0 + y);
        }
      }
      std::free(im);
    }
    bounds = differ > 0 ? Box{l, t, r - l + 1, b - t + 1} : Box{};
    if (!png.empty() && differ > 0) {
      rw::gfx::WritePng(marks, png + ".png");
      rw::gfx::WritePng(seen, png + "-server.png");
      rw::gfx::WritePng(s, png + "-tank.png");
    }
    return differ;
  }

  void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

 private:
  xcb_gcontext_t NewGc(xcb_drawable_t d, std::uint32_t function) {
    const xcb_gcontext_t gc = xcb_generate_id(m_c);
    const std::uint32_t v[] = {function, 0};
    xcb_create_gc(m_c, gc, d, XCB_GC_FUNCTION | XCB_GC_GRAPHICS_EXPOSURES, v);
    return gc;
  }

  void Copy(xcb_gcontext_t gc, xcb_drawable_t from, xcb_drawable_t to, const Box& b, int x, int y, long& px,
            long& count) {
    const Box p = Meet(b, Box{0, 0, m_w, m_h});
    if (p.empty()) return;
    if (from == to && p.x == x && p.y == y) return;  // drawn straight into the window
    xcb_copy_area(m_c, from, to, gc, static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y),
                  static_cast<std::int16_t>(p.x + x - b.x), static_cast<std::int16_t>(p.y + y - b.y),
                  static_cast<std::uint16_t>(p.w), static_cast<std::uint16_t>(p.h));
    px += static_cast<long>(p.w) * p.h;
    ++count;
    ++n.requests;
  }

  void XorBubble(const Bubble& b) {
    if (b.size < 0 || b.size > 2) return;
    const int side = rw::kBubbleSide[b.size];
    xcb_copy_area(m_c, m_bubbles, m_frame, m_xor, static_cast<std::int16_t>(rw::kBubbleCellX[b.size]),
                  static_cast<std::int16_t>(kBubbleCellsH - side), static_cast<std::int16_t>(b.x),
                  static_cast<std::int16_t>(b.y), static_cast<std::uint16_t>(side), static_cast<std::uint16_t>(side));
    ++n.bubbles;
    ++n.requests;
  }

  xcb_pixmap_t Pixmap(const rw::gfx::Surface& s) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(s.width()) * s.height());
    for (int y = 0; y < s.height(); ++y) std::memcpy(&px[static_cast<std::size_t>(y) * s.width()], s.row(y), 4u * s.width());
    return Pixmap(s.width(), s.height(), px.data());
  }
  xcb_pixmap_t Pixmap(int w, int h, const std::uint32_t* px) {
    const xcb_pixmap_t p = xcb_generate_id(m_c);
    xcb_create_pixmap(m_c, 24, p, m_screen->root, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h));
    Put(p, m_plain, 24, w, h, 4u * w, reinterpret_cast<const std::uint8_t*>(px));
    return p;
  }
  void PutPixels(xcb_drawable_t d, const rw::gfx::Surface& s) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(s.width()) * s.height());
    for (int y = 0; y < s.height(); ++y) std::memcpy(&px[static_cast<std::size_t>(y) * s.width()], s.row(y), 4u * s.width());
    Put(d, m_plain, 24, s.width(), s.height(), 4u * s.width(), reinterpret_cast<const std::uint8_t*>(px.data()));
  }
  xcb_pixmap_t Bitmap(const Cell& c) {
    const xcb_pixmap_t p = xcb_generate_id(m_c);
    xcb_create_pixmap(m_c, 1, p, m_screen->root, static_cast<std::uint16_t>(c.w), static_cast<std::uint16_t>(c.h));
    if (m_bitGc == 0) m_bitGc = NewGc(p, XCB_GX_COPY);
    const std::size_t stride = ((static_cast<std::size_t>(c.w) + m_pad - 1) / m_pad) * (m_pad / 8);
    std::vector<std::uint8_t> bits(stride * c.h, 0);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        if (c.bit[static_cast<std::size_t>(y) * c.w + x]) bits[y * stride + x / 8] |= static_cast<std::uint8_t>(1u << (x % 8));
      }
    }
    Put(p, m_bitGc, 1, c.w, c.h, stride, bits.data());
    return p;
  }
  // In bands that fit one request.
  void Put(xcb_drawable_t d, xcb_gcontext_t gc, int depth, int w, int h, std::size_t stride, const std::uint8_t* data) {
    const int rows = std::max<int>(1, static_cast<int>((m_maxBytes - 64) / stride));
    for (int y = 0; y < h; y += rows) {
      const int n = std::min(rows, h - y);
      uploaded += stride * n;
      xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, d, gc, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(n), 0,
                    static_cast<std::int16_t>(y), 0, static_cast<std::uint8_t>(depth), static_cast<std::uint32_t>(stride * n),
                    data + stride * y);
    }
  }

  // RENDER, spoken through xcb's generic request call (no binding library
  // needed): each cell's picture drawn through an 8-bit mask of 0 and 255
  // with Over, one Composite a draw and no GC change.
  unsigned Send(std::uint8_t minor, std::vector<std::uint32_t> words, bool reply) {
    words.insert(words.begin(), 0);  // major, minor and length: filled by xcb
    iovec parts[3];
    parts[2].iov_base = words.data();
    parts[2].iov_len = words.size() * 4;
    xcb_protocol_request_t req{1, &m_renderExt, minor, static_cast<std::uint8_t>(reply ? 0 : 1)};
    return xcb_send_request(m_c, reply ? XCB_REQUEST_CHECKED : 0, parts + 2, &req);
  }
  std::uint32_t Picture(xcb_drawable_t d, std::uint32_t format) {
    const std::uint32_t id = xcb_generate_id(m_c);
    Send(4, {id, d, format, 0}, false);  // CreatePicture, no attributes
    return id;
  }
  void StartRender(Recorder& r) {
    std::free(xcb_wait_for_reply(m_c, Send(0, {0, 11}, true), nullptr));  // QueryVersion
    auto* formats = static_cast<std::uint8_t*>(xcb_wait_for_reply(m_c, Send(1, {}, true), nullptr));
    if (formats == nullptr) return;
    std::uint32_t count = 0;
    std::memcpy(&count, formats + 8, 4);
    std::uint32_t rgb = 0, a8 = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* f = formats + 32 + 28 * i;
      std::uint32_t id = 0;
      std::uint16_t red = 0, redMask = 0, alphaMask = 0;
      std::memcpy(&id, f, 4);
      std::memcpy(&red, f + 8, 2);
      std::memcpy(&redMask, f + 10, 2);
      std::memcpy(&alphaMask, f + 22, 2);
      if (f[5] == 24 && red == 16 && redMask == 0xff && alphaMask == 0) rgb = id;
      if (f[5] == 8 && redMask == 0 && alphaMask == 0xff) a8 = id;
    }
    std::free(formats);
    if (rgb == 0 || a8 == 0) return;
    m_dstPicture = Picture(m_frame, rgb);
    for (Cell& c : r.cells) {
      c.pict = Picture(c.pixmap, rgb);
      const xcb_pixmap_t p = xcb_generate_id(m_c);
      xcb_create_pixmap(m_c, 8, p, m_screen->root, static_cast<std::uint16_t>(c.w), static_cast<std::uint16_t>(c.h));
      if (m_alphaGc == 0) m_alphaGc = NewGc(p, XCB_GX_COPY);
      const std::size_t stride = (static_cast<std::size_t>(c.w) + 3) / 4 * 4;
      std::vector<std::uint8_t> a(stride * c.h, 0);
      for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) a[y * stride + x] = c.bit[static_cast<std::size_t>(y) * c.w + x] ? 0xff : 0;
      }
      Put(p, m_alphaGc, 8, c.w, c.h, stride, a.data());
      c.alpha = Picture(p, a8);
    }
    m_renderReady = true;
  }
  void Composite(const Cell& c, int sx, int sy, const Box& to) {
    auto pack = [](int a, int b) {
      return static_cast<std::uint32_t>(static_cast<std::uint16_t>(a)) | static_cast<std::uint32_t>(b) << 16;
    };
    // Over; source, mask, destination; source, mask and destination corners; size.
    Send(8, {3, c.pict, c.alpha, m_dstPicture, pack(sx, sy), pack(sx, sy), pack(to.x, to.y), pack(to.w, to.h)},
         false);
  }

 public:
  bool RenderReady() const { return m_renderReady; }

 private:
  xcb_extension_t m_renderExt{"RENDER", 0};
  bool m_render = false, m_renderReady = false;
  std::uint32_t m_dstPicture = 0;
  xcb_gcontext_t m_alphaGc = 0;
  xcb_connection_t* m_c;
  xcb_screen_t* m_screen = nullptr;
  bool m_lsb = false;
  int m_pad = 32;
  std::size_t m_maxBytes = 262144;
  bool m_direct = false;
  int m_w = 0, m_h = 0;
  xcb_window_t m_window = 0;
  xcb_gcontext_t m_plain = 0, m_xor = 0, m_bitGc = 0;
  xcb_pixmap_t m_still = 0, m_bubbles = 0;
  xcb_drawable_t m_frame = 0;
};

bool ReadOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--direct") {
      o.direct = true;
    } else if (a == "--unpaced") {
      o.unpaced = true;
    } else if (a == "--lean") {
      o.lean = true;
    } else if (a == "--bands") {
      o.bands = true;
    } else if (a == "--whole-erases") {
      o.wholeErases = true;
    } else if (a == "--set" && (v = value()) && std::strchr(v, '=') != nullptr) {
      const char* eq = std::strchr(v, '=');
      o.settings.emplace_back(std::string(v, eq), std::string(eq + 1));
    } else if (a == "--render") {
      o.render = true;
    } else if (a == "--leave-out" && (v = value())) {
      o.leaveOut = v;
    } else if ((a == "--tank") && (v = value())) {
      o.tank = v;
    } else if (a == "--fish" && (v = value())) {
      o.fish = std::atoi(v);
    } else if (a == "--seed" && (v = value())) {
      o.seed = std::atoi(v);
    } else if (a == "--settle" && (v = value())) {
      o.settle = std::atoi(v);
    } else if (a == "--seconds" && (v = value())) {
      o.seconds = std::atof(v);
    } else if (a == "--diff" && (v = value())) {
      o.diff = v;
    } else if (a == "--check" && (v = value())) {
      for (const char* p = v; *p != 0;) {
        o.check.push_back(std::atoi(p));
        while (*p != 0 && *p != ',') ++p;
        if (*p == ',') ++p;
      }
    } else {
      return false;
    }
  }
  return !o.tank.empty() && o.seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ReadOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: reefwick-xcompose --tank FILE [--fish N] [--seed N] [--settle FRAMES] [--seconds S]\n"
                 "                         [--direct] [--check F,F,...] [--diff PREFIX] [--unpaced] [--lean]\n"
                 "                         [--leave-out erases|draws|bubbles|clips] [--render] [--bands]\n"
                 "                         [--set Name=Value]... [--whole-erases]\n");
    return 2;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "reefwick-xcompose: no display\n");
    return 2;
  }
  Replay replay(c);
  if (!replay.Usable()) {
    std::fprintf(stderr, "reefwick-xcompose: needs a 24-bit screen with LSB-first images\n");
    return 2;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const int w = screen->width_in_pixels, h = screen->height_in_pixels;

  // The tank as `/s` runs it: full screen, Interval 50.
  rw::headless::HeadlessHost host;
  host.windows().SetScreenSize({w, h});
  auto put = [&](const char* name, const std::string& value) { host.memory_store().Put(rw::kSettingsKeyPath, name, value); };
  put("DataFile", o.tank);
  put("FishNo", std::to_string(o.fish));
  put("Interval", "50");
  for (const auto& [name, value] : o.settings) put(name.c_str(), value);
  auto wnd = std::make_unique<rw::CAquaWnd>(host, false);
  wnd->random().Seed(static_cast<std::uint32_t>(o.seed));
  wnd->EraseWholeRectangles(o.wholeErases);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, w, h};
  if (!wnd->Create(ws) || !wnd->LoadScene()) {
    std::fprintf(stderr, "reefwick-xcompose: the tank does not load: %s\n", o.tank.c_str());
    return 1;
  }
  host.RunUntilIdle();
  rw::platform::Window& window = *wnd->window();
  window.KillTimer(rw::kTimerFrame);
  host.windows().Of(window)->SetRecordPresented(false);
  for (int i = 0; i < o.settle; ++i) wnd->OnTimer(window, rw::kTimerFrame);

  Recorder rec(*wnd);
  rec.bandsAlways = o.bands;
  rec.Prepare();
  const int frames = static_cast<int>(o.seconds * 20);
  rec.Record(frames, o.check);

  long bits = 0, blended = 0, boxes = 0;
  for (const Cell& cell : rec.cells) {
    bits += cell.bits;
    blended += cell.blended;
    boxes += cell.boxes;
  }
  std::printf("tank %dx%d, %d fish, scale %.3f; %zu cells (%ld mask pixels, %ld blended, %ld clip boxes)\n", w, h,
              wnd->m_nFishCount, wnd->m_dScale, rec.cells.size(), bits, blended, boxes);
  std::fflush(stdout);

  if (o.render && !replay.RenderThere()) {
    std::fprintf(stderr, "reefwick-xcompose: the server has no RENDER\n");
    return 2;
  }
  const double u0 = NowSeconds();
  replay.Upload(rec, o.direct, o.render);
  std::printf("uploaded %.1f MB in %.1f ms (the frame, the still tank, every cell and mask)\n", replay.uploaded / 1e6,
              (NowSeconds() - u0) * 1e3);
  if (o.render && !replay.RenderReady()) {
    std::fprintf(stderr, "reefwick-xcompose: no 24-bit and 8-bit alpha picture formats\n");
    return 2;
  }
  const double cpu0 = CpuSeconds(), t0 = NowSeconds();
  long blendedDrawn = 0;
  bool exact = true;
  for (int f = 0; f < frames; ++f) {
    const double due = t0 + f * 0.05;
    const double now = NowSeconds();
    if (due > now && !o.unpaced) {
      const double s = due - now;
      timespec ts{static_cast<time_t>(s), static_cast<long>((s - static_cast<time_t>(s)) * 1e9)};
      nanosleep(&ts, nullptr);
    }
    const Frame& fr = rec.frames[f];
    replay.Play(fr, rec.cells, f > 0 ? rec.frames[f - 1].bubbles : rec.firstBubbles, o.lean, o.leaveOut);
    for (const Draw& d : fr.draws) blendedDrawn += d.whole ? rec.cells[d.cell].blended : 0;
    for (int window = o.direct ? 1 : 0; fr.snapshot >= 0 && window < 2; ++window) {
      Box b;
      const char* what = window ? "window" : "frame pixmap";
      const std::string png = o.diff.empty() ? "" : o.diff + "-" + what + "-" + std::to_string(f);
      const long differ = replay.Differ(window != 0, rec.snapshots[fr.snapshot], png, b);
      if (differ != 0) exact = false;
      std::printf("frame %d: %ld pixels of the %s differ from the tank's frame", f, differ, what);
      if (differ > 0) std::printf(" (within %d,%d %dx%d)", b.x, b.y, b.w, b.h);
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  replay.xcb_aux_sync();
  const double cpu = CpuSeconds() - cpu0, wall = NowSeconds() - t0;
  const Replay::Counts& n = replay.n;
  const double fps = frames;
  std::printf("%s: %d frames in %.1f s; per frame %.1f requests (%.1f erases, %.1f draws + %.1f clip origins, "
              "%.1f bubble XORs, %.1f window copies); pixels erased %.0f, drawn %.0f, shown %.0f; "
              "clip boxes %.0f; blended pixels drawn whole %.0f\n",
              (std::string(o.direct ? "direct" : "frame pixmap") + (o.lean ? ", lean" : "") +
               (o.render ? ", RENDER" : ""))
                  .c_str(), frames, wall, n.requests / fps, n.erases / fps, n.draws / fps,
              n.gcChanges / fps, n.bubbles / fps, n.shows / fps, n.erasedPx / fps, n.drawnPx / fps, n.shownPx / fps,
              n.boxes / fps, blendedDrawn / fps);
  std::printf("own CPU %.3f %% of a core\n", 100 * cpu / wall);
  xcb_disconnect(c);
  return exact ? 0 : 1;
}
