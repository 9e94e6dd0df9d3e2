// CDIB: a device-independent bitmap held in memory as the file stores it —
// the 40-byte information header, the colour table and the pixel rows,
// unconverted. Drawing is done elsewhere, through gfx::StretchDib on View().
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

#include "gfx/gfx.h"

namespace rw {

class CDIB {
 public:
  // The information block is always this size: a 40-byte header followed
  // by room for 256 colour entries (blue, green, red, reserved).
  static constexpr std::size_t kHeaderSize = 40;
  static constexpr std::size_t kTableEntries = 256;
  static constexpr std::size_t kInfoSize = kHeaderSize + 4 * kTableEntries;  // 1064
  // The largest pixel block we agree to hold.
  static constexpr std::size_t kMaxBitsSize = std::size_t{512} << 20;

  // A 16 x 16 8-bit image, all black.
  CDIB();
  virtual ~CDIB();
  CDIB(const CDIB&) = delete;
  CDIB& operator=(const CDIB&) = delete;
  // A moved-from CDIB holds no image.
  CDIB(CDIB&& other) noexcept;
  CDIB& operator=(CDIB&& other) noexcept;

  // Drops the current image and makes a width x height 8-bit image, all
  // zero (black table, index 0 everywhere), rows padded to 4 bytes. false,
  // with no image at all, when the size is negative, too large, or memory
  // runs out.
  bool Create(int width, int height);

  // The most pixels a picture may have for the next reads (no limit at
  // first): a larger one is refused before its pixels are allocated, and so
  // is one whose pixel data pass 4 bytes a pixel (compressed rows).
  void LimitPixels(std::uint64_t maxPixels) { m_nMaxPixels = maxPixels; }
  // The last Read refused the picture for passing that limit.
  bool TooLarge() const { return m_bTooLarge; }

  // Reads a bitmap file (the name is resolved without regard to letter
  // case, the file opened through OpenRegularFile). false when it cannot be
  // opened or does not read as Read would read its bytes.
  virtual bool Load(std::string_view path);
  // Reads a bitmap file as Load would, without holding its pixels: the rows
  // present are read in bands of about bandBytes (at least one row) into one
  // block, and each band is handed to draw, in stored order, before the next
  // is read. draw gets the whole bitmap's view (its bits are the band's, its
  // bits_size the whole image's) and the band, as the banded gfx::StretchDib
  // takes them; a bitmap that cannot be drawn is read but nothing handed on.
  // Afterwards the image is the header alone, with no pixels. false as Load,
  // or when a band cannot be read (then the bands before it were drawn and
  // the old image stays).
  using BandSink = void (*)(void* context, const gfx::DibView& view, const gfx::DibBand& band);
  bool LoadInBands(std::string_view path, std::size_t bandBytes, BandSink draw, void* context);
  template <typename F>
  bool LoadInBands(std::string_view path, std::size_t bandBytes, F&& draw) {
    using Fn = std::remove_reference_t<F>;
    return LoadInBands(
        path, bandBytes,
        [](void* c, const gfx::DibView& v, const gfx::DibBand& b) { (*static_cast<Fn*>(c))(v, b); },
        const_cast<void*>(static_cast<const void*>(&draw)));
  }
  // Reads a bitmap from bytes that begin with it; all offsets in it are
  // relative to the first byte, so a bitmap stored inside a larger file
  // reads correctly from there. On failure the old image stays.
  virtual bool Read(std::span<const std::uint8_t> bytes);
  // The header's width and height (height negative for a top-down image);
  // 0 when there is no image.
  virtual std::int32_t GetWidth() const;
  virtual std::int32_t GetHeight() const;

  // The block, the bits and their sizes, for drawing.
  gfx::DibView View() const;
  const std::uint8_t* Info() const { return m_pInfo.get(); }
  const std::uint8_t* Bits() const { return m_pBits.get(); }
  std::size_t BitsSize() const { return m_nBitsSize; }
  bool OwnsBits() const { return m_bOwnBits; }

 private:
  struct Layout;
  bool ReadHeaders(std::span<const std::uint8_t> head, std::uint64_t size, Layout& out);
  // Opens the file at path and reads its headers into layout: the open
  // file, which the caller closes, or null where it cannot be read.
  std::FILE* OpenHeaders(std::string_view path, Layout& layout);
  void Take(Layout& layout, std::unique_ptr<std::uint8_t[]> bits);
  void Free();

  std::unique_ptr<std::uint8_t[]> m_pInfo;  // kInfoSize bytes when set
  std::unique_ptr<std::uint8_t[]> m_pBits;  // m_nBitsSize bytes
  // The bits are always ours; the flag is kept because callers may ask.
  bool m_bOwnBits = true;
  std::size_t m_nBitsSize = 0;
  std::uint64_t m_nMaxPixels = UINT64_MAX;
  bool m_bTooLarge = false;
};

// What the pictures of one tank may take, derived from the screen: no
// picture more than kPictureScreens screens of pixels (more can never be
// shown at this size, even stretched over the whole tank), and the pictures
// a scene keeps for its life (accessories with their masks, bubbles, food)
// no more than kSceneScreens screens of 32-bit pixels together. The floors
// keep tanks painted for larger screens (a 4096 x 4096 picture) whole on
// small ones.
struct PictureBudget {
  static constexpr std::uint64_t kPictureScreens = 4;
  static constexpr std::uint64_t kSceneScreens = 16;
  static constexpr std::uint64_t kMinPicturePixels = std::uint64_t{1} << 24;
  static constexpr std::uint64_t kMinSceneBytes = std::uint64_t{256} << 20;

  std::uint64_t maxPixels = UINT64_MAX;  // one picture
  std::uint64_t maxBytes = UINT64_MAX;   // the kept pictures' pixel data together
  std::uint64_t usedBytes = 0;

  static PictureBudget ForScreen(std::int64_t width, std::int64_t height);
  // Counts bytes of kept pictures; false, and nothing counted, when they
  // would pass maxBytes.
  bool Keep(std::uint64_t bytes);
};

}  // namespace rw
