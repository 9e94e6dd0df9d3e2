// Sound on Windows: the tank's wave loop through the system's wave player,
// the songs through the MCI sequencer, one device per song, named by the
// short form of the song's path. No <windows.h> here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/sound.h"

namespace rw::platform {
class Window;
}

namespace rw::win32 {

// One sequencer command: the command text, where its reply goes (nullptr
// for none), the window to notify (0 for none). Returns the MCI error code,
// 0 for success.
using MciSend = std::function<std::uint32_t(const std::wstring& command, std::wstring* reply, std::uintptr_t hwnd)>;
// The native window (HWND) of a window of ours, 0 when it has none.
using WindowHandleOf = std::function<std::uintptr_t(platform::Window&)>;

// mciSendStringW itself, with a reply buffer of 128 characters.
std::uint32_t SendMciString(const std::wstring& command, std::wstring* reply, std::uintptr_t hwnd);
// A window's native_id() taken as its HWND, when that is a window.
std::uintptr_t NativeWindowHandle(platform::Window& window);

class WindowsSound final : public platform::Sound {
 public:
  explicit WindowsSound(MciSend send = SendMciString, WindowHandleOf handle_of = NativeWindowHandle);
  // Closes the devices still open and stops the wave it started.
  ~WindowsSound() override;
  WindowsSound(const WindowsSound&) = delete;
  WindowsSound& operator=(const WindowsSound&) = delete;

  // PlaySoundW, asynchronous and looping, never the system's default sound
  // in its place. false without a wave device, or when the file is not a
  // readable RIFF wave.
  bool PlayWaveLoop(const std::string& path) override;
  void StopWave() override;

  // "open <name> type sequencer"; false without a command when the path is
  // open already or has no short form (no such file).
  bool MidiOpen(const std::string& path) override;
  // "close <name>", with the name the device was opened under.
  bool MidiClose(const std::string& path) override;
  // "play <name> from 0 notify" to the window's HWND ("notify" left out
  // when there is no window to tell).
  bool MidiPlay(const std::string& path, platform::Window* notify) override;
  // "status <name> mode", trailing white space removed; "" on failure.
  std::string MidiMode(const std::string& path) override;

  // The device name a path is opened under: its short (8.3) form, in
  // double quotes when it still holds a space (a volume without short
  // names); "" when the system gives no short form.
  static std::wstring DeviceName(const std::string& path);

 private:
  MciSend send_;
  WindowHandleOf handle_of_;
  std::map<std::string, std::wstring> open_;  // song path -> device name
  bool wave_started_ = false;
};

// What a native window message means to the system's window, for the
// window procedure of the win32 windows: the sequencer's MM_MCINOTIFY
// becomes kMsgMidiNotify, w = its notify flags (1 successful, 2
// superseded, 4 aborted, 8 failure: platform/sound.h's kMidi... codes),
// l = the device. Every other message: nothing.
struct SystemMessage {
  int msg = 0;
  std::intptr_t w = 0;
  std::intptr_t l = 0;
};
std::optional<SystemMessage> SoundMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam);

}  // namespace rw::win32
