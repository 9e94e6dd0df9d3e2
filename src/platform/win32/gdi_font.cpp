/*
 * Draws text for gfx through GDI: each font owns a memory device context with its face selected,
 * and lets GDI render white glyphs into a private bitmap whose brightness is then used as alpha to
 * blend the text colour onto the surface. Init must succeed before measuring or drawing, which
 * OpenGdiFont ensures by returning no font otherwise. The const methods share a mutable text
 * buffer and bitmap, so one font must not be used by two threads at once, and a view from ToWide
 * lasts only until the next call.
 */
#include "platform/win32/gdi_font.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/win32/wide.h"

namespace rw::win32 {
namespace {

// Integer blend without a division: f=200, b=100, a=64 gives v=32028, then (32028 + 125) >> 8 =
// 125, matching 31900 / 255 rounded.
unsigned Mix(unsigned f, unsigned b, unsigned a) {
  const unsigned v = f * a + b * (255 - a) + 128;
  return (v + (v >> 8)) >> 8;  // v / 255, rounded
}

gfx::Pixel Blend(gfx::Pixel bg, gfx::Pixel fg, unsigned a) {
  if (a == 0) return bg;
  if (a >= 255) return fg;
  return gfx::Rgb(Mix(fg >> 16 & 0xff, bg >> 16 & 0xff, a), Mix(fg >> 8 & 0xff, bg >> 8 & 0xff, a),
                  Mix(fg & 0xff, bg & 0xff, a));
}

class GdiFont final : public gfx::Font {
 public:
  // The original objects go back into the device context first, because GDI objects must not be
  // deleted while selected. Each handle is tested since Init may have failed halfway.
  ~GdiFont() override {
    if (dc_ && old_font_) SelectObject(dc_, old_font_);
    if (dc_ && old_bitmap_) SelectObject(dc_, old_bitmap_);
    if (bitmap_) DeleteObject(bitmap_);
    if (font_) DeleteObject(font_);
    if (dc_) DeleteDC(dc_);
  }

  bool Init(const std::wstring& face, int pixel_height, int weight) {
    pixel_height_ = std::clamp(std::abs(pixel_height), 1, 1024);
    LOGFONTW lf{};
    lf.lfHeight = -pixel_height_;  // negative: the em, not the cell
    lf.lfWeight = std::clamp(weight, 1, 1000);
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;  // grey coverage, never sub-pixel colours
    // The zeroed structure supplies the terminator after the copied characters.
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    font_ = CreateFontIndirectW(&lf);
    dc_ = CreateCompatibleDC(nullptr);
    if (!font_ || !dc_) return false;
    old_font_ = SelectObject(dc_, font_);
    SetTextColor(dc_, RGB(255, 255, 255));
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    TEXTMETRICW tm{};
    if (!GetTextMetricsW(dc_, &tm)) return false;
    line_height_ = std::max<int>(tm.tmHeight, pixel_height_);
    return true;
  }

  gfx::TextExtent Extent(std::string_view utf8) const override {
    return {Width(ToWide(utf8)), line_height_};
  }

  void Draw(gfx::Surface& dst, int x, int y, std::string_view utf8) const override {
    if (!dst.valid()) return;
    const std::wstring_view text = ToWide(utf8);
    const gfx::TextExtent e{Width(text), line_height_};
    const gfx::Rect cell{x, y, e.cx, e.cy};
    // The background goes down before the glyphs, since their soft edges blend with whatever the
    // surface already holds.
    if (dst.opaque_text) gfx::Fill(dst, cell, dst.back_color);
    // Clipping is done in 64 bits so that x + width cannot overflow. With x=-5, a width of 20 and
    // a wide surface, the visible span is 0 to 15, and the text is drawn at -5 in the canvas.
    const std::int64_t cx0 = std::max<std::int64_t>(x, 0);
    const std::int64_t cy0 = std::max<std::int64_t>(y, 0);
    const std::int64_t cx1 = std::min<std::int64_t>(std::int64_t{x} + e.cx, dst.width());
    const std::int64_t cy1 = std::min<std::int64_t>(std::int64_t{y} + e.cy, dst.height());
    if (cx0 >= cx1 || cy0 >= cy1 || text.empty()) return;
    // Only the visible part of the cell is rasterised: white on black in a
    // memory bitmap, whose grey is the glyphs' coverage.
    const int w = static_cast<int>(cx1 - cx0), h = static_cast<int>(cy1 - cy0);
    if (!Canvas(w, h)) return;
    // The canvas is reused, so glyphs from an earlier draw would show through without this
    // clearing.
    std::fill(bits_, bits_ + static_cast<std::size_t>(canvas_w_) * canvas_h_, 0u);
    ExtTextOutW(dc_, static_cast<int>(x - cx0), static_cast<int>(y - cy0), 0, nullptr, text.data(),
                static_cast<UINT>(text.size()), nullptr);
    // GDI may batch drawing calls; flushing completes them before the bitmap memory is read
    // directly.
    GdiFlush();
    const gfx::Pixel ink = dst.text_color & 0xffffffu;
    for (int r = 0; r < h; ++r) {
      gfx::Pixel* d = dst.row(static_cast<int>(cy0) + r) + cx0;
      const std::uint32_t* c = bits_ + static_cast<std::size_t>(r) * canvas_w_;
      // Greyscale smoothing leaves the three colour bytes equal, so the middle one serves as
      // coverage.
      for (int i = 0; i < w; ++i) d[i] = Blend(d[i], ink, (c[i] >> 8) & 0xff);
    }
  }

