/*
 * Supplies the codec and font lookup from the Win32 classes; surface preparation does nothing but
 * keeps the shared constructor linkable.
 */
#include "platform/headless/host_services.h"

#include "platform/win32/win32.h"

namespace rw::headless {

std::unique_ptr<platform::TextCodec> MakeHostTextCodec() { return std::make_unique<win32::Cp932Codec>(); }
std::unique_ptr<platform::FontLocator> MakeHostFontLocator() {
  return std::make_unique<win32::SystemFontLocator>();
}

void PrepareSurfaceMemory() {}

}  // namespace rw::headless
