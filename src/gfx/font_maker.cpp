// Font::Open: the host's font maker when one is installed, else gfx's own.
#include "gfx/font_maker.h"

#include <atomic>

namespace rw::gfx {
namespace {

std::atomic<FontMaker> g_font_maker{nullptr};

}  // namespace

void SetFontMaker(FontMaker maker) { g_font_maker.store(maker, std::memory_order_relaxed); }

std::unique_ptr<Font> Font::Open(const std::string& path, int pixel_height, int weight) {
  if (FontMaker maker = g_font_maker.load(std::memory_order_relaxed)) return maker(path, pixel_height, weight);
  return detail::OpenOwnFont(path, pixel_height, weight);
}

}  // namespace rw::gfx
