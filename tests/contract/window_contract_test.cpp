// The window contract the system relies on, the same on every backend:
// what arrives when, timers, posted messages, destruction (with objects
// that delete themselves), refused creations and the balanced cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "backends.h"
#include "support/recording_events.h"

namespace rw::test {
namespace {

using platform::Window;

// Each test body runs once per backend name, on a backend of its own. The tests drive windows
// through backend, whose loop delivers the events; ev writes them into log with the prefix "w: ",
// and the assertions compare those entries and their order.
class WindowContract : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { backend = MakeBackend(GetParam()); }
  // The backend must go first. Members are destroyed in reverse order, so without this ev and log
  // would be gone before the backend, and a backend that closes leftover windows as it is
  // destroyed would still report to ev.
  void TearDown() override { backend.reset(); }
  platform::WindowSystem& windows() { return backend->windows(); }

  std::unique_ptr<Backend> backend;
  Log log;
  RecordingEvents ev{log, "w"};
};

// Index of the first entry equal to what, or the log's size.
std::size_t IndexOf(const Log& log, const std::string& what) {
  return static_cast<std::size_t>(std::find(log.begin(), log.end(), what) - log.begin());
}

TEST_P(WindowContract, ShowArrivesAfterCreateWindowReturnsAndBeforeTheFirstPaint) {
  Window* w = windows().CreateWindow(WindowAt(16, 8), ev);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(log.empty());  // nothing arrives inside CreateWindow
  EXPECT_TRUE(w->IsVisible());
  EXPECT_EQ(w->ClientSize(), (platform::Size{16, 8}));
  ASSERT_TRUE(backend->RunUntil([&] { return ev.count("paint") >= 1; }));
  // If show never arrived, IndexOf gives the log's size, which is above the index of the paint, so
  // a missing show fails here as well as a late one.
  EXPECT_LT(IndexOf(log, "w: show 1"), IndexOf(log, "w: paint"));
}

TEST_P(WindowContract, AHiddenWindowHearsNothingUntilShown) {
  Window* w = windows().CreateWindow(WindowAt(16, 8, false), ev);
  ASSERT_NE(w, nullptr);
  backend->Run(30);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(w->IsVisible());
  w->Show(true);
  ASSERT_TRUE(backend->RunUntil([&] { return ev.count("paint") >= 1; }));
  EXPECT_LT(IndexOf(log, "w: show 1"), IndexOf(log, "w: paint"));
}

TEST_P(WindowContract, TimersOfOnePeriodFireInTheOrderTheyWereSetAndAKilledOneStops) {
  Window* w = windows().CreateWindow(WindowAt(16, 16, false), ev);
  ASSERT_NE(w, nullptr);
  // The larger id is set first, so firing in order of id would fail just as a random order would.
  // Six entries are three rounds of 7, 3.
  w->SetTimer(7, 30);
  w->SetTimer(3, 30);
  ASSERT_TRUE(backend->RunUntil([&] { return Matching(log, "w: timer").size() >= 6; }));
  const Log fired = Matching(log, "w: timer");
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(fired[i], i % 2 == 0 ? "w: timer 7" : "w: timer 3") << i;
  w->KillTimer(7);
  w->KillTimer(3);
  // Cleared after both kills, so whatever appears in the next 100 ms, about three periods, is a
  // tick from a killed timer.
  log.clear();
  backend->Run(100);
  EXPECT_TRUE(log.empty());
}

TEST_P(WindowContract, SettingARunningTimerAgainWaitsAWholeNewPeriod) {
  Window* w = windows().CreateWindow(WindowAt(16, 16, false), ev);
  ASSERT_NE(w, nullptr);
  std::uint32_t fired_at = 0;
  bool fired = false;
  ev.on_timer = [&](Window&, int) {
    // The timer keeps repeating, so only the first tick's time is kept.
    if (!fired) fired_at = backend->clock().TickMs();
    fired = true;
  };
  w->SetTimer(1, 150);
  backend->Run(60);
  ASSERT_FALSE(fired);
  const std::uint32_t restarted = backend->clock().TickMs();
  w->SetTimer(1, 150);
  ASSERT_TRUE(backend->RunUntil([&] { return fired; }));
  // Had the first period gone on, the tick would come about 90 ms after the restart (150 - 60). A
  // whole new period gives about 150, with 5 ms of slack allowed.
  EXPECT_GE(fired_at - restarted, 145u);
}

TEST_P(WindowContract, PostedMessagesArriveAfterTheHandlerInOrderAndNotAfterDestroy) {
  Window* w = windows().CreateWindow(WindowAt(16, 16, false), ev);
  ASSERT_NE(w, nullptr);
  ev.on_timer = [&](Window& win, int) {
    // Without this kill a further tick could post another pair and put extra entries in the log,
    // which is compared whole.
    win.KillTimer(1);
    win.Post(platform::kMsgUser + 1, 10);
    win.Post(platform::kMsgUser + 2, 20);
    log.push_back("handler done");
  };
  w->SetTimer(1, 10);
  ASSERT_TRUE(backend->RunUntil([&] { return Matching(log, "w: message").size() == 2; }));
  EXPECT_EQ(log, (Log{"w: timer 1", "handler done", "w: message 1025 10", "w: message 1026 20"}));

  // Posted but not yet delivered when Destroy runs, so the message has to be dropped with the
  // window.
  w->Post(platform::kMsgMidiNotify, 1);
  w->Destroy();
  backend->Run(30);
  EXPECT_TRUE(Matching(log, "w: message 953").empty());
}

TEST_P(WindowContract, DestroyTakesChildrenFirstAndTheEventsObjectMayDeleteItself) {
  // On the heap because on_final deletes it, so the test must not. The log belongs to the fixture
  // and outlives it.
  auto* parent_events = new RecordingEvents(log, "parent");
  parent_events->on_final = [parent_events](Window&) { delete parent_events; };
  RecordingEvents child_events(log, "child");
  Window* parent = windows().CreateWindow(WindowAt(64, 48), *parent_events);
  ASSERT_NE(parent, nullptr);
  platform::WindowSpec cs = WindowAt(4, 4, 20, 10);
  cs.child = true;
  cs.parent.window = parent;
  Window* child = windows().CreateWindow(cs, child_events);
  ASSERT_NE(child, nullptr);
  backend->Run(20);
  // Left running on purpose: Destroy has to stop it too, or its tick would add to the four entries
  // counted below.
  parent->SetTimer(1, 10);
  log.clear();
  parent->Destroy();
  EXPECT_EQ(log, (Log{"parent: destroy", "child: destroy", "child: final", "parent: final"}));
  // Calls on a destroyed window do nothing: its handler may still hold it.
  parent->SetTimer(2, 10);
  parent->Post(platform::kMsgUser);
  parent->Invalidate({0, 0, 5, 5});
  parent->Destroy();
  backend->Run(50);
  EXPECT_EQ(log.size(), 4u);
  // A destroyed parent makes no children.
  EXPECT_EQ(windows().CreateWindow(cs, child_events), nullptr);
}

// An object that owns itself, as the system's windows do: it destroys its
// window from a message handler and deletes itself in OnFinalDestroy.
class SelfDeleting : public platform::WindowEvents {
 public:
  // The count lives in the test, so it can still be read once the object has deleted itself.
  SelfDeleting(Log& log, int* alive) : log_(log), alive_(alive) { ++*alive_; }
  ~SelfDeleting() override { --*alive_; }
  void OnMessage(Window& w, int, std::intptr_t, std::intptr_t) override {
    Log& log = log_;  // this object is gone once Destroy returns; the window is not
    w.Destroy();
    w.SetTimer(1, 10);
    log.push_back("after destroy");
  }
  void OnTimer(Window& w, int) override {
    // One tick is enough: it posts the message whose handler destroys the window.
    w.KillTimer(1);
    w.Post(platform::kMsgUser);
  }
  void OnDestroy(Window&) override { log_.push_back("destroy"); }
  void OnFinalDestroy(Window&) override {
    log_.push_back("final");
    // Must stay the last statement, since log_ is a member and is gone after it.
    delete this;
  }

