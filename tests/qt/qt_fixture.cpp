#include "qt_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace rw::test {

namespace {

// One host for the whole program, made on first use and gone before the
// process exits (Qt's own statics must still be there when it goes).
class HostEnvironment final : public ::testing::Environment {
 public:
  qt::QtHost& host() {
    if (!host_) {
      static char arg0[] = "qt_tests";
      static char* argv[] = {arg0, nullptr};
      // The host must never look for a display.
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      previous_handler_ = qInstallMessageHandler(&HostEnvironment::Quiet);
      host_ = std::make_unique<qt::QtHost>(1, argv);
    }
    return *host_;
  }
  void TearDown() override { host_.reset(); }

 private:
  // The offscreen platform says so for every raise and keyboard grab.
  static void Quiet(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    if (previous_handler_ != nullptr) {
      previous_handler_(type, context, message);
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
  }
  static inline QtMessageHandler previous_handler_ = nullptr;
  std::unique_ptr<qt::QtHost> host_;
};

HostEnvironment* const kEnvironment =
    static_cast<HostEnvironment*>(::testing::AddGlobalTestEnvironment(new HostEnvironment));

}  // namespace

qt::QtHost& Host() { return kEnvironment->host(); }

void Pump(int ms) { QTest::qWait(ms); }

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeout_ms) QTest::qWait(5);
  return done();
}

}  // namespace rw::test
