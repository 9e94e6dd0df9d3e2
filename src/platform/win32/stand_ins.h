// Stand-ins for the Windows host's services that are not written yet:
// each does the least a running saver needs and refuses the rest, so the
// host can run the tank while the real ones are on their way. host.cpp
// says which are in use.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace rw::win32 {

// GetTickCount and the local time.
class StandInClock final : public platform::Clock {
 public:
  std::uint32_t TickMs() const override;
  std::int64_t UnixSeconds() const override;
  platform::LocalTime Now() const override;
};

// The current directory, and the tanks beside the program
// (<dir>\tanks, or <dir>\share\reefwick\tanks in the build tree).
class StandInFiles final : public platform::Files {
 public:
  StandInFiles();
  std::string CurrentDirectory() const override;
  std::string TankDirectory() const override { return tanks_; }

 private:
  std::string tanks_;
};

// No sound device: every call fails, quietly.
class SilentSound final : public platform::Sound {
 public:
  bool PlayWaveLoop(const std::string&) override { return false; }
  void StopWave() override {}
  bool MidiOpen(const std::string&) override { return false; }
  bool MidiClose(const std::string&) override { return false; }
  bool MidiPlay(const std::string&, platform::Window*) override { return false; }
  std::string MidiMode(const std::string&) override { return {}; }
};

// Starting programs is refused.
class NoPrograms final : public platform::Programs {
 public:
  bool Start(const std::string&, const std::vector<std::string>&) override { return false; }
};

// Every claim holds and no other holder is ever found: one program runs
// unguarded rather than not at all.
class UnguardedInstance final : public platform::SingleInstance {
 public:
  bool Claim(std::string_view, std::function<void()>) override { return true; }
  bool Signal(std::string_view) override { return false; }
  void Release(std::string_view) override {}
};

// Dialogs cannot be opened; menus are dismissed.
class NoDialogs final : public platform::Dialogs {
 public:
  int RunModal(const platform::DialogTemplate&, platform::DialogEvents&, platform::WindowParent) override {
    return -1;
  }
  int MessageBox(platform::WindowParent, const std::string&, const std::string&, platform::MessageButtons,
                 platform::MessageIcon) override {
    return platform::kIdCancel;
  }
  std::optional<std::string> ChooseOpenFile(platform::WindowParent, const platform::OpenFileOptions&) override {
    return std::nullopt;
  }
};

class NoMenus final : public platform::Menus {
 public:
  int TrackPopup(platform::Window&, const platform::Menu&, platform::Point) override { return 0; }
};

}  // namespace rw::win32
