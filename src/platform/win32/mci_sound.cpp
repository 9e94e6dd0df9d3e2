/*
 * Plays a looping wave through PlaySoundW, and songs through MCI command strings handed to send_.
 * A song goes through MidiOpen, then MidiPlay or MidiMode, then MidiClose; open_ ties these calls
 * together by mapping the song's path to the device name it was opened under, and the later calls
 * refuse a path that is not in it without sending a command. The wave has only wave_started_,
 * which tells the destructor whether there is one to stop. SoundMessage turns the sequencer's
 * notification into the platform's own message.
 */
#include "platform/win32/mci_sound.h"

#include "platform/window.h"
// After the platform headers: its macros would rename their members.
#include <windows.h>
#include <mmsystem.h>

#include <cstring>

#include "platform/win32/wide.h"

namespace rw::win32 {

namespace {

// The sequencer's replies are short words ("playing", "stopped").
constexpr DWORD kReplyChars = 128;

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

// A regular file that starts as a RIFF wave. Devices and pipes are not
// opened for reading, so a name can never block the player.
bool IsWaveFile(const std::string& path) {
  const std::wstring wide = Widen(path);
  const DWORD attrs = GetFileAttributesW(wide.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  HANDLE f = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  unsigned char head[12] = {};
  DWORD got = 0;
  // Twelve bytes cover what is tested: "RIFF" at 0, a four-byte size that is not looked at, and
  // "WAVE" at 8. A shorter file fails on got.
  const bool ok = GetFileType(f) == FILE_TYPE_DISK && ReadFile(f, head, sizeof head, &got, nullptr) &&
                  got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
  CloseHandle(f);
  return ok;
}

}  // namespace

std::uint32_t SendMciString(const std::wstring& command, std::wstring* reply, std::uintptr_t hwnd) {
  wchar_t buf[kReplyChars] = {};
  const MCIERROR err = mciSendStringW(command.c_str(), reply != nullptr ? buf : nullptr,
                                      reply != nullptr ? kReplyChars : 0, reinterpret_cast<HWND>(hwnd));
  if (reply != nullptr) {
    buf[kReplyChars - 1] = L'\0';
    *reply = err == 0 ? std::wstring(buf) : std::wstring();
  }
  return static_cast<std::uint32_t>(err);
}

std::uintptr_t NativeWindowHandle(platform::Window& window) {
  const auto id = static_cast<std::uintptr_t>(window.native_id());
  // A handle whose window is gone also gives 0, and MidiPlay then plays without notify.
  return id != 0 && IsWindow(reinterpret_cast<HWND>(id)) ? id : 0;
}

WindowsSound::WindowsSound(MciSend send, WindowHandleOf handle_of)
    : send_(std::move(send)), handle_of_(std::move(handle_of)) {}

WindowsSound::~WindowsSound() {
  for (const auto& [path, device] : open_) send_(L"close " + device, nullptr, 0);
  open_.clear();
  // The wave player is the program's: leave another host's wave alone.
  if (wave_started_) StopWave();
}

bool WindowsSound::PlayWaveLoop(const std::string& path) {
  // An embedded NUL would end the path early at c_str(), and a different file could be played.
  if (path.empty() || path.find('\0') != std::string::npos || !IsWaveFile(path)) return false;
  if (waveOutGetNumDevs() == 0) return false;
  const bool ok =
      PlaySoundW(Widen(path).c_str(), nullptr, SND_ASYNC | SND_LOOP | SND_FILENAME | SND_NODEFAULT) != FALSE;
  // A failed start must not forget a wave started earlier, or the destructor would leave that one
  // playing.
  wave_started_ = wave_started_ || ok;
  return ok;
}

void WindowsSound::StopWave() {
  PlaySoundW(nullptr, nullptr, SND_ASYNC);
  wave_started_ = false;
}

std::wstring WindowsSound::DeviceName(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return {};
  const std::wstring wide = Widen(path);
  // Without a buffer the call returns the size needed, terminator included; on success it returns
  // the length without it. A twelve-character name gives n = 13, then got = 12, so got >= n means
  // the name grew in between.
  const DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (n == 0) return {};
  std::wstring out(n, L'\0');
  const DWORD got = GetShortPathNameW(wide.c_str(), out.data(), n);
  if (got == 0 || got >= n) return {};
  out.resize(got);
  // File names hold no double quotes, so quoting keeps the name one word.
  if (out.find_first_of(L" \t") != std::wstring::npos) out = L"\"" + out + L"\"";
  return out;
}

bool WindowsSound::MidiOpen(const std::string& path) {
  if (open_.count(path) != 0) return false;
  const std::wstring device = DeviceName(path);
  if (device.empty()) return false;
  if (send_(L"open " + device + L" type sequencer", nullptr, 0) != 0) return false;
  open_.emplace(path, device);
  return true;
}

bool WindowsSound::MidiClose(const std::string& path) {
  auto it = open_.find(path);
  if (it == open_.end()) return false;
  // The stored name is used because DeviceName needs the file to exist, and it may be gone by now.
  // When the close fails the entry stays, so a later call or the destructor can try again.
  if (send_(L"close " + it->second, nullptr, 0) != 0) return false;
  open_.erase(it);
  return true;
}

bool WindowsSound::MidiPlay(const std::string& path, platform::Window* notify) {
  auto it = open_.find(path);
  if (it == open_.end()) return false;
  // No window given and a window without a live handle both end as 0.
  const std::uintptr_t hwnd = notify != nullptr ? handle_of_(*notify) : 0;
  const std::wstring command = L"play " + it->second + L" from 0" + (hwnd != 0 ? L" notify" : L"");
  return send_(command, nullptr, hwnd) == 0;
}

std::string WindowsSound::MidiMode(const std::string& path) {
  auto it = open_.find(path);
  if (it == open_.end()) return {};
  std::wstring reply;
  if (send_(L"status " + it->second + L" mode", &reply, 0) != 0) return {};
  return TrimRight(Narrow(reply));
}

std::optional<SystemMessage> SoundMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) {
  if (msg != MM_MCINOTIFY) return std::nullopt;
  return SystemMessage{platform::kMsgMidiNotify, static_cast<std::intptr_t>(wparam), lparam};
}

}  // namespace rw::win32
