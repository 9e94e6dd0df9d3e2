// Windows of the headless host: a memory screen, a stack of windows with
// z-order, visibility, minimised and active state, and injected input.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gfx/gfx.h"
#include "platform/window.h"
#include "platform/headless/virtual_clock.h"

namespace rw::headless {

class HeadlessWindowSystem;

// A window of the headless host. The host keeps the object until the host
// itself goes, so a test may hold the pointer after the window is destroyed
// (it is then inert: no events, no timers, an empty canvas).
class HeadlessWindow final : public platform::Window, private TimerTarget {
 public:
  // Most dirty rectangles kept; beyond it they merge into their bounds.
  static constexpr std::size_t kMaxDirty = 4096;

  HeadlessWindow(HeadlessWindowSystem& sys, platform::NativeId id, const platform::WindowSpec& ws,
                 platform::WindowEvents& events, platform::NativeId parent, platform::Point origin);

  // ---- platform::Window
  gfx::Surface& canvas() override { return canvas_; }
  void Invalidate(const platform::Rect& r) override;
  void SetTimer(int id, int period_ms) override;
  void KillTimer(int id) override;
  void Post(int msg, std::intptr_t w = 0, std::intptr_t l = 0) override;
  void SetTitle(const std::string& title) override;
  std::string title() const override { return title_; }
  void Show(bool show) override;
  bool IsVisible() const override { return visible_; }
  void Minimize() override;
  void Restore() override;
  bool IsMinimized() const override { return minimized_; }
  void SetZOrder(platform::ZOrder z) override;
  void BringToFront() override;
  void ShowCursor(bool show) override;
  // Held unless the desktop says another program holds the input.
  bool GrabInput(bool grab) override;
  void Destroy() override;
  platform::NativeId native_id() const override { return id_; }
  void DefaultSysCommand(int command) override;

  // ---- what tests look at
  bool alive() const { return state_ == State::Alive; }
  bool destroyed() const { return state_ == State::Destroyed; }
  const platform::WindowSpec& creation() const { return spec_; }
  bool is_child() const { return child_; }
  platform::NativeId parent() const { return parent_; }
  // Screen position of the client area's top-left corner.
  platform::Point origin() const { return origin_; }
  bool topmost() const { return topmost_; }
  // Invalidated rectangles (clipped to the canvas) since the last clear.
  const std::vector<platform::Rect>& dirty() const { return dirty_; }
  void ClearDirty() { dirty_.clear(); }
  std::vector<platform::Rect> TakeDirty();
  // What the desktop shows of the window: the canvas as it was when each
  // rectangle was invalidated (black where nothing was invalidated yet).
  const gfx::Surface& presented() const { return presented_; }
  // Whether Invalidate keeps presented() up to date (on by default). Off,
  // invalidation only records the rectangle, as a desktop window costs:
  // for benchmarks. presented() then keeps what it last showed.
  void SetRecordPresented(bool on) { record_presented_ = on; }
  bool record_presented() const { return record_presented_; }
  // The cursor display count: +1 per show, -1 per hide; visible at >= 0.
  int cursor_count() const { return cursor_count_; }
  bool cursor_visible() const { return cursor_count_ >= 0; }
  int paints() const { return paints_; }
  std::optional<int> TimerPeriod(int id) const;
  std::optional<std::int64_t> TimerDue(int id) const;
  // The calls the system made (not canvas or invalidation): "create",
  // "timer 1 50", "kill 2", "post 1024", "title x", "show 1", "minimize",
  // "restore", "zorder bottom|topmost|notopmost|normal", "front",
  // "cursor 1|0", "grab 1|0" (a grab that failed: "grab busy"),
  // "syscommand-default 0xf020", "destroy".
  const std::vector<std::string>& log() const { return log_; }
  void ClearLog() { log_.clear(); }

 private:
  friend class HeadlessWindowSystem;
  enum class State { Alive, Destroying, Destroyed };

  void FireTimer(int id) override;
  platform::WindowEvents* events() { return state_ == State::Destroyed ? nullptr : events_; }
  void Log(std::string entry) { log_.push_back(std::move(entry)); }

