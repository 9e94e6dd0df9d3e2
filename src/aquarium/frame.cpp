// The frame loop: the window's timers drive the tank. Timer 1 moves
// everything and composes the next frame (and measures it for the
// drawing-time figure), timer 4 reloads the scene with the next random data
// file. A scaled tank (a preview) stands still while the user works in
// another program.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "aquarium/aquarium.h"

namespace rw {

namespace {

constexpr gfx::Pixel kFigureGrey = 0x808080;

// "%4d msec for Drawing" into buf; no allocation.
std::string_view FigureText(char (&buf)[48], int ms) {
  const int n = std::snprintf(buf, sizeof buf, "%4d msec for Drawing", ms);
  return {buf, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1))};
}

}  // namespace

int DrawingTimeRing::Add(std::int32_t value) {
  ms[next] = value;
  next = (next + 1) % kSlots;
  std::int64_t sum = 0;
  for (const std::int32_t v : ms) sum += v;
  return static_cast<int>(sum / kSlots);
}

TankView CAquaWnd::MakeTankView() {
  TankView v(m_random);
  v.lightOn = m_bLightOn != 0;
  v.feeding = m_bFeeding != 0;
  v.scale = m_dScale;
  v.cursorShown = m_nCursorShown != 0;
  // Only where a fish may swim to the pointer: asking where it is can be a
  // round trip to the display, every frame.
  if (v.scale == 1.0 && v.cursorShown) {
    const platform::Point cursor = m_host.windows().CursorPosition();
    v.cursorX = cursor.x - m_ptOrigin.x;
    v.cursorY = cursor.y - m_ptOrigin.y;
  }
  v.fishCount = m_nFishCount;
  v.accessories = std::span<const std::unique_ptr<CAccessory>>(m_pAccessory.data(),
                                                               static_cast<std::size_t>(AccessoriesInTable()));
  v.pellets = m_pFood;
  return v;
}

void CAquaWnd::OnTimer(platform::Window& w, int id) {
  // A preview behind an inactive host does not advance at all.
  if (m_dScale != 1.0 && !m_bDaemonHosted && m_host.windows().ProgramHasNoActiveWindow()) return;
  const std::uint32_t t0 = m_host.clock().TickMs();
  if (id == kTimerFrame) {
    FrameStep(w, t0);
  } else if (id == kTimerDataChange) {
    w.KillTimer(kTimerFrame);
    w.KillTimer(kTimerDataChange);
    LoadScene();  // starts them again when the next file loads
  }
}

void CAquaWnd::FrameStep(platform::Window& w, std::uint32_t t0) {
  // A failed load, or a first kind without pictures: nothing moves.
  if (!m_pFishKind[0] || !m_pFishKind[0]->m_pSheetDC) return;
  if (!m_pFrameDC || !m_pBackDC) return;
  if (w.IsMinimized()) {
    // Fish go on swimming (and growing hungry) while nothing is drawn.
    const TankView tank = MakeTankView();
    const int n = FishInTable();
    for (int i = 0; i < n; ++i) m_pFish[i]->Step(tank);
    m_bSwamUnseen = true;
    return;
  }
  if (m_bSwamUnseen) {
    // Back from a minimised window (the desktop's doing, not the tank's own
    // command, which clears the frame itself): the frame still shows the
    // fish where they stood, and the tank erases them where they swam to.
    // It starts again from the still tank, as after that command.
    m_bSwamUnseen = false;
    if (!m_bFrameWithoutFish) {
      FrameFromStillTank(false);
      ScatterBubbles(BubbleNo);
      ShowWholeFrame(w);
    }
  }
  m_bFrameWithoutFish = false;
  ComposeFrame(w);
  if (DrawingTime != 0) DrawDrawingTime(w, t0);
}

const gfx::Font* CAquaWnd::FigureFont() {
  if (!m_bFigureFontTried) {
    m_bFigureFontTried = true;
    const std::string file = m_host.fonts().FontFileFor(LoadResString(kIdsTankFace), 700);
    if (!file.empty()) m_pFigureFont = gfx::Font::Open(file, ClientSize().w / 50, 700);
  }
  return m_pFigureFont.get();
}

void CAquaWnd::DrawDrawingTime(platform::Window& w, std::uint32_t t0) {
  // The tick counter wraps like a 32-bit one; the difference does not care.
  const std::uint32_t elapsed = m_host.clock().TickMs() - t0;
  const int average = m_pProgram->drawingTime.Add(
      static_cast<std::int32_t>(std::min<std::uint32_t>(elapsed, std::numeric_limits<std::int32_t>::max())));
  const gfx::Font* font = FigureFont();
  if (font == nullptr || !m_pFrameDC) return;
  char buf[48];
  const std::string_view text = FigureText(buf, average);
  const gfx::TextExtent ext = font->Extent(text);
  const platform::Size size = w.ClientSize();
  const gfx::Rect r{size.w - ext.cx, size.h - ext.cy, ext.cx, ext.cy};
  gfx::Surface& frame = *m_pFrameDC;
  // Fish that swim under it erase it with their whole rectangles.
  m_bFrameLeftovers = true;
  gfx::Fill(frame, r, kFigureGrey);
  const gfx::Pixel textColor = frame.text_color;
  const bool opaque = frame.opaque_text;
  frame.text_color = 0x000000;
  frame.opaque_text = false;  // on the grey just filled
  font->Draw(frame, r.x, r.y, text);
  frame.text_color = textColor;
  frame.opaque_text = opaque;
  // Over pellets drawn into the frame: under them now lies the figure.
  FrameRedrawnUnderFood(r);
  if (&frame != &w.canvas()) gfx::Blit(w.canvas(), r.x, r.y, r.w, r.h, frame, r.x, r.y, gfx::Rop::Copy);
  w.Invalidate(r);
}

void CAquaWnd::EraseDrawingTime(platform::Window& w) {
  const gfx::Font* font = FigureFont();
  if (font == nullptr || !m_pFrameDC || !m_pBackDC) return;
  char buf[48];
  const gfx::TextExtent ext = font->Extent(FigureText(buf, 0));
  const platform::Size size = w.ClientSize();
  const gfx::Rect r{size.w - ext.cx, size.h - ext.cy, ext.cx, ext.cy};
  gfx::Blit(*m_pFrameDC, r.x, r.y, r.w, r.h, *m_pBackDC, r.x, r.y, gfx::Rop::Copy);
  FrameRedrawnUnderFood(r);
  if (m_pFrameDC.get() != &w.canvas()) {
    gfx::Blit(w.canvas(), r.x, r.y, r.w, r.h, *m_pFrameDC, r.x, r.y, gfx::Rop::Copy);
  }
  w.Invalidate(r);
}

}  // namespace rw
