/*
 * Wires the services to one shared clock, and destroys windows in the destructor body, while the
 * dialogs, sound and loop that their handlers may call still exist.
 */
#include "platform/headless/host.h"

#include "platform/headless/host_services.h"

namespace rw::headless {

HeadlessHost::HeadlessHost() : HeadlessHost(std::make_shared<HeadlessInstanceHub>()) {}

HeadlessHost::HeadlessHost(std::shared_ptr<HeadlessInstanceHub> hub)
    : windows_(clock_),
      dialogs_(clock_, windows_),
      sound_(clock_),
      instance_(clock_, hub ? std::move(hub) : std::make_shared<HeadlessInstanceHub>()),
      loop_(clock_) {
  PrepareSurfaceMemory();
}

HeadlessHost::~HeadlessHost() { windows_.DestroyAll(); }

}  // namespace rw::headless