  HeadlessWindowSystem& sys_;
  platform::NativeId id_;
  platform::WindowSpec spec_;
  platform::WindowEvents* events_;
  platform::NativeId parent_;
  bool child_;
  platform::Point origin_;
  State state_ = State::Alive;
  gfx::Surface canvas_, presented_;
  std::vector<platform::Rect> dirty_;
  std::string title_;
  bool visible_ = false;
  bool minimized_ = false;
  bool topmost_ = false;
  bool paint_pending_ = false;
  bool record_presented_ = true;
  int cursor_count_ = 0;
  int paints_ = 0;
  std::vector<std::string> log_;
};

// Something of this program that is not a Window but holds child windows
// and can be active: a running dialog.
struct HostedParent {
  platform::Size size;
  bool topmost = false;
};

// What the desktop tells windows, and when:
//  - CreateWindow of a visible window queues OnShow(true), then (top-level
//    only) activation, then OnPaint; they arrive with the next delivery of
//    posted work, never inside CreateWindow.
//  - Show(true) sends OnShow(true) at once, raises and activates a
//    top-level window and queues a repaint; Show(false) sends OnShow(false)
//    and, when it was active, OnActivate(Inactive).
//  - Minimize sends OnActivate(Inactive, minimized) when the window was
//    active; Restore and BringToFront raise and activate it (OnActivate
//    (Active)); Restore of a minimised window queues a repaint.
//  - Whenever the active window changes, the old one hears
//    OnActivate(Inactive) before the new one hears its activation. A modal
//    dialog takes the activation while it runs and gives it back after.
//  - SetZOrder changes the stacking only; it activates nothing.
//  - Destroy: OnDestroy, the children (each OnDestroy ... OnFinalDestroy),
//    then OnFinalDestroy; no activation events while going. Timers and
//    posted messages of a destroyed window are dropped.
class HeadlessWindowSystem final : public platform::WindowSystem {
 public:
  // Largest client width or height a window may have.
  static constexpr int kMaxWindowSide = 32767;
  // Native ids of this program's windows start here.
  static constexpr platform::NativeId kFirstNativeId = 0x10001;

  explicit HeadlessWindowSystem(HeadlessClock& clock);
  ~HeadlessWindowSystem() override;

  // ---- platform::WindowSystem
  // A visible window gets, through the queue (so after CreateWindow has
  // returned): OnShow(true), then OnActivate(Active) when it is top-level,
  // then OnPaint. nullptr for a parent that is not alive or not known, a
  // child without a parent, a size outside 0..kMaxWindowSide, or while
  // SetCreateFails is on.
  platform::Window* CreateWindow(const platform::WindowSpec& ws, platform::WindowEvents& events) override;
  platform::Size ScreenSize() const override { return {screen_.width(), screen_.height()}; }
  bool NativeWindowSize(platform::NativeId id, platform::Size& out) const override;
  void CaptureScreen(gfx::Surface& dst) override;
  bool ProgramHasNoActiveWindow() const override;
  platform::Point CursorPosition() const override {
    ++cursor_questions_;
    return cursor_;
  }
  // How often CursorPosition was asked (on a desktop it may be a round trip).
  int cursor_questions() const { return cursor_questions_; }
  // The list SetMonitors gave, or (none given) the one screen.
  std::vector<platform::Rect> Monitors() const override;

  // ---- the desktop, as tests set it up
  // Screen of w x h (black); default 640 x 480.
  void SetScreenSize(platform::Size size);
  gfx::Surface& screen() { return screen_; }
  // The monitors as the desktop reports them, primary first; an empty list
  // goes back to the one screen. The screen itself (ScreenSize,
  // CaptureScreen) stays as it is.
  void SetMonitors(std::vector<platform::Rect> monitors) { monitors_ = std::move(monitors); }
  void SetCursorPosition(platform::Point p) { cursor_ = p; }
  // A window of another program (a preview host). It becomes the active
  // window, as a page the user just opened would. false when the id is 0
  // or taken.
  bool AddForeignWindow(platform::NativeId id, platform::Size size);
  // The other program closes it: our windows inside it are destroyed.
  bool RemoveForeignWindow(platform::NativeId id);
  // Activation moves to a foreign window, or (0) to no window at all.
  void ActivateForeign(platform::NativeId id);
  // Overrides what ProgramHasNoActiveWindow derives (nothing: derive it:
  // true unless the active window is ours, or a foreign window holding
  // one of ours).
  void SetProgramHasNoActiveWindow(std::optional<bool> value) { no_active_override_ = value; }
  void SetCreateFails(bool fails) { create_fails_ = fails; }
  // Another program holds the keyboard and the pointer: grabs fail.
  void SetInputHeldElsewhere(bool held) { input_held_elsewhere_ = held; }
  // The window holding the input (0: none).
  platform::NativeId input_grab() const { return input_grab_; }
  platform::NativeId active() const { return active_; }

