/*
 * Both pumps call Reap only outside DispatchMessageW, so a window destroyed by a handler is freed
 * after that handler has returned.
 */
#include "platform/win32/event_loop.h"

#include "platform/win32/window_system.h"

#include <windows.h>
#undef CreateWindow

namespace rw::win32 {

int Win32Loop::Run() {
  MSG msg;
  for (;;) {
    windows_.Reap();
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      windows_.Reap();
      return static_cast<int>(msg.wParam);
    }
    // GetMessageW reports an error as -1, which a plain truth test would take for a message and
    // dispatch.
    if (got == -1) return 1;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Win32Loop::Quit(int code) { PostQuitMessage(code); }

bool Win32Loop::RunPending() {
  MSG msg;
  windows_.Reap();
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    windows_.Reap();
  }
  return true;
}

}  // namespace rw::win32
