// Surfaces, fills and block copies between surfaces.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gfx/gfx.h"
#include "gfx/raster.h"


namespace rw::gfx {

namespace {

std::atomic<LargeBlockHook> g_large_block_hook{nullptr};

// Our own pixel memory: cache-line aligned, large blocks on 2 MiB boundaries.
class HeapMemory final : public PixelMemory {
 public:
  static std::unique_ptr<HeapMemory> Allocate(std::size_t pixels) {
    const std::size_t bytes = pixels * sizeof(Pixel);
    const bool large = bytes >= kLargeBlockBytes;
    const std::size_t align = large ? kLargeBlockAlign : 64;
    const std::size_t rounded = (bytes + align - 1) / align * align;
    void* p = ::operator new(rounded, std::align_val_t{align}, std::nothrow);
    if (p == nullptr) return nullptr;
    if (large) {
      if (LargeBlockHook hook = g_large_block_hook.load(std::memory_order_relaxed)) hook(p, rounded);
    }
    return std::unique_ptr<HeapMemory>(new HeapMemory(static_cast<Pixel*>(p), align));
  }
  ~HeapMemory() override { ::operator delete(p_, std::align_val_t{align_}); }
  Pixel* data() override { return p_; }

 private:
  HeapMemory(Pixel* p, std::size_t align) : p_(p), align_(align) {}
  Pixel* p_;
  std::size_t align_;
};

}  // namespace

LargeBlockHook SetLargeBlockHook(LargeBlockHook hook) {
  return g_large_block_hook.exchange(hook, std::memory_order_relaxed);
}

Surface::Surface(int w, int h, Pixel fill) { Reset(w, h, fill); }

Surface::Surface(int w, int h, std::unique_ptr<PixelMemory> memory) {
  if (w <= 0 || h <= 0 || memory == nullptr || memory->data() == nullptr) return;
  if (static_cast<std::int64_t>(w) * h > kMaxSurfacePixels) return;
  memory_ = std::move(memory);
  px_ = memory_->data();
  w_ = w;
  h_ = h;
}

Surface::Surface(const Surface& other) : text_color(other.text_color), back_color(other.back_color),
                                         opaque_text(other.opaque_text) {
  if (!other.valid() || !Reset(other.w_, other.h_)) return;
  std::memcpy(px_, other.px_, static_cast<std::size_t>(w_) * h_ * sizeof(Pixel));
}

Surface& Surface::operator=(const Surface& other) {
  if (this != &other) *this = Surface(other);
  return *this;
}

Surface::Surface(Surface&& other) noexcept
    : text_color(other.text_color), back_color(other.back_color), opaque_text(other.opaque_text),
      w_(other.w_), h_(other.h_), px_(other.px_), memory_(std::move(other.memory_)) {
  other.w_ = other.h_ = 0;
  other.px_ = nullptr;
}

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this == &other) return *this;
  text_color = other.text_color;
  back_color = other.back_color;
  opaque_text = other.opaque_text;
  w_ = other.w_;
  h_ = other.h_;
  px_ = other.px_;
  memory_ = std::move(other.memory_);
  other.w_ = other.h_ = 0;
  other.px_ = nullptr;
  return *this;
}

Surface::~Surface() = default;

void Surface::Release() {
  w_ = h_ = 0;
  px_ = nullptr;
  memory_.reset();
}

bool Surface::Reset(int w, int h, Pixel fill) {
  Release();
  if (w <= 0 || h <= 0) return false;
  if (static_cast<std::int64_t>(w) * h > kMaxSurfacePixels) return false;
  const std::size_t n = static_cast<std::size_t>(w) * h;
  std::unique_ptr<HeapMemory> memory = HeapMemory::Allocate(n);
  if (memory == nullptr) return false;
  px_ = memory->data();
  std::fill(px_, px_ + n, fill & 0xffffffu);
  memory_ = std::move(memory);
  w_ = w;
  h_ = h;
  return true;
}

void Fill(Surface& dst, const Rect& r, Pixel color) {
  const std::int64_t x0 = std::max<std::int64_t>(r.x, 0);
  const std::int64_t y0 = std::max<std::int64_t>(r.y, 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{r.x} + r.w, dst.width());
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{r.y} + r.h, dst.height());
  if (x0 >= x1 || y0 >= y1) return;
  color &= 0xffffffu;
  for (std::int64_t y = y0; y < y1; ++y) {
    Pixel* p = dst.row(static_cast<int>(y));
    std::fill(p + x0, p + x1, color);
  }
}

