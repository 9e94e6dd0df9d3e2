// Windows of the desktop backend on Qt's offscreen platform, beyond the
// platform contract (tests/contract): timer details, presenting by dirty
// rectangles, input, widgets, z-order flags, minimising without a window
// manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "platform/qt/keys.h"
#include "qt_fixture.h"

namespace rw::test {
namespace {

using platform::Window;

class QtWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Host().windows().DestroyAll();
    Pump(1);
  }
  qt::QtWindowSystem& windows() { return Host().windows(); }
  qt::QtWindow& QtOf(Window& w) { return *windows().Of(w); }
  Log log;
  RecordingEvents ev{log, "w"};
};

// Order, restarts and killing are in the platform contract (tests/contract).
TEST_F(QtWindowTest, TimerPeriodsBelowTheMinimumRunAtItAndKilledTimersAreGone) {
  Window* w = windows().CreateWindow(WindowAt(0, 0, 16, 16, false), ev);
  ASSERT_NE(w, nullptr);
  // Periods below the minimum run at it.
  w->SetTimer(5, 0);
  EXPECT_EQ(QtOf(*w).timers().at(5), platform::kMinTimerPeriodMs);
  w->SetTimer(6, -40);
  EXPECT_EQ(QtOf(*w).timers().at(6), platform::kMinTimerPeriodMs);
  w->KillTimer(5);
  w->KillTimer(6);
  EXPECT_TRUE(QtOf(*w).timers().empty());
}

TEST_F(QtWindowTest, ATimerNeverReentersItsHandlerWhileOthersFireInANestedLoop) {
  Window* w = windows().CreateWindow(WindowAt(0, 0, 16, 16, false), ev);
  int depth = 0, deepest = 0, others_inside = 0, runs = 0;
  ev.on_timer = [&](Window&, int id) {
    if (id == 2) {
      if (depth > 0) ++others_inside;
      return;
    }
    ++depth;
    ++runs;
    deepest = std::max(deepest, depth);
    if (runs == 1) {  // a modal loop inside the handler
      QEventLoop loop;
      QTimer::singleShot(120, &loop, &QEventLoop::quit);
      loop.exec();
    }
    --depth;
  };
  w->SetTimer(1, 10);
  w->SetTimer(2, 10);
  ASSERT_TRUE(PumpUntil([&] { return runs >= 3; }));
  EXPECT_EQ(deepest, 1);
  EXPECT_GT(others_inside, 2);
}

// Show and paint order for every backend is in the platform contract; a
// full-screen window changes its state as it is shown, and still nothing
// arrives inside CreateWindow.
TEST_F(QtWindowTest, NothingArrivesInsideCreateWindowForAFullScreenWindowEither) {
  Log full_log;
  RecordingEvents full_events(full_log, "full");
  const platform::Size screen = windows().ScreenSize();
  platform::WindowSpec full = WindowAt(0, 0, screen.w, screen.h);
  full.topmost = true;
  Window* f = windows().CreateWindow(full, full_events);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(full_log.empty());
  EXPECT_TRUE(windows().Of(*f)->isFullScreen());
  f->Destroy();
}

TEST_F(QtWindowTest, InvalidatedRectanglesReachTheScreenAndNothingElseDoes) {
  ev.on_paint = [](Window& w) {
    gfx::Fill(w.canvas(), w.canvas().bounds(), 0x203040);
    w.Invalidate(w.canvas().bounds());
  };
  Window* w = windows().CreateWindow(WindowAt(0, 0, 64, 48), ev);
  ASSERT_NE(w, nullptr);
  gfx::Surface screen(64, 48);
  ASSERT_TRUE(PumpUntil([&] {
    windows().CaptureScreen(screen);
    return screen.at(30, 30) == 0x203040;
  }));
  EXPECT_EQ(ev.count("paint"), 1);

  // Two changes in the canvas, only the first invalidated.
  gfx::Fill(w->canvas(), {0, 0, 16, 16}, 0xff0000);
  gfx::Fill(w->canvas(), {32, 0, 16, 16}, 0x00ff00);
  w->Invalidate({0, 0, 16, 16});
  ASSERT_TRUE(PumpUntil([&] {
    windows().CaptureScreen(screen);
    return screen.at(8, 8) == 0xff0000;
  }));
  EXPECT_EQ(screen.at(15, 15), 0xff0000u);
  EXPECT_EQ(screen.at(16, 16), 0x203040u);
  EXPECT_EQ(screen.at(40, 8), 0x203040u);  // not invalidated: not on screen
  EXPECT_EQ(ev.count("paint"), 1);         // our own rectangles ask no OnPaint

  // Rectangles reaching outside the canvas are clipped, not refused.
  w->Invalidate({-10, -10, 1000, 1000});
  ASSERT_TRUE(PumpUntil([&] {
    windows().CaptureScreen(screen);
    return screen.at(40, 8) == 0x00ff00;
  }));
}

