// The desktop backend: Qt 6 Widgets, on X11 when there is a display.
//
//   rw::qt::QtHost host(argc, argv);      // owns the QApplication
//   auto* w = host.windows().CreateWindow(ws, events);
//   return host.loop().Run();
//
// With QT_QPA_PLATFORM=offscreen it runs without a display (tests); with
// QT_QPA_PLATFORM unset and a DISPLAY it runs on X11 (xcb) even inside a
// Wayland session, because previews live in X11 windows of other programs.
// Windows (QtWindowSystem, QtWindow), dialogs from templates, message boxes
// and the file chooser (QtDialogs, QtDialog), popup menus, the sound stub
// and the loop (services.h); the clock, files, programs, the single-instance
// rendezvous, the settings file, fonts and the code page are the posix ones.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "platform/platform.h"
#include "platform/posix/posix.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/services.h"
#include "platform/qt/window_system.h"

class QApplication;
class QSocketNotifier;
class QTranslator;

namespace rw::qt {

class QtHost final : public platform::Host {
 public:
  // Qt reads its own options from a copy of the arguments; argv itself is
  // left as it is for the program. When a QApplication exists already the
  // host uses it (and leaves it alone at the end).
  QtHost(int argc, char** argv);
  ~QtHost() override;
  QtHost(const QtHost&) = delete;
  QtHost& operator=(const QtHost&) = delete;

  posix::SystemClock& clock() override { return clock_; }
  posix::PosixFiles& files() override { return files_; }
  platform::SettingsStore& store() override { return store_ != nullptr ? *store_ : file_store_; }
  platform::TextCodec& codec() override { return codec_; }
  platform::FontLocator& fonts() override { return fonts_; }
  QtWindowSystem& windows() override { return *windows_; }
  QtDialogs& dialogs() override {
    UseUiFont();
    return *dialogs_;
  }
  QtMenus& menus() override {
    UseUiFont();
    return *menus_;
  }
  QtSound& sound() override { return sound_; }
  posix::PosixPrograms& programs() override { return programs_; }
  posix::PosixSingleInstance& instance() override { return instance_; }
  QtLoop& loop() override { return loop_; }

  // The settings file store (at its default path), and a replacement that
  // outlives the host.
  posix::FileSettingsStore& file_store() { return file_store_; }
  void SetStore(platform::SettingsStore* store) { store_ = store; }

  QApplication& app() const { return *app_; }
  // Qt runs on X11 (foreign parents, z-order and activation of previews work).
  bool on_x11() const { return windows_->x11() != nullptr; }
  // Whether the Japanese texts of Qt's own buttons were found and installed.
  bool japanese_buttons() const { return translated_; }

  // A display (or a Qt platform named in QT_QPA_PLATFORM) that can be
  // opened: without one, making a QtHost would end the process inside Qt.
  // why (when given) tells the user what is missing.
  static bool DesktopAvailable(std::string* why = nullptr);
  // What the single-instance names are kept apart by: the display.
  static std::string RendezvousScope();

 private:
  // Menus and message boxes in the desktop's Japanese UI face, set the first
  // time either is asked for: finding the face starts fontconfig twice (ours
  // and Qt's font database), which a saver need not wait for to show a tank.
  void UseUiFont();
  bool ui_font_set_ = false;

  std::vector<std::string> args_;
  std::vector<char*> argv_;
  int argc_ = 0;
  std::unique_ptr<QApplication> owned_app_;
  QApplication* app_ = nullptr;
  std::unique_ptr<QTranslator> translator_;
  bool translated_ = false;

  posix::SystemClock clock_;
  posix::PosixFiles files_;
  posix::FileSettingsStore file_store_;
  platform::SettingsStore* store_ = nullptr;
  posix::IconvTextCodec codec_;
  posix::FontconfigLocator fonts_;
  posix::PosixPrograms programs_;
  posix::PosixSingleInstance instance_;
  std::unique_ptr<QSocketNotifier> instance_notifier_;
  QtSound sound_;
  QtLoop loop_;
  std::unique_ptr<QtWindowSystem> windows_;
  std::unique_ptr<QtDialogs> dialogs_;
  std::unique_ptr<QtMenus> menus_;
  // Ends the icon's pending hand-over with the host.
  std::unique_ptr<QObject> icon_context_;
};

}  // namespace rw::qt
