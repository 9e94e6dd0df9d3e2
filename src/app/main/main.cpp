// reefwick: the screen saver on the desktop.
//
//   reefwick [/c | /s | /p HANDLE | /a]     (the letter may follow "-" or "/", in any case)
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/qt/qt_host.h"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");

  // Any other mode ends at once, without touching the desktop.
  if (rw::ChooseMode(args) == rw::StartMode::None) return 0;
  if (!rw::qt::QtHost::DesktopAvailable()) {
    std::fprintf(stderr, "reefwick: no display to run on (DISPLAY is not set)\n");
    return 1;
  }

  // Shared by every tank window of the run; it outlives the host's windows.
  rw::CAquaProgram program;
  rw::qt::QtHost host(argc, argv);
  rw::CSaverApp app(host, program);
  app.SetSettingsLocation(host.file_store().path());
  if (!app.InitInstance(args)) {
    if (!app.notice().empty()) std::fprintf(stderr, "reefwick: %s\n", app.notice().c_str());
    return app.exit_code();
  }
  return host.loop().Run();
}
