// One running instance per user session and name on Windows.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/process.h"

namespace rw::win32 {

// A name is held by a named mutex in the session's own namespace
// ("Local\reefwick-<name>"), so the system frees it when the holder dies.
// The holder also keeps a message-only window named after it; a signal is
// a message posted there, so the callback runs on the thread that claimed
// the name, from whatever message loop that thread runs; the signalling
// process also lets the holder take the foreground.
class WindowsSingleInstance final : public platform::SingleInstance {
 public:
  // scope (when not "") keeps names apart further: "reefwick-<scope>-<name>".
  explicit WindowsSingleInstance(std::string scope = {});
  ~WindowsSingleInstance() override;
  WindowsSingleInstance(const WindowsSingleInstance&) = delete;
  WindowsSingleInstance& operator=(const WindowsSingleInstance&) = delete;

  bool Claim(std::string_view name, std::function<void()> on_signal) override;
  bool Signal(std::string_view name) override;
  void Release(std::string_view name) override;

  // The kernel object and window name a name meets at.
  std::string ObjectName(std::string_view name) const;

 private:
  struct Held;
  std::string scope_;
  std::map<std::string, std::unique_ptr<Held>> held_;
};

}  // namespace rw::win32