namespace {

// The block loops of the fish and weed draws are built twice on x86-64, for
// AVX2 and for the baseline, and the loader picks one per process: the
// compiler vectorises both, and the wider registers halve the instructions
// per pixel. (ifunc needs ELF.)
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
#define RW_BLOCK_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define RW_BLOCK_CLONES
#endif

// The rows of a block lie a surface's width apart, on pages of their own,
// and after the pause between frames none of them is cached: the hardware
// does not fetch across rows. Asking for the row a few rows on lets its
// misses overlap the work on this one. n pixels from row.
constexpr int kAheadRows = 4;
[[gnu::always_inline]] inline void FetchAhead(const Pixel* row, std::int64_t n, bool write) {
  const char* p = reinterpret_cast<const char*>(row);
  const std::int64_t bytes = n * static_cast<std::int64_t>(sizeof(Pixel));
  for (std::int64_t at = 0; at < bytes; at += 64) {
    if (write) {
      __builtin_prefetch(p + at, 1, 3);
    } else {
      __builtin_prefetch(p + at, 0, 3);
    }
  }
}

// dst = (dst & mask) | picture over `rows` rows of n pixels; the strides are
// the surfaces' widths. The three blocks lie in distinct surfaces.
RW_BLOCK_CLONES void MaskedRows(Pixel* d, std::size_t ds, const Pixel* m, std::size_t ms, const Pixel* p,
                                std::size_t ps, int n, int rows) {
  for (int r = 0; r < rows; ++r) {
    Pixel* __restrict dr = d + r * ds;
    const Pixel* __restrict mr = m + r * ms;
    const Pixel* __restrict pr = p + r * ps;
    for (int i = 0; i < n; ++i) dr[i] = (dr[i] & mr[i]) | pr[i];
  }
}

// One row of a sprite through its run list: d, m and p point at column a
// of the cell's row in dst, mask and picture; only the runs' pixels within
// [a, b) are touched.
[[gnu::always_inline]] inline void RunsRow(Pixel* __restrict d, const Pixel* __restrict m,
                                           const Pixel* __restrict p, SpriteRuns::RowView row, std::int64_t a,
                                           std::int64_t b) {
  for (const SpriteRuns::Run& run : row.runs) {
    const std::int64_t x = std::int64_t{run.x} + row.shift;
    const std::int64_t s = std::max(x, a), e = std::min(x + run.n, b);
    if (s >= e) continue;
    const auto i0 = static_cast<std::size_t>(s - a), n = static_cast<std::size_t>(e - s);
    if (run.general) {
      for (std::size_t i = i0; i < i0 + n; ++i) d[i] = (d[i] & m[i]) | p[i];
    } else {
      std::memcpy(d + i0, p + i0, sizeof(Pixel) * n);
    }
  }
}

// The columns of [e0, e1) outside a sprite row's copy runs, as spans
// [from, to) given to `span`. The runs are row's within cell columns [a,
// b), cell column a landing on column `at`.
template <class Span>
[[gnu::always_inline]] inline void AroundCopies(std::int64_t e0, std::int64_t e1, SpriteRuns::RowView row,
                                                std::int64_t a, std::int64_t b, std::int64_t at, Span&& span) {
  std::int64_t from = e0;
  for (const SpriteRuns::Run& run : row.runs) {
    if (run.general) continue;
    const std::int64_t x = std::int64_t{run.x} + row.shift;
    const std::int64_t c0 = std::max(x, a) - a + at, c1 = std::min(x + run.n, b) - a + at;
    if (c0 >= c1 || c1 <= from) continue;
    if (c0 >= e1) break;
    if (c0 > from) span(from, c0);
    from = c1;
  }
  if (from < e1) span(from, e1);
}

// The erase of one row of a lone move, [e0, e1) of d from s, around the
// columns the sprite's copy runs are about to cover anyway: those pixels of
// the still picture are never read. Runs and columns as for AroundCopies.
[[gnu::always_inline]] inline void EraseAround(Pixel* __restrict d, const Pixel* __restrict s, std::int64_t e0,
                                               std::int64_t e1, SpriteRuns::RowView row, std::int64_t a,
                                               std::int64_t b, std::int64_t at) {
  AroundCopies(e0, e1, row, a, b, at, [&](std::int64_t from, std::int64_t to) {
    std::memcpy(d + from, s + from, sizeof(Pixel) * static_cast<std::size_t>(to - from));
  });
}

// The erase of `rows` rows of d from s, columns [e0, e1), around the copy
// runs of a cell's block whose row k lands on row k + ky of d (from row r0,
// columns [a, a + w) of cell c, cell column a landing on column `at`).
void EraseAroundRows(Pixel* d, std::size_t ds, const Pixel* s, std::size_t ss, std::int64_t e0, std::int64_t e1,
                     int rows, const SpriteRuns& runs, int c, int r0, int a, int w, int h, std::int64_t ky,
                     std::int64_t at) {
  const auto n = sizeof(Pixel) * static_cast<std::size_t>(e1 - e0);
  for (int r = 0; r < rows; ++r) {
    if (const int q = r + kAheadRows; q < rows) {
      // All of the frame's row is written, by the erase or the draw; of
      // the still row only what the erase reads.
      FetchAhead(d + q * ds + e0, e1 - e0, true);
      const Pixel* sq = s + q * ss;
      if (q - ky >= 0 && q - ky < h) {
        AroundCopies(e0, e1, runs.Row(c, r0 + static_cast<int>(q - ky)), a, std::int64_t{a} + w, at,
                     [&](std::int64_t from, std::int64_t to) { FetchAhead(sq + from, to - from, false); });
      } else {
        FetchAhead(sq + e0, e1 - e0, false);
      }
    }
    Pixel* dr = d + r * ds;
    const Pixel* sr = s + r * ss;
    const std::int64_t k = r - ky;
    if (k >= 0 && k < h) {
      EraseAround(dr, sr, e0, e1, runs.Row(c, r0 + static_cast<int>(k)), a, std::int64_t{a} + w, at);
    } else {
      std::memcpy(dr + e0, sr + e0, n);
    }
  }
}

// The erase of one row of a lone move whose last draw is known: of [e0,
// e1), only the pixels that draw's runs covered are restored (its row `was`
// within cell columns [wa, wb), cell column wa landing on column `wat`),
// and of those not what the new draw's copy runs cover (`now`, with a, b
// and at as for EraseAround; null where the new sprite has no row here).
// The other pixels of the row already hold the still picture: the draw left
// them as they were, and the caller vouches nothing else drew there.
[[gnu::always_inline]] inline void EraseDrawn(Pixel* __restrict d, const Pixel* __restrict s, std::int64_t e0,
                                              std::int64_t e1, SpriteRuns::RowView was, std::int64_t wa,
                                              std::int64_t wb, std::int64_t wat, const SpriteRuns::RowView* now,
                                              std::int64_t a, std::int64_t b, std::int64_t at) {
  for (const SpriteRuns::Run& run : was.runs) {
    const std::int64_t x = std::int64_t{run.x} + was.shift;
    const std::int64_t u0 = std::max(std::max(x, wa) - wa + wat, e0);
    const std::int64_t u1 = std::min(std::min(x + run.n, wb) - wa + wat, e1);
    if (u0 >= u1) continue;
    if (now != nullptr) {
      EraseAround(d, s, u0, u1, *now, a, b, at);
    } else {
      std::memcpy(d + u0, s + u0, sizeof(Pixel) * static_cast<std::size_t>(u1 - u0));
    }
  }
}

// The run lists a lone move draws and erases through: the new draw's
// (cell `cell`, its block from row r0 and column a) and the last draw's
// (cell `wcell`, from row wr0 and column wa, ww x wh pixels landing at
// (wx, wy) of the shown block), each null when there are none.
struct MoveRuns {
  const SpriteRuns* runs = nullptr;
  int cell = -1, r0 = 0, a = 0;
  const SpriteRuns* was = nullptr;
  int wcell = -1, wr0 = 0, wa = 0, wx = 0, wy = 0, ww = 0, wh = 0;
};

// A block of a cell drawn through its runs: `rows` rows from row r0 of cell
// c, columns [a, a + n) of the cell; d, m and p point at the block's first
// pixel in dst, mask and picture.
RW_BLOCK_CLONES void RunRows(Pixel* d, std::size_t ds, const Pixel* m, std::size_t ms, const Pixel* p,
                             std::size_t ps, const SpriteRuns& runs, int c, int r0, int a, int n, int rows) {
  for (int r = 0; r < rows; ++r) {
    if (r + kAheadRows < rows) {
      FetchAhead(d + (r + kAheadRows) * ds, n, true);
      FetchAhead(p + (r + kAheadRows) * ps, n, false);
    }
    RunsRow(d + r * ds, m + r * ms, p + r * ps, runs.Row(c, r0 + r), a, a + n);
  }
}

// The rows of a sprite's move (see MoveSprite), all blocks inside their
// surfaces. Rows start at the shown block's top; x0 is its left edge and
// the erased and drawn blocks are given relative to it. A null win: dst is
// the window itself, and nothing is copied. With run lists the drawn block
// starts at row r0, column a of their cell `cell`.
RW_BLOCK_CLONES void MoveRows(Pixel* d, std::size_t ds, const Pixel* still, std::size_t ss, Pixel* win,
                              std::size_t ws, const Pixel* mask, const Pixel* pic, std::size_t ks, int ex,
                              int ey, int ew, int eh, int dx, int dy, int dw, int dh, int x0, int n, int rows,
                              const MoveRuns& mr) {
  const SpriteRuns* runs = mr.runs;
  const int cell = mr.cell, r0 = mr.r0, a = mr.a;
  for (int r = 0; r < rows; ++r) {
    if (r + kAheadRows < rows) {
      FetchAhead(d + (r + kAheadRows) * ds + x0, n, true);
      FetchAhead(still + (r + kAheadRows) * ss + x0, n, false);
      const int q = r + kAheadRows - dy;
      if (q >= 0 && q < dh) FetchAhead(pic + q * ks, dw, false);
    }
    Pixel* __restrict dr = d + r * ds + x0;
    const bool drawn = r >= dy && r < dy + dh;
    if (r >= ey && r < ey + eh) {
      if (mr.was != nullptr) {
        // Rows the last draw did not reach hold the still picture already.
        if (r >= mr.wy && r < mr.wy + mr.wh) {
          const SpriteRuns::RowView now = runs != nullptr && drawn ? runs->Row(cell, r0 + r - dy)
                                                                   : SpriteRuns::RowView{};
          EraseDrawn(dr, still + r * ss + x0, ex, std::int64_t{ex} + ew, mr.was->Row(mr.wcell, mr.wr0 + r - mr.wy),
                     mr.wa, std::int64_t{mr.wa} + mr.ww, mr.wx, runs != nullptr && drawn ? &now : nullptr, a,
                     std::int64_t{a} + dw, dx);
        }
      } else if (runs != nullptr && drawn) {
        EraseAround(dr, still + r * ss + x0, ex, std::int64_t{ex} + ew, runs->Row(cell, r0 + r - dy), a,
                    std::int64_t{a} + dw, dx);
      } else {
        std::memcpy(dr + ex, still + r * ss + x0 + ex, sizeof(Pixel) * static_cast<std::size_t>(ew));
      }
    }
    if (drawn) {
      Pixel* __restrict to = dr + dx;
      const Pixel* __restrict mr = mask + (r - dy) * ks;
      const Pixel* __restrict pr = pic + (r - dy) * ks;
      if (runs != nullptr) {
        RunsRow(to, mr, pr, runs->Row(cell, r0 + r - dy), a, std::int64_t{a} + dw);
      } else {
        for (int i = 0; i < dw; ++i) to[i] = (to[i] & mr[i]) | pr[i];
      }
    }
    if (win != nullptr) std::memcpy(win + r * ws + x0, dr, sizeof(Pixel) * static_cast<std::size_t>(n));
  }
}

// AND, OR or XOR of a block of another surface into dst.
RW_BLOCK_CLONES void RopRows(Rop rop, Pixel* d, std::size_t ds, const Pixel* s, std::size_t ss, int n, int rows) {
  for (int r = 0; r < rows; ++r) {
    if (r + kAheadRows < rows) {
      FetchAhead(d + (r + kAheadRows) * ds, n, true);
      FetchAhead(s + (r + kAheadRows) * ss, n, false);
    }
    Pixel* __restrict dr = d + r * ds;
    const Pixel* __restrict sr = s + r * ss;
    switch (rop) {
      case Rop::And: for (int i = 0; i < n; ++i) dr[i] &= sr[i]; break;
      case Rop::Or: for (int i = 0; i < n; ++i) dr[i] |= sr[i]; break;
      case Rop::Xor: for (int i = 0; i < n; ++i) dr[i] ^= sr[i]; break;
      case Rop::Copy: std::memcpy(dr, sr, sizeof(Pixel) * static_cast<std::size_t>(n)); break;
    }
  }
}

// One row of a block copy, or of AND, OR or XOR within one surface
// (between two surfaces those go through RopRows).
template <Rop R>
void BlitRow(Pixel* d, const Pixel* s, int n, bool same, bool backward) {
  if constexpr (R == Rop::Copy) {
    (void)backward;
    if (same) {
      std::memmove(d, s, sizeof(Pixel) * n);
    } else {
      std::memcpy(d, s, sizeof(Pixel) * n);
    }
  } else {
    (void)same;
    if (!backward) {
      for (int i = 0; i < n; ++i) d[i] = detail::Apply<R>(d[i], s[i]);
    } else {
      for (int i = n - 1; i >= 0; --i) d[i] = detail::Apply<R>(d[i], s[i]);
    }
  }
}

// A block clipped to both surfaces; rows == 0 when nothing is left.
struct Clipped {
  int dx = 0, dy = 0, sx = 0, sy = 0, n = 0, rows = 0;
};

Clipped ClipBlock(const Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx,
                  int sy) {
  if (w <= 0 || h <= 0 || !dst.valid() || !src.valid()) return {};
  // Clip in 64 bits so extreme coordinates cannot overflow.
  std::int64_t x0 = dx, y0 = dy, sx0 = sx, sy0 = sy, cw = w, ch = h;
  auto clip_lo = [](std::int64_t& a, std::int64_t& b, std::int64_t& len) {
    const std::int64_t cut = std::max<std::int64_t>({0, -a, -b});
    a += cut;
    b += cut;
    len -= cut;
  };
  clip_lo(x0, sx0, cw);
  clip_lo(y0, sy0, ch);
  cw = std::min({cw, dst.width() - x0, src.width() - sx0});
  ch = std::min({ch, dst.height() - y0, src.height() - sy0});
  if (cw <= 0 || ch <= 0) return {};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(sx0),
          static_cast<int>(sy0), static_cast<int>(cw), static_cast<int>(ch)};
}


}  // namespace

