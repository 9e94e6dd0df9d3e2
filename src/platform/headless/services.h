// The smaller services of the headless host: popup menus, sound, programs,
// the single-instance rendezvous, files and the event loop. Each records
// what the system asked of it and answers as a test has set up.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/process.h"
#include "platform/sound.h"
#include "platform/headless/virtual_clock.h"

namespace rw::headless {

// ---- popup menus --------------------------------------------------------------

struct MenuCall {
  platform::NativeId owner = 0;
  platform::Menu menu;  // as shown: texts, enabled and checked states
  platform::Point at;
  int chosen = 0;
  bool scripted = false;
  bool refused = false;  // the answer named no enabled command item (the menu was dismissed)
};

// The item with the command id, searched through submenus; nullptr if none.
const platform::MenuItem* FindMenuItem(const platform::Menu& menu, int id);

class HeadlessMenus final : public platform::Menus {
 public:
  using Chooser = std::function<int(const platform::Menu&)>;

  // The next queued answer (0 = dismissed); with none queued the menu is
  // dismissed.
  int TrackPopup(platform::Window& owner, const platform::Menu& menu, platform::Point screen) override;

  void PushAnswer(int command) { answers_.emplace_back(command); }
  void PushAnswer(Chooser chooser) { answers_.emplace_back(std::move(chooser)); }
  const std::vector<MenuCall>& shown() const { return shown_; }
  void ClearRecords() { shown_.clear(); }

 private:
  std::deque<std::variant<int, Chooser>> answers_;
  std::vector<MenuCall> shown_;
};

// ---- sound ----------------------------------------------------------------------

// Records each call as text: "wave-loop PATH", "wave-stop", "midi-open P",
// "midi-close P", "midi-play P" (mode queries are not recorded). A device
// per path: open fails when already open; mode is "stopped" after open,
// "playing" after play. The notify window is posted kMsgMidiNotify with w =
// kMidiSuccessful when a song finishes (FinishSong), kMidiSuperseded when a
// new play replaces a notified one, and kMidiAborted when the device is
// closed during a notified play (the codes of platform/sound.h).
class HeadlessSound final : public platform::Sound {
 public:
  explicit HeadlessSound(HeadlessClock& clock) : clock_(clock) {}

  bool PlayWaveLoop(const std::string& path) override;
  void StopWave() override;
  bool MidiOpen(const std::string& path) override;
  bool MidiClose(const std::string& path) override;
  bool MidiPlay(const std::string& path, platform::Window* notify) override;
  std::string MidiMode(const std::string& path) override;

  const std::vector<std::string>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Every call fails while off (no audio device); true by default.
  void SetAvailable(bool available) { available_ = available; }
  // Calls naming the path fail (an unreadable file).
  void SetFails(const std::string& path, bool fails);
  // The song of the path ends: "stopped", and the notify window is told.
  // false when it is not playing.
  bool FinishSong(const std::string& path);
  // The looping wave ("" when none) and the open devices.
  const std::string& wave() const { return wave_; }
  bool midi_open(const std::string& path) const { return midi_.count(path) != 0; }
  bool midi_playing(const std::string& path) const;

 private:
  struct Device {
    bool playing = false;
    platform::NativeId notify = 0;
  };
  bool Works(const std::string& path) const { return available_ && failing_.count(path) == 0; }
  void Notify(Device& d, std::intptr_t code);

  HeadlessClock& clock_;
  std::vector<std::string> calls_;
  bool available_ = true;
  std::set<std::string> failing_;
  std::string wave_;
  std::map<std::string, Device> midi_;
};

// ---- programs -------------------------------------------------------------------

class HeadlessPrograms final : public platform::Programs {
 public:
  struct Started {
    std::string program;
    std::vector<std::string> args;
  };
  bool Start(const std::string& program, const std::vector<std::string>& args) override;
  // Recorded in opens(); answers the set result (Started by default).
  platform::OpenResult Open(const std::string& program, const std::vector<std::string>& args) override;
  const std::vector<Started>& starts() const { return starts_; }
  const std::vector<Started>& opens() const { return opens_; }
  // What Start answers (the start is recorded either way); true by default.
  void SetResult(bool result) { result_ = result; }
  void SetOpenResult(platform::OpenResult result) { open_result_ = result; }

 private:
  std::vector<Started> starts_;
  std::vector<Started> opens_;
  bool result_ = true;
  platform::OpenResult open_result_ = platform::OpenResult::Started;
};

// ---- single instance ------------------------------------------------------------

class HeadlessInstance;

// The names held across "processes": hosts sharing a hub behave like two
// processes of one user.
class HeadlessInstanceHub {
 public:
  bool held(const std::string& name) const { return holders_.count(name) != 0; }

 private:
  friend class HeadlessInstance;
  std::map<std::string, HeadlessInstance*> holders_;
};

// A signal reaches the holder through its own host's queue, so its
// callback runs when that host next delivers posted work.
class HeadlessInstance final : public platform::SingleInstance {
 public:
  HeadlessInstance(HeadlessClock& clock, std::shared_ptr<HeadlessInstanceHub> hub)
      : clock_(clock), hub_(std::move(hub)) {}
  ~HeadlessInstance() override;
  HeadlessInstance(const HeadlessInstance&) = delete;
  HeadlessInstance& operator=(const HeadlessInstance&) = delete;

  bool Claim(std::string_view name, std::function<void()> on_signal) override;
  bool Signal(std::string_view name) override;
  void Release(std::string_view name) override;

  // Signals this holder has received (callbacks run).
  int signals_received() const { return received_; }
  HeadlessInstanceHub& hub() { return *hub_; }

 private:
  void Receive(const std::string& name);

  HeadlessClock& clock_;
  std::shared_ptr<HeadlessInstanceHub> hub_;
  std::map<std::string, std::function<void()>> held_;
  int received_ = 0;
};

// ---- files ----------------------------------------------------------------------

class HeadlessFiles final : public platform::Files {
 public:
  // The current directory starts as the process's; the tank folder as "".
  HeadlessFiles();
  std::string CurrentDirectory() const override { return cwd_; }
  std::string TankDirectory() const override { return tank_dir_; }
  void SetCurrentDirectory(std::string dir) { cwd_ = std::move(dir); }
  void SetTankDirectory(std::string dir) { tank_dir_ = std::move(dir); }

 private:
  std::string cwd_;
  std::string tank_dir_;
};

// ---- the event loop -------------------------------------------------------------

// Run delivers posted work and moves virtual time to the next timer, again
// and again, until Quit. It gives up when nothing is left to happen
// (returning kRunStalled) or when the run limit of virtual time has passed
// (kRunLimitReached).
class HeadlessLoop final : public platform::EventLoop {
 public:
  static constexpr int kRunStalled = -1;
  static constexpr int kRunLimitReached = -2;
  enum class End { None, Quit, Stalled, Limit };

  explicit HeadlessLoop(HeadlessClock& clock) : clock_(clock) {}

  int Run() override;
  // Ends the running (or the next) Run after the current handler.
  void Quit(int code) override;

  // Virtual time one Run may take; one hour by default.
  void SetRunLimit(std::int64_t ms) { limit_ms_ = ms; }
  std::optional<int> quit_code() const { return last_quit_; }
  int quit_calls() const { return quit_calls_; }
  End last_end() const { return last_end_; }

 private:
  HeadlessClock& clock_;
  std::int64_t limit_ms_ = 3600 * 1000;
  bool quit_pending_ = false;
  int pending_code_ = 0;
  std::optional<int> last_quit_;
  int quit_calls_ = 0;
  End last_end_ = End::None;
};

}  // namespace rw::headless
