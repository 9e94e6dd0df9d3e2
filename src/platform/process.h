// Starting other programs, and one running instance per user.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rw::platform {

enum class OpenResult { Started, NotFound, Failed };

class Programs {
 public:
  virtual ~Programs() = default;
  // Starts a program with its arguments (no shell); false when it cannot.
  virtual bool Start(const std::string& program, const std::vector<std::string>& args) = 0;
  // Opens a program the user asked for, without waiting for it: a path is
  // taken as it stands, a bare name is looked for along the program search
  // path (letters compared without regard to case where names have case).
  // A program of the classic desktop (".exe") runs through its
  // compatibility layer where one is installed; without one it counts as
  // not found. Arguments go to it unchanged, one each (no shell).
  virtual OpenResult Open(const std::string& program, const std::vector<std::string>& args) {
    return Start(program, args) ? OpenResult::Started : OpenResult::Failed;
  }
};

// A per-user rendezvous: the first process to claim a name holds it; later
// processes can ask the holder to come forward.
class SingleInstance {
 public:
  virtual ~SingleInstance() = default;
  // true when this process now holds the name; on_signal runs (on the
  // user-interface thread) whenever another process signals it.
  virtual bool Claim(std::string_view name, std::function<void()> on_signal) = 0;
  // Signals the holder of the name; false when nobody holds it.
  virtual bool Signal(std::string_view name) = 0;
  virtual void Release(std::string_view name) = 0;
};

}  // namespace rw::platform
