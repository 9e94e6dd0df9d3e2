// Which service the Windows host uses for what.
#include "platform/win32/host.h"
#include "platform/win32/stand_ins.h"

namespace rw::win32 {

HostServices MakeHostServices(Win32WindowSystem& /*windows*/) {
  HostServices s;
  s.clock = std::make_unique<StandInClock>();
  s.files = std::make_unique<StandInFiles>();
  s.sound = std::make_unique<SilentSound>();
  s.programs = std::make_unique<NoPrograms>();
  s.instance = std::make_unique<UnguardedInstance>();
  s.dialogs = std::make_unique<NoDialogs>();
  s.menus = std::make_unique<NoMenus>();
  return s;
}

}  // namespace rw::win32
