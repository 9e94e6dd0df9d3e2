// The window stack of the headless host beyond the platform contract
// (tests/contract): activation at creation, foreign parents, z-order,
// dirty rectangles and injected input.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/headless/headless.h"
#include "support/recording_events.h"

namespace rw {
namespace {

using headless::HeadlessHost;
using headless::HeadlessWindow;
using platform::Activation;
using platform::Point;
using platform::Rect;
using test::Log;
using test::RecordingEvents;

// Follows windows of the headless host through creation, activation, stacking, drawing and
// destruction, comparing the shared log with the exact order of events expected. Three recorders
// write to one log, so a line's prefix tells which window heard the event. Events of creation are
// queued until the loop runs, while injected input, activation and destruction are expected in the
// log at once, without another run.
class WindowsTest : public ::testing::Test {
 protected:
  HeadlessWindow* Make(platform::WindowEvents& ev, platform::WindowSpec ws = test::WindowAt(16, 8)) {
    auto* w = static_cast<HeadlessWindow*>(host.windows().CreateWindow(ws, ev));
    // Delivers the show, activate and paint events of the new window now; otherwise they would
    // turn up in a log the test has already cleared.
    host.RunUntilIdle();
    return w;
  }

  Log log;
  RecordingEvents a{log, "a"}, b{log, "b"}, c{log, "c"};
  // Destroyed before the recorders and the log, because windows still alive at that point report
  // their end to them.
  HeadlessHost host;
};

TEST_F(WindowsTest, AVisibleWindowHearsShowActivateAndPaintAfterCreationReturns) {
  // Calls CreateWindow directly, since Make would run the loop and hide that the events are
  // queued.
  platform::Window* w = host.windows().CreateWindow(test::WindowAt(16, 8), a);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(log.empty());  // nothing arrives inside CreateWindow
  host.RunUntilIdle();
  EXPECT_EQ(log, (Log{"a: show 1", "a: activate active", "a: paint"}));
  EXPECT_EQ(host.windows().active(), w->native_id());
  EXPECT_FALSE(host.windows().ProgramHasNoActiveWindow());
  EXPECT_EQ(w->ClientSize(), (platform::Size{16, 8}));
}

TEST_F(WindowsTest, ChildrenOfForeignWindowsNeedAKnownParentAndGoWithIt) {
  ASSERT_TRUE(host.AddForeignWindow(0x4200, {152, 112}));
  EXPECT_FALSE(host.AddForeignWindow(0x4200, {1, 1}));  // taken
  platform::Size size;
  ASSERT_TRUE(host.windows().NativeWindowSize(0x4200, size));
  EXPECT_EQ(size, (platform::Size{152, 112}));
  EXPECT_FALSE(host.windows().NativeWindowSize(0x4300, size));

  platform::WindowSpec ws = test::WindowAt(152, 112);
  ws.child = true;
  ws.parent.native = 0x4300;
  EXPECT_EQ(host.windows().CreateWindow(ws, a), nullptr);  // no such window
  ws.parent.native = 0x4200;
  HeadlessWindow* preview = Make(a, ws);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(log, (Log{"a: show 1", "a: paint"}));  // a child is not activated

  // The host page is active, and it holds our preview.
  EXPECT_FALSE(host.windows().ProgramHasNoActiveWindow());
  host.windows().ActivateForeign(0);  // the user works elsewhere
  EXPECT_TRUE(host.windows().ProgramHasNoActiveWindow());
  // Overrides the answer the host worked out: no window has become active since the line above.
  host.windows().SetProgramHasNoActiveWindow(false);
  EXPECT_FALSE(host.windows().ProgramHasNoActiveWindow());

  log.clear();
  EXPECT_TRUE(host.windows().RemoveForeignWindow(0x4200));
  // Removing the parent destroys the child inside the call, so both events are there without
  // running the loop.
  EXPECT_EQ(log, (Log{"a: destroy", "a: final"}));
}

// What every backend refuses is in the platform contract; a test can make
// the headless host refuse any creation.
TEST_F(WindowsTest, ATestCanMakeCreationFail) {
  host.windows().SetCreateFails(true);
  EXPECT_EQ(host.windows().CreateWindow(test::WindowAt(4, 4), a), nullptr);
}

TEST_F(WindowsTest, ZOrderKeepsTopmostWindowsAboveTheOthers) {
  platform::WindowSpec top = test::WindowAt(4, 4);
  top.topmost = true;
  HeadlessWindow* wa = Make(a, top);
  HeadlessWindow* wb = Make(b);
  HeadlessWindow* wc = Make(c);
  using V = std::vector<HeadlessWindow*>;
  // Front to back. The newest ordinary window goes in front of older ordinary ones but stays
  // behind the topmost wa, hence wa, wc, wb.
  EXPECT_EQ(host.windows().StackOrder(), (V{wa, wc, wb}));
  wb->SetZOrder(platform::ZOrder::Topmost);
  EXPECT_EQ(host.windows().StackOrder(), (V{wb, wa, wc}));
  wa->SetZOrder(platform::ZOrder::Bottom);  // loses its topmost state
  EXPECT_FALSE(wa->topmost());
  EXPECT_EQ(host.windows().StackOrder(), (V{wb, wc, wa}));
  // wb drops its topmost state but stays ahead of the ordinary windows, so the order is still wb,
  // wc, wa until wa is brought to the front.
  wb->SetZOrder(platform::ZOrder::NotTopmost);
  wa->BringToFront();
  EXPECT_EQ(host.windows().StackOrder(), (V{wa, wb, wc}));
  EXPECT_EQ(wa->log().back(), "front");
}

TEST_F(WindowsTest, MinimiseAndRestoreMoveTheActivation) {
  HeadlessWindow* w = Make(a);
  log.clear();
  w->Minimize();
  EXPECT_TRUE(w->IsMinimized());
  EXPECT_TRUE(host.windows().ProgramHasNoActiveWindow());
  w->Restore();
  host.RunUntilIdle();
  // Minimising takes the activation away, and the event says that the window is minimised;
  // restoring activates and repaints it.
  EXPECT_EQ(log, (Log{"a: activate inactive min", "a: activate active", "a: paint"}));
}

TEST_F(WindowsTest, ActivatingAnotherWindowDeactivatesTheFirst) {
  HeadlessWindow* wa = Make(a);
  HeadlessWindow* wb = Make(b);
  log.clear();
  host.Activate(*wa, Activation::ClickActive);
  // wb was created last and so was active. It hears of its loss before wa hears of its gain.
  EXPECT_EQ(log, (Log{"b: activate inactive", "a: activate click"}));
  EXPECT_EQ(host.windows().active(), wa->native_id());
  host.Activate(*wa, Activation::Inactive);
  // Deactivating wa does not hand the activation back to wb, although wb is still open and not
  // minimised.
  EXPECT_TRUE(host.windows().ProgramHasNoActiveWindow());
  EXPECT_FALSE(wb->IsMinimized());
}

TEST_F(WindowsTest, DirtyRectanglesAreClippedAndOnlyThemArePresented) {
  HeadlessWindow* w = Make(a);
  gfx::Fill(w->canvas(), w->canvas().bounds(), 0x123456);
  // The canvas is 16 by 8. This rectangle spans -2 to 2 both ways and is cut to {0, 0, 2, 2}; the
  // one at {14, 6} is cut at the right and bottom edges to 2 by 2. Only pixels inside these reach
  // the presented picture.
  w->Invalidate({-2, -2, 4, 4});
  w->Invalidate({20, 0, 5, 5});  // outside: not recorded
  w->Invalidate({14, 6, 10, 10});
  EXPECT_EQ(w->dirty(), (std::vector<Rect>{{0, 0, 2, 2}, {14, 6, 2, 2}}));
  EXPECT_EQ(w->presented().at(1, 1), 0x123456u);
  EXPECT_EQ(w->presented().at(15, 7), 0x123456u);
  EXPECT_EQ(w->presented().at(5, 5), 0u);  // drawn but never invalidated
  // Taking the list also empties it, so the same rectangles are not handed out twice.
  EXPECT_EQ(w->TakeDirty().size(), 2u);
  EXPECT_TRUE(w->dirty().empty());
}

TEST_F(WindowsTest, InputArrivesAtOnceAndMovesTheCursor) {
  platform::WindowSpec ws = test::WindowAt(16, 8);
  ws.rect.x = 100;
  ws.rect.y = 50;
  HeadlessWindow* w = Make(a, ws);
  log.clear();
  host.MoveMouse(*w, {3, 4});
  host.PressKey(*w, platform::kKeyEscape);
  host.PressButton(*w, platform::MouseButton::Right, {5, 6});
  host.Close(*w);
  // Screen coordinates: the last input was at {5, 6} in the client area of a window placed at
  // {100, 50}.
  EXPECT_EQ(host.windows().CursorPosition(), (Point{105, 56}));
  EXPECT_EQ(log, (Log{"a: move 3,4", "a: key 27", "a: button right 5,6", "a: syscommand " + std::to_string(platform::kScClose)}));
  EXPECT_TRUE(w->alive());  // the system decides what a close request does

  log.clear();
  // The default handling of the close command is what destroys the window; the request alone only
  // logged a syscommand.
  w->DefaultSysCommand(platform::kScClose);
  EXPECT_EQ(log, (Log{"a: destroy", "a: final"}));
  EXPECT_FALSE(host.MoveMouse(*w, {0, 0}));
}

TEST_F(WindowsTest, CaptureScreenCopiesTheScreenFromItsCorner) {
  host.windows().SetScreenSize({32, 16});
  gfx::Fill(host.windows().screen(), {0, 0, 32, 16}, 0x00ff00);
  // Wider than the 32 pixel screen and filled with white, so black at x = 35 proves that the
  // capture wrote there too and did not just leave those pixels alone.
  gfx::Surface shot(40, 4, 0xffffff);
  host.windows().CaptureScreen(shot);
  EXPECT_EQ(shot.at(31, 3), 0x00ff00u);
  EXPECT_EQ(shot.at(35, 3), 0u);  // beyond the screen: black
  EXPECT_EQ(host.windows().ScreenSize(), (platform::Size{32, 16}));
}

TEST_F(WindowsTest, WindowsStillAliveGoWithTheHost) {
  // The recorder and its log live outside the block, because the local host's destructor still
  // sends events to them.
  Log outer;
  RecordingEvents ev(outer, "x");
  {
    HeadlessHost local;
    local.windows().CreateWindow(test::WindowAt(4, 4), ev);
    local.RunUntilIdle();
  }
  EXPECT_EQ(outer.back(), "x: final");
}

TEST_F(WindowsTest, FindWindowsByTitle) {
  HeadlessWindow* w = Make(a);
  Make(b);
  w->SetTitle("tank one");
  EXPECT_EQ(host.FindWindows("tank one"), (std::vector<HeadlessWindow*>{w}));
  EXPECT_TRUE(host.FindWindows("nothing").empty());
}

}  // namespace
}  // namespace rw
