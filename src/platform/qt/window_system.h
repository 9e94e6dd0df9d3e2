// Windows of the desktop backend: one QWidget per Window, presenting its
// canvas by dirty rectangles, with per-window timers, posted messages and
// input. Top-level windows, children of our own windows and dialogs, and
// children of windows of other programs (X11 ids).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QRegion>
#include <QWidget>

#include "gfx/gfx.h"
#include "platform/window.h"
#include "platform/qt/x11_desktop.h"
#include "platform/qt/x11_present.h"

class QWindow;

namespace rw::qt {

class QtWindowSystem;

// A window of the desktop. The host owns it; after Destroy it is inert (no
// events, no timers) and its widget is deleted once control is back in the
// event loop, so the handler that destroyed it may still hold it.
//
// What the system hears, and when:
//  - a visible window: OnShow(true) once CreateWindow has returned (posted),
//    then activation and OnPaint as the desktop delivers them;
//  - OnPaint whenever the desktop needs pixels the system has not just
//    invalidated (first show, exposure, restore); everything else is painted
//    straight from the canvas, only where it was invalidated;
//  - Show(flag) sends OnShow(flag) at once; activation comes from the
//    desktop (top-level windows only);
//  - the close box (or Alt+F4) is OnSysCommand(kScClose) and nothing else;
//  - Destroy: OnDestroy, the child windows (each completely), OnFinalDestroy.
class QtWindow final : public QWidget, public platform::Window {
 public:
  QtWindow(QtWindowSystem& sys, const platform::WindowSpec& ws, platform::WindowEvents& events, QWidget* parent);
  ~QtWindow() override;

  // ---- platform::Window
  gfx::Surface& canvas() override;
  void Invalidate(const platform::Rect& r) override;
  void Update() override;
  void SetTimer(int id, int period_ms) override;
  void KillTimer(int id) override;
  void Post(int msg, std::intptr_t w = 0, std::intptr_t l = 0) override;
  void SetTitle(const std::string& title) override;
  std::string title() const override { return title_; }
  void Show(bool show) override;
  bool IsVisible() const override { return visible_; }
  void Minimize() override;
  void Restore() override;
  bool IsMinimized() const override;
  void SetZOrder(platform::ZOrder z) override;
  void BringToFront() override;
  void ShowCursor(bool show) override;
  bool GrabInput(bool grab) override;
  void Destroy() override;
  platform::NativeId native_id() const override;

  bool alive() const { return state_ == State::Alive; }
  bool is_child() const { return child_; }
  // A child of a window of another program.
  bool embedded() const { return foreign_ != 0; }
  platform::NativeId foreign_parent() const { return foreign_; }
  const platform::WindowSpec& creation() const { return spec_; }
  // The cursor display count: +1 per show, -1 per hide; visible at >= 0.
  int cursor_count() const { return cursor_count_; }
  int paints() const { return paints_; }
  // Presented by shared memory straight to the X server (else through Qt).
  bool presents_directly() const { return x11_ != nullptr; }
  // Timers running (for tests): identifier -> period.
  std::map<int, int> timers() const;

  // ---- for the window system
  void Embed(QWindow* foreign_window, platform::NativeId foreign_id);
  void ShowAtCreation();
  // The map ShowAtCreation left for the first picture, done now if due.
  void MapDeferred();
  void MapAtCreation();
  // Drawn under every other window and deaf to input (a tank on the root).
  void MakeDesktopBackground();
  // The desktop wants the window repainted: the next paint asks OnPaint.
  void RequestPaint();
  // The native window has gone with its foreign parent.
  void PostNativeGone();
  // OnSysCommand(command) from the loop, if the window is still alive then.
  void PostSysCommand(int command);

