// Virtual time: timer order, re-arming, restarts, kills from handlers and
// posted messages between timers.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "platform/headless/headless.h"
#include "platform/headless/headless.h"
#include "support/recording_events.h"

namespace rw {
namespace {

using headless::HeadlessHost;
using test::Log;
using test::RecordingEvents;

// Records (window name, timer id, virtual time) for every timer.
struct Fired {
  // The window name given to Make, or "after" for the one-shot callback of
  // AfterRunsOnceInOrderWithTimers.
  std::string who;
  int id;
  std::int64_t at;
  // Compares all three fields, so EXPECT_EQ on two vectors checks the order of firing as well as
  // the times.
  friend bool operator==(const Fired&, const Fired&) = default;
};

// The event objects keep a reference to log and the windows in host call back into them. Members
// are destroyed in reverse order, so host, declared last, goes first, while the log and the events
// still exist.
class ClockTest : public ::testing::Test {
 protected:
  // Installs the recorder before the window exists, then runs the queue dry and clears the log, so
  // a test sees nothing of the creation. A test that assigns on_timer afterwards replaces the
  // recorder and must push into fired itself.
  platform::Window* Make(RecordingEvents& ev, const std::string& name) {
    ev.on_timer = [this, name](platform::Window&, int id) { fired.push_back({name, id, host.clock().now_ms()}); };
    platform::Window* w = host.windows().CreateWindow(test::WindowAt(8, 8), ev);
    host.RunUntilIdle();
    log.clear();
    return w;
  }

  Log log;
  std::vector<Fired> fired;
  RecordingEvents a_events{log, "a"}, b_events{log, "b"};
  HeadlessHost host;
};

TEST_F(ClockTest, TimersOfTwoWindowsFireInDueOrderWithTiesBySettingOrder) {
  platform::Window* a = Make(a_events, "a");
  platform::Window* b = Make(b_events, "b");
  // (window, id, period) in the order they are set.
  const std::vector<std::tuple<std::string, int, int>> timers = {
      {"a", 1, 30}, {"b", 1, 20}, {"a", 2, 50}, {"b", 5, 60}};
  for (const auto& [who, id, period] : timers) (who == "a" ? a : b)->SetTimer(id, period);

  // All four timers are due together at 300, as 30, 20, 50 and 60 divide it; the extra millisecond
  // shows that time goes on to the requested end with nothing due.
  host.Advance(301);

  std::vector<std::tuple<std::int64_t, std::size_t, Fired>> expected;
  for (std::size_t i = 0; i < timers.size(); ++i) {
    const auto& [who, id, period] = timers[i];
    // Works out the firings without the clock: each multiple of the period up to 301, with the
    // index i kept to break ties. At 60 that gives a/1, b/1 and b/5, in the order they were set.
    for (std::int64_t t = period; t <= 301; t += period) expected.push_back({t, i, Fired{who, id, t}});
  }
  // Only time and setting index are compared; Fired has no ordering, so sorting the whole tuples
  // would not compile.
  std::sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) {
    return std::tie(std::get<0>(x), std::get<1>(x)) < std::tie(std::get<0>(y), std::get<1>(y));
  });
  std::vector<Fired> want;
  for (const auto& e : expected) want.push_back(std::get<2>(e));
  EXPECT_EQ(fired, want);
  EXPECT_EQ(host.clock().now_ms(), 301);
}

TEST_F(ClockTest, TicksDoNotDriftWhateverTheStepsOfTime) {
  platform::Window* a = Make(a_events, "a");
  a->SetTimer(1, 50);
  for (int i = 0; i < 1000; ++i) host.Advance(7);  // 7000 ms in odd steps
  ASSERT_EQ(fired.size(), 140u);
  // The first firing is due at 50, inside the step from 49 to 56, and the handler must read 50,
  // not 56. 7000 / 50 gives the 140 firings.
  for (std::size_t i = 0; i < fired.size(); ++i) EXPECT_EQ(fired[i].at, 50 * static_cast<std::int64_t>(i + 1));
}

TEST_F(ClockTest, SettingATimerAgainRestartsItsPeriod) {
  platform::Window* a = Make(a_events, "a");
  a->SetTimer(2, 100);
  host.Advance(70);
  a->SetTimer(2, 100);  // kills the running one first
  // Re-armed at 70, the timer is due at 170 and 270. This step ends at 269, so exactly one firing
  // fits; the first setting, had it survived, would have fired at 100.
  host.Advance(199);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].at, 170);
}

TEST_F(ClockTest, AHandlerThatKillsAnotherTimerDueAtTheSameMomentStopsIt) {
  platform::Window* a = Make(a_events, "a");
  platform::Window* b = Make(b_events, "b");
  a->SetTimer(1, 10);
  b->SetTimer(1, 10);
  // Timer a was set first, so at 10 its handler runs before b's and must cancel a firing that is
  // already due. From then on a runs alone: 10, 20 ... 100 are the ten firings.
  a_events.on_timer = [&](platform::Window&, int id) {
    fired.push_back({"a", id, host.clock().now_ms()});
    b->KillTimer(1);
  };
  host.Advance(100);
  EXPECT_EQ(fired.size(), 10u);
  for (const Fired& f : fired) EXPECT_EQ(f.who, "a");
}