 private:
  // UTF-16 of the text in a buffer the font keeps, so drawing the same
  // figure every frame allocates nothing. Invalid UTF-8 reads as gfx reads
  // it everywhere (gfx::NextCodePoint), not as the system's converter would.
  std::wstring_view ToWide(std::string_view utf8) const {
    if (wide_.size() < utf8.size()) wide_.resize(utf8.size());  // a unit per byte at most
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
      const char32_t cp = gfx::NextCodePoint(utf8, i);
      if (cp >= 0x10000) {
        // Characters above U+FFFF need a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and
        // 0xDE00.
        wide_[n++] = static_cast<wchar_t>(0xd800 + ((cp - 0x10000) >> 10));
        wide_[n++] = static_cast<wchar_t>(0xdc00 + ((cp - 0x10000) & 0x3ff));
      } else {
        wide_[n++] = static_cast<wchar_t>(cp);
      }
    }
    return {wide_.data(), n};
  }

  int Width(std::wstring_view text) const {
    if (text.empty()) return 0;
    SIZE size{};
    // GDI measures at most this many characters at once; longer text is absurd here.
    const int n = static_cast<int>(std::min<std::size_t>(text.size(), 1 << 16));
    if (!GetTextExtentPoint32W(dc_, text.data(), n, &size)) return 0;
    return std::max<int>(size.cx, 0);
  }

  // A top-down 32-bit bitmap of at least w x h selected into the DC.
  bool Canvas(int w, int h) const {
    if (bitmap_ && w <= canvas_w_ && h <= canvas_h_) return true;
    // Neither side ever shrinks: a 100x20 canvas asked for 50x30 becomes 100x30, so alternating
    // text sizes soon stop reallocating.
    const int nw = std::max(w, canvas_w_), nh = std::max(h, canvas_h_);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = nw;
    // A negative height puts the top row first in memory, as Draw's row arithmetic expects.
    bi.bmiHeader.biHeight = -nh;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return false;
    HGDIOBJ previous = SelectObject(dc_, bitmap);
    if (bitmap_) {
      DeleteObject(bitmap_);
    } else {
      // Only the first replacement yields the device context's own bitmap, which the destructor
      // must restore; later ones yield our previous canvas, already deselected and so free to
      // delete.
      old_bitmap_ = previous;
    }
    bitmap_ = bitmap;
    bits_ = static_cast<std::uint32_t*>(bits);
    canvas_w_ = nw;
    canvas_h_ = nh;
    return true;
  }

  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ old_font_ = nullptr;
  int pixel_height_ = 0;
  int line_height_ = 0;
  mutable HBITMAP bitmap_ = nullptr;
  mutable HGDIOBJ old_bitmap_ = nullptr;
  mutable std::uint32_t* bits_ = nullptr;
  mutable int canvas_w_ = 0, canvas_h_ = 0;
  mutable std::wstring wide_;
};

}  // namespace

std::unique_ptr<gfx::Font> OpenGdiFont(const std::string& face, int pixel_height, int weight) {
  const std::wstring name = Widen(face);
  // LF_FACESIZE counts the terminator, so a name that would not fit whole is refused instead of
  // being cut to a different face.
  if (name.empty() || name.size() >= LF_FACESIZE) return nullptr;
  auto font = std::make_unique<GdiFont>();
  if (!font->Init(name, pixel_height, weight)) return nullptr;
  return font;
}

void UseGdiFonts() { gfx::SetFontMaker(&OpenGdiFont); }

}  // namespace rw::win32
