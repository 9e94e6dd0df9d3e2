// The Windows window backend where it meets the desktop: what reaches the
// screen, what the desktop's messages become, and a window inside a window
// that is not ours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_events.h"
#include "win32_support.h"

// Last: its macros (CreateWindow ...) would rename the platform's members.
#include <windows.h>
#undef CreateWindow

namespace rw::test {
namespace {

class Win32WindowTest : public ::testing::Test {
 protected:
  platform::WindowSpec Placed(int x, int y, int w, int h) {
    platform::WindowSpec ws;
    ws.rect = {x, y, w, h};
    ws.topmost = true;
    return ws;
  }
  HWND Hwnd(platform::Window* w) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(w->native_id())); }

  Log log;
  RecordingEvents ev{log, "w"};
  win32::Win32WindowSystem windows;  // after the events: its windows go first
};

TEST_F(Win32WindowTest, OnlyTheInvalidatedRectanglesReachTheScreenTheRightWayUp) {
  platform::Window* w = windows.CreateWindow(Placed(40, 30, 200, 120), ev);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return ev.count("paint") >= 1; }));
  PumpMessages(100);
  // Four quadrants of their own colour; nothing invalidated yet.
  gfx::Surface& c = w->canvas();
  gfx::Fill(c, {0, 0, 100, 60}, 0xff0000);
  gfx::Fill(c, {100, 0, 100, 60}, 0x00ff00);
  gfx::Fill(c, {0, 60, 100, 60}, 0x0000ff);
  gfx::Fill(c, {100, 60, 100, 60}, 0xffffff);
  struct Step {
    gfx::Rect invalidated;
    std::vector<std::pair<platform::Point, gfx::Pixel>> then;  // client point, colour on screen
  };
  const std::vector<Step> steps = {
      // Part of one quadrant: only that part, nothing around it.
      {{110, 70, 50, 30}, {{{115, 75}, 0xffffff}, {{159, 99}, 0xffffff}, {{105, 65}, 0}, {{165, 75}, 0}}},
      // The lower left: a flipped or shifted copy would show another colour.
      {{0, 60, 100, 60}, {{{5, 65}, 0x0000ff}, {{95, 115}, 0x0000ff}, {{5, 55}, 0}}},
      // Clipped to the canvas.
      {{-20, -20, 70, 50}, {{{0, 0}, 0xff0000}, {{49, 29}, 0xff0000}, {{55, 35}, 0}}},
  };
  for (const Step& s : steps) {
    w->Invalidate(s.invalidated);
    PumpMessages(50);
    const gfx::Surface screen = ScreenPixels({40, 30, 200, 120});
    for (const auto& [p, colour] : s.then) {
      EXPECT_EQ(screen.at(p.x, p.y), colour) << "at " << p.x << "," << p.y << " after (" << s.invalidated.x << ","
                                             << s.invalidated.y << ")";
    }
  }
  // The desktop's own repaint (an exposure) asks the system and shows the canvas.
  log.clear();
  RedrawWindow(Hwnd(w), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(ev.count("paint"), 1);
  PumpMessages(50);
  const gfx::Surface screen = ScreenPixels({40, 30, 200, 120});
  EXPECT_EQ(screen.at(150, 10), 0x00ff00u);
  EXPECT_EQ(screen.at(150, 100), 0xffffffu);
}

