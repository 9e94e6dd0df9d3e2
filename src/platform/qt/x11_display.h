// The X display named by the environment, asked about before Qt is started
// (Qt ends the process when the display it was told to use is not there).
#pragma once

#include <string>
#include <string_view>

namespace rw::qt {

// true when the display (DISPLAY when null) can be opened; otherwise false,
// and why says so in one line.
// The connection that answered stays open until ReleaseReachableDisplay
// (a server left without clients resets, and Qt's connection would race it).
bool X11DisplayReachable(const char* display, std::string& why);
void ReleaseReachableDisplay();

// The key under which a display's programs meet: the host and the display
// number, without the screen number ("unix:0.1" and ":0" are one key).
// "" for an empty name.
std::string DisplayKey(std::string_view display);

}  // namespace rw::qt