TEST_F(QtWindowTest, InputArrivesInClientCoordinatesWithTheSystemsKeyCodes) {
  Window* w = windows().CreateWindow(WindowAt(0, 0, 64, 48), ev);
  QWidget& widget = QtOf(*w);
  ASSERT_TRUE(PumpUntil([&] { return ev.count("paint") >= 1; }));
  log.clear();
  QTest::mouseMove(&widget, QPoint(5, 6));
  QTest::mousePress(&widget, Qt::RightButton, {}, QPoint(7, 8));
  QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(1, 2));
  QTest::keyClick(&widget, Qt::Key_A);
  QTest::keyClick(&widget, Qt::Key_Tab);  // a key, not a move between widgets
  QTest::keyClick(&widget, Qt::Key_Escape);
  QTest::keyClick(&widget, Qt::Key_F1);
  EXPECT_EQ(Matching(log, "w: move").front(), "w: move 5,6");
  EXPECT_EQ(Matching(log, "w: button"), (std::vector<std::string>{"w: button right 7,8", "w: button left 1,2"}));
  EXPECT_EQ(Matching(log, "w: key"),
            (std::vector<std::string>{"w: key 65", "w: key 9", "w: key 27", "w: key 255"}));
}

TEST(QtKeys, PrintableKeysAreUpperCaseAsciiAndOthersNamedOrOther) {
  struct Case {
    int qt_key;
    int code;
  };
  const Case cases[] = {
      {Qt::Key_A, 'A'},          {Qt::Key_Z, 'Z'},           {Qt::Key_0, '0'},
      {Qt::Key_Exclam, '!'},     {Qt::Key_AsciiTilde, '~'},  {Qt::Key_Space, platform::kKeySpace},
      {Qt::Key_Return, 0x0d},    {Qt::Key_Enter, 0x0d},      {Qt::Key_Backspace, 0x08},
      {Qt::Key_Backtab, 0x09},   {Qt::Key_Shift, 0x10},      {Qt::Key_Control, 0x11},
      {Qt::Key_Alt, 0x12},       {Qt::Key_Escape, 0x1b},     {Qt::Key_Left, platform::kKeyOther},
      {Qt::Key_F10, platform::kKeyOther}, {Qt::Key_Adiaeresis, platform::kKeyOther}, {0, platform::kKeyOther},
  };
  for (const Case& c : cases) EXPECT_EQ(qt::KeyCodeFor(c.qt_key), c.code) << std::hex << c.qt_key;
}

TEST_F(QtWindowTest, TheCloseBoxOnlyTellsTheSystemAndTheDefaultCommandDestroys) {
  Window* w = windows().CreateWindow(WindowAt(0, 0, 32, 32), ev);
  QtOf(*w).close();
  EXPECT_EQ(ev.count("syscommand 61536"), 1);
  ASSERT_NE(windows().Of(*w), nullptr);
  w->DefaultSysCommand(platform::kScClose);
  EXPECT_EQ(windows().Of(*w), nullptr);
  EXPECT_EQ(ev.count("final"), 1);
}

// The order of destruction is in the platform contract; here the widgets:
// a child sits inside its parent's widget, which goes once the loop has it.
TEST_F(QtWindowTest, AChildIsAWidgetOfItsParentAndADestroyedParentsWidgetGoesLater) {
  Log l;
  RecordingEvents parent_events(l, "parent");
  RecordingEvents child_events(l, "child");
  Window* parent = windows().CreateWindow(WindowAt(0, 0, 64, 48), parent_events);
  platform::WindowSpec cs = WindowAt(4, 4, 20, 10);
  cs.child = true;
  cs.parent.window = parent;
  Window* child = windows().CreateWindow(cs, child_events);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(QtOf(*child).parentWidget(), &QtOf(*parent));
  EXPECT_EQ(QtOf(*child).geometry(), QRect(4, 4, 20, 10));
  QPointer<QWidget> parent_widget = &QtOf(*parent);
  parent->Destroy();
  EXPECT_EQ(windows().Of(*parent), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return parent_widget.isNull(); }));
}

