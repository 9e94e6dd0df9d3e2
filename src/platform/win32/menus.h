// Popup menus of the Windows host: the menu is built as a native popup
// (check marks, greyed items, separators, submenus) and tracked with the
// command returned to the caller, never sent to the owner.
#pragma once

#include "platform/menu.h"

namespace rw::win32 {

class Win32Menus final : public platform::Menus {
 public:
  // The owner's native_id() is its window handle. An owner without a live
  // handle gets a hidden window of the menu's own for the run.
  int TrackPopup(platform::Window& owner, const platform::Menu& menu, platform::Point screen) override;
  // The same for an owner given by its handle (0: the menu's own).
  int TrackPopupFor(platform::NativeId owner, const platform::Menu& menu, platform::Point screen);
};

}  // namespace rw::win32
