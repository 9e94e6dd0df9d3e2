// Text through FreeType: one face at one size per Font, glyph coverage
// cached per Font, anti-aliased drawing clipped to the text's cell.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "gfx/font_maker.h"
#include "gfx/gfx.h"

namespace rw::gfx {
namespace {

// Mixes one 8-bit channel without dividing. The added 128 makes the result round to nearest: f =
// 255, b = 0, a = 128 gives v = 32768, then (32768 + 128) >> 8 = 128. It holds for arguments in
// 0..255, which Blend ensures by masking each channel.
unsigned Mix(unsigned f, unsigned b, unsigned a) {
  const unsigned v = f * a + b * (255 - a) + 128;
  return (v + (v >> 8)) >> 8;  // v / 255, rounded
}

Pixel Blend(Pixel bg, Pixel fg, unsigned a) {
  if (a == 0) return bg;
  if (a >= 255) return fg;
  return Rgb(Mix(fg >> 16 & 0xff, bg >> 16 & 0xff, a), Mix(fg >> 8 & 0xff, bg >> 8 & 0xff, a),
             Mix(fg & 0xff, bg & 0xff, a));
}

// A glyph that could not be loaded or has no pixels keeps zero width and rows, so the loops in
// Draw pass over it.
struct Glyph {
  FT_UInt index = 0;
  int advance = 0;       // pixels
  int left = 0, top = 0;  // bitmap origin relative to pen and baseline
  int width = 0, rows = 0;
  std::vector<std::uint8_t> coverage;  // width * rows, 0..255
};

// Init must succeed before any other method is used. Extent and Draw both go through Layout, so
// the measured cell and the drawn glyphs agree on every pen position.
class FtFont final : public Font {
 public:
  ~FtFont() override {
    // The face goes first: closing the library also destroys its faces, which would leave face_
    // dangling.
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
  }

