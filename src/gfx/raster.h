// Internal to gfx: the raster-operation kernels and the one nearest-neighbour
// mapping shared by surface and bitmap stretching. Not a door of the room;
// only gfx sources (and the gfx tests) include it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gfx/gfx.h"

namespace rw::gfx::detail {

// Whether r is not empty and lies inside bounds (in 64 bits: no overflow).
inline bool Inside(const Rect& r, const Rect& bounds) {
  return !r.empty() && r.x >= bounds.x && r.y >= bounds.y &&
         std::int64_t{r.x} + r.w <= std::int64_t{bounds.x} + bounds.w &&
         std::int64_t{r.y} + r.h <= std::int64_t{bounds.y} + bounds.h;
}

template <Rop R>
inline Pixel Apply(Pixel d, Pixel s) {
  if constexpr (R == Rop::Copy) {
    return s;
  } else if constexpr (R == Rop::And) {
    return d & s;
  } else if constexpr (R == Rop::Or) {
    return d | s;
  } else {
    return d ^ s;
  }
}

// Calls f.template operator()<R>() with the raster operation as a constant,
// so inner loops are compiled once per operation.
template <typename F>
inline void DispatchRop(Rop rop, F&& f) {
  switch (rop) {
    case Rop::Copy: f.template operator()<Rop::Copy>(); break;
    case Rop::And: f.template operator()<Rop::And>(); break;
    case Rop::Or: f.template operator()<Rop::Or>(); break;
    case Rop::Xor: f.template operator()<Rop::Xor>(); break;
  }
}

// The mapping: destination pixel i of n (in drawing order) shows source
// pixel floor(i * s / n) of s. Everything that stretches goes through this.
constexpr std::int64_t MapIndex(std::int64_t i, std::int64_t s, std::int64_t n) {
  return i * s / n;
}

// One axis of a stretch, planned against the destination and source
// extents. A signed block (start, size) with a negative size covers
// start + size .. start - 1, reversed.
class AxisPlan {
 public:
  // Plans the destination block (d, dn) taking the source block (s, sn).
  // Visible pixels are those inside [dst_lo, dst_hi) whose source pixel lies
  // inside [src_lo, src_hi). Because the mapping is monotonic they form one
  // run; count() is 0 when nothing is visible.
  AxisPlan(std::int64_t d, std::int64_t dn, std::int64_t s, std::int64_t sn,
           std::int64_t dst_lo, std::int64_t dst_hi, std::int64_t src_lo,
           std::int64_t src_hi) {
    if (dn == 0 || sn == 0) return;
    mirror_d_ = dn < 0;
    mirror_s_ = sn < 0;
    n_ = mirror_d_ ? -dn : dn;
    s_ = mirror_s_ ? -sn : sn;
    d0_ = mirror_d_ ? d + dn : d;
    s0_ = mirror_s_ ? s + sn : s;

    // Logical source indices k whose pixel lies in the source range.
    std::int64_t klo, khi;  // inclusive
    if (!mirror_s_) {
      klo = src_lo - s0_;
      khi = src_hi - 1 - s0_;
    } else {
      klo = s0_ + s_ - src_hi;
      khi = s0_ + s_ - 1 - src_lo;
    }
    klo = std::max<std::int64_t>(klo, 0);
    khi = std::min<std::int64_t>(khi, s_ - 1);
    if (klo > khi) return;
    // Destination indices i with klo <= floor(i * s / n) <= khi.
    std::int64_t ilo = CeilDiv(klo * n_, s_);
    std::int64_t ihi = ((khi + 1) * n_ - 1) / s_;
    ilo = std::max<std::int64_t>(ilo, 0);
    ihi = std::min<std::int64_t>(ihi, n_ - 1);
    if (ilo > ihi) return;
    // Destination coordinates of that run.
    std::int64_t x_lo, x_hi;  // inclusive
    if (!mirror_d_) {
      x_lo = d0_ + ilo;
      x_hi = d0_ + ihi;
    } else {
      x_lo = d0_ + (n_ - 1 - ihi);
      x_hi = d0_ + (n_ - 1 - ilo);
    }
    x_lo = std::max(x_lo, dst_lo);
    x_hi = std::min(x_hi, dst_hi - 1);
    if (x_lo > x_hi) return;
    first_ = static_cast<int>(x_lo);
    count_ = static_cast<int>(x_hi - x_lo + 1);
  }

  int first() const { return first_; }
  int count() const { return count_; }
  bool identity() const {
    return !mirror_d_ && !mirror_s_ && n_ == s_;
  }

  // Source coordinate of destination coordinate x (x inside the block).
  int SourceOf(std::int64_t x) const {
    std::int64_t j = x - d0_;
    std::int64_t i = mirror_d_ ? n_ - 1 - j : j;
    std::int64_t k = MapIndex(i, s_, n_);
    return static_cast<int>(mirror_s_ ? s0_ + s_ - 1 - k : s0_ + k);
  }

