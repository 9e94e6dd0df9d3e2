/*
 * Answers service requests from queued or preset results and records most of them. Song
 * notifications and instance signals are posted to the clock instead of being delivered on the
 * spot, so they arrive once the loop or a test runs it. The loop alternates between draining
 * posted work and jumping virtual time to the next due timer, checking for a quit after each step.
 */
#include "platform/headless/services.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/window.h"

namespace rw::headless {

// ---- menus ----------------------------------------------------------------------

const platform::MenuItem* FindMenuItem(const platform::Menu& menu, int id) {
  struct Walk {
    static const platform::MenuItem* In(const std::vector<platform::MenuItem>& items, int id) {
      for (const platform::MenuItem& item : items) {
        // An item that opens a submenu never matches, even if its id does; the walk is
        // depth-first, so the first match in display order wins.
        if (!item.separator && item.submenu.empty() && item.id == id) return &item;
        if (const platform::MenuItem* found = In(item.submenu, id)) return found;
      }
      return nullptr;
    }
  };
  return Walk::In(menu.items, id);
}

int HeadlessMenus::TrackPopup(platform::Window& owner, const platform::Menu& menu, platform::Point screen) {
  MenuCall call;
  call.owner = owner.native_id();
  call.menu = menu;
  call.at = screen;
  if (!answers_.empty()) {
    auto answer = std::move(answers_.front());
    // Popped before the chooser runs, so a chooser that opens another menu takes the next answer,
    // not its own again.
    answers_.pop_front();
    call.scripted = true;
    call.chosen = std::holds_alternative<int>(answer) ? std::get<int>(answer) : std::get<Chooser>(answer)(menu);
    // Zero already means dismissed and needs no lookup. Any other answer must name an enabled
    // item, or the call is recorded as refused and returns 0.
    if (call.chosen != 0) {
      const platform::MenuItem* item = FindMenuItem(menu, call.chosen);
      if (item == nullptr || !item->enabled) {
        call.refused = true;
        call.chosen = 0;
      }
    }
  }
  shown_.push_back(call);
  return call.chosen;
}

// ---- sound ----------------------------------------------------------------------

void HeadlessSound::SetFails(const std::string& path, bool fails) {
  if (fails) {
    failing_.insert(path);
  } else {
    failing_.erase(path);
  }
}

bool HeadlessSound::PlayWaveLoop(const std::string& path) {
  // Recorded before the check, so failed attempts show up in calls() as well; a failure leaves the
  // previous wave in place.
  calls_.push_back("wave-loop " + path);
  if (!Works(path)) return false;
  wave_ = path;
  return true;
}

void HeadlessSound::StopWave() {
  calls_.push_back("wave-stop");
  wave_.clear();
}

void HeadlessSound::Notify(Device& d, std::intptr_t code) {
  if (d.notify != 0) clock_.PostMessage(d.notify, platform::kMsgMidiNotify, code, 0);
  // Clearing the target limits each play to one notification: closing a device after its song has
  // finished posts nothing more.
  d.notify = 0;
}

bool HeadlessSound::MidiOpen(const std::string& path) {
  calls_.push_back("midi-open " + path);
  if (!Works(path) || midi_.count(path) != 0) return false;
  midi_[path] = Device{};
  return true;
}

bool HeadlessSound::MidiClose(const std::string& path) {
  calls_.push_back("midi-close " + path);
  auto it = midi_.find(path);
  // Tests only availability, so a device whose path was made to fail after opening can still be
  // closed.
  if (!available_ || it == midi_.end()) return false;
  // Must come before the erase, which destroys the device holding the notify target.
  if (it->second.playing) Notify(it->second, platform::kMidiAborted);
  midi_.erase(it);
  return true;
}

bool HeadlessSound::MidiPlay(const std::string& path, platform::Window* notify) {
  calls_.push_back("midi-play " + path);
  auto it = midi_.find(path);
  if (!Works(path) || it == midi_.end()) return false;
  // The old target is told before the new one overwrites it; otherwise the superseded message
  // would go to the new window, or to none.
  if (it->second.playing) Notify(it->second, platform::kMidiSuperseded);
  it->second.playing = true;
  it->second.notify = notify != nullptr ? notify->native_id() : 0;
  return true;
}

std::string HeadlessSound::MidiMode(const std::string& path) {
  auto it = midi_.find(path);
  if (!available_ || it == midi_.end()) return {};
  return it->second.playing ? "playing" : "stopped";
}

bool HeadlessSound::midi_playing(const std::string& path) const {
  auto it = midi_.find(path);
  return it != midi_.end() && it->second.playing;
}

bool HeadlessSound::FinishSong(const std::string& path) {
  auto it = midi_.find(path);
  if (it == midi_.end() || !it->second.playing) return false;
  it->second.playing = false;
  Notify(it->second, platform::kMidiSuccessful);
  return true;
}

// ---- programs -------------------------------------------------------------------

bool HeadlessPrograms::Start(const std::string& program, const std::vector<std::string>& args) {
  starts_.push_back({program, args});
  return result_;
}

platform::OpenResult HeadlessPrograms::Open(const std::string& program, const std::vector<std::string>& args) {
  opens_.push_back({program, args});
  return open_result_;
}

// ---- single instance ------------------------------------------------------------

HeadlessInstance::~HeadlessInstance() {
  for (const auto& [name, fn] : held_) {
    // The hub entry is removed only if it still points here, so another holder's claim is left
    // alone.
    auto it = hub_->holders_.find(name);
    if (it != hub_->holders_.end() && it->second == this) hub_->holders_.erase(it);
  }
}

bool HeadlessInstance::Claim(std::string_view name, std::function<void()> on_signal) {
  const std::string key(name);
  auto it = hub_->holders_.find(key);
  // Claiming a name again from the same holder succeeds and replaces its callback.
  if (it != hub_->holders_.end() && it->second != this) return false;
  hub_->holders_[key] = this;
  held_[key] = std::move(on_signal);
  return true;
}

bool HeadlessInstance::Signal(std::string_view name) {
  auto it = hub_->holders_.find(std::string(name));
  if (it == hub_->holders_.end()) return false;
  HeadlessInstance* holder = it->second;
  // The name is copied into the task because the caller's view may be gone by the time the
  // holder's clock runs it.
  holder->clock_.PostTask([holder, key = std::string(name)] { holder->Receive(key); });
  return true;
}

void HeadlessInstance::Release(std::string_view name) {
  const std::string key(name);
  if (held_.erase(key) == 0) return;
  auto it = hub_->holders_.find(key);
  if (it != hub_->holders_.end() && it->second == this) hub_->holders_.erase(it);
}

void HeadlessInstance::Receive(const std::string& name) {
  auto it = held_.find(name);
  // The name may have been released between posting and delivery; the signal is then dropped and
  // not counted.
  if (it == held_.end()) return;
  ++received_;
  // Runs a copy, so a callback that releases or reclaims its own name does not destroy the
  // function being executed.
  auto callback = it->second;
  if (callback) callback();
}

// ---- files ----------------------------------------------------------------------

HeadlessFiles::HeadlessFiles() {
  std::vector<char> buf(4096);
  // If the path does not fit the buffer or cannot be read, the current directory stays empty.
  if (getcwd(buf.data(), buf.size()) != nullptr) cwd_ = buf.data();
}

// ---- event loop -----------------------------------------------------------------

void HeadlessLoop::Quit(int code) {
  // The flag persists until a Run consumes it, so a Quit made beforehand ends the next Run after
  // its first drain.
  quit_pending_ = true;
  pending_code_ = code;
  last_quit_ = code;
  ++quit_calls_;
}

int HeadlessLoop::Run() {
  // A negative limit counts as zero. Starting at 5000 with a limit of 1000 gives 6000: a timer due
  // at 6000 still fires, while one due at 6001 stops the run with the clock at 6000.
  const std::int64_t limit = clock_.now_ms() + std::max<std::int64_t>(limit_ms_, 0);
  for (;;) {
    clock_.RunUntilIdle();
    // Checked before looking for timers, so a quit with nothing left to do is not reported as a
    // stall.
    if (quit_pending_) break;
    const std::optional<std::int64_t> next = clock_.NextDue();
    if (!next) {
      last_end_ = End::Stalled;
      return kRunStalled;
    }
    if (*next > limit) {
      clock_.AdvanceTo(limit);
      last_end_ = End::Limit;
      return kRunLimitReached;
    }
    clock_.AdvanceTo(*next);
    // Without this check, a quit made by a timer would be noticed only after another drain of
    // posted work.
    if (quit_pending_) break;
  }
  quit_pending_ = false;
  last_end_ = End::Quit;
  return pending_code_;
}

}  // namespace rw::headless
