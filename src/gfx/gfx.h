// The pixel library: software surfaces and the raster operations the tank
// needs. No OS calls; every operation clips to both surfaces and never reads
// outside the memory it was handed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rw::gfx {

// 0x00RRGGBB. The top byte is kept at 0 by every operation of this library.
using Pixel = std::uint32_t;

constexpr Pixel Rgb(unsigned r, unsigned g, unsigned b) {
  return ((r & 0xffu) << 16) | ((g & 0xffu) << 8) | (b & 0xffu);
}

// Half-open rectangle: columns x .. x + w - 1, rows y .. y + h - 1.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Copy, AND, OR and XOR act on all 32 bits, so a white mask keeps, a black
// mask cuts, and a second XOR restores.
enum class Rop { Copy, And, Or, Xor };

// Largest surface we agree to allocate (width * height pixels). Callers that
// size surfaces from outside data check against this before asking.
constexpr std::int64_t kMaxSurfacePixels = std::int64_t{1} << 27;  // 128 Mpx, 512 MB

// A surface's pixels, row after row; compares by content.
struct PixelView : std::span<const Pixel> {
  using std::span<const Pixel>::span;
  using const_iterator = iterator;  // read-only already
  friend bool operator==(PixelView a, PixelView b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
};

// Memory that holds a surface's pixels. A surface allocates its own unless
// it is handed one (a block shared with a display server, say).
class PixelMemory {
 public:
  virtual ~PixelMemory() = default;
  virtual Pixel* data() = 0;
};

// Surfaces of at least this many bytes are placed on 2 MiB boundaries and
// offered to the large-block hook: frames touch short rows all over such a
// block, and large pages spare most of the address-translation misses.
constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 20;
constexpr std::size_t kLargeBlockAlign = std::size_t{2} << 20;
// The pixel library makes no OS calls; a host may install a hook that
// advises the OS about such blocks (one process-wide policy, set at start).
using LargeBlockHook = void (*)(void* block, std::size_t bytes);
// Returns the hook it replaces.
LargeBlockHook SetLargeBlockHook(LargeBlockHook hook);

class Surface {
 public:
  Surface() = default;
  // A surface of w x h pixels filled with `fill`; empty when the size is
  // not positive or above kMaxSurfacePixels (check valid()).
  Surface(int w, int h, Pixel fill = 0);
  // A surface over memory holding at least w * h pixels, rows w pixels
  // apart; its pixels are left as they are. Empty (the memory released)
  // when the size is refused or memory is null.
  Surface(int w, int h, std::unique_ptr<PixelMemory> memory);
  Surface(const Surface& other);
  Surface& operator=(const Surface& other);
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;
  ~Surface();

  // Re-allocates; false (and an empty surface) when the size is refused.
  bool Reset(int w, int h, Pixel fill = 0);

  bool valid() const { return w_ > 0 && h_ > 0; }
  int width() const { return w_; }
  int height() const { return h_; }
  Rect bounds() const { return {0, 0, w_, h_}; }

  Pixel* row(int y) { return px_ + static_cast<std::size_t>(y) * w_; }
  const Pixel* row(int y) const { return px_ + static_cast<std::size_t>(y) * w_; }
  Pixel at(int x, int y) const { return row(y)[x]; }
  void set(int x, int y, Pixel p) { row(y)[x] = p & 0xffffffu; }
  PixelView pixels() const { return {px_, static_cast<std::size_t>(w_) * h_}; }

  // Colours used by text drawing (the surface's "default colours": black
  // text on white, opaque).
  Pixel text_color = 0x000000;
  Pixel back_color = 0xffffff;
  bool opaque_text = true;

 private:
  void Release();

