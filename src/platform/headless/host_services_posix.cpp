/*
 * Supplies the headless host's codec through iconv and its font lookup through Fontconfig, and
 * turns on large pages for surfaces.
 */
#include "platform/headless/host_services.h"

#include "platform/posix/posix.h"

namespace rw::headless {

std::unique_ptr<platform::TextCodec> MakeHostTextCodec() { return std::make_unique<posix::IconvTextCodec>(); }
std::unique_ptr<platform::FontLocator> MakeHostFontLocator() {
  return std::make_unique<posix::FontconfigLocator>();
}

void PrepareSurfaceMemory() { posix::UseLargePagesForSurfaces(); }

}  // namespace rw::headless
