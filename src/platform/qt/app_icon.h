// The program's icon, for the window manager's title bars, task bars and
// switchers (_NET_WM_ICON on every top-level window).
#pragma once

#include <string>

#include <QIcon>

namespace rw::qt {

// The icon beside the tanks: in the build tree "<share>/reefwick/icons/
// reefwick-N.png", installed "<share>/icons/hicolor/NxN/apps/reefwick.png";
// the icon theme's "reefwick" otherwise. Null when none is found.
QIcon FindAppIcon(const std::string& tank_directory);

}  // namespace rw::qt
