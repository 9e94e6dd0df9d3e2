// reefwick.scr: the screen saver on Windows, started by the desktop's
// saver host (or by the user) as
//
//   reefwick.scr [/c[:HWND] | /s | /p HWND | /p:HWND | /a HWND]
//
// no argument or /c: the settings dialog; /s: the full-screen saver; /p:
// the live tank inside the window HWND (decimal); /a: the password change.
#include "desktop/win32_start.h"
#include "platform/win32/win32.h"

#include <windows.h>
#undef CreateWindow

int main() {
  // Pixels are the screen's own: no scaling of the tank by the desktop.
  SetProcessDPIAware();
  rw::win32::Win32Host host;
  return rw::desktop::RunSaver(host, rw::desktop::CommandLineArguments());
}
