#include "desktop/win32_start.h"

#include <cstdio>

#include "app/app.h"
#include "platform/win32/win32.h"

#include <windows.h>
#include <shellapi.h>
#undef CreateWindow

namespace rw::desktop {

std::vector<std::string> SaverArguments(std::vector<std::string> args) {
  if (args.size() < 2) return args;
  std::string& mode = args[1];
  // "/p:1234" (or "-p:1234"): the handle goes where start-up looks for it.
  const std::size_t colon = mode.find(':');
  if (colon != std::string::npos && IsMode(mode, 'p')) {
    std::string handle = mode.substr(colon + 1);
    mode.erase(colon);
    args.insert(args.begin() + 2, std::move(handle));
  }
  return args;
}

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> out;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return {"reefwick.scr"};
  for (int i = 0; i < argc; ++i) out.push_back(win32::Narrow(argv[i]));
  LocalFree(argv);
  return out;
}

int RunSaver(win32::Win32Host& host, const std::vector<std::string>& args) {
  // Shared by every tank window of the run; it outlives the host's windows.
  AquaProgram program;
  int code = 0;
  {
    CSaverApp app(host, program);
    app.SetSettingsLocation("HKEY_CURRENT_USER\\Software\\YM Soft\\Reefwick");
    if (!app.InitInstance(SaverArguments(args))) {
      if (!app.notice().empty()) std::fprintf(stderr, "reefwick: %s\n", app.notice().c_str());
      code = app.exit_code();
    } else {
      code = host.loop().Run();
    }
  }
  // The tank windows go before the program they share.
  host.windows().DestroyAll();
  host.windows().Reap();
  return code;
}

}  // namespace rw::desktop
