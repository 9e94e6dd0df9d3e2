// The two services the headless host borrows from the machine it runs on:
// the CP932 codec and the font lookup. The build links the Linux or the
// Windows pieces (host_services_posix.cpp, host_services_win32.cpp).
#pragma once

#include <memory>

#include "platform/platform.h"

namespace rw::headless {

std::unique_ptr<platform::TextCodec> MakeHostTextCodec();
std::unique_ptr<platform::FontLocator> MakeHostFontLocator();

}  // namespace rw::headless
