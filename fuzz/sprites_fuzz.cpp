// Sprite files: any bitmap, frame number and scale must give a kind with
// or without a sheet, and drawing its fish in every direction, phase, turn
// and clip must stay inside the surfaces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "fish/fish.h"
#include "support/fuzz_support.h"

// Input: frame number (signed byte), scale selector, which of the up and
// down files exist (bits 0 and 1), then the bitmap bytes used for each file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int frames = static_cast<std::int8_t>(data[0]);
  static constexpr double kScales[] = {1.0, 0.5, 0.25, 0.33, 2.0, 0.0, -1.0, 7.5};
  const double scale = kScales[data[1] % 8];
  const int files = data[2];
  data += 3;
  size -= 3;

  static const rwfuzz::ProcessFolder folder("sprites_fuzz");
  const std::string base = (folder.path() / "fish").string();
  const std::string_view bytes = rwfuzz::AsText(data, size);
  rwfuzz::WriteFile(base + ".bmp", bytes);
  if (files & 1) rwfuzz::WriteFile(base + "u.bmp", bytes);
  if (files & 2) rwfuzz::WriteFile(base + "d.bmp", bytes);

  rw::CFishKind kind;
  const bool sheet = kind.LoadSprites(base, frames, scale, 64, 48);
  for (const char* suffix : {".bmp", "u.bmp", "d.bmp"}) {
    std::error_code ec;
    std::filesystem::remove(base + suffix, ec);
  }
  if (sheet != static_cast<bool>(kind.m_pSheetDC)) std::abort();
  if (sheet && kind.m_pSheetDC->width() * std::int64_t{kind.m_pSheetDC->height()} >
                   rw::kMaxSheetPixels) {
    std::abort();
  }

  rw::Random rnd;
  rnd.Seed(static_cast<std::uint32_t>(size));
  rw::CFish fish(kind, frames, rnd, 9);
  rw::gfx::Surface frame(64, 48, 0x808080);
  static constexpr std::uint8_t kDirs[] = {1, 2, 5, 6, 9, 10, 17, 18, 33, 34, 65, 66, 129, 130};
  static constexpr int kPlaces[][2] = {{0, 0}, {-5, -5}, {60, 40}, {20, 10}, {-100, 200}};
  for (std::uint8_t dir : kDirs) {
    for (const auto& p : kPlaces) {
      for (bool phase : {false, true}) {
        fish.m_nDir = dir;
        fish.m_bPhase = phase;
        fish.m_rc = {p[0], p[1], p[0] + kind.m_nFrameW[0] - 1, p[1] + kind.m_nFrameH[0] - 1};
        const rw::TankRect clip{p[0] + 1, p[1] + 1, p[0] + 3, p[1] + 50};
        kind.DrawFish(fish, frame);
        kind.DrawFish(fish, frame, &clip);
        for (int step = 0; step < 4; ++step) kind.DrawFish(fish, frame);
      }
    }
  }
  return 0;
}