void Blit(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx,
          int sy, Rop rop) {
  const Clipped c = ClipBlock(dst, dx, dy, w, h, src, sx, sy);
  if (c.rows <= 0) return;
  const int n = c.n, rows = c.rows;
  // Within one surface, walk so that every source pixel is read before it
  // is overwritten, as if the block had been copied out first.
  const bool same = &dst == &src;
  const bool up = same && c.dy > c.sy;
  const bool backward = same && c.dy == c.sy && c.dx > c.sx;
  if (!same && rop != Rop::Copy) {
    RopRows(rop, dst.row(c.dy) + c.dx, static_cast<std::size_t>(dst.width()), src.row(c.sy) + c.sx,
            static_cast<std::size_t>(src.width()), n, rows);
    return;
  }
  detail::DispatchRop(rop, [&]<Rop R>() {
    for (int k = 0; k < rows; ++k) {
      const int r = up ? rows - 1 - k : k;
      if (!same && k + kAheadRows < rows) {
        FetchAhead(dst.row(c.dy + r + kAheadRows) + c.dx, n, true);
        FetchAhead(src.row(c.sy + r + kAheadRows) + c.sx, n, false);
      }
      BlitRow<R>(dst.row(c.dy + r) + c.dx, src.row(c.sy + r) + c.sx, n, same, backward);
    }
  });
}