 protected:
  bool event(QEvent* e) override;
  QPaintEngine* paintEngine() const override;
  void paintEvent(QPaintEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  friend class QtWindowSystem;
  enum class State { Alive, Destroying, Destroyed };
  void KillAllTimers();
  void ReportActivation();
  void ShowOnDesktop();
  void ApplyFlags(Qt::WindowFlags flags);
  // Moves the canvas into shared memory once the native window exists.
  void AttachPresenter();
  // Sends what was invalidated (direct presenting only).
  void Present();
  // event()'s own work; event() presents what it invalidated.
  bool Dispatch(QEvent* e);
  // Wallpaper mode and back: out of the full-screen state (and the
  // keyboard) and into it again.
  void StepBack();
  void ComeBackUp();

  QtWindowSystem& sys_;
  platform::WindowSpec spec_;
  platform::WindowEvents* events_;
  State state_ = State::Alive;
  bool child_;
  bool fullscreen_ = false;
  bool map_deferred_ = false;
  platform::NativeId foreign_ = 0;
  mutable platform::NativeId native_ = 0;
  bool native_gone_ = false;  // destroyed with its foreign parent
  gfx::Surface canvas_;
  std::string title_;
  bool visible_ = false;
  bool minimized_ = false;  // minimised by hiding (no window manager to ask)
  bool topmost_ = false;
  bool stepped_back_ = false;
  bool background_ = false;   // the desktop's background  // sent to the bottom: not full screen there
  bool grabbing_ = false;      // holds the keyboard and the pointer
  int cursor_count_ = 0;
  int paints_ = 0;
  // Invalidated and not painted yet; a paint of anything else asks OnPaint.
  QRegion pending_;
  bool paint_requested_ = false;
  bool in_paint_ = false;
  QRegion paint_region_;
  // Direct presenting: the canvas's shared segment; the rectangles a
  // handler invalidated go out together once it returns (a posted present).
  std::unique_ptr<X11Surface> x11_;
  bool direct_wanted_ = false;
  bool present_posted_ = false;
  int dispatching_ = 0;    // depth of this window's event() calls
  bool* gone_ = nullptr;  // the innermost event() hears of the widget's end
  int last_activation_ = 0;  // what the system heard last (a new window is inactive)
  std::map<int, int> timer_of_id_;  // our id -> Qt timer id
  std::map<int, int> id_of_timer_;  // Qt timer id -> our id
  std::map<int, int> period_of_id_;
};

class QtWindowSystem final : public platform::WindowSystem {
 public:
  // Largest client width or height a window may have.
  static constexpr int kMaxWindowSide = 32767;

  QtWindowSystem();
  ~QtWindowSystem() override;
  QtWindowSystem(const QtWindowSystem&) = delete;
  QtWindowSystem& operator=(const QtWindowSystem&) = delete;

  // ---- platform::WindowSystem
  // nullptr for a size outside 0..kMaxWindowSide, a parent window that is
  // not alive, a native parent that is neither ours nor an existing X11
  // window, or a child without a parent.
  platform::Window* CreateWindow(const platform::WindowSpec& ws, platform::WindowEvents& events) override;
  platform::Size ScreenSize() const override;
  bool NativeWindowSize(platform::NativeId id, platform::Size& out) const override;
  void CaptureScreen(gfx::Surface& dst) override;
  // A saver daemon's picture of the desktop inside its window; else the
  // screen from origin.
  void CaptureDesktop(gfx::Surface& dst, platform::NativeId host, platform::Point origin) override;
  // On X11 the screen's picture stays in the server.
  std::unique_ptr<platform::DesktopPicture> KeepDesktop(platform::Size size, platform::NativeId host,
                                                        platform::Point origin) override;
  bool ProgramHasNoActiveWindow() const override;
  // From the pointer's moves over our windows; asked of the server only
  // while it is elsewhere.
  platform::Point CursorPosition() const override;
  // Every screen Qt knows of, the primary one first.
  std::vector<platform::Rect> Monitors() const override;

  // ---- for the host, its dialogs and tests
  QtWindow* Of(const platform::Window& w) const;  // alive only
  std::vector<QtWindow*> Windows() const;         // alive, in creation order
  // Destroys our windows inside the widget (a dialog going away).
  void DestroyChildrenOf(const QWidget* parent);
  void DestroyAll();
  // The X11 side; nullptr on other Qt platforms (offscreen in tests).
  X11Desktop* x11() const { return x11_.get(); }
  bool HasWindowManager() const { return x11_ != nullptr && x11_->HasWindowManager(); }
  // One of our windows stays on top of the others (a saver): dialogs run
  // meanwhile stay on top too, or they would open behind it.
  bool AnyTopmostVisible() const;
  // The connection our windows present through; nullptr when they paint
  // through Qt (not X11, no MIT-SHM, or REEFWICK_NO_SHM set).
  X11Presenter* presenter() const { return presenter_.get(); }

 private:
  friend class QtWindow;
  void Forget(QtWindow* w);
  void NativeDestroyed(platform::NativeId id);

  // The pointer over one of our windows, as its last event told.
  void PointerSeen(QPoint global) {
    pointer_ = global;
    pointer_known_ = true;
  }
  void PointerLeft() {
    pointer_known_ = false;
    if (presenter_) presenter_->ForgetPointer();
  }

  // Sends what windows invalidated outside their own handlers.
  void PresentQueued();

  std::unique_ptr<X11Desktop> x11_;
  std::shared_ptr<X11Presenter> presenter_;
  QMetaObject::Connection before_sleep_;
  std::vector<QtWindow*> alive_;
  QPoint pointer_;
  bool pointer_known_ = false;
};

}  // namespace rw::qt