  int w_ = 0, h_ = 0;
  Pixel* px_ = nullptr;
  std::unique_ptr<PixelMemory> memory_;
};

// Solid fill of r (clipped).
void Fill(Surface& dst, const Rect& r, Pixel color);

// Block copy of a w x h block from (sx, sy) of src to (dx, dy) of dst with
// the raster operation. Clipped to both surfaces. src and dst may be the
// same surface, even with overlapping blocks: the result is as if the
// source block had been copied out first.
void Blit(Surface& dst, int dx, int dy, int w, int h,
          const Surface& src, int sx, int sy, Rop rop);

// A masked draw in one pass: over the w x h block at (dx, dy) of dst,
// dst = (dst & mask) | picture, the mask block starting at (mx, my) of
// `mask` and the picture block at (px, py) of `picture`. The pixels are
// exactly those of Blit(.., mask, mx, my, Rop::And) followed by
// Blit(.., picture, px, py, Rop::Or), for every clip and overlap; blocks
// that clip alike and do not share a surface with dst take the fast path.
void BlitMasked(Surface& dst, int dx, int dy, int w, int h, const Surface& mask, int mx,
                int my, const Surface& picture, int px, int py);
// The same with mask and picture from one sheet.
inline void BlitMasked(Surface& dst, int dx, int dy, int w, int h, const Surface& sheet,
                       int mx, int my, int px, int py) {
  BlitMasked(dst, dx, dy, w, h, sheet, mx, my, sheet, px, py);
}

// A sprite moved in one pass over its rows: the old place `erased` of dst
// is restored from the same place of `still`, the sprite is drawn masked at
// `drawn` (mask block at (mask_x, mask_y), picture block at (picture_x,
// picture_y) of `sheet`), and `shown` of dst is copied to the same place of
// `window`. The pixels are exactly those of Blit(dst, erased, still, Copy),
// BlitMasked(dst, drawn, sheet, ...) and Blit(window, shown, dst, Copy) in
// that order, for every clip and overlap; done row by row, each row of dst
// is still in the cache for the next step. Blocks inside every surface,
// with `shown` holding the other two, take the fast path. `window` may be
// dst itself (a frame composed in the window's canvas): nothing is copied.
struct SpriteMove {
  Rect erased, drawn, shown;
  int mask_x = 0, mask_y = 0, picture_x = 0, picture_y = 0;
};
void MoveSprite(Surface& dst, const Surface& still, const Surface& sheet, const SpriteMove& move,
                Surface& window);

// Where one sprite stands in its sheet: the w x h mask block at (mask_x,
// mask_y) of the mask surface and the picture block at (picture_x,
// picture_y) of the picture surface (often the same surface).
struct SpriteCell {
  int mask_x = 0, mask_y = 0, picture_x = 0, picture_y = 0, w = 0, h = 0;
  friend bool operator==(const SpriteCell&, const SpriteCell&) = default;
};

// A sheet's sprites read once, so that a masked draw touches only what it
// changes. Each row of each cell is a list of runs: pixels the draw leaves
// as they are (a white mask over a black picture) lie between runs and are
// never read; a copy run (black mask) takes the picture's pixels; a general
// run goes through the mask, dst = (dst & mask) | picture, for masks of any
// colour. Short gaps and copies between general pixels join the general run
// they interrupt. The pixels drawn are exactly the plain masked draw's (the
// destination's top bytes being 0, as this library keeps them).
//
// The lists describe the pixels as they were read: whoever changes a
// sheet's pixels reads the rows again (Reread). All memory is taken by
// Build; Reread and the draws allocate nothing.
class SpriteRuns {
 public:
  struct Run {
    std::uint32_t x = 0;  // first column, counted from the cell's left edge
    std::uint32_t n : 31 = 0;
    std::uint32_t general : 1 = 0;  // 0: a copy of the picture
  };

  // Reads the cells (each kept once; a cell not inside both surfaces gets
  // no lists, and draws through it take the plain path). The last `unread`
  // cells get room but are not read: their rows stay empty (nothing drawn)
  // until they are read or shared. Returns false, and holds nothing, when
  // memory cannot be had.
  bool Build(const Surface& mask, const Surface& picture, std::span<const SpriteCell> cells,
             std::size_t unread = 0);
  void Clear();
  // Rows [y, y + rows) of the mask or the picture surface changed: every
  // cell row whose mask row or picture row lies there is read again. A row
  // whose runs no longer fit the room Build gave it becomes one general run.
  void Reread(int y, int rows);

  // Row `row` of cell `cell` now holds the mask and picture pixels of row
  // `from_row` of cell `from_cell` moved `shift` columns right (as far as
  // it reaches): it takes that row's runs, until it is read again. For a
  // sheet that moves its own rows about; the caller vouches for the pixels.
  void ShareRow(int cell, int row, int from_cell, int from_row, int shift);

