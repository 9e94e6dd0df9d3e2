// The backends the platform contract runs against, behind one small
// driver: the services, the host's clock, letting the host run, and what
// only a backend can do or see — the user's hand on a dialog or a menu,
// whether the cursor shows. Each backend lives in a file of its own
// (headless_backend.cpp, qt_backend.cpp, win32_backend.cpp); backends.cpp
// lists them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace rw::test {

// What a user does to the dialog that runs, by the backend's own means
// (scripts on the headless host, key and mouse events on Qt).
class DialogUser {
 public:
  virtual ~DialogUser() = default;
  // A push button, check box or radio button.
  virtual void Click(int id) = 0;
  virtual void PressEnter() = 0;
  virtual void PressEscape() = 0;
  // The title bar's close box.
  virtual void CloseBox() = 0;
  // The host runs with the dialog open until it has ended or limit_ms of
  // the host's time pass; whether it ended.
  virtual bool WaitUntilEnded(int limit_ms) = 0;
  virtual bool Ended() const = 0;
};
using DialogAct = std::function<void(DialogUser&)>;

class Backend {
 public:
  virtual ~Backend() = default;
  // The host under test; the suites reach its services through it.
  virtual platform::Host& host() = 0;
  platform::WindowSystem& windows() { return host().windows(); }
  platform::Clock& clock() { return host().clock(); }
  platform::Dialogs& dialogs() { return host().dialogs(); }
  platform::Menus& menus() { return host().menus(); }
  platform::Sound& sound() { return host().sound(); }
  // The host runs for about ms of its own time: queued events arrive and
  // timers fire (virtual time on the headless host, real time elsewhere).
  virtual void Run(int ms) = 0;
  // Runs until done() holds or limit_ms of the host's time pass; done() at the end.
  bool RunUntil(const std::function<bool()>& done, int limit_ms = 5000) {
    const std::uint32_t start = clock().TickMs();
    while (!done() && clock().TickMs() - start < static_cast<std::uint32_t>(limit_ms)) Run(5);
    return done();
  }
  virtual bool CursorHidden(platform::Window& w) = 0;
  // Whether the machine has the devices sound plays on (a wave output and
  // a MIDI output). Without them the wave loop fails and a song never ends
  // (the Windows host under CI's Wine); the sound suite asks accordingly.
  virtual bool HasSoundDevices() { return true; }

  // The user's hand, for the suites beyond windows and the clock. A backend
  // that does not drive one yet leaves its default, which fails the test
  // that needs it.
  //
  // The next modal dialog, once it is on screen and painted, is handed to
  // act. A dialog act leaves open is closed as Escape closes it (and
  // cancelled outright if even that leaves it open).
  virtual void WhenDialogRuns(DialogAct act);
  // The user answers the next message box with the button of that id.
  virtual void AnswerMessageBox(int id);
  // The user picks the file in the next file chooser (which lists it), or
  // cancels the chooser (nullopt).
  virtual void AnswerFileChooser(std::optional<std::string> path);
  // In the next popup menu the user chooses the item of the command, in
  // a submenu too; 0 dismisses the menu. A disabled item is tried, then
  // the menu is dismissed.
  virtual void ChooseInMenu(int command);
  // The path names no file. Backends that read sound files need not be
  // told; the headless host reads none and is told here.
  virtual void NoSuchFile(const std::string& path);
  // The song of the path comes to its end: by itself where songs really
  // play (the caller waits), at once on the headless host.
  virtual void LetSongEnd(const std::string& path);
};

// The names of the backends that are built, in the order of backends.cpp.
std::vector<std::string> BackendNames();
std::unique_ptr<Backend> MakeBackend(const std::string& name);

// The backends' own makers (one file each).
std::unique_ptr<Backend> MakeHeadlessBackend();
#ifdef REEFWICK_CONTRACT_QT
std::unique_ptr<Backend> MakeQtBackend();
#endif
#ifdef REEFWICK_CONTRACT_WIN32
std::unique_ptr<Backend> MakeWin32Backend();
#endif

}  // namespace rw::test
