// The screen saver on Windows: the command line as the desktop's saver
// host gives it, and the run on a host.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/win32.h"

namespace rw::desktop {

// The arguments as start-up reads them: the preview's parent may follow
// the mode letter after a colon ("/p:1234") or come as the next argument
// ("/p 1234"); both become {"/p", "1234"}. Everything else stays.
std::vector<std::string> SaverArguments(std::vector<std::string> args);

// The program's arguments (UTF-8), from the process's wide command line.
std::vector<std::string> CommandLineArguments();

// Start-up by mode, then the host's loop while a window of it is up;
// returns the exit code. A notice goes to the standard error output.
int RunSaver(win32::Win32Host& host, const std::vector<std::string>& args);

}  // namespace rw::desktop
