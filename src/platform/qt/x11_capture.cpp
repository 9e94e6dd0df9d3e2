// The desktop picture a tank inside a saver daemon's window starts from.
// The daemon blanks the screen before it starts us, so the screen itself
// shows nothing of the desktop any more: xscreensaver keeps a screenshot
// it took before blanking as a pixmap on its saver window
// (_SCREENSAVER_SCREENSHOT); desktops that set a wallpaper name its pixmap
// on the root window (_XROOTPMAP_ID).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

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

// Reads w x h pixels of drawable p from (sx, sy) into dst at (0, 0), a
// band of rows at a time so no image of the whole screen is ever held.
// false when p cannot be read.
bool ReadDrawable(Display* d, ::Drawable p, int sx, int sy, int w, int h, gfx::Surface& dst) {
  constexpr long kBandPixels = 1 << 18;
  const int band = static_cast<int>(std::max<long>(1, kBandPixels / std::max(w, 1)));
  const Visual* v = DefaultVisual(d, DefaultScreen(d));
  for (int y0 = 0; y0 < h; y0 += band) {
    const int rows = std::min(band, h - y0);
    XImage* img = XGetImage(d, p, sx, sy + y0, static_cast<unsigned>(w), static_cast<unsigned>(rows), AllPlanes,
                            ZPixmap);
    if (img == nullptr) return false;
    // An image of a pixmap has no visual, so no colour masks: a pixmap of
    // the screen's depth holds the screen's pixels.
    if (img->red_mask == 0 && img->green_mask == 0 && img->blue_mask == 0) {
      img->red_mask = v->red_mask;
      img->green_mask = v->green_mask;
      img->blue_mask = v->blue_mask;
    }
    const bool plain = img->bits_per_pixel == 32 && img->red_mask == 0xff0000 && img->green_mask == 0xff00 &&
                       img->blue_mask == 0xff && img->byte_order == LSBFirst;
    for (int y = 0; y < rows; ++y) {
      gfx::Pixel* out = dst.row(y0 + y);
      if (plain) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(img->data + static_cast<long>(y) * img->bytes_per_line);
        for (int x = 0; x < w; ++x) out[x] = in[x] & 0xffffffu;
      } else {
        for (int x = 0; x < w; ++x) {
          const unsigned long px = XGetPixel(img, x, y);
          const auto channel = [px](unsigned long mask) -> gfx::Pixel {
            if (mask == 0) return 0;
            int shift = 0;
            while (((mask >> shift) & 1u) == 0) ++shift;
            const unsigned long max = mask >> shift;
            return static_cast<gfx::Pixel>(((px & mask) >> shift) * 255 / max);
          };
          out[x] = (channel(img->red_mask) << 16) | (channel(img->green_mask) << 8) | channel(img->blue_mask);
        }
      }
    }
    XDestroyImage(img);
  }
  return true;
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
  gfx::Fill(dst, dst.bounds(), 0);
  return ReadDrawable(d, p, sx, sy, cw, ch, dst);
}

// The part of the screen at origin, size w x h, that lies on the root.
struct OnRoot {
  int sx = 0, sy = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

OnRoot ClipToRoot(Display* d, platform::Point origin, int w, int h) {
  const int rw = DisplayWidth(d, DefaultScreen(d)), rh = DisplayHeight(d, DefaultScreen(d));
  OnRoot r;
  r.sx = std::max(origin.x, 0);
  r.sy = std::max(origin.y, 0);
  r.w = std::min(origin.x + w, rw) - r.sx;
  r.h = std::min(origin.y + h, rh) - r.sy;
  return r;
}

// The screen as a window found it, kept by the server: a pixmap of the
// screen's depth, filled black where the screen did not reach. Read back a
// band at a time whenever the still tank is built from it. Its requests
// are sent without waiting: whether the server could make it is asked
// when it is first read (or freed), by which time the answer is in.
class ServerPicture final : public platform::DesktopPicture {
 public:
  ServerPicture(Display* d, xcb_connection_t* c, xcb_pixmap_t p, platform::Size size,
                std::vector<xcb_void_cookie_t> requests, std::shared_ptr<const bool> alive)
      : d_(d), c_(c), pixmap_(p), size_(size), requests_(std::move(requests)), alive_(std::move(alive)) {}
  ~ServerPicture() override {
    if (!*alive_) return;
    if (Made()) {
      xcb_free_pixmap(c_, pixmap_);
      xcb_flush(c_);
    }
  }
  platform::Size size() const override { return size_; }
  void CopyTo(gfx::Surface& dst, int w, int h) const override {
    w = std::min({w, size_.w, dst.width()});
    h = std::min({h, size_.h, dst.height()});
    if (w <= 0 || h <= 0) return;
    if (!*alive_ || !Made()) {
      gfx::Fill(dst, {0, 0, w, h}, 0);
      return;
    }
    ErrorTrap trap(d_);
    if (!ReadDrawable(d_, pixmap_, 0, 0, w, h, dst)) gfx::Fill(dst, {0, 0, w, h}, 0);
  }