 private:
  Log& log_;
  int* alive_;
};

TEST_P(WindowContract, AWindowDestroyedFromItsOwnHandlerStaysSafeToCall) {
  int alive = 0;
  auto* events = new SelfDeleting(log, &alive);
  Window* w = windows().CreateWindow(WindowAt(16, 8), *events);
  ASSERT_NE(w, nullptr);
  w->SetTimer(1, 20);
  ASSERT_TRUE(backend->RunUntil([&] { return alive == 0; }));  // the tick posts, the message destroys
  // "after destroy" comes last because Destroy makes both calls, the deletion included, before it
  // returns to OnMessage.
  EXPECT_EQ(log, (Log{"destroy", "final", "after destroy"}));
  backend->Run(60);  // the timer set after Destroy never fires
  EXPECT_EQ(log.size(), 3u);
}

TEST_P(WindowContract, CreationsWithoutAParentOrWithImpossibleSizesAreRefused) {
  platform::WindowSpec orphan = WindowAt(4, 4);
  orphan.child = true;
  EXPECT_EQ(windows().CreateWindow(orphan, ev), nullptr);
  EXPECT_EQ(windows().CreateWindow(WindowAt(-1, 4), ev), nullptr);
  EXPECT_EQ(windows().CreateWindow(WindowAt(40000, 4), ev), nullptr);
  // Gives the loop a chance to deliver anything a refused creation might have queued.
  backend->Run(10);
  EXPECT_TRUE(log.empty());
}

TEST_P(WindowContract, TheCursorHidesWhileTheBalancedCountIsBelowZero) {
  Window* w = windows().CreateWindow(WindowAt(32, 32), ev);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(backend->CursorHidden(*w));
  w->ShowCursor(false);
  EXPECT_TRUE(backend->CursorHidden(*w));
  // Counting from 0: the first hide gives -1, this one -2, and the next show -1, which is still
  // hidden. Only the second show returns to 0 and brings the cursor back.
  w->ShowCursor(false);
  w->ShowCursor(true);
  EXPECT_TRUE(backend->CursorHidden(*w));
  w->ShowCursor(true);
  EXPECT_FALSE(backend->CursorHidden(*w));
}

// The backend's name becomes the suffix of the test name, so each must be unique and hold only
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Backends, WindowContract, ::testing::ValuesIn(BackendNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace rw::test
