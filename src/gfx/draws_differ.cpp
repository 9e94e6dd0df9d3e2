// Where two masked draws of a sprite differ: what a moved sprite must show
// again. The draws are compared, not the pixels they leave, so nothing of
// the destination is read.
#include <algorithm>
#include <array>
#include <cstdint>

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
};

DrawRow RowOf(const Surface& mask, const Surface& picture, const SpriteDraw& d, int y) {
  DrawRow row;
  const std::int64_t dy = std::int64_t{y} - d.at.y;
  if (dy < 0 || dy >= d.at.h) return row;
  row.m = mask.row(static_cast<int>(d.mask_y + dy));
  row.p = picture.row(static_cast<int>(d.picture_y + dy));
  row.mo = std::int64_t{d.mask_x} - d.at.x;
  row.po = std::int64_t{d.picture_x} - d.at.x;
  row.l = d.at.x;
  row.r = std::int64_t{d.at.x} + d.at.w - 1;
  return row;
}

// Rows are compared a block at a time (loops without an early exit, which
// vectorise); only a block that differs is looked at pixel by pixel.
constexpr int kBlock = 16;

// Whether pixel x of the two rows differs: a draw there against the other,
// or against leaving the pixel as it is (white mask, black picture).
bool Differs(const DrawRow& a, bool inA, const DrawRow& b, bool inB, int x) {
  const Pixel ma = inA ? a.m[x + a.mo] & kRgb : kRgb, pa = inA ? a.p[x + a.po] : 0;
  const Pixel mb = inB ? b.m[x + b.mo] & kRgb : kRgb, pb = inB ? b.p[x + b.po] : 0;
  return ma != mb || pa != pb;
}

bool BlockDiffers(const DrawRow& a, bool inA, const DrawRow& b, bool inB, int x, int n) {
  Pixel any = 0;
  if (inA && inB) {
    const Pixel *am = a.m + a.mo + x, *ap = a.p + a.po + x, *bm = b.m + b.mo + x, *bp = b.p + b.po + x;
    for (int i = 0; i < n; ++i) any |= ((am[i] ^ bm[i]) & kRgb) | (ap[i] ^ bp[i]);
  } else {
    const DrawRow& d = inA ? a : b;
    const Pixel *m = d.m + d.mo + x, *p = d.p + d.po + x;
    for (int i = 0; i < n; ++i) any |= (~m[i] & kRgb) | p[i];
  }
  return any != 0;
}

// The first (forward) or last column of [l, r] where the rows differ, or
// l - 1 (r + 1 going back) where they do not.
int FindDiffering(const DrawRow& a, const DrawRow& b, int l, int r, bool forward) {
  if (r < l) return forward ? r + 1 : l - 1;
  // Cut [l, r] where either draw starts or ends: within a piece each draw
  // is there throughout or not at all.
  std::array<int, 6> cut{};
  const std::array<std::int64_t, 6> at{l, a.l, a.r + 1, b.l, b.r + 1, std::int64_t{r} + 1};
  for (std::size_t i = 0; i < at.size(); ++i) cut[i] = static_cast<int>(std::clamp<std::int64_t>(at[i], l, std::int64_t{r} + 1));
  std::sort(cut.begin(), cut.end());
  for (int s = 0; s < 5; ++s) {
    const int piece = forward ? s : 4 - s;
    const int x0 = cut[static_cast<std::size_t>(piece)], x1 = cut[static_cast<std::size_t>(piece) + 1] - 1;
    if (x1 < x0) continue;
    const bool inA = x0 >= a.l && x0 <= a.r, inB = x0 >= b.l && x0 <= b.r;
    if (!inA && !inB) continue;
    if (forward) {
      for (int x = x0; x <= x1; x += kBlock) {
        const int n = std::min(kBlock, x1 - x + 1);
        if (!BlockDiffers(a, inA, b, inB, x, n)) continue;
        for (int i = x; i < x + n; ++i) {
          if (Differs(a, inA, b, inB, i)) return i;
        }
      }
    } else {
      for (int x = x1; x >= x0; x -= kBlock) {
        const int n = std::min(kBlock, x - x0 + 1);
        if (!BlockDiffers(a, inA, b, inB, x - n + 1, n)) continue;
        for (int i = x; i > x - n; --i) {
          if (Differs(a, inA, b, inB, i)) return i;
        }
      }
    }
  }
  return forward ? r + 1 : l - 1;
}

bool Inside(const Surface& s, int x, int y, const Rect& at) {
  return x >= 0 && y >= 0 && at.w <= s.width() - x && at.h <= s.height() - y;
}

}  // namespace

Rect DrawsDiffer(const Surface& mask, const Surface& picture, const SpriteDraw& a, const SpriteDraw& b,
                 const Rect& within) {
  if (within.empty()) return {};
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
  const int l = within.x, r = within.x + within.w - 1;
  int top = within.y, bottom = within.y + within.h - 1;
  DrawRow ra, rb;
  auto load = [&](int y) {
    ra = RowOf(mask, picture, da, y);
    rb = RowOf(mask, picture, db, y);
  };
  // The first and last rows that differ, then how far left and right any
  // row between them does: each search stops at what it already has.
  int left = r + 1, right = l - 1;
  for (; top <= bottom; ++top) {
    load(top);
    left = FindDiffering(ra, rb, l, r, true);
    if (left <= r) break;
  }
  if (top > bottom) return {};
  right = FindDiffering(ra, rb, left, r, false);
  for (; bottom > top; --bottom) {
    load(bottom);
    const int x = FindDiffering(ra, rb, l, r, true);
    if (x <= r) {
      left = std::min(left, x);
      right = std::max(right, FindDiffering(ra, rb, std::max(x, right + 1), r, false));
      break;
    }
  }
  for (int y = top + 1; y < bottom; ++y) {
    if (left == l && right == r) break;
    load(y);
    if (left > l) left = std::min(left, FindDiffering(ra, rb, l, left - 1, true));
    if (right < r) right = std::max(right, FindDiffering(ra, rb, right + 1, r, false));
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace rw::gfx
