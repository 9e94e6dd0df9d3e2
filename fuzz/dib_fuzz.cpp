// Bitmap files: reading any bytes must fail cleanly or give an image that
// draws without reading past its bits; read from a file a band at a time it
// must give the same outcome and draw the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "gfx/gfx.h"
#include "render/render.h"

namespace {

// One scratch file for the process's inputs, removed at exit.
struct Scratch {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("reefwick-dib-fuzz-" + std::to_string(std::random_device{}()) + ".bmp"))
                         .string();
  ~Scratch() { std::remove(path.c_str()); }
};
const std::string& ScratchFile() {
  static const Scratch scratch;
  return scratch.path;
}

bool WriteScratch(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(ScratchFile().c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rw::CDIB dib;
  const bool read = dib.Read({data, size});

  // The whole image drawn at 24 x 24 against the bands read from a file.
  rw::gfx::Surface whole(24, 24, 0x808080), bands(24, 24, 0x808080);
  const int w = dib.GetWidth();
  const int h = dib.GetHeight();
  const int rows = h < 0 ? -h : h;
  if (read) rw::gfx::StretchDib(whole, 0, 0, 24, 24, dib.View(), 0, 0, w, rows, rw::gfx::Rop::Copy);
  if (WriteScratch(data, size)) {
    rw::CDIB banded;
    const bool loaded = banded.LoadInBands(ScratchFile(), 64, [&](const rw::gfx::DibView& v, const rw::gfx::DibBand& b) {
      rw::gfx::StretchDib(bands, 0, 0, 24, 24, v, 0, 0, w, rows, rw::gfx::Rop::Copy, b);
    });
    if (loaded != read || !(whole.pixels() == bands.pixels())) std::abort();
  }
  if (!read) return 0;

  // Draw it whole, mirrored, and from a block partly outside the image, the
  // ways the tank's callers do.
  rw::gfx::Surface s(24, 24, 0x808080);
  const rw::gfx::DibView v = dib.View();
  rw::gfx::StretchDib(s, 0, 0, 24, 24, v, 0, 0, w, rows, rw::gfx::Rop::Copy);
  rw::gfx::StretchDib(s, 23, 0, -24, 24, v, 0, 0, w, rows, rw::gfx::Rop::And);
  rw::gfx::StretchDib(s, -3, -3, 7, 9, v, w / 2, rows / 2, w, rows, rw::gfx::Rop::Xor);
  rw::gfx::StretchDib(s, 2, 2, w, rows, v, 0, 0, w, rows, rw::gfx::Rop::Or);
  return 0;
}