 private:
  // Collects the answers to the requests that made the picture, once: any
  // error among them leaves it black.
  bool Made() const {
    for (const xcb_void_cookie_t cookie : requests_) {
      if (xcb_generic_error_t* e = xcb_request_check(c_, cookie)) {
        made_ = false;
        std::free(e);
      }
    }
    requests_.clear();
    return made_;
  }

  Display* d_;
  xcb_connection_t* c_;
  xcb_pixmap_t pixmap_;
  platform::Size size_;
  mutable std::vector<xcb_void_cookie_t> requests_;
  mutable bool made_ = true;
  std::shared_ptr<const bool> alive_;
};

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


bool X11Desktop::ReadScreen(platform::Point origin, gfx::Surface& dst) const {
  if (!dst.valid()) return false;
  Display* d = impl_->display;
  gfx::Fill(dst, dst.bounds(), 0);
  const OnRoot r = ClipToRoot(d, origin, dst.width(), dst.height());
  if (r.empty()) return true;
  // What lies on the root goes to its own place in dst.
  ErrorTrap trap(d);
  if (r.sx == origin.x && r.sy == origin.y) return ReadDrawable(d, impl_->root, r.sx, r.sy, r.w, r.h, dst);
  gfx::Surface part(r.w, r.h);
  if (!part.valid() || !ReadDrawable(d, impl_->root, r.sx, r.sy, r.w, r.h, part)) return false;
  gfx::Blit(dst, r.sx - origin.x, r.sy - origin.y, r.w, r.h, part, 0, 0, gfx::Rop::Copy);
  return true;
}

std::unique_ptr<platform::DesktopPicture> X11Desktop::KeepScreen(platform::Point origin,
                                                                 platform::Size size) const {
  if (size.w <= 0 || size.h <= 0 || size.w > 32767 || size.h > 32767) return nullptr;
  Display* d = impl_->display;
  xcb_connection_t* c = impl_->connection;
  if (c == nullptr) return nullptr;
  const int screen = DefaultScreen(d);
  // Nothing here waits for the server: the window that will cover the
  // screen is asked for later on this same connection, so the server copies
  // the screen before it makes that window. The pixmap's work (some
  // milliseconds at full screen) goes on while the tank is drawn.
  std::vector<xcb_void_cookie_t> requests;
  const xcb_pixmap_t p = xcb_generate_id(c);
  requests.push_back(xcb_create_pixmap_checked(c, static_cast<std::uint8_t>(DefaultDepth(d, screen)), p,
                                               static_cast<xcb_window_t>(impl_->root),
                                               static_cast<std::uint16_t>(size.w), static_cast<std::uint16_t>(size.h)));
  const xcb_gcontext_t gc = xcb_generate_id(c);
  // In the order of their mask bits.
  const std::uint32_t values[] = {static_cast<std::uint32_t>(BlackPixel(d, screen)),
                                  XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS,  // the windows on the root, as seen
                                  0};
  requests.push_back(xcb_create_gc_checked(
      c, gc, p, XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values));
  const OnRoot r = ClipToRoot(d, origin, size.w, size.h);
  // Black only where the copy does not reach (at full screen the one
  // column and row the picture has beyond the screen).
  const int cx = r.empty() ? 0 : r.sx - origin.x, cy = r.empty() ? 0 : r.sy - origin.y;
  const int cw = r.empty() ? 0 : r.w, ch = r.empty() ? 0 : r.h;
  std::vector<xcb_rectangle_t> black;
  const auto add = [&black](int x, int y, int w, int h) {
    if (w > 0 && h > 0) {
      black.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w),
                       static_cast<std::uint16_t>(h)});
    }
  };
  add(0, 0, size.w, cy);                                 // above
  add(0, cy + ch, size.w, size.h - cy - ch);             // below
  add(0, cy, cx, ch);                                    // left
  add(cx + cw, cy, size.w - cx - cw, ch);                // right
  if (!black.empty()) {
    requests.push_back(
        xcb_poly_fill_rectangle_checked(c, p, gc, static_cast<std::uint32_t>(black.size()), black.data()));
  }
  if (!r.empty()) {
    requests.push_back(xcb_copy_area_checked(c, static_cast<xcb_drawable_t>(impl_->root), p, gc,
                                             static_cast<std::int16_t>(r.sx), static_cast<std::int16_t>(r.sy),
                                             static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy),
                                             static_cast<std::uint16_t>(cw), static_cast<std::uint16_t>(ch)));
  }
  requests.push_back(xcb_free_gc_checked(c, gc));
  xcb_flush(c);
  return std::make_unique<ServerPicture>(d, c, p, size, std::move(requests), impl_->alive);
}

}  // namespace rw::qt