  bool empty() const { return cells_.empty(); }
  // Whether these lists were read from this mask and picture surface.
  bool Describes(const Surface& mask, const Surface& picture) const {
    return &mask == mask_ && &picture == picture_ && mask.width() == mask_w_ &&
           mask.height() == mask_h_ && picture.width() == picture_w_ && picture.height() == picture_h_;
  }
  // The first cell whose mask block holds the w x h block at (mx, my) with
  // the picture block at (px, py) in the same place of the cell; -1 if
  // none. A block that is a whole cell is found without a search.
  int Find(int mx, int my, int px, int py, int w, int h) const;
  const SpriteCell& cell(int c) const { return cells_[static_cast<std::size_t>(c)].cell; }
  // The runs of row r of cell c, by ascending column; a run's column in the
  // cell is its x plus the shift.
  struct RowView {
    std::span<const Run> runs;
    std::int32_t shift = 0;
  };
  RowView Row(int c, int r) const {
    const RowRuns& row = rows_[cells_[static_cast<std::size_t>(c)].first_row + static_cast<std::size_t>(r)];
    return {{runs_.data() + row.first, row.count}, row.shift};
  }

 private:
  struct CellRuns {
    SpriteCell cell;
    std::size_t first_row = 0;
  };
  struct RowRuns {
    std::uint32_t first = 0;  // into runs_: the row's own room, or a row it shares
    std::uint32_t own = 0;
    std::uint32_t count = 0, room = 0;
    std::int32_t shift = 0;
  };
  // Lists row r of cell c into `out` (room for cell.w runs), giving the count.
  std::uint32_t ReadRow(const SpriteCell& c, int r, Run* out) const;
  int Search(int mx, int my, int px, int py, int w, int h) const;
  // Whole cells by their blocks, open addressing (a power of two of slots):
  // the cell whose block is the key, and what Search finds for that block.
  struct Slot {
    std::int32_t cell = -1, found = -1;
  };
  static std::size_t Hash(const SpriteCell& c);