// Other refusals are in the platform contract.
TEST_F(QtWindowTest, AForeignParentWithoutAnX11ServerIsRefused) {
  platform::WindowSpec s = WindowAt(0, 0, 10, 10);
  s.child = true;
  s.parent.native = 0x7fff1234;  // not ours, and no X11 here
  EXPECT_EQ(windows().CreateWindow(s, ev), nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(QtWindowTest, ZOrderChangesTheStackingHintsWithoutHidingTheWindow) {
  Window* w = windows().CreateWindow(WindowAt(0, 0, 32, 32), ev);
  QWidget& widget = QtOf(*w);
  ASSERT_TRUE(PumpUntil([&] { return widget.isVisible(); }));
  w->SetZOrder(platform::ZOrder::Topmost);
  EXPECT_TRUE(widget.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(windows().AnyTopmostVisible());
  w->SetZOrder(platform::ZOrder::Bottom);
  EXPECT_FALSE(widget.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(widget.windowFlags() & Qt::WindowStaysOnBottomHint);
  // Not topmost any more: "not topmost" leaves it at the bottom.
  w->SetZOrder(platform::ZOrder::NotTopmost);
  EXPECT_TRUE(widget.windowFlags() & Qt::WindowStaysOnBottomHint);
  w->SetZOrder(platform::ZOrder::Topmost);
  EXPECT_FALSE(widget.windowFlags() & Qt::WindowStaysOnBottomHint);
  EXPECT_TRUE(widget.isVisible());
  EXPECT_EQ(ev.count("show 0"), 0);
}

TEST_F(QtWindowTest, WithoutAWindowManagerMinimiseHidesAndRestoreRepaints) {
  ev.on_paint = [](Window& w) { w.Invalidate(w.canvas().bounds()); };
  Window* w = windows().CreateWindow(WindowAt(0, 0, 32, 32), ev);
  QWidget& widget = QtOf(*w);
  ASSERT_TRUE(PumpUntil([&] { return ev.count("paint") == 1; }));
  w->Minimize();
  EXPECT_TRUE(w->IsMinimized());
  EXPECT_TRUE(w->IsVisible());  // still shown, as far as the system knows
  EXPECT_FALSE(widget.isVisible());
  Pump(20);
  EXPECT_EQ(ev.count("paint"), 1);
  w->Restore();
  EXPECT_FALSE(w->IsMinimized());
  EXPECT_TRUE(widget.isVisible());
  ASSERT_TRUE(PumpUntil([&] { return ev.count("paint") == 2; }));
  EXPECT_EQ(ev.count("show 0"), 0);
}

TEST_F(QtWindowTest, ActivationReachesTopLevelWindowsAndTheProgramKnowsIt) {
  Window* w = windows().CreateWindow(WindowAt(0, 0, 32, 32), ev);
  ASSERT_TRUE(PumpUntil([&] { return ev.count("activate active") == 1; }));
  EXPECT_FALSE(windows().ProgramHasNoActiveWindow());
  w->Destroy();
  ASSERT_TRUE(PumpUntil([&] { return windows().ProgramHasNoActiveWindow(); }));
}

TEST_F(QtWindowTest, SizesOfTheScreenAndOfOurOwnNativeWindows) {
  const platform::Size screen_size = windows().ScreenSize();  // the host first: it makes the application
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(screen_size, (platform::Size{screen.width(), screen.height()}));
  Window* w = windows().CreateWindow(WindowAt(0, 0, 50, 40, false), ev);
  platform::Size size;
  ASSERT_TRUE(windows().NativeWindowSize(w->native_id(), size));
  EXPECT_EQ(size, (platform::Size{50, 40}));
  EXPECT_FALSE(windows().NativeWindowSize(0, size));
  EXPECT_FALSE(windows().NativeWindowSize(0x7fff4321, size));
}

}  // namespace
}  // namespace rw::test
