/*
 * Builds the services over windows_, and takes windows down before any member.
 */
#include "platform/win32/host.h"

namespace rw::win32 {

Win32Host::Win32Host() : services_(MakeHostServices(windows_)) {}

Win32Host::~Win32Host() {
  windows_.DestroyAll();
  windows_.Reap();
}

}  // namespace rw::win32