  std::vector<CellRuns> cells_;
  std::vector<RowRuns> rows_;
  std::vector<Run> runs_;
  std::vector<Run> scratch_;  // one row's worth, for Reread
  std::vector<Slot> whole_;
  const Surface* mask_ = nullptr;
  const Surface* picture_ = nullptr;
  int mask_w_ = 0, mask_h_ = 0, picture_w_ = 0, picture_h_ = 0;
};

// BlitMasked and MoveSprite through the run lists of their sheet: the same
// pixels, fewer read. A block that lies in no cell of the lists, lists not
// read from these surfaces, and every case the plain draws handle apart
// (blocks clipped unlike, a destination that is a source) take the plain
// draw.
void BlitMasked(Surface& dst, int dx, int dy, int w, int h, const Surface& mask, int mx, int my,
                const Surface& picture, int px, int py, const SpriteRuns& runs);
void MoveSprite(Surface& dst, const Surface& still, const Surface& sheet, const SpriteMove& move,
                Surface& window, const SpriteRuns& runs);

// A sprite's draw: the block of `at`'s size at (mask_x, mask_y) /
// (picture_x, picture_y) of its sheet, drawn at at.x, at.y.
struct SpriteDraw {
  Rect at;
  int mask_x = 0, mask_y = 0, picture_x = 0, picture_y = 0;
};
// The move above where the sprite's last draw into dst is known, and its
// caller vouches that every pixel of `erased` that draw left as it was
// holds the still picture's pixel already: the erase restores only the
// pixels the draw changed, read from the run lists where they describe
// that block (elsewhere the whole of `erased`). The pixels are the same.
void MoveSprite(Surface& dst, const Surface& still, const Surface& sheet, const SpriteMove& move,
                Surface& window, const SpriteRuns& runs, const SpriteDraw& last);

// The erase before a masked draw: `erased` of dst is restored from the same
// place of `still`, except the pixels that the draw `next` (mask from
// `mask`, picture from `picture`, through `runs`) is about to copy its
// picture into, where the mask is black: the draw gives those its picture
// whatever they hold. The caller vouches that the draw follows and that
// nothing reads those pixels before it; then the pixels are the plain
// erase's and draw's. Where the lists do not describe that draw, the whole
// of `erased` is restored.
void EraseBeforeDraw(Surface& dst, const Surface& still, const Rect& erased, const Surface& mask,
                     const Surface& picture, const SpriteDraw& next, const SpriteRuns& runs);

// Nearest-neighbour stretch of the source block (sx, sy, sw, sh) into the
// destination block (dx, dy, dw, dh). A negative dw (or dh) mirrors left to
// right (top to bottom): the block then covers columns dx + dw .. dx - 1,
// i.e. the same pixels as (dx + dw, |dw|), with its content reversed.
// Negative source sizes mirror the same way. Destination pixel i of n (in
// drawing order) takes source pixel floor(i * s / n) of s: an integer
// up-scale repeats every source pixel equally, a 2:1 reduction keeps the
// even pixels. Clipping never shifts this mapping: a visible pixel shows what
// it would show unclipped, and destination pixels whose source pixel lies
// outside the source surface are left as they are. src and dst may be the
// same surface when the blocks do not overlap.
void StretchBlit(Surface& dst, int dx, int dy, int dw, int dh,
                 const Surface& src, int sx, int sy, int sw, int sh, Rop rop);

// A device-independent bitmap as it is held in memory: the information block
// (a 40-byte header followed by the colour table, entries blue, green, red,
// reserved) and the pixel rows as stored. Sizes are what the memory holds;
// drawing never reads beyond them.
struct DibView {
  const std::uint8_t* info = nullptr;
  std::size_t info_size = 0;
  const std::uint8_t* bits = nullptr;
  std::size_t bits_size = 0;
};

// Header facts drawing needs, read from a DibView; ok is false when the
// bitmap cannot be drawn (header too short or not of 40 bytes, unsupported
// depth or compression, width not positive, height 0, more than
// kMaxSurfacePixels pixels, or not one whole row in the bits).
// Bits shorter than the rows claim are not refused: the rows whose pixel
// bytes they hold are drawn (the last one may lack its padding) and the
// missing ones are skipped (the destination keeps its pixels there). The rows
// held are the first stored ones: for a bottom-up image, the bottom rows.
struct DibInfo {
  bool ok = false;
  int width = 0;
  int height = 0;        // as stored: negative for top-down
  int bit_count = 0;
  std::uint32_t compression = 0;  // 0 plain, 3 bit fields
  int colors = 0;        // colour-table entries available (at most 256)
  std::size_t stride = 0;  // bytes per stored row, a multiple of 4
  int rows = 0;          // stored rows present in the bits, from the first
};
DibInfo InspectDib(const DibView& dib);

// Stretches the source block of the bitmap into dst with the raster
// operation. The source rectangle follows the stored orientation of the
// image: for a bottom-up image (positive height) sy counts rows from the
// bottom row, so (0, 0, W, s) is the bottom s rows and the top s rows start
// at H - s; for a top-down image sy counts from the top. The block is always
// drawn upright. dw/dh/sw/sh follow StretchBlit's rules (negative mirrors).
// Handles 1, 4, 8, 16 (5-5-5 or bit fields), 24 and 32 bits per pixel,
// uncompressed (and bit fields); returns false and draws nothing otherwise
// (run-length compressed images included). Palette indices past the colour
// table draw black; bit-field channels are widened so a full field is 255.
// Source pixels outside the image (or in rows the bits lack) are skipped.
bool StretchDib(Surface& dst, int dx, int dy, int dw, int dh,
                const DibView& dib, int sx, int sy, int sw, int sh, Rop rop);

// A band of a bitmap's stored rows: rows first .. first + count - 1, whose
// bytes start at bits (one stride apart).
struct DibBand {
  int first = 0;
  int count = 0;
  const std::uint8_t* bits = nullptr;
};
// StretchDib drawing only the destination pixels whose source rows lie in
// the band, from the band's bytes; dib is the whole bitmap's view, whose
// bits are not read (its bits_size tells the rows present). Drawing every
// band of a bitmap once, in any order, gives StretchDib's pixels, so a large
// picture can be read from its file a band at a time.
bool StretchDib(Surface& dst, int dx, int dy, int dw, int dh, const DibView& dib, int sx, int sy,
                int sw, int sh, Rop rop, const DibBand& band);

// Text through FreeType. A Font is one face file at one pixel height (the
// em size in pixels). It caches rendered glyphs, so one Font serves one
// thread at a time; drawing cached text allocates nothing. A build without
// FreeType (Windows) draws no text itself: its host installs a font maker.
struct TextExtent {
  int cx = 0, cy = 0;
};
// Next code point of UTF-8 text at i, moving i past it. A byte that cannot
// start a sequence, or a sequence cut short, gives one U+FFFD for the bytes
// that looked valid so far (overlong forms, surrogates and values past
// U+10FFFF included). Every Font reads its text so.
constexpr char32_t kReplacementChar = 0xfffd;
char32_t NextCodePoint(std::string_view utf8, std::size_t& i);

class Font {
 public:
  // nullptr when the file cannot be opened as a font. `weight` follows the
  // 100..900 scale; 600 and above embolden when the face has no bold of its own.
  // pixel_height is taken by magnitude and kept within 1..1024.
  // With a font maker installed, Open asks it instead (then `path` is what
  // the host's font locator answered: a face name on Windows).
  static std::unique_ptr<Font> Open(const std::string& path, int pixel_height,
                                    int weight = 400);
  virtual ~Font() = default;
  // Extent of UTF-8 text: advance width (with kerning) and the line height
  // (ascender to descender, at least the pixel height). Invalid UTF-8 bytes
  // count as U+FFFD.
  virtual TextExtent Extent(std::string_view utf8) const = 0;
  // Draws with the surface's text_color, anti-aliased (blended with the
  // pixels below); when opaque_text is set, the extent rectangle is first
  // filled with back_color. (x, y) is the top-left corner of the text's
  // cell; nothing is drawn outside the extent rectangle.
  virtual void Draw(Surface& dst, int x, int y, std::string_view utf8) const = 0;
};

// Bitmap files, for tools and tests: every field of the headers is a
// member, so a test can break exactly one; the file-size and pixel-offset
// fields are the true ones unless given. A header_size of 12 writes the
// short core header (width and height as 16 bits); any other size writes
// the 40-byte header with that size field, padded with zeros beyond 40.
struct BmpFile {
  char magic[2] = {'B', 'M'};
  std::uint32_t header_size = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;  // negative: rows stored top-down
  std::uint16_t planes = 1;
  std::uint16_t bit_count = 24;
  std::uint32_t compression = 0;
  std::uint32_t image_size = 0;    // 0 is allowed for uncompressed rows
  std::int32_t resolution = 2835;  // pixels per metre (72 dpi), both ways
  std::uint32_t colors_used = 0;
  std::vector<std::uint8_t> table;   // the bytes right after the header: masks, colour entries
  std::vector<std::uint8_t> pixels;  // rows as stored
  std::optional<std::uint32_t> file_size, pixel_offset;

