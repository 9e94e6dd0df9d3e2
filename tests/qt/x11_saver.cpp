// The X server's own screen saver on a real (virtual) X server: when another
// client forces it on, our visible top-level windows hear the screen-saver
// command once per activation; hidden windows, child windows and windows
// destroyed before the loop delivers it hear nothing.
//
//   xvfb-run -a -s "-screen 0 640x480x24" qt_x11_saver
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "../support/qt_pump.h"
#include "platform/qt/qt_host.h"
// Xlib last: its macros must not meet Qt's headers.
#include <X11/Xlib.h>

namespace {

class Recorder : public rw::platform::WindowEvents {
 public:
  void OnSysCommand(rw::platform::Window&, int command) override { commands.push_back(command); }
  int saves() const {
    int n = 0;
    for (int c : commands) n += c == rw::platform::kScScreenSave ? 1 : 0;
    return n;
  }
  std::vector<int> commands;
};

// The server's saver, switched from "another program's" connection.
void ForceSaver(Display* other, bool on) {
  XForceScreenSaver(other, on ? ScreenSaverActive : ScreenSaverReset);
  XSync(other, False);
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  unsetenv("QT_QPA_PLATFORM");
  if (!rw::qt::QtHost::DesktopAvailable()) {
    std::printf("no display\n");
    return 1;
  }
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) {
    std::printf("cannot open the display a second time\n");
    return 1;
  }
  int failed = 0;
  // The windows' events outlive the host, which destroys the windows.
  Recorder shown, hidden, child, doomed;
  {
    rw::qt::QtHost host(argc, argv);
    auto& windows = host.windows();
    Check(host.on_x11(), "Qt runs on X11");
    if (!host.on_x11()) return 1;
    Check(windows.x11()->HasScreenSaverEvents(), "the server reports its screen saver");

    rw::platform::WindowSpec ws;
    ws.rect = {0, 0, 200, 150};
    rw::platform::Window* top = windows.CreateWindow(ws, shown);
    rw::platform::Window* gone = windows.CreateWindow(ws, doomed);
    ws.visible = false;
    rw::platform::Window* quiet = windows.CreateWindow(ws, hidden);
    rw::platform::WindowSpec child_spec;
    child_spec.rect = {10, 10, 50, 50};
    child_spec.child = true;
    child_spec.parent.window = top;
    rw::platform::Window* inner = windows.CreateWindow(child_spec, child);
    Check(top != nullptr && gone != nullptr && quiet != nullptr && inner != nullptr, "windows made");
    if (top == nullptr || gone == nullptr || quiet == nullptr || inner == nullptr) return 1;
    Pump(200);

    ForceSaver(other, true);
    Check(PumpUntil([&] { return shown.saves() > 0; }), "the visible window hears the screen-saver command");
    Pump(200);
    Check(shown.commands == std::vector<int>{rw::platform::kScScreenSave}, "once, and nothing else");
    Check(hidden.commands.empty(), "a hidden window hears nothing");
    Check(child.commands.empty(), "a child window hears nothing");

    // Off is not another activation; on again is.
    ForceSaver(other, false);
    Pump(300);
    Check(shown.saves() == 1, "turning the saver off sends nothing");
    ForceSaver(other, true);
    Check(PumpUntil([&] { return shown.saves() == 2; }), "a second activation is heard again");
    Pump(200);
    Check(shown.saves() == 2, "and only once");
    Check(doomed.saves() == 2, "by every visible top-level window");
    ForceSaver(other, false);
    Pump(100);

    // Shown later: heard as well; destroyed: silent.
    quiet->Show(true);
    gone->Destroy();
    ForceSaver(other, true);
    Check(PumpUntil([&] { return hidden.saves() == 1 && shown.saves() == 3; }), "a window shown later hears it");
    Pump(200);
    Check(doomed.saves() == 2, "a destroyed window hears nothing");
    ForceSaver(other, false);
    Pump(100);
    failed = failures;
  }
  XCloseDisplay(other);
  std::printf("%s (%d failures)\n", failed == 0 ? "PASS" : "FAIL", failed);
  return failed == 0 ? 0 : 1;
}
