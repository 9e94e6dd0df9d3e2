// Surfaces, fills and block copies between surfaces.
#include <algorithm>
#include <cstring>
#include <new>

#include "gfx/gfx.h"
#include "gfx/raster.h"

namespace rw::gfx {

Surface::Surface(int w, int h, Pixel fill) { Reset(w, h, fill); }

bool Surface::Reset(int w, int h, Pixel fill) {
  w_ = h_ = 0;
  px_.clear();
  if (w <= 0 || h <= 0) return false;
  if (static_cast<std::int64_t>(w) * h > kMaxSurfacePixels) return false;
  try {
    px_.assign(static_cast<std::size_t>(w) * h, fill & 0xffffffu);
  } catch (const std::bad_alloc&) {
    px_ = {};
    return false;
  }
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

template <Rop R>
void BlitRow(Pixel* d, const Pixel* s, int n, bool backward) {
  if constexpr (R == Rop::Copy) {
    (void)backward;
    std::memmove(d, s, sizeof(Pixel) * n);
  } else {
    if (!backward) {
      for (int i = 0; i < n; ++i) d[i] = detail::Apply<R>(d[i], s[i]);
    } else {
      for (int i = n - 1; i >= 0; --i) d[i] = detail::Apply<R>(d[i], s[i]);
    }
  }
}

}  // namespace

void Blit(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx,
          int sy, Rop rop) {
  if (w <= 0 || h <= 0 || !dst.valid() || !src.valid()) return;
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
  if (cw <= 0 || ch <= 0) return;

  const int n = static_cast<int>(cw), rows = static_cast<int>(ch);
  const int dx0 = static_cast<int>(x0), dy0 = static_cast<int>(y0);
  const int sx1 = static_cast<int>(sx0), sy1 = static_cast<int>(sy0);
  // Within one surface, walk so that every source pixel is read before it
  // is overwritten, as if the block had been copied out first.
  const bool same = &dst == &src;
  const bool up = same && dy0 > sy1;
  const bool backward = same && dy0 == sy1 && dx0 > sx1;
  detail::DispatchRop(rop, [&]<Rop R>() {
    for (int k = 0; k < rows; ++k) {
      const int r = up ? rows - 1 - k : k;
      BlitRow<R>(dst.row(dy0 + r) + dx0, src.row(sy1 + r) + sx1, n, backward);
    }
  });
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
