// Building the still tank. Images are drawn from their bitmaps with
// nearest-neighbour stretching; source rectangles follow each bitmap's
// stored row order (gfx::StretchDib), so "the top s rows" of a bottom-up
// image start s rows below its stored top.
#include "render/background.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "base/base.h"
#include "render/dib.h"
#include "settings/settings.h"

namespace rw {

namespace {


// A loaded bitmap that can be drawn, with its upright size.
struct Drawable {
  gfx::DibView view;
  gfx::DibInfo info;
  int width = 0, height = 0;
  bool ok() const { return info.ok; }
};

Drawable Inspect(const CDIB& dib) {
  Drawable d;
  d.view = dib.View();
  d.info = gfx::InspectDib(d.view);
  if (d.info.ok) {
    d.width = d.info.width;
    d.height = std::abs(d.info.height);
  }
  return d;
}

// Stored-order row where the top s rows of an image of height h start.
int TopRowsStart(const Drawable& d, int s) { return d.info.height > 0 ? d.height - s : 0; }

bool LoadIfExists(CDIB& dib, std::string_view path, const StillTankScene& scene) {
  dib.LimitPixels(scene.maxPicturePixels);
  return !path.empty() && FileExists(path) && dib.Load(path);
}

// The stretched background is read and drawn in bands of about this many
// bytes: well inside a core's cache.
constexpr std::size_t kBackgroundBandBytes = std::size_t{256} << 10;

// Tiles are drawn through a prepared band when there are many of them; for
// a complete bitmap the pixels are the same as drawing every tile.
constexpr int kDirectTileLimit = 16;
constexpr std::int64_t kMaxBandPixels = std::int64_t{8} << 20;

// Repeats block (tw x th of src at its origin) across columns 0..nx at row y.
void RepeatAcross(gfx::Surface& dst, int y, int nx, int tw, int th, const gfx::Surface& block,
                  gfx::Rop op) {
  for (int c = 0; c <= nx; ++c) gfx::Blit(dst, c * tw, y, tw, th, block, 0, 0, op);
}

// Tiles image into (0, 0) .. (w, h) with tile size tw x th: nx + 1 columns,
// ny whole rows, then a strip of the image's top rows squeezed into what
// is left above row h.
// true when every pixel of (0, 0) .. (w, h) was drawn.
bool TileImage(gfx::Surface& dst, int w, int h, const Drawable& d, int tw, int th, gfx::Rop op) {
  if (!d.ok() || tw <= 0 || th <= 0) return false;
  const int nx = (w + 1) / tw;
  const int ny = (h + 1) / th;
  const int rem = h - th * ny;
  const int strip = rem > 0 ? ClampToInt(std::int64_t{d.height} * rem / th) : 0;
  // The strip stops a row short of h + 1 rows; a bitmap stored short of
  // its height leaves rows of every tile.
  const bool covered = std::int64_t{th} * ny >= std::int64_t{h} + 1 && d.info.rows == d.height;

  const std::int64_t tiles = std::int64_t{nx + 1} * ny;
  const std::int64_t bandPixels = std::int64_t{nx + 1} * tw * th;
  const bool complete = d.info.rows == d.height;
  if (tiles > kDirectTileLimit && complete && bandPixels <= kMaxBandPixels) {
    gfx::Surface tile(tw, th);
    gfx::Surface band((nx + 1) * tw, th);
    if (tile.valid() && band.valid()) {
      gfx::StretchDib(tile, 0, 0, tw, th, d.view, 0, 0, d.width, d.height, gfx::Rop::Copy);
      RepeatAcross(band, 0, nx, tw, th, tile, gfx::Rop::Copy);
      for (int r = 0; r < ny; ++r) {
        gfx::Blit(dst, 0, r * th, band.width(), th, band, 0, 0, op);
      }
      if (strip > 0) {
        gfx::Surface piece(tw, rem);
        if (piece.valid()) {
          gfx::StretchDib(piece, 0, 0, tw, rem, d.view, 0, TopRowsStart(d, strip), d.width, strip,
                          gfx::Rop::Copy);
          RepeatAcross(dst, th * ny, nx, tw, rem, piece, op);
        }
      }
      return covered;
    }
  }
  for (int c = 0; c <= nx; ++c) {
    for (int r = 0; r < ny; ++r) {
      gfx::StretchDib(dst, c * tw, r * th, tw, th, d.view, 0, 0, d.width, d.height, op);
    }
  }
  if (strip > 0) {
    for (int c = 0; c <= nx; ++c) {
      gfx::StretchDib(dst, c * tw, th * ny, tw, rem, d.view, 0, TopRowsStart(d, strip), d.width,
                      strip, op);
    }
  }
  return covered;
}

void ColourFill(gfx::Surface& back, int w, int h, const StillTankScene& scene) {
  gfx::Fill(back, {0, 0, w + 1, h + 1}, BackColorPixel(scene.backColor));
}

// Mode 2: the image tiled at the drawing scale, or the colour when it is
// missing, does not load, or is too small to tile at this scale.
bool TileBackground(gfx::Surface& back, int w, int h, const StillTankScene& scene) {
  CDIB image;
  if (LoadIfExists(image, scene.backImage, scene)) {
    const Drawable d = Inspect(image);
    const int tw = ScaleLength(d.width, scene.scale);
    const int th = ScaleLength(d.height, scene.scale);
    if (d.ok() && tw > 0 && th > 0) return TileImage(back, w, h, d, tw, th, gfx::Rop::Copy);
  }
  ColourFill(back, w, h, scene);
  return true;
}

}  // namespace

int ScaleLength(std::int64_t n, double scale) {
  const double v = std::trunc(static_cast<double>(n) * scale);
  if (!(v > -2147483647.0)) return -2147483647;
  if (!(v < 2147483647.0)) return 2147483647;
  return static_cast<int>(v);
}

int ImageHeight(const CDIB& image) {
  const std::int32_t h = image.GetHeight();
  return h == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max()
                                                       : std::abs(h);
}

gfx::Pixel BackColorPixel(std::string_view colourText) {
  const std::uint32_t v = ParseHexColor(colourText);
  return gfx::Rgb(v & 0xffu, (v >> 8) & 0xffu, (v >> 16) & 0xffu);
}

bool BuildBackground(gfx::Surface& back, int w, int h, const StillTankScene& scene) {
  if (w < 0 || h < 0) return true;
  bool covered = false;
  switch (scene.backMode) {
    case kBackDesktop: {
      if (scene.windows != nullptr) {
        const platform::Size screen = scene.windows->ScreenSize();
        gfx::Surface desktop(screen.w, screen.h);
        if (desktop.valid()) {
          scene.windows->CaptureScreen(desktop);
          gfx::StretchBlit(back, 0, 0, w + 1, h + 1, desktop, 0, 0, desktop.width(),
                           desktop.height(), gfx::Rop::Copy);
          covered = true;
        }
      }
      break;
    }
    case kBackStretch: {
      if (!scene.backImage.empty() && FileExists(scene.backImage)) {
        // An image that exists but does not load leaves the previous picture.
        // Drawn as it is read, a band at a time: a full-screen picture is
        // never held whole (no fresh pages to fault in, the band still in
        // the cache when it is drawn).
        CDIB image;
        image.LimitPixels(scene.maxPicturePixels);
        image.LoadInBands(scene.backImage, kBackgroundBandBytes, [&](const gfx::DibView& view, const gfx::DibBand& band) {
          const gfx::DibInfo info = gfx::InspectDib(view);
          const int height = std::abs(info.height);
          gfx::StretchDib(back, 0, 0, w + 1, h + 1, view, 0, 0, info.width, height, gfx::Rop::Copy, band);
          covered = info.rows == height;
        });
      } else {
        covered = TileBackground(back, w, h, scene);
      }
      break;
    }
    case kBackTile:
      covered = TileBackground(back, w, h, scene);
      break;
    case kBackSnapshot:
      if (scene.snapshot != nullptr) {
        scene.snapshot->CopyTo(back, w + 1, h + 1);
        const platform::Size s = scene.snapshot->size();
        covered = s.w >= w + 1 && s.h >= h + 1;
      }
      break;
    default:
      ColourFill(back, w, h, scene);
      covered = true;
      break;
  }

  // Light off: the pattern darkens the picture only; everything drawn
  // later stays bright.
  if (!scene.lightOn) {
    CDIB pattern;
    if (LoadIfExists(pattern, JoinPath(scene.dataDir, "lightoff.bmp"), scene)) {
      const Drawable d = Inspect(pattern);
      if (d.ok()) TileImage(back, w, h, d, d.width, d.height, gfx::Rop::And);
    }
  }
  return covered;
}

void DrawMasked(gfx::Surface& target, const CDIB& image, const CDIB* mask, int x, int y, int mode,
                double scale) {
  const Drawable im = Inspect(image);
  if (!im.ok()) return;
  Drawable mk;
  if (mask != nullptr) mk = Inspect(*mask);
  const bool masked = mk.ok();
  const int iw = ScaleLength(im.width, scale), ih = ScaleLength(im.height, scale);
  const int mw = ScaleLength(mk.width, scale), mh = ScaleLength(mk.height, scale);

  auto drawAt = [&](int px, gfx::Rop imageOp) {
    if (masked) {
      gfx::StretchDib(target, px, y, mw, mh, mk.view, 0, 0, mk.width, mk.height, gfx::Rop::And);
    }
    gfx::StretchDib(target, px, y, iw, ih, im.view, 0, 0, im.width, im.height, imageOp);
  };

  if (mode == kDrawOnce) {
    drawAt(x, gfx::Rop::Or);
  } else if (mode == kDrawAcross) {
    // A strip whose pieces shrink to nothing at this scale cannot cover
    // anything; it is not drawn (and cannot loop for ever).
    if (iw <= 0 || ih <= 0) return;
    double px = 0;
    while (px < target.width()) {
      drawAt(static_cast<int>(px), masked ? gfx::Rop::Or : gfx::Rop::Copy);
      px = std::trunc(px + im.width * scale);
    }
  }
}

int DrawBottom(gfx::Surface& back, int w, int h, const StillTankScene& scene) {
  (void)w;
  if (scene.bottomBase.empty() || !scene.Sokozuna) return 0;
  CDIB image;
  if (!LoadIfExists(image, std::string(scene.bottomBase) + ".bmp", scene)) return 0;
  if (!Inspect(image).ok()) return 0;
  const int hs = ScaleLength(ImageHeight(image), scene.scale);
  CDIB mask;
  const bool haveMask = LoadIfExists(mask, std::string(scene.bottomBase) + "m.bmp", scene);
  DrawMasked(back, image, haveMask ? &mask : nullptr, 0, h - hs, kDrawAcross, scene.scale);
  return hs;
}

}  // namespace rw
