#include "platform/qt/qt_host.h"

#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>

#include "platform/qt/x11_display.h"

namespace rw::qt {

namespace {

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] != '\0';
}

}  // namespace

void QtHost::UseUiFont() {
  if (ui_font_set_) return;
  ui_font_set_ = true;
  QApplication::setFont(dialogs_->FontFor("MS UI Gothic", 9));
}

bool QtHost::DesktopAvailable(std::string* why) {
  std::string reason;
  bool ok = true;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (EnvSet("QT_QPA_PLATFORM") && std::strcmp(platform, "xcb") != 0) {
    ok = true;  // another Qt platform (offscreen in tests) answers for itself
  } else if (EnvSet("DISPLAY")) {
    ok = X11DisplayReachable(std::getenv("DISPLAY"), reason);
  } else if (EnvSet("QT_QPA_PLATFORM")) {
    ok = false;
    reason = "no X display to run on (DISPLAY is not set)";
  } else {
    ok = EnvSet("WAYLAND_DISPLAY");
    if (!ok) reason = "no display to run on (DISPLAY is not set)";
  }
  if (!ok && why != nullptr) *why = reason;
  return ok;
}

std::string QtHost::RendezvousScope() {
  // One saver per user and display: a saver on another X server of the
  // same user is no reason not to start.
  const char* display = std::getenv("DISPLAY");
  return display != nullptr ? DisplayKey(display) : std::string();
}

QtHost::QtHost(int argc, char** argv)
    : files_(posix::DefaultTankDirectory(argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "")),
      file_store_(posix::FileSettingsStore::DefaultPath()),
      instance_(std::string(), RendezvousScope()) {
  posix::UseLargePagesForSurfaces();
  for (int i = 0; i < argc && argv != nullptr; ++i) args_.emplace_back(argv[i] != nullptr ? argv[i] : "");
  if (args_.empty()) args_.emplace_back("reefwick");
  bool platform_named = EnvSet("QT_QPA_PLATFORM");
  for (const std::string& a : args_) platform_named = platform_named || a == "-platform";
  if (!platform_named && EnvSet("DISPLAY")) {
    args_.emplace_back("-platform");
    args_.emplace_back("xcb");
  }
  for (std::string& a : args_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  argc_ = static_cast<int>(args_.size());

  app_ = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app_ == nullptr) {
    owned_app_ = std::make_unique<QApplication>(argc_, argv_.data());
    app_ = owned_app_.get();
  }
  // Qt's own connection holds the server now.
  ReleaseReachableDisplay();
  // The system decides when the program ends (its loop's Quit).
  QApplication::setQuitOnLastWindowClosed(false);

  // The desktop's own texts (stock buttons "キャンセル", "はい", "いいえ" ...)
  // are Japanese, whatever the locale, as the system's own texts are.
  translator_ = std::make_unique<QTranslator>();
  if (translator_->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    translated_ = QCoreApplication::installTranslator(translator_.get());
  }

  windows_ = std::make_unique<QtWindowSystem>();
  dialogs_ = std::make_unique<QtDialogs>(*windows_, fonts_);
  dialogs_->SetTankDirectory(files_.TankDirectory());
  menus_ = std::make_unique<QtMenus>(*windows_);
  // Every top-level window (tank, dialogs, message boxes) carries the
  // program icon. Its six sizes are decoded, and sent with each window, on
  // the loop's first turn: a saver's first picture does not wait for them.
  // Windows made before then take it on; a dialog sets its own at once.
  icon_context_ = std::make_unique<QObject>();
  QTimer::singleShot(0, icon_context_.get(), [this] {
    if (const QIcon icon = dialogs_->ProgramIcon(); !icon.isNull()) QApplication::setWindowIcon(icon);
  });

  // The server's own screen saver started: our visible top-level windows
  // hear it as the screen-saver command (a running saver ignores it).
  if (X11Desktop* x11 = windows_->x11()) {
    x11->SetScreenSaverHandler([this] {
      for (QtWindow* w : windows_->Windows()) {
        if (!w->is_child() && w->IsVisible()) w->PostSysCommand(platform::kScScreenSave);
      }
    });
  }

  if (instance_.fd() >= 0) {
    instance_notifier_ = std::make_unique<QSocketNotifier>(instance_.fd(), QSocketNotifier::Read);
    QObject::connect(instance_notifier_.get(), &QSocketNotifier::activated, [this] { instance_.Poll(); });
  }
}

QtHost::~QtHost() {
  icon_context_.reset();
  instance_notifier_.reset();
  windows_->DestroyAll();
  // Widgets whose deletion waits for the loop go now, while Qt is there.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  menus_.reset();
  dialogs_.reset();
  windows_.reset();
  if (translated_) QCoreApplication::removeTranslator(translator_.get());
  translator_.reset();
  owned_app_.reset();
}

}  // namespace rw::qt
