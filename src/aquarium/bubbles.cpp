// Bubbles rising from the aeration point. They are drawn with XOR into the
// frame surface, so drawing one twice at the same place removes it.
#include <algorithm>
#include <cstdlib>

#include "aquarium/aquarium.h"

namespace rw {

namespace {

// Draws the cell of size class size at (x, y) with XOR. The cells stand
// side by side along the lower edge of the strip.
void DrawBubble(gfx::Surface& dst, const CDIB& strip, int x, int y, int size) {
  if (size < 0 || size > 2) return;
  const int side = kBubbleSide[size];
  const gfx::DibView view = strip.View();
  // Rows follow the stored order: the lower edge is row 0 of a bottom-up
  // strip and the last rows of a top-down one.
  const int height = strip.GetHeight();
  const int sy = height > 0 ? 0 : std::abs(height) - side;
  gfx::StretchDib(dst, x, y, side, side, view, kBubbleCellX[size], sy, side, side, gfx::Rop::Xor);
}

int BubbleCount(std::int8_t n) { return std::clamp<int>(n, 0, kMaxBubbles); }

}  // namespace

void CAquaWnd::NewBubbleSize(int i) {
  int size = 2 + RandBelow(m_random, 7) / -3;
  if (m_dScale < 1.0 && size == 0) size = 1;
  m_nBubbleSize[i] = static_cast<std::int8_t>(size);
}

void CAquaWnd::ScatterBubbles(int n) {
  if (!BubblesActive()) return;
  switch (m_nAerationPos) {
    case 1: m_nBubbleX0 = (m_nSwimWidth * 7) / 16; break;
    case 2: m_nBubbleX0 = (m_nSwimWidth * 7) / 8 - 12; break;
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
    DrawBubble(*m_pFrameDC, *m_pBubbleImage, p.x, p.y, m_nBubbleSize[i]);
  }
}

void CAquaWnd::ToggleBubbles() {
  if (!BubblesActive() || !m_pFrameDC) return;
  const int n = BubbleCount(BubbleNo);
  for (int i = 0; i < n; ++i) {
    DrawBubble(*m_pFrameDC, *m_pBubbleImage, m_ptBubble[i].x, m_ptBubble[i].y, m_nBubbleSize[i]);
  }
}

}  // namespace rw
