// PNG files of surfaces through libpng's simplified interface (it reports
// errors through the image structure, so no longjmp crosses our frames).
#include <png.h>

#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "gfx/gfx.h"

namespace rw::gfx {

bool WritePng(const Surface& s, const std::string& path) {
  if (!s.valid()) return false;
  std::vector<std::uint8_t> rgb;
  try {
    rgb.resize(static_cast<std::size_t>(s.width()) * s.height() * 3);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::uint8_t* out = rgb.data();
  for (int y = 0; y < s.height(); ++y) {
    const Pixel* row = s.row(y);
    for (int x = 0; x < s.width(); ++x) {
      *out++ = static_cast<std::uint8_t>(row[x] >> 16);
      *out++ = static_cast<std::uint8_t>(row[x] >> 8);
      *out++ = static_cast<std::uint8_t>(row[x]);
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(s.width());
  image.height = static_cast<png_uint_32>(s.height());
  image.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

bool ReadPng(const std::string& path, Surface& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    png_image_free(&image);
    return false;
  }
  const std::int64_t w = image.width, h = image.height;
  Surface s;
  if (w <= 0 || h <= 0 || w * h > kMaxSurfacePixels ||
      !s.Reset(static_cast<int>(w), static_cast<int>(h))) {
    png_image_free(&image);
    return false;
  }
  // Read straight into the surface: its pixels are 0x??RRGGBB words, which
  // are B, G, R, A bytes on a little-endian host and A, R, G, B on a
  // big-endian one. Alpha lands in the top byte and is cleared below.
  image.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  const int ok = png_image_finish_read(&image, nullptr, s.row(0), 0, nullptr);
  png_image_free(&image);
  if (!ok) return false;
  for (int y = 0; y < s.height(); ++y) {
    Pixel* row = s.row(y);
    for (int x = 0; x < s.width(); ++x) row[x] &= 0xffffffu;
  }
  out = std::move(s);
  return true;
}

}  // namespace rw::gfx
