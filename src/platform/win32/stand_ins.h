// Stand-ins for the Windows host's services that are not written yet:
// each does the least a running saver needs and refuses the rest, so the
// host can run the tank while the real ones are on their way. services.cpp
// says which are in use.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace rw::win32 {

// Dialogs cannot be opened; menus are dismissed.
class NoDialogs final : public platform::Dialogs {
 public:
  int RunModal(const platform::DialogTemplate&, platform::DialogEvents&, platform::WindowParent) override {
    return -1;
  }
  int MessageBox(platform::WindowParent, const std::string&, const std::string&, platform::MessageButtons,
                 platform::MessageIcon) override {
    return platform::kIdCancel;
  }
  std::optional<std::string> ChooseOpenFile(platform::WindowParent, const platform::OpenFileOptions&) override {
    return std::nullopt;
  }
};

class NoMenus final : public platform::Menus {
 public:
  int TrackPopup(platform::Window&, const platform::Menu&, platform::Point) override { return 0; }
};

}  // namespace rw::win32
