// Bitmap files: reading any bytes must fail cleanly or give an image that
// draws without reading past its bits.
#include <cstddef>
#include <cstdint>

#include "gfx/gfx.h"
#include "render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rw::CDIB dib;
  if (!dib.Read({data, size})) return 0;

  // Draw it whole, mirrored, and from a block partly outside the image, the
  // ways the tank's callers do.
  const int w = dib.GetWidth();
  const int h = dib.GetHeight();
  const int rows = h < 0 ? -h : h;
  rw::gfx::Surface s(24, 24, 0x808080);
  const rw::gfx::DibView v = dib.View();
  rw::gfx::StretchDib(s, 0, 0, 24, 24, v, 0, 0, w, rows, rw::gfx::Rop::Copy);
  rw::gfx::StretchDib(s, 23, 0, -24, 24, v, 0, 0, w, rows, rw::gfx::Rop::And);
  rw::gfx::StretchDib(s, -3, -3, 7, 9, v, w / 2, rows / 2, w, rows, rw::gfx::Rop::Xor);
  rw::gfx::StretchDib(s, 2, 2, w, rows, v, 0, 0, w, rows, rw::gfx::Rop::Or);
  return 0;
}