namespace {

void MaskedDraw(Surface& dst, int dx, int dy, int w, int h, const Surface& mask, int mx, int my,
                const Surface& picture, int px, int py, const SpriteRuns* runs) {
  const Clipped cm = ClipBlock(dst, dx, dy, w, h, mask, mx, my);
  const Clipped cp = ClipBlock(dst, dx, dy, w, h, picture, px, py);
  const bool alike = cm.rows > 0 && cm.dx == cp.dx && cm.dy == cp.dy && cm.n == cp.n &&
                     cm.rows == cp.rows;
  if (!alike || &dst == &mask || &dst == &picture) {
    // The blocks clip differently (or read dst itself): the two passes.
    Blit(dst, dx, dy, w, h, mask, mx, my, Rop::And);
    Blit(dst, dx, dy, w, h, picture, px, py, Rop::Or);
    return;
  }
  Pixel* d = dst.row(cm.dy) + cm.dx;
  const Pixel* m = mask.row(cm.sy) + cm.sx;
  const Pixel* p = picture.row(cp.sy) + cp.sx;
  const auto ds = static_cast<std::size_t>(dst.width()), ms = static_cast<std::size_t>(mask.width()),
             ps = static_cast<std::size_t>(picture.width());
  const int c = runs != nullptr && runs->Describes(mask, picture)
                    ? runs->Find(cm.sx, cm.sy, cp.sx, cp.sy, cm.n, cm.rows)
                    : -1;
  if (c >= 0) {
    const SpriteCell& cell = runs->cell(c);
    RunRows(d, ds, m, ms, p, ps, *runs, c, cm.sy - cell.mask_y, cm.sx - cell.mask_x, cm.n, cm.rows);
    return;
  }
  MaskedRows(d, ds, m, ms, p, ps, cm.n, cm.rows);
}

}  // namespace