  std::vector<std::uint8_t> Encode() const;
};

// Rows padded to four bytes.
constexpr std::uint32_t BmpStride(std::int64_t width, int bit_count) {
  return static_cast<std::uint32_t>((width * bit_count + 31) / 32 * 4);
}

// A surface as 24 bits per pixel (blue, green, red), rows bottom-up unless
// top_down, image size filled in.
BmpFile Bmp24(const Surface& s, bool top_down = false);
// A surface as 8 bits per pixel with a table of its distinct colours in
// ascending order; nothing when it has more than 256.
std::optional<BmpFile> Bmp8(const Surface& s);
// The same as files; EncodeBmp8 is empty past 256 colours.
std::vector<std::uint8_t> EncodeBmp24(const Surface& s, bool top_down = false);
std::vector<std::uint8_t> EncodeBmp8(const Surface& s);

// The host's own rasteriser, for a build whose gfx has none (the pixel
// library makes no OS calls; the Windows host draws glyphs with GDI). One
// process-wide policy, set at start; nullptr goes back to gfx's own.
using FontMaker = std::unique_ptr<Font> (*)(const std::string& face, int pixel_height, int weight);
void SetFontMaker(FontMaker maker);

// PNG of a surface (8-bit RGB), for tools and tests.
bool WritePng(const Surface& s, const std::string& path);
// Reads a PNG (any colour type, converted to 8-bit RGB; tests, golden
// images); false, with out unchanged, on any fault or a size above
// kMaxSurfacePixels.
bool ReadPng(const std::string& path, Surface& out);

}  // namespace rw::gfx
