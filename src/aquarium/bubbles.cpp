// Bubbles rising from the aeration point. They are drawn with XOR into the
// frame surface, so drawing one twice at the same place removes it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "aquarium/aquarium.h"

namespace rw {

namespace {

// The cells stand side by side along the lower edge of the strip, within
// its lower-left 24 x 12 pixels.
constexpr int kCellsW = 24, kCellsH = 12;

// Draws the cell of size class size at (x, y) with XOR, from the cells
// taken out of the strip at load.
void DrawBubble(gfx::Surface& dst, const gfx::Surface& cells, int x, int y, int size) {
  if (size < 0 || size > 2) return;
  const int side = kBubbleSide[size];
  gfx::Blit(dst, x, y, side, side, cells, kBubbleCellX[size], kCellsH - side, gfx::Rop::Xor);
}

int BubbleCount(std::int8_t n) { return std::clamp<int>(n, 0, kMaxBubbles); }

// Where the cells' 12 rows start in a top-down strip of that (negative)
// height, counted from its top.
int ClampedSub(int height) {
  return ClampToInt(-std::int64_t{height} - kCellsH);
}

}  // namespace

void CAquaWnd::NewBubbleSize(int i) {
  int size = 2 + RandBelow(m_random, 7) / -3;
  if (m_dScale < 1.0 && size == 0) size = 1;
  m_nBubbleSize[i] = static_cast<std::int8_t>(size);
}

void CAquaWnd::PrepareBubbleCells() {
  // Pixels the strip lacks stay black, which XOR leaves alone, as drawing
  // from the strip itself would.
  m_bubbleCells.Reset(kCellsW, kCellsH, 0);
  if (!m_pBubbleImage) return;
  // Rows follow the stored order: the lower edge is row 0 of a bottom-up
  // strip and the last rows of a top-down one.
  const int height = m_pBubbleImage->GetHeight();
  const int sy = height > 0 ? 0 : ClampedSub(height);
  gfx::StretchDib(m_bubbleCells, 0, 0, kCellsW, kCellsH, m_pBubbleImage->View(), 0, sy, kCellsW, kCellsH,
                  gfx::Rop::Copy);
}

void CAquaWnd::ScatterBubbles(int n) {
  if (!BubblesActive()) return;
  switch (m_nAerationPos) {
    case kAerationCenter: m_nBubbleX0 = (m_nSwimWidth * 7) / 16; break;
    case kAerationRight: m_nBubbleX0 = (m_nSwimWidth * 7) / 8 - 12; break;
    default: m_nBubbleX0 = 0; break;
  }
  n = std::clamp(n, 0, kMaxBubbles);
  for (int i = 0; i < n; ++i) {
    m_ptBubble[i].x = m_nBubbleX0 + RandBelow(m_random, m_nSwimWidth / 8);
    m_ptBubble[i].y = RandBelow(m_random, m_nSwimHeight - 12);
    NewBubbleSize(i);
  }
  StepBubbles();
}

void CAquaWnd::StepBubbles() {
  if (!BubblesActive() || !m_pFrameDC) return;
  const int n = BubbleCount(BubbleNo);
  for (int i = 0; i < n; ++i) {
    m_ptBubblePrev[i] = m_ptBubble[i];
    m_nBubbleSizePrev[i] = m_nBubbleSize[i];
    platform::Point& p = m_ptBubble[i];
    p.x = p.x + RandBelow(m_random, 15) - 8;
    p.y = p.y - (RandBelow(m_random, 16) + 15);
    if (p.y < 0 || p.x < 0 || p.x > m_nSwimWidth - 12) {
      p.x = m_nBubbleX0 + RandBelow(m_random, m_nSwimWidth / 8);
      p.y = m_nSwimHeight - RandBelow(m_random, m_nSwimHeight / 10) - 12;
      NewBubbleSize(i);
    }
    DrawBubble(*m_pFrameDC, m_bubbleCells, p.x, p.y, m_nBubbleSize[i]);
  }
}

void CAquaWnd::ToggleBubbles() {
  if (!BubblesActive() || !m_pFrameDC) return;
  const int n = BubbleCount(BubbleNo);
  for (int i = 0; i < n; ++i) {
    DrawBubble(*m_pFrameDC, m_bubbleCells, m_ptBubble[i].x, m_ptBubble[i].y, m_nBubbleSize[i]);
  }
}

}  // namespace rw
