// Where two masked draws of a sprite differ: the rows a moved sprite must
// show again. The draws are compared, not the pixels they leave, so nothing
// of the destination is read.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "gfx/gfx.h"

namespace rw::gfx {

namespace {

constexpr Pixel kRgb = 0xffffffu;

// One draw's row: mask and picture rows of its sheet, indexed by the
// destination's column plus the offsets, over columns l..r; a draw that
// misses the row has r < l.
struct DrawRow {
  const Pixel* m = nullptr;
  const Pixel* p = nullptr;
  std::int64_t mo = 0, po = 0;
  std::int64_t l = 0, r = -1;
  // Where on the row the draw can change pixels (its runs' bounds, where
  // the lists describe the draw; else the block): il > ir when nowhere.
  std::int64_t il = 0, ir = -1;
};

// Where draw d can change pixels on row y: its runs' bounds there, where
// the lists describe the draw (cell), else its block.
struct Ink {
  std::int64_t il = 0, ir = -1;
};

Ink InkOf(const SpriteDraw& d, int y, const SpriteRuns* runs, int cell) {
  const std::int64_t dy = std::int64_t{y} - d.at.y;
  if (dy < 0 || dy >= d.at.h) return {};
  const std::int64_t l = d.at.x, r = std::int64_t{d.at.x} + d.at.w - 1;
  if (cell < 0) return {l, r};
  const SpriteRuns::RowView v = runs->Row(cell, static_cast<int>(dy));
  if (v.runs.empty()) return {};
  return {std::max(l, l + v.shift + v.runs.front().x), std::min(r, l + v.shift + v.runs.back().x + v.runs.back().n - 1)};
}

DrawRow RowOf(const Surface& mask, const Surface& picture, const SpriteDraw& d, int y, const Ink& ink) {
  DrawRow row;
  const std::int64_t dy = std::int64_t{y} - d.at.y;
  if (dy < 0 || dy >= d.at.h) return row;
  row.m = mask.row(static_cast<int>(d.mask_y + dy));
  row.p = picture.row(static_cast<int>(d.picture_y + dy));
  row.mo = std::int64_t{d.mask_x} - d.at.x;
  row.po = std::int64_t{d.picture_x} - d.at.x;
  row.l = d.at.x;
  row.r = std::int64_t{d.at.x} + d.at.w - 1;
  row.il = ink.il;
  row.ir = ink.ir;
  return row;
}

// The cell of the lists that is exactly draw d's block, or -1.
int CellOf(const SpriteRuns* runs, const SpriteDraw& d) {
  if (runs == nullptr || d.at.empty()) return -1;
  const int c = runs->Find(d.mask_x, d.mask_y, d.picture_x, d.picture_y, d.at.w, d.at.h);
  if (c < 0 || !(runs->cell(c) == SpriteCell{d.mask_x, d.mask_y, d.picture_x, d.picture_y, d.at.w, d.at.h})) return -1;
  return c;
}

// Rows are compared a block at a time (loops of a fixed length without an
// early exit, which vectorise); only a block that differs is looked at
// pixel by pixel.
constexpr int kBlock = 16;

// Whether pixel x of the two rows differs: a draw there against the other,
// or against leaving the pixel as it is (white mask, black picture).
bool Differs(const DrawRow& a, bool inA, const DrawRow& b, bool inB, int x) {
  const Pixel ma = inA ? a.m[x + a.mo] & kRgb : kRgb, pa = inA ? a.p[x + a.po] : 0;
  const Pixel mb = inB ? b.m[x + b.mo] & kRgb : kRgb, pb = inB ? b.p[x + b.po] : 0;
  return ma != mb || pa != pb;
}

// One piece of the two rows, each draw's mask and picture from the piece's
// first column: whether pixels x .. x + n - 1 of it differ.
struct Piece {
  const Pixel *am = nullptr, *ap = nullptr, *bm = nullptr, *bp = nullptr;
  bool inA = false, inB = false;
};

template <int N>
bool AnyDiffers(const Piece& s, int x, int n) {
  Pixel any = 0;
  const int count = N > 0 ? N : n;
  if (s.inA && s.inB) {
    const Pixel *am = s.am + x, *ap = s.ap + x, *bm = s.bm + x, *bp = s.bp + x;
    for (int i = 0; i < count; ++i) any |= ((am[i] ^ bm[i]) & kRgb) | (ap[i] ^ bp[i]);
  } else {
    const Pixel *m = (s.inA ? s.am : s.bm) + x, *p = (s.inA ? s.ap : s.bp) + x;
    for (int i = 0; i < count; ++i) any |= (~m[i] & kRgb) | p[i];
  }
  return any != 0;
}

bool BlockDiffers(const Piece& s, int x, int n) {
  return n == kBlock ? AnyDiffers<kBlock>(s, x, n) : AnyDiffers<0>(s, x, n);
}

// The first (forward) or last column of [l, r] where the rows differ, or
// r + 1 (l - 1 going back) where they do not. The search goes piece by
// piece: within one, each draw is there throughout or not at all.
int FindDiffering(const DrawRow& a, const DrawRow& b, int l, int r, bool forward) {
  const int none = forward ? r + 1 : l - 1;
  std::int64_t x = forward ? l : r;
  while (forward ? x <= r : x >= l) {
    Piece s;
    s.inA = x >= a.l && x <= a.r;
    s.inB = x >= b.l && x <= b.r;
    std::int64_t end = forward ? r : l;
    for (const DrawRow* d : {&a, &b}) {
      const bool in = x >= d->l && x <= d->r;
      if (forward) {
        end = std::min(end, in ? d->r : (d->l > x ? d->l - 1 : end));
      } else {
        end = std::max(end, in ? d->l : (d->r < x ? d->r + 1 : end));
      }
    }
    if (s.inA || s.inB) {
      const int x0 = static_cast<int>(forward ? x : end), x1 = static_cast<int>(forward ? end : x);
      if (s.inA) s.am = a.m + (a.mo + x0), s.ap = a.p + (a.po + x0);
      if (s.inB) s.bm = b.m + (b.mo + x0), s.bp = b.p + (b.po + x0);
      if (forward) {
        for (int at = x0; at <= x1; at += kBlock) {
          const int n = std::min(kBlock, x1 - at + 1);
          if (!BlockDiffers(s, at - x0, n)) continue;
          for (int i = at; i < at + n; ++i) {
            if (Differs(a, s.inA, b, s.inB, i)) return i;
          }
        }
      } else {
        for (int at = x1; at >= x0; at -= kBlock) {
          const int n = std::min(kBlock, at - x0 + 1);
          if (!BlockDiffers(s, at - n + 1 - x0, n)) continue;
          for (int i = at; i > at - n; --i) {
            if (Differs(a, s.inA, b, s.inB, i)) return i;
          }
        }
      }
    }
    x = forward ? end + 1 : end - 1;
  }
  return none;
}

// FindDiffering within where either row's draw can change pixels. Where
// the rows' draws start (end) at different columns, the outer one's first
// (last) pixel is mostly the answer: it is tried first.
int Search(const DrawRow& a, const DrawRow& b, int l, int r, bool forward) {
  const int none = forward ? r + 1 : l - 1;
  const bool inkA = a.il <= a.ir, inkB = b.il <= b.ir;
  if (!inkA && !inkB) return none;
  const std::int64_t lo = std::max<std::int64_t>(std::min(inkA ? a.il : b.il, inkB ? b.il : a.il), l);
  const std::int64_t hi = std::min<std::int64_t>(std::max(inkA ? a.ir : b.ir, inkB ? b.ir : a.ir), r);
  if (lo > hi) return none;
  const int from = static_cast<int>(forward ? lo : hi);
  const bool edge = forward ? !(inkA && inkB && a.il == b.il) : !(inkA && inkB && a.ir == b.ir);
  if (edge && Differs(a, from >= a.l && from <= a.r, b, from >= b.l && from <= b.r, from)) return from;
  const int found = FindDiffering(a, b, static_cast<int>(lo), static_cast<int>(hi), forward);
  return forward ? (found > hi ? none : found) : (found < lo ? none : found);
}

bool Inside(const Surface& s, int x, int y, const Rect& at) {
  return x >= 0 && y >= 0 && at.w <= s.width() - x && at.h <= s.height() - y;
}

}  // namespace

Rect DrawsDiffer(const Surface& mask, const Surface& picture, const SpriteDraw& a, const SpriteDraw& b,
                 const Rect& within, const SpriteRuns* runs) {
  // The same draw again (a fish resting in place) does nothing new.
  if (within.empty() || (a.at == b.at && a.mask_x == b.mask_x && a.mask_y == b.mask_y && a.picture_x == b.picture_x &&
                         a.picture_y == b.picture_y)) {
    return {};
  }
  for (const SpriteDraw* d : {&a, &b}) {
    if (d->at.empty()) continue;
    // A block not wholly in its sheet is drawn clipped: not compared.
    if (!Inside(mask, d->mask_x, d->mask_y, d->at) || !Inside(picture, d->picture_x, d->picture_y, d->at)) {
      return within;
    }
  }
  const SpriteDraw none{};
  const SpriteDraw& da = a.at.empty() ? none : a;
  const SpriteDraw& db = b.at.empty() ? none : b;
  if (runs != nullptr && !runs->Describes(mask, picture)) runs = nullptr;
  const int ca = CellOf(runs, da), cb = CellOf(runs, db);
  const int l = within.x, r = within.x + within.w - 1;
  int top = within.y, bottom = within.y + within.h - 1;
  // The first and the last row that differ anywhere. (Finding how far left
  // and right the rows between differ reads most of both draws' pixels:
  // it costs the client more than the pixels it spares cost the server.)
  auto differs = [&](int y) {
    const Ink ia = InkOf(da, y, runs, ca), ib = InkOf(db, y, runs, cb);
    if (ia.il > ia.ir && ib.il > ib.ir) return false;
    return Search(RowOf(mask, picture, da, y, ia), RowOf(mask, picture, db, y, ib), l, r, true) <= r;
  };
  while (top <= bottom && !differs(top)) ++top;
  if (top > bottom) return {};
  while (bottom > top && !differs(bottom)) --bottom;
  return {within.x, top, within.w, bottom - top + 1};
}

}  // namespace rw::gfx
