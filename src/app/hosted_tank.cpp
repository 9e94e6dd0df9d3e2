// A tank living inside another program's window: the preview of a
// display-settings page, or the window a saver daemon hands us.
#include <memory>

#include "app/app.h"

namespace rw {

namespace {

// Far from the tank's own timer identifiers.
constexpr int kTimerFollowParent = 0x4650;

class HostedTankWnd final : public CAquaWnd {
 public:
  HostedTankWnd(platform::Host& host, AquaProgram& program, platform::NativeId parent, platform::Size size,
                 bool daemon)
      : CAquaWnd(host, /*bAutoDelete=*/true, &program), m_parent(parent), m_size(size) {
    m_bDaemonHosted = daemon;
  }

  // true when the window is up; the object then belongs to its window.
  bool Open() {
    // No music for a tank inside someone else's window; the tank sound
    // stays as the user set it.
    BGM = 0;
    platform::WindowSpec ws;
    ws.rect = {0, 0, m_size.w, m_size.h};
    ws.parent.native = m_parent;
    ws.child = true;
    ws.popup = false;
    ws.visible = true;
    if (!Create(ws)) return false;
    LoadScene();
    // The load used the stored value; a small tank is spared the repairs.
    Overlap1 = 0;
    if (window() != nullptr) window()->SetTimer(kTimerFollowParent, CSaverApp::kFollowPeriodMs);
    return true;
  }

  void OnTimer(platform::Window& w, int id) override {
    if (id != kTimerFollowParent) {
      CAquaWnd::OnTimer(w, id);
      return;
    }
    platform::Size now;
    if (!host().windows().NativeWindowSize(m_parent, now)) {
      // The host window went without taking us along: end as if it had.
      w.Destroy();
      return;
    }
    if (now == m_size || now.w <= 0 || now.h <= 0) return;
    m_size = now;  // asked once per size, even when the new tank fails
    auto next = std::make_unique<HostedTankWnd>(host(), program(), m_parent, now, m_bDaemonHosted);
    if (!next->Open()) return;  // the old tank stays
    next.release();             // owned by its window now
    m_bReplaced = true;
    w.Destroy();  // deletes this
  }

  void OnDestroy(platform::Window& w) override {
    // The tank is the program's main window: when it goes, the program ends.
    if (!m_bReplaced) host().loop().Quit(0);
    CAquaWnd::OnDestroy(w);
  }

 private:
  platform::NativeId m_parent;
  platform::Size m_size;
  bool m_bReplaced = false;
};

}  // namespace

bool OpenHostedTank(platform::Host& host, AquaProgram& program, platform::NativeId parent, bool daemon) {
  platform::Size size;
  if (parent == 0 || !host.windows().NativeWindowSize(parent, size) || size.w <= 0 || size.h <= 0) return false;
  auto wnd = std::make_unique<HostedTankWnd>(host, program, parent, size, daemon);
  if (!wnd->Open()) return false;
  wnd.release();  // deletes itself with its window
  return true;
}

}  // namespace rw
