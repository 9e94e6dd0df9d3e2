/*
 * Turns canvases into PNG and .ico bytes held in memory. EncodePngRgba lays the pixels out as RGBA
 * rows and lets libpng append its output to a byte vector through PngWrite. EncodeIco encodes each
 * image first, since the directory in front needs their sizes and offsets, and then joins header,
 * directory and images in the same order.
 */
#include "icon_writer.h"

#include <png.h>

#include <cmath>

namespace tankgen {
namespace {

// Clamping before rounding keeps values outside 0..1 from wrapping in the byte; 0.5 becomes 128.
std::uint8_t Q(float v) { return std::uint8_t(std::lround(Clamp01(v) * 255.f)); }

void PngWrite(png_structp png, png_bytep data, png_size_t len) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + len);
}
void PngFlush(png_structp) {}

Bytes IcoBitmap(const Canvas& c) {
  const int w = c.width(), h = c.height();
  Bytes b;
  PutLe32(b, 40);
  PutLe32(b, std::uint32_t(w));
  PutLe32(b, std::uint32_t(h * 2));  // picture and AND mask
  PutLe16(b, 1);
  PutLe16(b, 32);
  PutLe32(b, 0);
  PutLe32(b, std::uint32_t(w * h * 4));
  PutLe32(b, 0);
  PutLe32(b, 0);
  PutLe32(b, 0);
  PutLe32(b, 0);
  // Bitmap rows run from the bottom up, with blue first in each pixel.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      Rgb col = c.color(x, y);
      b.push_back(Q(col.b));
      b.push_back(Q(col.g));
      b.push_back(Q(col.r));
      b.push_back(Q(c.alpha(x, y)));
    }
  // Mask rows hold one bit per pixel and are padded to four bytes: a width of 48 needs 6 bytes and
  // takes 8.
  const int mask_stride = ((w + 31) / 32) * 4;
  for (int y = h - 1; y >= 0; --y) {
    Bytes row(std::size_t(mask_stride), 0);
    // A set bit means transparent, and the leftmost pixel is the top bit: x = 10 sets 0x20 in byte
    // 1.
    for (int x = 0; x < w; ++x)
      if (c.alpha(x, y) < 0.5f) row[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// Kept free of C++ objects: libpng reports errors by longjmp.
bool PngEncode(png_structp png, png_infop info, Bytes* out, int w, int h, png_bytepp rows) {
  // An error in the libpng calls below jumps back here with a nonzero value, so this must come
  // before them.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, PngWrite, PngFlush);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

Bytes EncodePngRgba(const Canvas& c) {
  std::vector<std::uint8_t> rows(std::size_t(c.width()) * c.height() * 4);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      std::uint8_t* p = &rows[(std::size_t(y) * c.width() + x) * 4];
      Rgb col = c.color(x, y);
      p[0] = Q(col.r);
      p[1] = Q(col.g);
      p[2] = Q(col.b);
      p[3] = Q(c.alpha(x, y));
    }
  std::vector<png_bytep> ptrs(std::size_t(c.height()));
  for (int y = 0; y < c.height(); ++y) ptrs[std::size_t(y)] = &rows[std::size_t(y) * c.width() * 4];
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  bool ok = info && PngEncode(png, info, &out, c.width(), c.height(), ptrs.data());
  png_destroy_write_struct(&png, info ? &info : nullptr);
  // Output cut short by an error is dropped, so the caller sees either a complete PNG or nothing.
  if (!ok) out.clear();
  return out;
}

Bytes EncodeIco(const std::vector<const Canvas*>& images) {
  std::vector<Bytes> blobs;
  for (const Canvas* c : images) blobs.push_back(c->width() >= 256 ? EncodePngRgba(*c) : IcoBitmap(*c));
  Bytes b;
  PutLe16(b, 0);
  PutLe16(b, 1);  // icon
  PutLe16(b, std::uint32_t(images.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per image: with six images, at
  // 102.
  std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const Canvas* c = images[i];
    // The size field is a single byte, in which 0 stands for 256.
    b.push_back(std::uint8_t(c->width() >= 256 ? 0 : c->width()));
    b.push_back(std::uint8_t(c->height() >= 256 ? 0 : c->height()));
    b.push_back(0);  // no palette
    b.push_back(0);
    PutLe16(b, 1);   // planes
    PutLe16(b, 32);  // bits
    PutLe32(b, std::uint32_t(blobs[i].size()));
    PutLe32(b, offset);
    offset += std::uint32_t(blobs[i].size());
  }
  for (const Bytes& blob : blobs) b.insert(b.end(), blob.begin(), blob.end());
  return b;
}

}  // namespace tankgen
