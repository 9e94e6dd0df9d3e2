// Virtual time for the headless host: the clock the system reads, every
// timer of every window and dialog, and the one queue of posted work.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/geometry.h"

namespace rw::headless {

// Something timers are delivered to (a window or a dialog).
class TimerTarget {
 public:
  virtual void FireTimer(int id) = 0;

 protected:
  ~TimerTarget() = default;
};

// The fields of a local time read as if they were UTC, and back: the
// headless host has no time zone, so both directions are exact.
std::int64_t SecondsSinceEpoch(const platform::LocalTime& t);
platform::LocalTime LocalTimeAt(std::int64_t seconds);

// Time moves only when a test (or the headless event loop) advances it.
// Advancing fires the timers that fall due, in order of due time (ties: the
// timer set first fires first) and re-arms each at due + period, so ticks
// never drift. Before every timer, all posted work is delivered. A timer
// never fires again while its own handler runs; a handler that runs a
// modal loop (which advances time) sees the other timers fire meanwhile,
// and its own missed ticks merge into one, as on a desktop.
class HeadlessClock final : public platform::Clock {
 public:
  // Most deliveries one RunUntilIdle makes, so work that posts itself
  // again cannot hang a test.
  static constexpr int kMaxDeliveriesPerIdle = 100000;

  HeadlessClock();

  // Starts at tick 0 and 2000-01-01 12:00:00.
  std::uint32_t TickMs() const override;
  std::int64_t UnixSeconds() const override;
  platform::LocalTime Now() const override;

  // The wall clock reads t now and runs on with virtual time.
  void SetLocalTime(const platform::LocalTime& t);
  // TickMs reads tick now (a test of the 32-bit wrap).
  void SetTick(std::uint32_t tick);
  // Virtual milliseconds since the clock was made.
  std::int64_t now_ms() const { return now_; }

  // Moves time forward by ms (or to t), firing the timers due up to then.
  // During a modal dialog the move stops as soon as that dialog ends, so
  // time does not pass behind a dialog that has already closed.
  void Advance(std::int64_t ms);
  void AdvanceTo(std::int64_t t);
  // Delivers posted work (and pending repaints) until none is left.
  void RunUntilIdle();

  // Timers of a target. Setting kills the same identifier first, so the
  // period restarts; periods below kMinTimerPeriodMs run at it.
  void SetTimer(TimerTarget& target, int id, int period_ms);
  void KillTimer(TimerTarget& target, int id);
  void KillTimers(TimerTarget& target);
  std::optional<int> TimerPeriod(const TimerTarget& target, int id) const;
  std::optional<std::int64_t> TimerDue(const TimerTarget& target, int id) const;
  // Runs fn once at now + ms, in order with the timers (a test's input at
  // a moment of a run).
  void After(std::int64_t ms, std::function<void()> fn);
  // Due time of the next timer, or nothing when none runs.
  std::optional<std::int64_t> NextDue();
  // Timer deliveries so far.
  std::uint64_t timers_fired() const { return fired_; }

  // Posted work: a window message (delivered through the message sink) or
  // a function; both in posting order.
  using MessageSink = std::function<void(platform::NativeId, int, std::intptr_t, std::intptr_t)>;
  void SetMessageSink(MessageSink sink) { sink_ = std::move(sink); }
  // Called when the queue is empty; returns whether it delivered something
  // (the window system's pending repaints).
  void SetIdleHook(std::function<bool()> hook) { idle_hook_ = std::move(hook); }
  void PostMessage(platform::NativeId target, int msg, std::intptr_t w, std::intptr_t l);
  void PostTask(std::function<void()> fn);
  std::size_t pending() const { return queue_.size(); }
  // Times RunUntilIdle stopped at kMaxDeliveriesPerIdle.
  int idle_overflows() const { return idle_overflows_; }

  // Modal dialogs mark their run so advancing stops when they end.
  void PushModal(const bool* ended) { modal_.push_back(ended); }
  void PopModal() { modal_.pop_back(); }

 private:
  struct Slot {
    TimerTarget* target = nullptr;
    int id = 0;
    std::int64_t period = 0;
    std::uint64_t seq = 0;
    std::uint32_t gen = 0;
    bool live = false;
    std::function<void()> once;
  };
  struct Entry {
    std::int64_t due;
    std::uint64_t seq;
    std::uint32_t slot;
    std::uint32_t gen;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  struct Posted {
    platform::NativeId target = 0;
    int msg = 0;
    std::intptr_t w = 0, l = 0;
    std::function<void()> fn;
  };

  std::uint32_t NewSlot();
  void FreeSlot(std::uint32_t index);
  void Push(const Entry& e);
  bool Valid(const Entry& e) const;
  void PruneTop();
  void FireNext();

  std::int64_t now_ = 0;
  std::int64_t tick_offset_ = 0;
  std::int64_t base_seconds_ = 0;
  std::int64_t base_at_ms_ = 0;

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_slots_;
  std::vector<Entry> heap_;
  std::size_t stale_ = 0;
  std::map<std::pair<const TimerTarget*, int>, std::uint32_t> by_target_;
  std::uint64_t next_seq_ = 1;
  std::uint64_t fired_ = 0;

  std::deque<Posted> queue_;
  MessageSink sink_;
  std::function<bool()> idle_hook_;
  int idle_overflows_ = 0;
  std::vector<const bool*> modal_;
};

}  // namespace rw::headless
