#include "backends.h"

#include "platform/headless/headless.h"

#ifdef REEFWICK_CONTRACT_QT
#include <QWidget>

#include "../qt/qt_fixture.h"
#endif

namespace rw::test {

namespace {

class HeadlessBackend final : public Backend {
 public:
  platform::WindowSystem& windows() override { return host_.windows(); }
  platform::Clock& clock() override { return host_.clock(); }
  void Run(int ms) override { host_.Advance(ms); }
  bool CursorHidden(platform::Window& w) override { return !host_.windows().Of(w)->cursor_visible(); }

 private:
  headless::HeadlessHost host_;
};

#ifdef REEFWICK_CONTRACT_QT
// The one Qt host of the program; every test leaves it without windows.
class QtBackend final : public Backend {
 public:
  ~QtBackend() override {
    Host().windows().DestroyAll();
    Pump(1);
  }
  platform::WindowSystem& windows() override { return Host().windows(); }
  platform::Clock& clock() override { return Host().clock(); }
  void Run(int ms) override { Pump(ms); }
  bool CursorHidden(platform::Window& w) override {
    return Host().windows().Of(w)->cursor().shape() == Qt::BlankCursor;
  }
};
#endif

}  // namespace

std::vector<std::string> BackendNames() {
#ifdef REEFWICK_CONTRACT_QT
  return {"headless", "qt"};
#else
  return {"headless"};
#endif
}

std::unique_ptr<Backend> MakeBackend(const std::string& name) {
#ifdef REEFWICK_CONTRACT_QT
  if (name == "qt") return std::make_unique<QtBackend>();
#endif
  (void)name;
  return std::make_unique<HeadlessBackend>();
}

}  // namespace rw::test
