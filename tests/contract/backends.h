// The backends the platform contract runs against, behind one small
// driver: the window system, the host's clock, letting the host run, and
// what only a backend can see (whether the cursor shows).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace rw::test {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual platform::WindowSystem& windows() = 0;
  virtual platform::Clock& clock() = 0;
  // The host runs for about ms of its own time: queued events arrive and
  // timers fire (virtual time on the headless host, real time on Qt).
  virtual void Run(int ms) = 0;
  // Runs until done() holds or limit_ms of the host's time pass; done() at the end.
  bool RunUntil(const std::function<bool()>& done, int limit_ms = 5000) {
    const std::uint32_t start = clock().TickMs();
    while (!done() && clock().TickMs() - start < static_cast<std::uint32_t>(limit_ms)) Run(5);
    return done();
  }
  virtual bool CursorHidden(platform::Window& w) = 0;
};

// "headless", and "qt" (offscreen) where the desktop backend is built.
std::vector<std::string> BackendNames();
std::unique_ptr<Backend> MakeBackend(const std::string& name);

}  // namespace rw::test
