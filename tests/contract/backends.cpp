#include "backends.h"

#include "platform/headless/headless.h"

#ifdef REEFWICK_CONTRACT_WIN32
#include "platform/win32/win32.h"
// Last: its macros (CreateWindow ...) would rename the platform's members.
#include <windows.h>
#undef CreateWindow
#endif

#ifdef REEFWICK_CONTRACT_QT
#include <QWidget>

#include "../qt/qt_fixture.h"
#endif

namespace rw::test {

namespace {

class HeadlessBackend final : public Backend {
 public:
  platform::WindowSystem& windows() override { return host_.windows(); }
  platform::Clock& clock() override { return host_.clock(); }
  void Run(int ms) override { host_.Advance(ms); }
  bool CursorHidden(platform::Window& w) override { return !host_.windows().Of(w)->cursor_visible(); }

 private:
  headless::HeadlessHost host_;
};

#ifdef REEFWICK_CONTRACT_QT
// The one Qt host of the program; every test leaves it without windows.
class QtBackend final : public Backend {
 public:
  ~QtBackend() override {
    Host().windows().DestroyAll();
    Pump(1);
  }
  platform::WindowSystem& windows() override { return Host().windows(); }
  platform::Clock& clock() override { return Host().clock(); }
  void Run(int ms) override { Pump(ms); }
  bool CursorHidden(platform::Window& w) override {
    return Host().windows().Of(w)->cursor().shape() == Qt::BlankCursor;
  }
};
#endif

#ifdef REEFWICK_CONTRACT_WIN32
// The desktop of Wine (or Windows): real time, the thread's own messages.
class Win32Backend final : public Backend {
 public:
  ~Win32Backend() override {
    host_.windows().DestroyAll();
    Run(1);
  }
  platform::WindowSystem& windows() override { return host_.windows(); }
  platform::Clock& clock() override { return host_.clock(); }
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

 private:
  win32::Win32Host host_;
};
#endif

}  // namespace

std::vector<std::string> BackendNames() {
#if defined(REEFWICK_CONTRACT_WIN32)
  return {"headless", "win32"};
#elif defined(REEFWICK_CONTRACT_QT)
  return {"headless", "qt"};
#else
  return {"headless"};
#endif
}

std::unique_ptr<Backend> MakeBackend(const std::string& name) {
#ifdef REEFWICK_CONTRACT_WIN32
  if (name == "win32") return std::make_unique<Win32Backend>();
#endif
#ifdef REEFWICK_CONTRACT_QT
  if (name == "qt") return std::make_unique<QtBackend>();
#endif
  (void)name;
  return std::make_unique<HeadlessBackend>();
}

}  // namespace rw::test
