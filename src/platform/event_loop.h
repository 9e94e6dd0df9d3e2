// The user-interface thread's loop.
#pragma once

namespace rw::platform {

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Runs until Quit; returns its code.
  virtual int Run() = 0;
  virtual void Quit(int code) = 0;
};

}  // namespace rw::platform
