// Keys as the system numbers them.
#pragma once

namespace rw::qt {

// The platform key code (window.h) of a Qt key: letters and other printable
// ASCII keys as their upper-case ASCII code, the few named keys the system
// looks at, kKeyOther for everything else.
int KeyCodeFor(int qt_key);

}  // namespace rw::qt
