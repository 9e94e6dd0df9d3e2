// Start-up: the program reads the mode from its command line once and opens
// exactly one thing — the settings dialog, the preview, the full-screen
// saver or the password change — and then runs as long as that lives.
//
//   rw::CAquaProgram program;
//   rw::qt::QtHost host(argc, argv);
//   rw::CSaverApp app(host, program);
//   if (!app.InitInstance(args)) return app.exit_code();   // app.notice() says why, if anything
//   return host.loop().Run();
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "aquarium/aquarium.h"
#include "platform/platform.h"

namespace rw {

enum class StartMode {
  Settings,        // "c", or no argument at all
  Preview,         // "p": a live tank inside the window given by argument 2
  Saver,           // "s": the full-screen saver
  PasswordChange,  // "a"
  None,            // anything else: the program ends at once
};

// True when the mode letter of arg (its first character after one optional
// leading "-" or "/") is letter, without regard to (ASCII) case. An empty
// argument, or one that is only "-" or "/", has no mode letter.
bool IsMode(std::string_view arg, char letter);

// The mode of a command line (args[0] is the program, args[1] the mode;
// anything after it is ignored except the preview's parent).
StartMode ChooseMode(const std::vector<std::string>& args);

class CSaverApp {
 public:
  // program is what every tank window of the run shares; it must outlive
  // the windows.
  CSaverApp(platform::Host& host, CAquaProgram& program);

  // Opens what the mode asks for. true when the host's loop is to run (a
  // window was opened and ends the loop when it goes); false when the
  // program is to end now with exit_code().
  bool InitInstance(const std::vector<std::string>& args);

  StartMode mode() const { return m_mode; }
  int exit_code() const { return m_nExitCode; }
  // A line for the user when start-up ended without doing what was asked;
  // "" otherwise.
  const std::string& notice() const { return m_strNotice; }

  // Where the host keeps the settings (told in the settings mode's notice).
  void SetSettingsLocation(std::string where) { m_strSettingsLocation = std::move(where); }

 private:
  bool RunSettings();
  bool RunPreview(const std::vector<std::string>& args);
  bool RunSaver();
  bool RunPasswordChange();
  bool End(int code, std::string notice = {});

  platform::Host& m_host;
  CAquaProgram& m_program;
  StartMode m_mode = StartMode::None;
  int m_nExitCode = 0;
  std::string m_strNotice;
  std::string m_strSettingsLocation;
};

}  // namespace rw
