// Placed accessories, and waterweed that sways in 32 strips.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fish/fish.h"

namespace rw {

namespace {

// Draws a whole bitmap into (x, y, w, h); nothing when it cannot be drawn.
void DrawWhole(gfx::Surface& dst, int x, int y, int w, int h, const gfx::DibView& dib) {
  const gfx::DibInfo info = gfx::InspectDib(dib);
  if (!info.ok) return;
  gfx::StretchDib(dst, x, y, w, h, dib, 0, 0, info.width, std::abs(info.height),
                  gfx::Rop::Copy);
}

}  // namespace

CAccessory::CAccessory(int nImage, int x, int y, int w, int h, int nLayer, bool bMoves,
                       int nCount)
    : m_nLayer(static_cast<std::int8_t>(nLayer)),
      m_nImage(static_cast<std::uint8_t>(nImage)),
      m_bMoves(bMoves),
      m_nTick(static_cast<std::uint8_t>(nCount)) {
  if (m_bMoves) {
    const std::int64_t workW = 2 * (std::int64_t{w} + 64), workH = 2 * std::int64_t{h};
    if (w > 0 && h > 0 && workW * workH <= kMaxSheetPixels) {
      m_pWorkDC = std::make_unique<gfx::Surface>(static_cast<int>(workW),
                                                 static_cast<int>(workH), 0);
    }
    if (!m_pWorkDC || !m_pWorkDC->valid()) {
      m_pWorkDC.reset();
      m_bMoves = false;
    }
  }

  const int left = m_bMoves ? std::max(x - 16, 0) : x;
  m_rc = {left, y, ClampToInt(std::int64_t{left} + w - 1), ClampToInt(std::int64_t{y} + h - 1)};
  m_nWidth = w;
  m_nHeight = h;
  if (!m_bMoves) return;

  m_rc.right += 32;
  m_nWidth = w + 64;
  m_nSway = std::make_unique<SwayTable>();
  for (int p = 0; p < kPhases; ++p) {
    for (int i = 0; i < kStrips; ++i) {
      (*m_nSway)[p][i] = static_cast<std::int32_t>(
          2.0 * (p - 8) * std::sin((31 - i) * 0.049087384375));
    }
  }
}

void CAccessory::PrepareSway(const gfx::DibView& image, const gfx::DibView& mask) {
  if (!m_bMoves || !m_pWorkDC) return;
  gfx::Surface& work = *m_pWorkDC;
  const int W2 = m_nWidth, h = m_nHeight, w = W2 - 64;
  m_nPhase = static_cast<std::int8_t>(std::clamp(m_nLayer * 3, 0, kPhases - 1));
  m_bRising = true;

  gfx::Fill(work, {0, 0, W2, 2 * h}, 0x000000);
  gfx::Fill(work, {W2, 0, W2, 2 * h}, 0xffffff);
  DrawWhole(work, 32, h, w, h, image);
  DrawWhole(work, W2 + 32, h, w, h, mask);

  // Below the 32 strips the picture stands still.
  const int s = h / kStrips, h32 = kStrips * s;
  gfx::Blit(work, 0, h32, 2 * W2, h - h32, work, 0, h + h32, gfx::Rop::Copy);
  const auto& sway = (*m_nSway)[m_nPhase];
  for (int i = 0; i < kStrips; ++i) {
    gfx::Blit(work, 32 + sway[i], i * s, 2 * W2 - 32, s, work, 32, h + i * s, gfx::Rop::Copy);
  }
  m_workRuns.Clear();
  FindStripInk();
  m_nSwayedBands = 0;
}

void CAccessory::FindStripInk() {
  const gfx::Surface& work = *m_pWorkDC;
  const int W2 = m_nWidth, h = m_nHeight, w = W2 - 64, s = h / kStrips;
  for (int i = 0; i < kStrips; ++i) {
    int left = w, right = -1;
    for (int r = h + i * s; r < h + (i + 1) * s; ++r) {
      const gfx::Pixel* picture = work.row(r) + 32;
      const gfx::Pixel* mask = work.row(r) + W2 + 32;
      for (int x = 0; x < w; ++x) {
        if (mask[x] != 0xffffff || picture[x] != 0) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    m_nInkLeft[i] = left;
    m_nInkRight[i] = right;
  }
}

// Strip i's ink moved from `before` to `now` columns: the draw changes at
// most the columns from where its ink stood to where it stands (the swayed
// picture's column c is the still one's c - 16 - sway). Neighbouring
// strips share a band where the band's block costs no more than both
// apart, a block costing a put's fixed share plus its rows and pixels.
void CAccessory::FindSwayedBands(const std::array<std::int32_t, kStrips>& before,
                                 const std::array<std::int32_t, kStrips>& now) {
  const int s = m_nHeight / kStrips;
  auto cost = [](const TankRect& r) {
    return 400 + std::int64_t{16} * r.Height() + std::int64_t{r.Width()} * r.Height();
  };
  int n = 0;
  for (int i = 0; i < kStrips && s > 0; ++i) {
    if (now[i] == before[i] || m_nInkLeft[i] > m_nInkRight[i]) continue;
    const TankRect strip{16 + m_nInkLeft[i] + std::min(now[i], before[i]), i * s,
                         16 + m_nInkRight[i] + std::max(now[i], before[i]), (i + 1) * s - 1};
    if (n > 0) {
      TankRect& last = m_rcSwayed[static_cast<std::size_t>(n - 1)];
      const TankRect joined{std::min(last.left, strip.left), last.top, std::max(last.right, strip.right),
                            strip.bottom};
      if (n == kSwayBands || cost(joined) <= cost(last) + cost(strip)) {
        last = joined;
        continue;
      }
    }
    m_rcSwayed[static_cast<std::size_t>(n++)] = strip;
  }
  m_nSwayedBands = static_cast<std::int8_t>(n);
}

void CAccessory::ReadRuns() {
  if (!m_bMoves || !m_pWorkDC) return;
  // The still picture's rows are read; each swayed row is one of them
  // moved by its strip's sway, and takes its runs the same way. The
  // swayed cell's own rows are never read.
  const gfx::SpriteCell cells[2] = {StillCell(), SwayedCell()};
  if (!m_workRuns.Build(*m_pWorkDC, *m_pWorkDC, cells, 1)) return;
  const int h = m_nHeight, s = h / kStrips, h32 = kStrips * s;
  const auto& sway = (*m_nSway)[std::clamp<int>(m_nPhase, 0, kPhases - 1)];
  for (int i = 0; i < kStrips; ++i) ShareSwayedRows(i * s, s, sway[i]);
  ShareSwayedRows(h32, h - h32, 0);
}

gfx::SpriteCell CAccessory::StillCell() const {
  return {m_nWidth, m_nHeight, 0, m_nHeight, m_nWidth, m_nHeight};
}

// Rows [y, y + n) of the swayed picture are the still picture's moved
// `sway` columns right: a sway step copies every strip that moves, over
// where its ink was and is, and elsewhere both hold the margins, so no
// column of the drawn block keeps an older strip's pixels that its still
// row would not give.
void CAccessory::ShareSwayedRows(int y, int n, int sway) {
  const gfx::SpriteCell u = SwayedCell(), st = StillCell();
  const int swayed = m_workRuns.Find(u.mask_x, u.mask_y, u.picture_x, u.picture_y, u.w, u.h);
  const int still = m_workRuns.Find(st.mask_x, st.mask_y, st.picture_x, st.picture_y, st.w, st.h);
  if (swayed < 0 || still < 0) return;
  // Column c of the swayed cell shows picture column 16 + c - sway.
  for (int r = y; r < y + n; ++r) m_workRuns.ShareRow(swayed, r, still, r, sway - 16);
}

gfx::SpriteCell CAccessory::SwayedCell() const {
  // The picture on screen is m_nWidth - 32 wide and starts 16 columns into
  // its half of the work surface.
  return {m_nWidth + 16, 0, 16, 0, m_nWidth - 32, m_nHeight};
}

bool CAccessory::SwayStep() {
  if (!m_bMoves || !m_pWorkDC) return false;
  m_nTick = static_cast<std::uint8_t>((m_nTick + 1) % 3);
  if (m_nTick != 0) return false;

  const int old = std::clamp<int>(m_nPhase, 0, kPhases - 1);
  int phase = old;
  if (m_bRising) {
    if (++phase == kPhases) {
      phase = kPhases - 2;
      m_bRising = false;
    }
  } else if (--phase < 0) {
    phase = 1;
    m_bRising = true;
  }
  m_nPhase = static_cast<std::int8_t>(phase);

  // Only the strips that move are copied, and of each only the columns
  // from where its ink stood to where it stands, in both halves: the rest
  // of the row is the picture's margin (black picture, white mask) before
  // and after the move.
  gfx::Surface& work = *m_pWorkDC;
  const int W2 = m_nWidth, h = m_nHeight, s = h / kStrips;
  const auto& now = (*m_nSway)[phase];
  const auto& before = (*m_nSway)[old];
  for (int i = 0; i < kStrips; ++i) {
    if (now[i] == before[i]) continue;
    if (m_nInkLeft[i] <= m_nInkRight[i]) {
      const int x = 32 + std::min(now[i], before[i]) + m_nInkLeft[i];
      const int n = m_nInkRight[i] - m_nInkLeft[i] + 1 + std::abs(now[i] - before[i]);
      gfx::Blit(work, x, i * s, n, s, work, x - now[i], h + i * s, gfx::Rop::Copy);
      gfx::Blit(work, W2 + x, i * s, n, s, work, W2 + x - now[i], h + i * s, gfx::Rop::Copy);
    }
    ShareSwayedRows(i * s, s, now[i]);
  }
  FindSwayedBands(before, now);
  return true;
}

}  // namespace rw