TEST_F(Win32WindowTest, TheDesktopsMessagesReachTheSystemAsItsEvents) {
  platform::Window* w = windows.CreateWindow(Placed(0, 0, 64, 48), ev);
  ASSERT_NE(w, nullptr);
  PumpMessages(100);
  const HWND h = Hwnd(w);
  struct Case {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    std::string heard;
  };
  const std::vector<Case> cases = {
      {WM_KEYDOWN, 'A', 0, "w: key 65"},
      {WM_KEYDOWN, '7', 0, "w: key 55"},
      {WM_KEYDOWN, VK_ESCAPE, 0, "w: key 27"},
      {WM_KEYDOWN, VK_F1, 0, "w: key 255"},  // no code of its own: not "p"
      {WM_SYSKEYDOWN, VK_MENU, 0, "w: key 18"},
      {WM_MOUSEMOVE, 0, MAKELPARAM(3, 4), "w: move 3,4"},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 2), "w: button left 1,2"},
      {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(5, 6), "w: button middle 5,6"},
      {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 8), "w: button right 7,8"},
      // The sequencer's notification, sent to the window it was given.
      {0x03B9, 1, 0x1234, "w: message 953 1"},
      // System commands are told and nothing more: the screen-saver request
      // starts no saver, the close request and close box close nothing.
      {WM_SYSCOMMAND, SC_SCREENSAVE, 0, "w: syscommand 61760"},
      {WM_SYSCOMMAND, SC_CLOSE, 0, "w: syscommand 61536"},
      {WM_CLOSE, 0, 0, "w: syscommand 61536"},
  };
  for (const Case& c : cases) {
    log.clear();
    SendMessageW(h, c.msg, c.wp, c.lp);
    EXPECT_EQ(log, Log{c.heard}) << "message " << c.msg << " " << c.wp;
  }
  EXPECT_TRUE(IsWindow(h));
  EXPECT_TRUE(IsWindowVisible(h));
  // What the system passes on is the desktop's to do: closing destroys.
  log.clear();
  w->DefaultSysCommand(platform::kScClose);
  EXPECT_EQ(log, (Log{"w: destroy", "w: final"}));
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(Win32WindowTest, AChildOfAnotherProgramsWindowGoesWithItAndFillsIt) {
  // Not of our window class: to the backend as foreign as a preview host.
  const HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 300, 200, 152, 112, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(host, nullptr);
  platform::Size size;
  const auto id = static_cast<platform::NativeId>(reinterpret_cast<std::uintptr_t>(host));
  ASSERT_TRUE(windows.NativeWindowSize(id, size));
  EXPECT_EQ(size, (platform::Size{152, 112}));
  platform::WindowSpec ws;
  ws.rect = {0, 0, size.w, size.h};
  ws.child = true;
  ws.popup = false;
  ws.parent.native = id;
  platform::Window* w = windows.CreateWindow(ws, ev);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetParent(Hwnd(w)), host);
  ASSERT_TRUE(PumpUntil([&] { return ev.count("paint") >= 1; }));
  gfx::Fill(w->canvas(), w->canvas().bounds(), 0x336699);
  w->Invalidate(w->canvas().bounds());
  PumpMessages(50);
  const gfx::Surface shown = ScreenPixels({300, 200, 152, 112});
  EXPECT_EQ(shown.at(0, 0), 0x336699u);
  EXPECT_EQ(shown.at(151, 111), 0x336699u);

  log.clear();
  DestroyWindow(host);
  EXPECT_EQ(log, (Log{"w: destroy", "w: final"}));
  EXPECT_EQ(windows.Of(*w), nullptr);
  EXPECT_FALSE(windows.NativeWindowSize(id, size));
  // A parent that is no window makes no child.
  EXPECT_EQ(windows.CreateWindow(ws, ev), nullptr);
}

TEST_F(Win32WindowTest, ATopmostWindowStepsBackToTheBottomAndComesForwardAgain) {
  platform::Window* w = windows.CreateWindow(Placed(0, 0, 64, 48), ev);
  ASSERT_NE(w, nullptr);
  PumpMessages(50);
  const HWND h = Hwnd(w);
  EXPECT_TRUE(windows.AnyTopmostVisible());
  w->SetZOrder(platform::ZOrder::Bottom);  // wallpaper mode
  EXPECT_EQ(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_FALSE(windows.AnyTopmostVisible());
  w->SetZOrder(platform::ZOrder::Topmost);  // the saver again
  EXPECT_NE(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  w->Minimize();
  PumpMessages(50);
  EXPECT_TRUE(w->IsMinimized());
  EXPECT_FALSE(windows.AnyTopmostVisible());
  w->Restore();
  PumpMessages(50);
  EXPECT_FALSE(w->IsMinimized());
}

TEST_F(Win32WindowTest, TheScreenIsTheOneMonitor) {
  const platform::Size screen = windows.ScreenSize();
  EXPECT_GT(screen.w, 0);
  EXPECT_EQ(windows.Monitors(), (std::vector<platform::Rect>{{0, 0, screen.w, screen.h}}));
}

}  // namespace
}  // namespace rw::test
