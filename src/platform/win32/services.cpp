// Which service the Windows host uses for what.
#include "platform/win32/dialogs.h"
#include "platform/win32/host.h"
#include "platform/win32/mci_sound.h"
#include "platform/win32/menus.h"
#include "platform/win32/single_instance.h"
#include "platform/win32/system_clock.h"
#include "platform/win32/windows_files.h"
#include "platform/win32/windows_programs.h"

namespace rw::win32 {

HostServices MakeHostServices(Win32WindowSystem& /*windows*/) {
  HostServices s;
  s.clock = std::make_unique<SystemClock>();
  s.files = std::make_unique<WindowsFiles>(DefaultTankDirectory());
  // Song ends go to the HWND of the window a play names (its native_id).
  s.sound = std::make_unique<WindowsSound>();
  s.programs = std::make_unique<WindowsPrograms>();
  s.instance = std::make_unique<WindowsSingleInstance>();
  s.dialogs = std::make_unique<Win32Dialogs>();
  s.menus = std::make_unique<Win32Menus>();
  return s;
}

}  // namespace rw::win32
