// A popup menu like the tank's for the menu tests of every backend: a
// command, a separator, a checked and a disabled item, and a submenu.
#pragma once

#include <string>

#include "platform/platform.h"
#include "res/res.h"

namespace rw::test {

inline constexpr int kSubmenuCommand = 5;  // the one item of the submenu

inline platform::MenuItem MenuItemOf(int id, std::string text, bool enabled = true, bool checked = false) {
  platform::MenuItem m;
  m.id = id;
  m.text = std::move(text);
  m.enabled = enabled;
  m.checked = checked;
  return m;
}

// Feed, a separator, the light (checked), minimise (disabled), and "その他"
// holding kSubmenuCommand.
inline platform::Menu TankLikeMenu() {
  platform::MenuItem sep;
  sep.separator = true;
  platform::MenuItem more = MenuItemOf(0, "その他");
  more.submenu = {MenuItemOf(kSubmenuCommand, "&Sub")};
  platform::Menu menu;
  menu.items = {MenuItemOf(kIdmFeed, "餌をやる"), sep, MenuItemOf(kIdmLight, "照明", true, true),
                MenuItemOf(kIdmMinimize, "最小化", false), more};
  return menu;
}

}  // namespace rw::test
