// The still tank: background picture (desktop, stretched or tiled image,
// colour), the light-off pattern, the bottom sand and every accessory that
// does not sway, drawn once per scene load into the background surface so
// that frames only copy from it. The accessories are placed by the fish
// room (PlaceAccessories), which draws them with DrawBottom and DrawMasked.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "gfx/gfx.h"
#include "platform/platform.h"

namespace rw {

class CDIB;

// Background modes (the scene's m_nBackMode); any other value fills with
// the colour.
enum : int {
  kBackDesktop = 0,   // the desktop as it looks now, stretched
  kBackStretch = 1,   // the image, stretched
  kBackTile = 2,      // the image, tiled at the drawing scale
  kBackFill = 3,      // the colour
  kBackSnapshot = 10  // the screen as the window found it at creation
};

// Modes of DrawMasked.
inline constexpr int kDrawOnce = 3;
inline constexpr int kDrawAcross = 4;

// What the still tank is drawn from: the scene's fields and the settings
// that shape it. The window fills one for each build.
struct StillTankScene {
  int backMode = kBackFill;
  std::string_view backImage;
  std::string_view backColor;  // colour text of the Color setting
  std::string_view dataDir;    // where lightoff.bmp lives
  std::string_view bottomBase; // "" = no bottom
  bool lightOn = true;
  bool Sokozuna = true;
  bool Perspective = false;
  double scale = 1.0;
  // No picture with more pixels is loaded (the tank's picture budget).
  std::uint64_t maxPicturePixels = UINT64_MAX;
  // The screen as it was when the window was created ((w + 1) x (h + 1));
  // mode 10 copies from it. May be null.
  const platform::DesktopPicture* snapshot = nullptr;
  // For mode 0, the live desktop. May be null (then mode 0 draws nothing).
  platform::WindowSystem* windows = nullptr;
};

// The colour of a colour text (hexadecimal as the settings store it, red in
// the low byte) as a pixel.
gfx::Pixel BackColorPixel(std::string_view colourText);

// Background picture and light over (0, 0) .. (w, h) of back (w + 1 by
// h + 1 pixels), for a window of width w and height h. false when the
// picture may have left some of that area as it was (an image that does
// not load, tiles that stop short of the last row): what was there before
// then shows through.
bool BuildBackground(gfx::Surface& back, int w, int h, const StillTankScene& scene);

// Draws image at the drawing scale: mode kDrawOnce at (x, y) (AND the mask,
// OR the image; the image's OR alone without a mask); mode kDrawAcross as a
// strip from x = 0 across the whole target at row y (without a mask the
// image is copied). Any other mode draws nothing.
void DrawMasked(gfx::Surface& target, const CDIB& image, const CDIB* mask, int x, int y, int mode,
                double scale);

// The bottom sand along the lower edge; its drawn height (0 when there is
// none: no base name, the sand switched off, or the image missing).
int DrawBottom(gfx::Surface& back, int w, int h, const StillTankScene& scene);

// trunc(n * scale) held to the int range: how every length of a picture
// is scaled to the tank.
int ScaleLength(std::int64_t n, double scale);

// The height of a bitmap as laid out on the tank: the stored height's
// magnitude (top-down bitmaps store it negative but stand the same way).
int ImageHeight(const CDIB& image);

}  // namespace rw
