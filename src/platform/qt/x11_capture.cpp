// The desktop picture a tank inside a saver daemon's window starts from.
// The daemon blanks the screen before it starts us, so the screen itself
// shows nothing of the desktop any more: xscreensaver keeps a screenshot
// it took before blanking as a pixmap on its saver window
// (_SCREENSAVER_SCREENSHOT); desktops that set a wallpaper name its pixmap
// on the root window (_XROOTPMAP_ID).
#include <algorithm>

#include "platform/qt/x11_desktop_impl.h"

#include <X11/Xutil.h>

namespace rw::qt {

namespace {

::Drawable PixmapProperty(Display* d, ::Window w, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Drawable out = 0;
  if (XGetWindowProperty(d, w, property, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && type == XA_PIXMAP && format == 32 && count == 1) {
    out = static_cast<::Drawable>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  return out;
}

// Copies the part of pixmap p that lies under a window at (ox, oy) on the
// screen into dst; a pixmap too small for that is taken from its corner
// (a screenshot of the window alone). false when p cannot be read.
bool CopyPixmap(Display* d, ::Drawable p, int ox, int oy, gfx::Surface& dst) {
  ::Window root = 0;
  int px = 0, py = 0;
  unsigned int pw = 0, ph = 0, border = 0, depth = 0;
  if (XGetGeometry(d, p, &root, &px, &py, &pw, &ph, &border, &depth) == 0 || depth < 15) return false;
  const int w = dst.width(), h = dst.height();
  int sx = ox, sy = oy;
  // dst is one pixel larger each way than the window it is for.
  if (sx < 0 || sy < 0 || static_cast<long>(sx) + w - 1 > static_cast<long>(pw) ||
      static_cast<long>(sy) + h - 1 > static_cast<long>(ph)) {
    sx = 0;
    sy = 0;
  }
  const int cw = std::min<int>(w, static_cast<int>(pw) - sx), ch = std::min<int>(h, static_cast<int>(ph) - sy);
  if (cw <= 0 || ch <= 0) return false;
  XImage* img = XGetImage(d, p, sx, sy, static_cast<unsigned>(cw), static_cast<unsigned>(ch), AllPlanes, ZPixmap);
  if (img == nullptr) return false;
  gfx::Fill(dst, dst.bounds(), 0);
  // An image of a pixmap has no visual, so no colour masks: a pixmap of
  // the screen's depth holds the screen's pixels.
  if (img->red_mask == 0 && img->green_mask == 0 && img->blue_mask == 0) {
    const Visual* v = DefaultVisual(d, DefaultScreen(d));
    img->red_mask = v->red_mask;
    img->green_mask = v->green_mask;
    img->blue_mask = v->blue_mask;
  }
  const bool plain = img->bits_per_pixel == 32 && img->red_mask == 0xff0000 && img->green_mask == 0xff00 &&
                     img->blue_mask == 0xff && img->byte_order == LSBFirst;
  for (int y = 0; y < ch; ++y) {
    gfx::Pixel* out = dst.row(y);
    if (plain) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(img->data + static_cast<long>(y) * img->bytes_per_line);
      for (int x = 0; x < cw; ++x) out[x] = in[x] & 0xffffffu;
    } else {
      for (int x = 0; x < cw; ++x) {
        const unsigned long v = XGetPixel(img, x, y);
        const auto channel = [v](unsigned long mask) -> gfx::Pixel {
          if (mask == 0) return 0;
          int shift = 0;
          while (((mask >> shift) & 1u) == 0) ++shift;
          const unsigned long max = mask >> shift;
          return static_cast<gfx::Pixel>(((v & mask) >> shift) * 255 / max);
        };
        out[x] = (channel(img->red_mask) << 16) | (channel(img->green_mask) << 8) | channel(img->blue_mask);
      }
    }
  }
  XDestroyImage(img);
  return true;
}

}  // namespace

bool X11Desktop::DesktopPictureFor(platform::NativeId host, gfx::Surface& dst) const {
  if (host == 0 || host > 0xffffffffu || !dst.valid()) return false;
  Display* d = impl_->display;
  const auto w = static_cast<::Window>(host);
  ErrorTrap trap(d);
  int ox = 0, oy = 0;
  ::Window child = 0;
  if (XTranslateCoordinates(d, w, impl_->root, 0, 0, &ox, &oy, &child) == 0) return false;
  const ::Drawable shot = PixmapProperty(d, w, XInternAtom(d, "_SCREENSAVER_SCREENSHOT", False));
  if (shot != 0 && CopyPixmap(d, shot, ox, oy, dst)) return true;
  const ::Drawable wallpaper = PixmapProperty(d, impl_->root, XInternAtom(d, "_XROOTPMAP_ID", False));
  return wallpaper != 0 && CopyPixmap(d, wallpaper, ox, oy, dst);
}

}  // namespace rw::qt
