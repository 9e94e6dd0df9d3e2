// Sprite sheets: the three sprite files of a kind scaled, combined with
// their overlay patterns and mirrored once at load, so a frame needs only
// block copies.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fish/fish.h"

namespace rw {

namespace {

// trunc(v * scale); anything that does not fit comes back as INT32_MAX so
// the size checks refuse it.
std::int64_t Scaled(std::int64_t v, double scale) {
  const double s = static_cast<double>(v) * scale;
  if (!(s > -2147483648.0 && s < 2147483648.0)) return INT32_MAX;
  return static_cast<std::int64_t>(s);
}

// Stored-orientation row of a block given by its top row (counted from the
// top of the picture) and its height: bitmaps stored bottom-up count their
// rows from the bottom.
int SourceRow(int storedHeight, int top, int count) {
  return storedHeight > 0 ? storedHeight - top - count : top;
}

}  // namespace

bool CFishKind::LoadSprites(std::string_view base, int nFrames, double dScale,
                            int nTankWidth, int nTankHeight) {
  m_pSheetDC.reset();
  m_sheetRuns.Clear();
  m_sheetInk.clear();
  m_nBlockX = {};
  m_nFrameW = {};
  m_nFrameH = {};
  m_nHalfWidth = 0;
  m_nRangeX = 0;
  m_nRangeY = 0;
  // A frame number below 1 leaves no variant rows to draw.
  if (nFrames < 1) return false;
  const int n = nFrames;

  static constexpr std::string_view kSuffix[3] = {".bmp", "u.bmp", "d.bmp"};
  CDIB image[3];
  bool loaded[3] = {false, false, false};
  std::int64_t cellW[3] = {0, 0, 0}, cellH[3] = {0, 0, 0};
  std::int64_t frameW[3] = {0, 0, 0}, frameH[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // A picture the pixel library cannot draw would leave a black box where
    // the fish is; treat it as missing.
    loaded[i] = image[i].Load(std::string(base) + std::string(kSuffix[i])) &&
                gfx::InspectDib(image[i].View()).ok;
    if (!loaded[i]) continue;
    cellW[i] = image[i].GetWidth() / 2;
    cellH[i] = std::abs(static_cast<std::int64_t>(image[i].GetHeight())) / (n + 1);
    frameW[i] = Scaled(cellW[i], dScale);
    frameH[i] = Scaled(cellH[i], dScale);
  }
  if (!loaded[0] || frameW[0] <= 0 || frameH[0] <= 0) return false;
  for (int i = 1; i < 3; ++i) {
    if (loaded[i] && (frameW[i] < 0 || frameH[i] < 0)) loaded[i] = false;
    if (!loaded[i]) frameW[i] = frameH[i] = 0;
  }

  // Check the sheet's size from the headers before anything is allocated.
  const std::int64_t half = 3 * (frameW[0] + frameW[1] + frameW[2]);
  const std::int64_t hmax = std::max({frameH[0], frameH[1], frameH[2]});
  const std::int64_t sheetW = 2 * half;
  const std::int64_t sheetH = n * hmax;
  if (sheetW > kMaxSheetPixels || sheetH > kMaxSheetPixels ||
      sheetW * sheetH > kMaxSheetPixels) {
    return false;
  }

  auto sheet = std::make_unique<gfx::Surface>(static_cast<int>(sheetW),
                                              static_cast<int>(sheetH), 0);
  if (!sheet->valid()) return false;

  const int T = static_cast<int>(half);
  m_nHalfWidth = T;
  for (int i = 0; i < 3; ++i) {
    m_nFrameW[i] = static_cast<std::int32_t>(frameW[i]);
    m_nFrameH[i] = static_cast<std::int32_t>(frameH[i]);
  }
  m_nBlockX[0] = 0;
  m_nBlockX[1] = loaded[1] ? 3 * m_nFrameW[0] : 0;
  m_nBlockX[2] = loaded[2] ? 3 * (m_nFrameW[0] + m_nFrameW[1]) : 0;

  for (int i = 0; i < 3; ++i) {
    if (!loaded[i]) {
      // The level block stands in; it is already drawn.
      m_nFrameW[i] = m_nFrameW[0];
      m_nFrameH[i] = m_nFrameH[0];
      m_nBlockX[i] = 0;
      continue;
    }
    const gfx::DibView dib = image[i].View();
    const int stored = image[i].GetHeight();
    const int W = m_nFrameW[i], H = m_nFrameH[i], x0 = m_nBlockX[i];
    const int w = static_cast<int>(cellW[i]), h = static_cast<int>(cellH[i]);
    const int variantsRow = SourceRow(stored, 0, n * h);
    const int patternRow = SourceRow(stored, n * h, h);
    gfx::Surface& s = *sheet;
    // Pictures twice (one per pattern), then the masks.
    gfx::StretchDib(s, x0, 0, W, n * H, dib, 0, variantsRow, w, n * h, gfx::Rop::Copy);
    gfx::StretchDib(s, x0 + W, 0, W, n * H, dib, 0, variantsRow, w, n * h, gfx::Rop::Copy);
    gfx::StretchDib(s, x0 + 2 * W, 0, W, n * H, dib, w, variantsRow, w, n * h, gfx::Rop::Copy);
    // Pattern A lands on column 0, pattern B on column 1, in every row.
    for (int j = 0; j < n; ++j) {
      gfx::StretchDib(s, x0, j * H, 2 * W, H, dib, 0, patternRow, 2 * w, h, gfx::Rop::And);
    }
    // The mirrored block: a negative width fills the block ending at dx - 1.
    gfx::StretchBlit(s, T + x0 + 2 * W, 0, -2 * W, n * H, s, x0, 0, 2 * W, n * H, gfx::Rop::Copy);
    gfx::StretchBlit(s, T + x0 + 3 * W, 0, -W, n * H, s, x0 + 2 * W, 0, W, n * H, gfx::Rop::Copy);
  }

  m_pSheetDC = std::move(sheet);
  // Every cell a fish can be drawn from (missing pictures name the level
  // picture's cells again; the lists keep each once). Without memory for
  // them the fish are drawn the plain way.
  std::vector<gfx::SpriteCell> cells;
  cells.reserve(static_cast<std::size_t>(3 * 2 * 2 * n));
  for (int img = 0; img < 3; ++img) {
    for (const bool right : {false, true}) {
      for (int column = 0; column < 2; ++column) {
        for (int j = 0; j < n; ++j) cells.push_back(SheetCell(img, right, column, j));
      }
    }
  }
  if (m_sheetRuns.Build(*m_pSheetDC, *m_pSheetDC, cells)) {
    m_sheetInk.reserve(cells.size());
    for (const gfx::SpriteCell& cell : cells) {
      const int c = m_sheetRuns.Find(cell.mask_x, cell.mask_y, cell.picture_x, cell.picture_y, cell.w, cell.h);
      gfx::Rect ink{0, 0, -1, -1};
      // A cell drawn through another that holds it is left unknown.
      if (c >= 0 && m_sheetRuns.cell(c) == cell) {
        ink = {};
        int l = cell.w, t = cell.h, r = -1, b = -1;
        for (int y = 0; y < cell.h; ++y) {
          const gfx::SpriteRuns::RowView row = m_sheetRuns.Row(c, y);
          if (row.runs.empty()) continue;
          l = std::min(l, row.shift + static_cast<int>(row.runs.front().x));
          r = std::max(r, row.shift + static_cast<int>(row.runs.back().x + row.runs.back().n) - 1);
          t = std::min(t, y);
          b = y;
        }
        if (r >= l && b >= t) ink = {l, t, r - l + 1, b - t + 1};
      }
      m_sheetInk.push_back(ink);
    }
  }
  m_nRangeX = nTankWidth - std::max(m_nFrameW[0], m_nFrameW[1]);
  m_nRangeY = nTankHeight;
  return true;
}

gfx::SpriteCell CFishKind::SheetCell(int img, bool right, int column, int variant) const {
  const int W = m_nFrameW[img], H = m_nFrameH[img], x0 = m_nBlockX[img];
  const int mirror = right ? m_nHalfWidth : 0;
  const int row = ClampToInt(std::int64_t{variant} * H);
  return {x0 + 2 * W + mirror, row, x0 + column * W + mirror, row, W, H};
}

bool CFishKind::PlaceSprite(const CFish& fish, gfx::SpriteMove& move) const {
  const std::uint8_t dir = fish.m_nDir;
  if ((dir & kDirTurn) || m_pSheetDC == nullptr) return false;
  const gfx::SpriteCell c = SheetCell(DrawnImage(dir), (dir & kDirRight) != 0, fish.m_bPhase ? 0 : 1,
                                      fish.m_nVariant);
  move.drawn = {fish.m_rc.left, fish.m_rc.top, c.w, c.h};
  move.mask_x = c.mask_x;
  move.picture_x = c.picture_x;
  move.mask_y = c.mask_y;
  move.picture_y = c.picture_y;
  return true;
}

bool CFishKind::SpriteInk(const CFish& fish, gfx::Rect& ink) const {
  gfx::SpriteMove m;
  if (!PlaceSprite(fish, m) || m_sheetInk.size() % 12 != 0) return false;
  const std::size_t variants = m_sheetInk.size() / 12;
  const std::uint8_t dir = fish.m_nDir;
  if (fish.m_nVariant < 0 || static_cast<std::size_t>(fish.m_nVariant) >= variants) return false;
  const std::size_t at = ((static_cast<std::size_t>(DrawnImage(dir)) * 2 + ((dir & kDirRight) != 0 ? 1 : 0)) * 2 +
                          (fish.m_bPhase ? 0 : 1)) * variants + static_cast<std::size_t>(fish.m_nVariant);
  const gfx::Rect& cell = m_sheetInk[at];
  if (cell.w < 0) return false;
  ink = cell.empty() ? gfx::Rect{} : gfx::Rect{m.drawn.x + cell.x, m.drawn.y + cell.y, cell.w, cell.h};
  return true;
}

bool CFishKind::DrawFish(CFish& fish, gfx::Surface& frame, const TankRect* clip) const {
  const std::uint8_t dir = fish.m_nDir;
  const gfx::Surface* sheet = m_pSheetDC.get();

  if (!(dir & kDirTurn)) {
    gfx::SpriteMove m;
    if (!PlaceSprite(fish, m)) return false;
    const gfx::Rect& d = m.drawn;
    if (clip == nullptr) {
      gfx::BlitMasked(frame, d.x, d.y, d.w, d.h, *sheet, m.mask_x, m.mask_y, *sheet, m.picture_x, m.picture_y,
                      m_sheetRuns);
      return false;
    }
    // Kept inside the frame the fish shows, so a clip never reaches into a
    // neighbouring cell of the sheet.
    const int x = d.x, y = d.y;
    const int l = std::max(clip->left, x), t = std::max(clip->top, y);
    const int r = std::min(clip->right, x + d.w - 1), b = std::min(clip->bottom, y + d.h - 1);
    if (l > r || t > b) return false;
    gfx::BlitMasked(frame, l, t, r - l + 1, b - t + 1, *sheet, m.mask_x + (l - x), m.mask_y + (t - y), *sheet,
                    m.picture_x + (l - x), m.picture_y + (t - y), m_sheetRuns);
    return false;
  }

  const int img = DrawnImage(dir);
  const int W = m_nFrameW[img], H = m_nFrameH[img], x0 = m_nBlockX[img];
  const int column = fish.m_bPhase ? 0 : 1;
  const int row = ClampToInt(std::int64_t{fish.m_nVariant} * H);
  const int x = fish.m_rc.left, y = fish.m_rc.top;

  // Turning: steps 1, 3 and 4 are drawn, squeezed and mirrored about the
  // middle of the fish. The flip advances even without a sheet.
  int step = fish.m_nTurnStep + 1;
  if (step == 2) step = 3;
  fish.m_nTurnStep = static_cast<std::uint8_t>(step);
  const std::int64_t t = (dir & kDirLeft) ? 4 - step : step;
  const std::int64_t d = std::int64_t{W} * (2 - t) / 2;
  const std::int64_t dx = x + (std::int64_t{W} - 1) * t / 4;
  if (sheet != nullptr && d != 0 && d > INT32_MIN && d < INT32_MAX &&
      dx > INT32_MIN && dx < INT32_MAX) {
    // The flip places a mirrored block by its last column; a negative width
    // here fills the block ending one column before dx.
    const int gx = static_cast<int>(d < 0 ? dx + 1 : dx);
    const int gw = static_cast<int>(d);
    gfx::StretchBlit(frame, gx, y, gw, H, *sheet, x0 + 2 * W, row, W, H, gfx::Rop::And);
    gfx::StretchBlit(frame, gx, y, gw, H, *sheet, x0 + column * W, row, W, H, gfx::Rop::Or);
  }
  if (step > 3) {
    fish.m_nDir = static_cast<std::uint8_t>(dir & 0x1f);
    fish.m_nTurnStep = 0;
    return true;
  }
  return false;
}

}  // namespace rw
