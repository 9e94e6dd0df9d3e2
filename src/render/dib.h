// CDIB: a device-independent bitmap held in memory as the file stores it —
// the 40-byte information header, the colour table and the pixel rows,
// unconverted. Drawing is done elsewhere, through gfx::StretchDib on View().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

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

  // Reads a bitmap file (the name is resolved without regard to letter
  // case). false when it cannot be opened or Read fails.
  virtual bool Load(std::string_view path);
  // Reads a bitmap from an open file at its current position; all offsets
  // in the file are relative to that position, so a bitmap stored inside a
  // larger file reads correctly. On failure the old image stays.
  virtual bool Read(std::FILE* file);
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
  void Free();

  std::unique_ptr<std::uint8_t[]> m_pInfo;  // kInfoSize bytes when set
  std::unique_ptr<std::uint8_t[]> m_pBits;  // m_nBitsSize bytes
  // The bits are always ours; the flag is kept because callers may ask.
  bool m_bOwnBits = true;
  std::size_t m_nBitsSize = 0;
};

}  // namespace rw