  bool Init(const std::string& path, int pixel_height, int weight) {
    if (FT_Init_FreeType(&lib_) != 0) {
      lib_ = nullptr;
      return false;
    }
    if (FT_New_Face(lib_, path.c_str(), 0, &face_) != 0) {
      face_ = nullptr;
      return false;
    }
    pixel_height_ = std::clamp(std::abs(pixel_height), 1, 1024);
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixel_height_)) != 0) return false;
    const FT_Size_Metrics& m = face_->size->metrics;
    // Metrics are in 1/64 pixel and are rounded up so no part of a row is lost: 912 (14.25 pixels)
    // becomes 15. The descender is negative below the baseline, hence the sign change.
    ascent_ = static_cast<int>((m.ascender + 63) >> 6);
    const int descent = static_cast<int>((-m.descender + 63) >> 6);
    line_height_ = std::max(ascent_ + descent, pixel_height_);
    // Only outlines can be thickened, so a bitmap-only face keeps its own weight. With a 24-pixel
    // em the strength is 64 units, one pixel.
    if (weight >= 600 && !(face_->style_flags & FT_STYLE_FLAG_BOLD) && FT_IS_SCALABLE(face_)) {
      // The same strength the FreeType synthesiser uses: a 24th of the em.
      strength_ = FT_MulFix(face_->units_per_EM, m.y_scale) / 24;
    }
    kerning_ = FT_HAS_KERNING(face_);
    return true;
  }

  TextExtent Extent(std::string_view utf8) const override {
    const int cx = Layout(utf8, [](const Glyph&, int) {});
    return {std::max(cx, 0), line_height_};
  }

  void Draw(Surface& dst, int x, int y, std::string_view utf8) const override {
    if (!dst.valid()) return;
    const TextExtent e = Extent(utf8);
    const Rect cell{x, y, e.cx, e.cy};
    // The background has to be laid down before the glyphs, because Blend reads the pixels under
    // them.
    if (dst.opaque_text) Fill(dst, cell, dst.back_color);
    const std::int64_t cx0 = std::max<std::int64_t>(x, 0);
    const std::int64_t cy0 = std::max<std::int64_t>(y, 0);
    const std::int64_t cx1 = std::min<std::int64_t>(std::int64_t{x} + e.cx, dst.width());
    const std::int64_t cy1 = std::min<std::int64_t>(std::int64_t{y} + e.cy, dst.height());
    if (cx0 >= cx1 || cy0 >= cy1) return;
    const Pixel ink = dst.text_color & 0xffffffu;
    const std::int64_t baseline = std::int64_t{y} + ascent_;
    Layout(utf8, [&](const Glyph& g, int pen) {
      // From here the clip limits are turned into glyph coordinates. With x = -3, pen 0 and left
      // 1, gx is -2, so c0 is 2 and the two columns left of the surface are skipped.
      const std::int64_t gx = std::int64_t{x} + pen + g.left;
      const std::int64_t gy = baseline - g.top;
      const std::int64_t r0 = std::max<std::int64_t>(0, cy0 - gy);
      const std::int64_t r1 = std::min<std::int64_t>(g.rows, cy1 - gy);
      const std::int64_t c0 = std::max<std::int64_t>(0, cx0 - gx);
      const std::int64_t c1 = std::min<std::int64_t>(g.width, cx1 - gx);
      for (std::int64_t r = r0; r < r1; ++r) {
        Pixel* d = dst.row(static_cast<int>(gy + r)) + gx;
        const std::uint8_t* a = g.coverage.data() + r * g.width;
        for (std::int64_t c = c0; c < c1; ++c) d[c] = Blend(d[c], ink, a[c]);
      }
    });
  }

 private:
  // Walks the glyphs of the text, calling visit(glyph, pen x) for each;
  // returns the final pen position.
  template <typename Visit>
  int Layout(std::string_view utf8, Visit&& visit) const {
    std::int64_t pen = 0;
    FT_UInt prev = 0;
    for (std::size_t i = 0; i < utf8.size();) {
      const char32_t cp = NextCodePoint(utf8, i);
      // The reference lasts only until the next GlyphFor call, which may empty the cache, so visit
      // must not keep it.
      const Glyph& g = GlyphFor(cp);
      // Index 0 is the face's missing glyph; pairs that include it are not kerned.
      if (kerning_ && prev && g.index) {
        FT_Vector k{};
        if (FT_Get_Kerning(face_, prev, g.index, FT_KERNING_DEFAULT, &k) == 0) pen += k.x >> 6;
      }
      visit(g, static_cast<int>(pen));
      pen += g.advance;
      prev = g.index;
      if (pen > (1 << 28)) break;  // absurdly long text: stop, stay in int
    }
    return static_cast<int>(pen);
  }

  const Glyph& GlyphFor(char32_t cp) const {
    if (auto it = cache_.find(cp); it != cache_.end()) return it->second;
    // The limit is tested before inserting, so the total can pass it by one glyph. Clearing here,
    // ahead of the emplace, keeps the returned reference valid.
    if (cache_bytes_ > kCacheBytes) {
      cache_.clear();
      cache_bytes_ = 0;
    }
    Glyph g;
    // A failed render is cached too, so the same code point is not tried again until the cache is
    // cleared.
    Render(cp, g);
    cache_bytes_ += g.coverage.size() + sizeof(Glyph) + 32;
    return cache_.emplace(cp, std::move(g)).first->second;
  }

  void Render(char32_t cp, Glyph& g) const {
    g.index = FT_Get_Char_Index(face_, cp);
    // Outlines are preferred over embedded bitmaps, since only they can be emboldened; the second
    // load accepts whatever the face has.
    if (FT_Load_Glyph(face_, g.index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0 &&
        FT_Load_Glyph(face_, g.index, FT_LOAD_DEFAULT) != 0) {
      return;
    }
    FT_GlyphSlot slot = face_->glyph;
    FT_Pos advance = slot->advance.x;
    if (strength_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_Embolden(&slot->outline, strength_);
      // Emboldening the outline leaves the slot's advance alone, so the extra width is added by
      // hand.
      advance += strength_;
    }
    // Rounds to the nearest pixel (480, or 7.5 pixels, gives 8). It is set before rendering so
    // that a space, which has no bitmap, still moves the pen.
    g.advance = static_cast<int>((advance + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0 || !bm.buffer) return;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
    // Scales the highest gray level to 255: with 5 levels the divisor is 4, and level 2 becomes
    // 127.
    const int grays = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
    for (int r = 0; r < g.rows; ++r) {
      // A negative pitch means the rows are stored bottom-up.
      const int stored = bm.pitch < 0 ? g.rows - 1 - r : r;
      // The pitch may exceed the bytes a row needs; stepping by it here and by width in the output
      // drops the padding.
      const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(stored) * std::abs(bm.pitch);
      std::uint8_t* out = g.coverage.data() + static_cast<std::size_t>(r) * g.width;
      for (int c = 0; c < g.width; ++c) {
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
          out[c] = (src[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0;
        } else {
          out[c] = static_cast<std::uint8_t>(src[c] * 255 / grays);
        }
      }
    }
  }

  static constexpr std::size_t kCacheBytes = std::size_t{8} << 20;

  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
  int pixel_height_ = 0;
  int ascent_ = 0;
  int line_height_ = 0;
  // In 1/64 pixel; 0 means the outlines are drawn as they are.
  FT_Pos strength_ = 0;
  bool kerning_ = false;
  mutable std::unordered_map<char32_t, Glyph> cache_;
  mutable std::size_t cache_bytes_ = 0;
};

}  // namespace

std::unique_ptr<Font> detail::OpenOwnFont(const std::string& path, int pixel_height, int weight) {
  auto font = std::make_unique<FtFont>();
  // On failure the destructor releases whatever Init had already opened.
  if (!font->Init(path, pixel_height, weight)) return nullptr;
  return font;
}

}  // namespace rw::gfx
