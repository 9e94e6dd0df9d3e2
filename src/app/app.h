// Start-up: the program reads the mode from its command line once and opens
// exactly one thing — the settings dialog, the preview, the full-screen
// saver or the password change — and then runs as long as that lives.
//
//   rw::AquaProgram program;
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

// A window id as text: decimal, or hexadecimal after "0x"/"0X" when
// allow_hex. false (out untouched) for an empty text, a sign, any other
// character, zero, or a value beyond 64 bits.
bool ParseWindowId(std::string_view text, bool allow_hex, platform::NativeId& out);

// The options a desktop screen-saver daemon starts its savers with:
// "-window-id ID" (hex or decimal), "-root", and the window it names in the
// environment (XSCREENSAVER_WINDOW). They are looked at before the classic
// mode letters.
struct EmbedRequest {
  bool asked = false;            // the command line (or environment) asks for it
  bool ok = false;               // and names a usable window
  bool root = false;             // the desktop's root window
  platform::NativeId window = 0; // when !root
  std::string error;             // why not ok
};
// env_window is the environment's window variable, or null when unset.
// "-window-id" wins over the variable; the variable wins over a plain
// "-root"; the variable alone (no other argument, or with "-root") asks too.
EmbedRequest ReadEmbedOptions(const std::vector<std::string>& args, const char* env_window);

class CSaverApp {
 public:
  // program is what every tank window of the run shares; it must outlive
  // the windows.
  CSaverApp(platform::Host& host, AquaProgram& program);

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
  // The environment's saver window variable (null: unset), read before
  // InitInstance; the text is copied.
  void SetEmbedWindowVariable(const char* value);
  // The desktop's root window, for "-root" without the variable (0: none).
  void SetRootWindow(platform::NativeId id) { m_nRootWindow = id; }
  // The display the program runs on ("" when there is only one): one
  // settings dialog is open per user and display.
  void SetDisplayName(std::string name) { m_strDisplay = std::move(name); }

  // How often a tank inside a foreign window checks that window's size.
  static constexpr int kFollowPeriodMs = 500;

 private:
  bool RunSettings();
  bool RunPreview(const std::vector<std::string>& args);
  bool RunSaver();
  bool RunPasswordChange();
  bool RunEmbedded(const EmbedRequest& req);
  bool End(int code, std::string notice = {});

  platform::Host& m_host;
  AquaProgram& m_program;
  StartMode m_mode = StartMode::None;
  int m_nExitCode = 0;
  std::string m_strNotice;
  std::string m_strSettingsLocation;
  bool m_bHasEmbedVariable = false;
  std::string m_strEmbedVariable;
  platform::NativeId m_nRootWindow = 0;
  std::string m_strDisplay;
};

// Opens a tank as a child filling the foreign window parent (a preview
// host or a saver daemon's window): no music, no input handling, accessory
// overlap repairs off. It follows the parent's size (a new tank window for
// a new size) and ends the host's loop when the parent goes away. false
// when the parent does not exist or the window cannot be made. daemon: the
// window is a saver daemon's (the tank fills it and never pauses, see
// CAquaWnd::m_bDaemonHosted), not a display-settings preview.
bool OpenHostedTank(platform::Host& host, AquaProgram& program, platform::NativeId parent, bool daemon);

}  // namespace rw
