// The user-interface thread's message loop on Windows.
#pragma once

#include "platform/event_loop.h"

namespace rw::win32 {

class Win32WindowSystem;

// Runs the thread's message queue until the quit message; between messages
// it frees the windows destroyed meanwhile. Quit before Run ends the next
// Run at its first turn (the quit message waits in the queue). Modal loops
// of the desktop (dialogs, message boxes, menus) pass the quit message on.
class Win32Loop final : public platform::EventLoop {
 public:
  explicit Win32Loop(Win32WindowSystem& windows) : windows_(windows) {}
  int Run() override;
  void Quit(int code) override;
  // Handles what is waiting now, without blocking; false when the quit
  // message came (it is put back for the next Run). For tests.
  bool RunPending();

 private:
  Win32WindowSystem& windows_;
};

}  // namespace rw::win32
