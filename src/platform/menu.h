// Popup menus.
#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/window.h"

namespace rw::platform {

struct MenuItem {
  int id = 0;                     // command; 0 with separator set = separator
  std::string text;               // UTF-8; "&" marks the mnemonic
  bool separator = false;
  bool enabled = true;
  bool checked = false;
  std::vector<MenuItem> submenu;  // non-empty: a submenu
};

struct Menu {
  std::vector<MenuItem> items;
};

class Menus {
 public:
  virtual ~Menus() = default;
  // Shows the menu at a screen position, owned by the window, until the
  // user chooses or dismisses it; the chosen command (0 for none). The
  // caller delivers the command itself.
  virtual int TrackPopup(Window& owner, const Menu& menu, Point screen) = 0;
};

}  // namespace rw::platform
