/*
 * Keeps a millisecond counter that moves only inside AdvanceTo, and derives the tick count and the
 * wall clock from it by stored offsets. Timers and one-shot functions live in reusable slots,
 * while a heap of small entries orders them by due time; an entry counts only while its generation
 * matches its slot. AdvanceTo empties the posted queue, fires the earliest entry, and repeats
 * until the target time or the end of the innermost modal run. Handlers may re-enter any of this,
 * so slots are looked up again after each callback.
 */
#include "platform/headless/virtual_clock.h"

#include <algorithm>
#include <climits>

#include "platform/window.h"

namespace rw::headless {

namespace {

// Days between 1970-01-01 and the civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, which puts the leap day at its end. For 2000-01-01 this gives
  // y 1999, era 4, yoe 399, doy 306 and doe 146037, so the result is 584388 + 146037 - 719468 =
  // 10957.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, through the same March-based year and 400-year eras of 146097 days;
// January and February are handed back to the following civil year at the end.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(y + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

// Rounds towards minus infinity, where plain division rounds towards zero. Second -1 thus falls on
// day -1 with 86399 seconds left, which is 1969-12-31 23:59:59.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

// Out-of-range fields are clamped one by one, but the day is not checked against the month: 31
// February 2001 counts 30 days on from the 1st and reads back as 3 March.
std::int64_t SecondsSinceEpoch(const platform::LocalTime& t) {
  const int year = std::clamp(t.year, 1, 9999);
  const auto month = static_cast<unsigned>(std::clamp(t.month, 1, 12));
  const auto day = static_cast<unsigned>(std::clamp(t.day, 1, 31));
  const std::int64_t days = DaysFromCivil(year, month, 1) + (day - 1);
  return days * 86400 + std::clamp(t.hour, 0, 23) * 3600 + std::clamp(t.minute, 0, 59) * 60 +
         std::clamp(t.second, 0, 59);
}

platform::LocalTime LocalTimeAt(std::int64_t seconds) {
  platform::LocalTime t;
  const std::int64_t days = FloorDiv(seconds, 86400);
  const std::int64_t rest = seconds - days * 86400;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

HeadlessClock::HeadlessClock() {
  platform::LocalTime start;
  start.year = 2000;
  start.month = 1;
  start.day = 1;
  start.hour = 12;
  SetLocalTime(start);
}

// The cast keeps the low 32 bits, so after SetTick(0xFFFFFFFF) one more millisecond reads 0.
std::uint32_t HeadlessClock::TickMs() const { return static_cast<std::uint32_t>(tick_offset_ + now_); }

std::int64_t HeadlessClock::UnixSeconds() const { return base_seconds_ + FloorDiv(now_ - base_at_ms_, 1000); }

platform::LocalTime HeadlessClock::Now() const { return LocalTimeAt(UnixSeconds()); }

// Stores a pair of anchors: the wall second and the virtual moment it was set. A full second
// starts here, so UnixSeconds changes 1000 ms later whatever now_ was.
void HeadlessClock::SetLocalTime(const platform::LocalTime& t) {
  base_seconds_ = SecondsSinceEpoch(t);
  base_at_ms_ = now_;
}

void HeadlessClock::SetTick(std::uint32_t tick) { tick_offset_ = static_cast<std::int64_t>(tick) - now_; }

// ---- timers -----------------------------------------------------------------

std::uint32_t HeadlessClock::NewSlot() {
  // A reused slot keeps its generation, which is what makes old heap entries for it fail Valid.
  // Growing slots_ can move every slot, so callers take their reference only after this call.
  if (!free_slots_.empty()) {
    const std::uint32_t i = free_slots_.back();
    free_slots_.pop_back();
    return i;
  }
  slots_.emplace_back();
  return static_cast<std::uint32_t>(slots_.size() - 1);
}

void HeadlessClock::FreeSlot(std::uint32_t index) {
  Slot& s = slots_[index];
  s.live = false;
  ++s.gen;  // every entry still in the heap for it is stale now
  s.target = nullptr;
  s.once = nullptr;
  // Counts the heap entry left behind. A timer killed by its own handler has no entry any more, so
  // the count can run high; Push and PruneTop allow for that.
  ++stale_;
  free_slots_.push_back(index);
}

bool HeadlessClock::Valid(const Entry& e) const {
  const Slot& s = slots_[e.slot];
  return s.live && s.gen == e.gen;
}

void HeadlessClock::Push(const Entry& e) {
  // Killed timers leave their entries behind; rebuild the heap when they
  // outnumber the live ones, so re-arming on every input stays cheap.
  if (stale_ > 64 && stale_ > 2 * (heap_.size() - std::min(stale_, heap_.size()))) {
    // With 100 entries, 66 stale ones leave 34 and nothing happens, while 67 leave 33 and 67 > 66
    // starts the rebuild. Erasing breaks the heap order, hence the make_heap before the next push.
    std::erase_if(heap_, [this](const Entry& x) { return !Valid(x); });
    std::make_heap(heap_.begin(), heap_.end(), Later{});
    stale_ = 0;
  }
  heap_.push_back(e);
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

// Only the top has to be valid for NextDue and FireNext; stale entries further down wait until
// they surface or Push sweeps them.
void HeadlessClock::PruneTop() {
  while (!heap_.empty() && !Valid(heap_.front())) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    heap_.pop_back();
    if (stale_ > 0) --stale_;
  }
}

// Killing first keeps one slot per target and id. The fresh seq also puts a timer that is set
// again behind others due at the same moment.
void HeadlessClock::SetTimer(TimerTarget& target, int id, int period_ms) {
  KillTimer(target, id);
  const std::uint32_t i = NewSlot();
  Slot& s = slots_[i];
  s.target = &target;
  s.id = id;
  s.period = std::max(period_ms, platform::kMinTimerPeriodMs);
  s.seq = next_seq_++;
  s.live = true;
  by_target_[{&target, id}] = i;
  Push({now_ + s.period, s.seq, i, s.gen});
}

void HeadlessClock::KillTimer(TimerTarget& target, int id) {
  auto it = by_target_.find({&target, id});
  if (it == by_target_.end()) return;
  FreeSlot(it->second);
  by_target_.erase(it);
}

void HeadlessClock::KillTimers(TimerTarget& target) {
  // Keys sort by target and then id, so INT_MIN finds the target's first timer and its others
  // follow directly.
  auto it = by_target_.lower_bound({&target, INT_MIN});
  while (it != by_target_.end() && it->first.first == &target) {
    FreeSlot(it->second);
    it = by_target_.erase(it);
  }
}

std::optional<int> HeadlessClock::TimerPeriod(const TimerTarget& target, int id) const {
  auto it = by_target_.find({&target, id});
  if (it == by_target_.end()) return std::nullopt;
  return static_cast<int>(slots_[it->second].period);
}

std::optional<std::int64_t> HeadlessClock::TimerDue(const TimerTarget& target, int id) const {
  auto it = by_target_.find({&target, id});
  if (it == by_target_.end()) return std::nullopt;
  const Slot& s = slots_[it->second];
  for (const Entry& e : heap_) {
    if (e.slot == it->second && e.gen == s.gen) return e.due;
  }
  return std::nullopt;  // firing right now: re-armed when its handler returns
}

// A negative delay counts as 0. Even then fn does not run inside this call but in a later advance,
// and having no target key it cannot be cancelled through KillTimer.
void HeadlessClock::After(std::int64_t ms, std::function<void()> fn) {
  const std::uint32_t i = NewSlot();
  Slot& s = slots_[i];
  s.once = std::move(fn);
  s.seq = next_seq_++;
  s.live = true;
  Push({now_ + std::max<std::int64_t>(ms, 0), s.seq, i, s.gen});
}

std::optional<std::int64_t> HeadlessClock::NextDue() {
  PruneTop();
  if (heap_.empty()) return std::nullopt;
  return heap_.front().due;
}

// Needs a valid entry on top, so PruneTop must have run with nothing in between that could kill a
// timer.
void HeadlessClock::FireNext() {
  std::pop_heap(heap_.begin(), heap_.end(), Later{});
  const Entry e = heap_.back();
  heap_.pop_back();
  now_ = std::max(now_, e.due);
  ++fired_;
  Slot& s = slots_[e.slot];
  if (s.once) {
    // The function is moved out and its slot freed before the call, because fn may itself set
    // timers that reuse this slot or make slots_ grow.
    std::function<void()> fn = std::move(s.once);
    FreeSlot(e.slot);
    --stale_;  // its one entry is gone already
    fn();
    return;
  }
  TimerTarget* target = s.target;
  const int id = s.id;
  target->FireTimer(id);
  // The handler may have killed or set this timer (a new period then runs
  // already) and slots_ may have grown: look again.
  const Slot& after = slots_[e.slot];
  if (!after.live || after.gen != e.gen) return;
  std::int64_t next = e.due + after.period;
  // Due 100, period 30 and now_ 200 give next 130; (70 + 29) / 30 is 3 periods, so the timer goes
  // on at 220 and stays on its original grid.
  if (next < now_) {
    // The handler moved time on (a nested modal run): missed ticks merge
    // into one, as a desktop's timer messages do.
    next += (now_ - next + after.period - 1) / after.period * after.period;
  }
  // The old seq is kept, so ties between running timers stay in the order they were set.
  Push({next, after.seq, e.slot, e.gen});
}

void HeadlessClock::Advance(std::int64_t ms) { AdvanceTo(now_ + std::max<std::int64_t>(ms, 0)); }

void HeadlessClock::AdvanceTo(std::int64_t t) {
  // The innermost dialog at entry governs this whole call, even if its handlers open and close
  // others. Its flag must outlive the call.
  const bool* stop = modal_.empty() ? nullptr : modal_.back();
  auto stopped = [stop] { return stop != nullptr && *stop; };
  RunUntilIdle();
  if (stopped()) return;
  for (;;) {
    // Repeated each round, since both the handler and the posted work may have killed or set
    // timers.
    PruneTop();
    if (heap_.empty() || heap_.front().due > t) break;
    FireNext();
    RunUntilIdle();
    if (stopped()) return;
  }
  // Skipped when a dialog ended, which leaves time at the moment of that end. The max matters when
  // a nested run has already gone past t.
  now_ = std::max(now_, t);
}

// ---- posted work -------------------------------------------------------------

void HeadlessClock::PostMessage(platform::NativeId target, int msg, std::intptr_t w, std::intptr_t l) {
  Posted p;
  p.target = target;
  p.msg = msg;
  p.w = w;
  p.l = l;
  queue_.push_back(std::move(p));
}

// fn must hold a function: RunUntilIdle tells tasks from messages by that alone.
void HeadlessClock::PostTask(std::function<void()> fn) {
  Posted p;
  p.fn = std::move(fn);
  queue_.push_back(std::move(p));
}

void HeadlessClock::RunUntilIdle() {
  for (int budget = kMaxDeliveriesPerIdle; budget > 0; --budget) {
    if (!queue_.empty()) {
      // Taken off the queue before it runs, because the work may post more or call RunUntilIdle
      // itself.
      Posted p = std::move(queue_.front());
      queue_.pop_front();
      if (p.fn) {
        p.fn();
      } else if (sink_) {
        sink_(p.target, p.msg, p.w, p.l);
      }
      continue;
    }
    // The hook gets a turn only with the queue empty, and each successful call uses up one unit of
    // the budget like a posted item.
    if (idle_hook_ && idle_hook_()) continue;
    return;
  }
  // Reached when the last unit of the budget still delivered something; whatever is left stays
  // queued for the next call.
  ++idle_overflows_;
}

}  // namespace rw::headless
