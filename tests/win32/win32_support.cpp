#include "win32_support.h"

#include <filesystem>
#include <system_error>

#include <windows.h>
#undef CreateWindow

namespace rw::test {

void PumpMessages(int ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // For the loop of whoever runs next.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    const DWORD spent = GetTickCount() - start;
    if (spent >= static_cast<DWORD>(ms)) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms) - spent, QS_ALLINPUT);
  }
}

bool PumpUntil(const std::function<bool()>& done, int limit_ms) {
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < static_cast<DWORD>(limit_ms)) PumpMessages(20);
  return done();
}

gfx::Surface ScreenPixels(const gfx::Rect& r) {
  gfx::Surface s(r.w, r.h);
  win32::Win32WindowSystem windows;
  windows.CaptureDesktop(s, 0, {r.x, r.y});
  return s;
}

std::size_t ColourCount(const gfx::Surface& s) {
  std::set<gfx::Pixel> seen;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) seen.insert(s.at(x, y));
  }
  return seen.size();
}

void KeepShot(const gfx::Surface& s, const std::string& name) {
  std::error_code ec;
  std::filesystem::create_directories("win32-shots", ec);
  gfx::WritePng(s, "win32-shots/" + name + ".png");
}

}  // namespace rw::test