  // ---- finding windows
  HeadlessWindow* Find(platform::NativeId id) const;          // alive only
  HeadlessWindow* Of(const platform::Window& w) const;        // alive only
  std::vector<HeadlessWindow*> Windows() const;               // alive, in creation order
  std::vector<HeadlessWindow*> FindWindows(std::string_view title) const;  // alive top-level
  std::vector<HeadlessWindow*> ChildrenOf(platform::NativeId parent) const;
  // Top-level windows of this program, front first; StackIds also holds
  // the running dialogs.
  std::vector<HeadlessWindow*> StackOrder() const;
  const std::vector<platform::NativeId>& StackIds() const { return stack_; }

  // ---- input, delivered at once; then posted work is delivered, as the
  // desktop's loop would. false when the window is not alive.
  bool MoveMouse(platform::Window& w, platform::Point client);
  bool PressButton(platform::Window& w, platform::MouseButton button, platform::Point client);
  bool PressKey(platform::Window& w, int key);
  bool SendSysCommand(platform::Window& w, int command);
  // OnActivate as given; the window becomes (or stops being) the active one,
  // and the one active before hears OnActivate(Inactive) first.
  bool Activate(platform::Window& w, platform::Activation how, bool minimized);
  // The desktop's close request (close box, Alt+F4): OnSysCommand(kScClose).
  bool Close(platform::Window& w);
  // The desktop needs the window repainted: OnPaint.
  bool Expose(platform::Window& w);
  // A menu command chosen for the window: OnCommand.
  bool SendCommand(platform::Window& w, int id);

  // Destroys every window still alive (the host does at its end).
  void DestroyAll();

  // ---- for the dialogs of the host
  platform::NativeId NewId();
  void AddHosted(platform::NativeId id, const HostedParent& info);
  void RemoveHosted(platform::NativeId id);
  void SetActive(platform::NativeId id, platform::Activation how = platform::Activation::Active);
  void DestroyChildrenOf(platform::NativeId parent);

  HeadlessClock& clock() { return clock_; }

 private:
  friend class HeadlessWindow;
  void Raise(platform::NativeId id, bool topmost);
  void ToBottom(platform::NativeId id);
  void Unstack(platform::NativeId id);
  void Forget(HeadlessWindow& w);
  void DeliverMessage(platform::NativeId id, int msg, std::intptr_t w, std::intptr_t l);
  bool DeliverPaint();
  void RequestPaint(HeadlessWindow& w);
  bool IsTopmost(platform::NativeId id) const;
  HeadlessWindow* Ready(platform::Window& w);
  bool Parents(platform::NativeId id) const;  // alive ours, hosted or foreign

  HeadlessClock& clock_;
  gfx::Surface screen_;
  std::vector<std::unique_ptr<HeadlessWindow>> all_;
  std::unordered_map<platform::NativeId, HeadlessWindow*> alive_;
  std::map<platform::NativeId, platform::Size> foreign_;
  std::map<platform::NativeId, HostedParent> hosted_;
  std::vector<platform::NativeId> stack_;  // top-level, front first
  std::vector<platform::NativeId> paint_queue_;
  platform::NativeId active_ = 0;
  platform::NativeId next_id_ = kFirstNativeId;
  std::optional<bool> no_active_override_;
  platform::Point cursor_{};
  mutable int cursor_questions_ = 0;
  std::vector<platform::Rect> monitors_;
  bool create_fails_ = false;
  bool input_held_elsewhere_ = false;
  platform::NativeId input_grab_ = 0;
};

}  // namespace rw::headless