  // Source coordinates of destination coordinates x .. x + len - 1, computed
  // incrementally (no division per pixel).
  void SourceRun(int x, int len, std::int32_t* out) const {
    if (len <= 0) return;
    std::int64_t j = x - d0_;
    std::int64_t i = mirror_d_ ? n_ - 1 - j : j;
    std::int64_t prod = i * s_;
    std::int64_t q = prod / n_, r = prod % n_;
    const std::int64_t sq = s_ / n_, sr = s_ % n_;
    const int sign = mirror_s_ ? -1 : 1;
    std::int64_t base = mirror_s_ ? s0_ + s_ - 1 : s0_;
    for (int c = 0; c < len; ++c) {
      out[c] = static_cast<std::int32_t>(base + sign * q);
      if (!mirror_d_) {
        q += sq;
        r += sr;
        if (r >= n_) {
          r -= n_;
          ++q;
        }
      } else {
        q -= sq;
        r -= sr;
        if (r < 0) {
          r += n_;
          --q;
        }
      }
    }
  }

 private:
  static std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
  }

  bool mirror_d_ = false, mirror_s_ = false;
  std::int64_t n_ = 0, s_ = 0, d0_ = 0, s0_ = 0;
  int first_ = 0, count_ = 0;
};

// Columns are processed in chunks so the source-column table lives on the
// stack: no allocation per call.
constexpr int kColumnChunk = 2048;

// A chunk's source columns as runs of consecutive ones: destination
// columns at .. at + len - 1 take source columns sx .. sx + len - 1. A 1:1
// or nearly 1:1 stretch (a picture drawn at its size, or one pixel wider
// or narrower) is one or two long runs.
struct ColumnRun {
  int at, sx, len;
};
constexpr int kMaxColumnRuns = 8;

// The runs of table[0 .. len), or 0 when there are more than
// kMaxColumnRuns (a real stretch or a mirror: the table is used as it is).
inline int FindColumnRuns(const std::int32_t* table, int len, ColumnRun* runs) {
  int n = 0, start = 0;
  for (int c = 1; c <= len; ++c) {
    if (c < len && table[c] == table[c - 1] + 1) continue;
    if (n == kMaxColumnRuns) return 0;
    runs[n++] = {start, table[start], c - start};
    start = c;
  }
  return n;
}

// One run of a source row drawn with R: the source's own Run where it has
// one (a faster conversion of consecutive pixels), else pixel by pixel.
template <Rop R, typename Src>
inline void DrawRun(Pixel* d, const Src& src, const std::uint8_t* row, int sx, int len) {
  if constexpr (requires { src.template Run<R>(d, row, sx, len); }) {
    src.template Run<R>(d, row, sx, len);
  } else {
    for (int c = 0; c < len; ++c) d[c] = Apply<R>(d[c], src.Get(row, sx + c));
  }
}

// Nearest-neighbour stretch into dst along two planned axes. Src provides
//   const std::uint8_t* Row(int source_y) const;   // nullptr: row absent
//   Pixel Get(const std::uint8_t* row, int source_x) const;
// and may provide
//   template <Rop R> void Run(Pixel* d, const std::uint8_t* row, int sx, int len) const;
// which draws source pixels sx .. sx + len - 1 exactly as Get would.
template <typename Src>
void StretchRows(Surface& dst, const AxisPlan& ax, const AxisPlan& ay,
                 const Src& src, Rop rop) {
  if (ax.count() <= 0 || ay.count() <= 0) return;
  std::int32_t table[kColumnChunk];
  ColumnRun runs[kMaxColumnRuns];
  DispatchRop(rop, [&]<Rop R>() {
    for (int cx = 0; cx < ax.count(); cx += kColumnChunk) {
      const int x0 = ax.first() + cx;
      const int len = std::min(kColumnChunk, ax.count() - cx);
      ax.SourceRun(x0, len, table);
      const int nruns = FindColumnRuns(table, len, runs);
      int prev_sy = -1;
      const Pixel* prev_row = nullptr;
      for (int y = ay.first(); y < ay.first() + ay.count(); ++y) {
        const int sy = ay.SourceOf(y);
        Pixel* d = dst.row(y) + x0;
        if constexpr (R == Rop::Copy) {
          // Up-scaling repeats source rows: copy the row just drawn.
          if (sy == prev_sy && prev_row) {
            std::memcpy(d, prev_row, sizeof(Pixel) * len);
            prev_row = d;
            continue;
          }
        }
        const std::uint8_t* s = src.Row(sy);
        if (!s) continue;
        if (nruns > 0) {
          for (int r = 0; r < nruns; ++r) DrawRun<R>(d + runs[r].at, src, s, runs[r].sx, runs[r].len);
        } else {
          for (int c = 0; c < len; ++c) d[c] = Apply<R>(d[c], src.Get(s, table[c]));
        }
        prev_sy = sy;
        prev_row = d;
      }
    }
  });
}

}  // namespace rw::gfx::detail