void BlitMasked(Surface& dst, int dx, int dy, int w, int h, const Surface& mask, int mx,
                int my, const Surface& picture, int px, int py) {
  MaskedDraw(dst, dx, dy, w, h, mask, mx, my, picture, px, py, nullptr);
}

void BlitMasked(Surface& dst, int dx, int dy, int w, int h, const Surface& mask, int mx, int my,
                const Surface& picture, int px, int py, const SpriteRuns& runs) {
  MaskedDraw(dst, dx, dy, w, h, mask, mx, my, picture, px, py, &runs);
}

namespace {

using detail::Inside;

void MoveSpriteWith(Surface& dst, const Surface& still, const Surface& sheet, const SpriteMove& m,
                    Surface& window, const SpriteRuns* runs, const SpriteDraw* last) {
  const Rect& e = m.erased;
  const Rect& d = m.drawn;
  const Rect& s = m.shown;
  // Composed straight into the window: the copy is no copy at all.
  const bool in_place = &dst == &window;
  const bool distinct = &dst != &still && &dst != &sheet && &window != &still && &window != &sheet;
  const bool fits = distinct && Inside(e, dst.bounds()) && Inside(e, still.bounds()) &&
                    Inside(d, dst.bounds()) && Inside(s, dst.bounds()) && Inside(s, window.bounds()) &&
                    Inside({m.mask_x, m.mask_y, d.w, d.h}, sheet.bounds()) &&
                    Inside({m.picture_x, m.picture_y, d.w, d.h}, sheet.bounds()) && Inside(e, s) &&
                    Inside(d, s);
  if (!fits) {
    Blit(dst, e.x, e.y, e.w, e.h, still, e.x, e.y, Rop::Copy);
    MaskedDraw(dst, d.x, d.y, d.w, d.h, sheet, m.mask_x, m.mask_y, sheet, m.picture_x, m.picture_y, runs);
    if (!in_place) Blit(window, s.x, s.y, s.w, s.h, dst, s.x, s.y, Rop::Copy);
    return;
  }
  const int cell = runs != nullptr && runs->Describes(sheet, sheet)
                       ? runs->Find(m.mask_x, m.mask_y, m.picture_x, m.picture_y, d.w, d.h)
                       : -1;
  MoveRuns mr;
  if (cell >= 0) {
    const SpriteCell& at = runs->cell(cell);
    mr.runs = runs;
    mr.cell = cell;
    mr.r0 = m.mask_y - at.mask_y;
    mr.a = m.mask_x - at.mask_x;
  }
  // The last draw erased through its own runs. Its block may reach past
  // every surface: only its rows and columns within `erased` are used.
  const Rect w = last != nullptr ? last->at : Rect{};
  const int wcell = runs != nullptr && !w.empty() && runs->Describes(sheet, sheet)
                        ? runs->Find(last->mask_x, last->mask_y, last->picture_x, last->picture_y, w.w, w.h)
                        : -1;
  const std::int64_t wx = std::int64_t{w.x} - s.x, wy = std::int64_t{w.y} - s.y;
  if (wcell >= 0 && wx > INT32_MIN / 2 && wx < INT32_MAX / 2 && wy > INT32_MIN / 2 && wy < INT32_MAX / 2) {
    const SpriteCell& at = runs->cell(wcell);
    mr.was = runs;
    mr.wcell = wcell;
    mr.wr0 = last->mask_y - at.mask_y;
    mr.wa = last->mask_x - at.mask_x;
    mr.wx = static_cast<int>(wx);
    mr.wy = static_cast<int>(wy);
    mr.ww = w.w;
    mr.wh = w.h;
  }
  MoveRows(dst.row(s.y), static_cast<std::size_t>(dst.width()), still.row(s.y),
           static_cast<std::size_t>(still.width()), in_place ? nullptr : window.row(s.y),
           static_cast<std::size_t>(window.width()),
           sheet.row(m.mask_y) + m.mask_x, sheet.row(m.picture_y) + m.picture_x,
           static_cast<std::size_t>(sheet.width()), e.x - s.x, e.y - s.y, e.w, e.h, d.x - s.x, d.y - s.y, d.w,
           d.h, s.x, s.w, s.h, mr);
}

}  // namespace

