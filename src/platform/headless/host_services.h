// What the headless host borrows from the machine it runs on: the CP932
// codec, the font lookup and how large surfaces get their memory. The build links the Linux or the
// Windows pieces (host_services_posix.cpp, host_services_win32.cpp).
#pragma once

#include <memory>

#include "platform/platform.h"

namespace rw::headless {

std::unique_ptr<platform::TextCodec> MakeHostTextCodec();
std::unique_ptr<platform::FontLocator> MakeHostFontLocator();
// Installs the host's way of backing large surfaces (huge pages on Linux);
// nothing where the host has none without privileges (Windows).
void PrepareSurfaceMemory();

}  // namespace rw::headless