TEST_F(ClockTest, AHandlerRestartingItsOwnTimerGetsAFullNewPeriod) {
  platform::Window* a = Make(a_events, "a");
  a->SetTimer(1, 40);
  a_events.on_timer = [&](platform::Window& w, int id) {
    fired.push_back({"a", id, host.clock().now_ms()});
    // Re-arms at the first firing only. The new period counts from 40, giving 65 and 90; the next
    // one, 115, lies past the end.
    if (fired.size() == 1) w.SetTimer(1, 25);
  };
  host.Advance(100);
  std::vector<std::int64_t> at;
  for (const Fired& f : fired) at.push_back(f.at);
  EXPECT_EQ(at, (std::vector<std::int64_t>{40, 65, 90}));
}

TEST_F(ClockTest, IdentifiersArePerWindow) {
  platform::Window* a = Make(a_events, "a");
  platform::Window* b = Make(b_events, "b");
  a->SetTimer(1, 30);
  b->SetTimer(1, 30);
  // Window b has a timer with the same id, which must go on: it fires at 30, 60 and 90.
  a->KillTimer(1);
  host.Advance(90);
  ASSERT_EQ(fired.size(), 3u);
  for (const Fired& f : fired) EXPECT_EQ(f.who, "b");
}

TEST_F(ClockTest, PeriodsBelowTheMinimumRunAtIt) {
  platform::Window* a = Make(a_events, "a");
  a->SetTimer(1, 0);
  host.Advance(platform::kMinTimerPeriodMs * 3);
  EXPECT_EQ(fired.size(), 3u);
  // The stored period is the raised one, so the minimum is applied to the setting and not just to
  // the firing.
  EXPECT_EQ(host.windows().Find(a->native_id())->TimerPeriod(1), platform::kMinTimerPeriodMs);
}

TEST_F(ClockTest, PostedMessagesArriveInOrderBeforeTheNextTimer) {
  platform::Window* a = Make(a_events, "a");
  a->SetTimer(1, 10);
  a->SetTimer(2, 10);  // due with timer 1; its messages must come in between
  a_events.on_timer = [&](platform::Window& w, int id) {
    if (id == 1) {
      w.Post(platform::kMsgUser, 1);
      w.Post(platform::kMsgUser, 2);
    }
  };
  a_events.on_message = [&](platform::Window& w, int) {
    // The size test holds for a single message, so 3 is posted once. Without it each message would
    // post another and the queue would never run empty.
    if (log.size() == 2) w.Post(platform::kMsgUser, 3);  // posted while delivering: still before timer 2
  };
  host.Advance(10);
  const std::string u = std::to_string(platform::kMsgUser);
  EXPECT_EQ(log, (Log{"a: timer 1", "a: message " + u + " 1", "a: message " + u + " 2", "a: message " + u + " 3",
                      "a: timer 2"}));
}

TEST_F(ClockTest, LocalTimeAndTickFollowVirtualTime) {
  platform::LocalTime t;
  t.year = 2000;
  t.month = 2;
  t.day = 28;
  t.hour = 23;
  t.minute = 59;
  t.second = 59;
  host.clock().SetLocalTime(t);
  // 256 ms below the 32-bit wrap, so 1500 ms later the tick reads 1244.
  host.clock().SetTick(0xFFFFFF00u);
  // 23:59:59 plus 1.5 s is midnight of the next day, which is 29 February as 2000 is a leap year;
  // the half second left over does not show.
  host.Advance(1500);
  const platform::LocalTime now = host.clock().Now();
  EXPECT_EQ(std::tie(now.year, now.month, now.day, now.hour, now.minute, now.second),
            std::make_tuple(2000, 2, 29, 0, 0, 0));
  EXPECT_EQ(host.clock().TickMs(), 0xFFFFFF00u + 1500u);  // wrapped
  EXPECT_EQ(host.clock().UnixSeconds(), 951782400);       // 2000-02-29 00:00:00 read as UTC
}

TEST_F(ClockTest, DefaultStartIsNoonOnTheFirstDayOf2000) {
  const platform::LocalTime now = host.clock().Now();
  EXPECT_EQ(std::tie(now.year, now.month, now.day, now.hour, now.minute, now.second),
            std::make_tuple(2000, 1, 1, 12, 0, 0));
  EXPECT_EQ(host.clock().TickMs(), 0u);
}

TEST_F(ClockTest, AfterRunsOnceInOrderWithTimers) {
  platform::Window* a = Make(a_events, "a");
  a->SetTimer(1, 20);
  // Falls between two firings of the 20 ms timer; a repeating callback would show up again at 60.
  host.clock().After(30, [&] { fired.push_back({"after", 0, host.clock().now_ms()}); });
  host.Advance(60);
  std::vector<std::string> who;
  for (const Fired& f : fired) who.push_back(f.who + "@" + std::to_string(f.at));
  EXPECT_EQ(who, (std::vector<std::string>{"a@20", "after@30", "a@40", "a@60"}));
}

TEST_F(ClockTest, ReArmingOnEveryInputKeepsTheQueueSmallAndCorrect) {
  platform::Window* a = Make(a_events, "a");
  // All 10000 settings happen at virtual time 0, so the one live timer is due at 1000. A leftover
  // from an earlier setting would make the count at 1000 larger than one.
  for (int i = 0; i < 10000; ++i) a->SetTimer(2, 1000);  // a black-out timer re-armed at every move
  host.Advance(999);
  EXPECT_TRUE(fired.empty());
  host.Advance(1);
  EXPECT_EQ(fired.size(), 1u);
}

}  // namespace
}  // namespace rw
