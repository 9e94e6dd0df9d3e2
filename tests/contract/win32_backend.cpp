// The Windows host in the contract, under Wine (or on Windows): real time,
// the thread's own messages, the system's wave player and MCI sequencer.
#include "backends.h"
#include "platform/win32/win32.h"
// Last: its macros (CreateWindow ...) would rename the platform's members.
#include <windows.h>
#undef CreateWindow
#include <mmsystem.h>

namespace rw::test {

namespace {

class Win32Backend final : public Backend {
 public:
  ~Win32Backend() override {
    host_.windows().DestroyAll();
    Run(1);
  }
  platform::Host& host() override { return host_; }
  void Run(int ms) override {
    const DWORD start = GetTickCount();
    for (;;) {
      if (!host_.loop().RunPending()) return;
      const DWORD spent = GetTickCount() - start;
      if (spent >= static_cast<DWORD>(ms)) return;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms) - spent, QS_ALLINPUT);
    }
  }
  // What the desktop asks the window when the pointer comes over it.
  bool CursorHidden(platform::Window& w) override {
    const HWND h = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(w.native_id()));
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor() == nullptr;
  }
  // The sequencer looks for the file itself.
  void NoSuchFile(const std::string&) override {}
  // Songs end by themselves.
  void LetSongEnd(const std::string&) override {}
  bool HasSoundDevices() override { return waveOutGetNumDevs() > 0 && midiOutGetNumDevs() > 0; }

 private:
  win32::Win32Host host_;
};

}  // namespace

std::unique_ptr<Backend> MakeWin32Backend() { return std::make_unique<Win32Backend>(); }

}  // namespace rw::test