void MoveSprite(Surface& dst, const Surface& still, const Surface& sheet, const SpriteMove& m,
                Surface& window) {
  MoveSpriteWith(dst, still, sheet, m, window, nullptr, nullptr);
}

void MoveSprite(Surface& dst, const Surface& still, const Surface& sheet, const SpriteMove& m,
                Surface& window, const SpriteRuns& runs) {
  MoveSpriteWith(dst, still, sheet, m, window, &runs, nullptr);
}

void MoveSprite(Surface& dst, const Surface& still, const Surface& sheet, const SpriteMove& m,
                Surface& window, const SpriteRuns& runs, const SpriteDraw& last) {
  MoveSpriteWith(dst, still, sheet, m, window, &runs, &last);
}

void EraseBeforeDraw(Surface& dst, const Surface& still, const Rect& e, const Surface& mask, const Surface& picture,
                     const SpriteDraw& next, const SpriteRuns& runs) {
  const Clipped c = ClipBlock(dst, e.x, e.y, e.w, e.h, still, e.x, e.y);
  if (c.rows <= 0) return;
  const Rect& d = next.at;
  const bool apart = &dst != &still && &dst != &mask && &dst != &picture;
  const int cell = apart && !d.empty() && runs.Describes(mask, picture)
                       ? runs.Find(next.mask_x, next.mask_y, next.picture_x, next.picture_y, d.w, d.h)
                       : -1;
  if (cell < 0) {
    Blit(dst, c.dx, c.dy, c.n, c.rows, still, c.sx, c.sy, Rop::Copy);
    return;
  }
  const SpriteCell& at = runs.cell(cell);
  // Rows of d: offsets from the erase's first row (the block may reach
  // past every surface; only its rows within the erase are read).
  const std::int64_t ky = std::int64_t{d.y} - c.dy;
  if (ky <= -std::int64_t{d.h} || ky >= c.rows || std::int64_t{d.x} + d.w <= c.dx || d.x >= std::int64_t{c.dx} + c.n) {
    Blit(dst, c.dx, c.dy, c.n, c.rows, still, c.sx, c.sy, Rop::Copy);
    return;
  }
  EraseAroundRows(dst.row(c.dy), static_cast<std::size_t>(dst.width()), still.row(c.dy),
                  static_cast<std::size_t>(still.width()), c.dx, std::int64_t{c.dx} + c.n, c.rows, runs, cell,
                  next.mask_y - at.mask_y, next.mask_x - at.mask_x, d.w, d.h, ky, d.x);
}

namespace {

struct SurfaceSource {
  const Surface& s;
  const std::uint8_t* Row(int y) const {
    return reinterpret_cast<const std::uint8_t*>(s.row(y));
  }
  Pixel Get(const std::uint8_t* row, int x) const {
    return reinterpret_cast<const Pixel*>(row)[x];
  }
};

}  // namespace

void StretchBlit(Surface& dst, int dx, int dy, int dw, int dh, const Surface& src,
                 int sx, int sy, int sw, int sh, Rop rop) {
  if (!dst.valid() || !src.valid()) return;
  const detail::AxisPlan ax(dx, dw, sx, sw, 0, dst.width(), 0, src.width());
  const detail::AxisPlan ay(dy, dh, sy, sh, 0, dst.height(), 0, src.height());
  if (ax.count() <= 0 || ay.count() <= 0) return;
  if (ax.identity() && ay.identity()) {
    Blit(dst, ax.first(), ay.first(), ax.count(), ay.count(), src,
         ax.SourceOf(ax.first()), ay.SourceOf(ay.first()), rop);
    return;
  }
  detail::StretchRows(dst, ax, ay, SurfaceSource{src}, rop);
}

}  // namespace rw::gfx
