// The smaller services of the desktop backend: popup menus, sound (in
// sdl_sound.h), and the event loop.
#pragma once

#include <string>

#include "platform/event_loop.h"
#include "platform/menu.h"
#include "platform/qt/sdl_sound.h"
#include "platform/qt/window_system.h"

class QMenu;

namespace rw::qt {

// A QMenu built from the Menu: "&" marks mnemonics, separators, submenus,
// disabled and checked items; the chosen command or 0.
class QtMenus final : public platform::Menus {
 public:
  explicit QtMenus(QtWindowSystem& windows) : windows_(windows) {}
  int TrackPopup(platform::Window& owner, const platform::Menu& menu, platform::Point screen) override;

 private:
  QtWindowSystem& windows_;
};

// Fills a QMenu with the items (each command action carries its id as data).
void FillMenu(QMenu& menu, const std::vector<platform::MenuItem>& items);

// QApplication's loop. Quit leaves every running loop (modal ones too) and
// is remembered when it comes before Run, so Run then returns at once.
class QtLoop final : public platform::EventLoop {
 public:
  int Run() override;
  void Quit(int code) override;
  bool quit_pending() const { return quit_pending_; }

 private:
  bool quit_pending_ = false;
  int code_ = 0;
};

}  // namespace rw::qt
