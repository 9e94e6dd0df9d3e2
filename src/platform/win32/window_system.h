// Windows of the Windows host: one native window per Window, its canvas
// presented by the invalidated rectangles, timers of the window itself,
// posted messages, input, activation and system commands. Top-level
// windows, children of our own windows, and children of another program's
// window (a preview host).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/window.h"

// The native handle, without <windows.h> in this header.
struct HWND__;

namespace rw::win32 {

class Win32WindowSystem;

// A window of the desktop. The host owns it; after Destroy it is inert (no
// events, no timers) and it is freed once control is back in the loop, so
// the handler that destroyed it may still hold it.
//
// What the system hears, and when:
//  - a visible window: OnShow(true) once CreateWindow has returned (posted),
//    then its activation (top-level windows), then OnPaint;
//  - OnPaint only when the desktop needs pixels (first show, exposure,
//    restore); invalidated rectangles go to the screen at once, from the
//    canvas, and never come back as OnPaint;
//  - Show(flag) sends OnShow(flag) at once;
//  - the desktop's close request (WM_CLOSE) is OnSysCommand(kScClose);
//    system commands are only told: the system decides (DefaultSysCommand);
//  - Destroy: OnDestroy, the child windows (each completely),
//    OnFinalDestroy. A window the desktop destroys (its foreign parent
//    went) hears OnDestroy and OnFinalDestroy too.
class Win32Window final : public platform::Window {
 public:
  Win32Window(Win32WindowSystem& sys, const platform::WindowSpec& ws, platform::WindowEvents& events,
              Win32Window* parent);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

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
  bool IsMinimized() const override;
  void SetZOrder(platform::ZOrder z) override;
  void BringToFront() override;
  void ShowCursor(bool show) override;
  void Destroy() override;
  platform::NativeId native_id() const override;

  // ---- what the host and tests look at
  bool alive() const { return state_ == State::Alive; }
  bool is_child() const { return child_; }
  Win32Window* parent() const { return parent_; }
  HWND__* hwnd() const { return hwnd_; }
  // A child of a window of another program.
  bool embedded() const { return foreign_; }
  const platform::WindowSpec& creation() const { return spec_; }
  // The cursor display count: +1 per show, -1 per hide; visible at >= 0.
  int cursor_count() const { return cursor_count_; }
  int paints() const { return paints_; }
  std::set<int> timers() const { return timers_; }

  // ---- for the window system
  // Makes the native window; false when the desktop refuses it.
  bool Open(HWND__* parent_hwnd);
  // The window procedure's share (LRESULT as an integer).
  std::intptr_t Handle(unsigned msg, std::uintptr_t wp, std::intptr_t lp, bool& handled);
  void Detach() { hwnd_ = nullptr; }

 private:
  enum class State { Alive, Destroying, Destroyed };
  void KillAllTimers();
  void Paint();
  void PresentRect(void* dc, const platform::Rect& r);
  void ReportActivation(int how, bool minimized);
  // What is left to do when the window goes (by Destroy or by the desktop).
  void Finish();

  Win32WindowSystem& sys_;
  platform::WindowSpec spec_;
  platform::WindowEvents* events_;
  Win32Window* parent_;
  HWND__* hwnd_ = nullptr;
  State state_ = State::Alive;
  bool child_;
  bool foreign_ = false;
  bool creating_ = false;  // nothing reaches the system while the desktop makes the window
  gfx::Surface canvas_;
  std::string title_;
  bool visible_ = false;
  int cursor_count_ = 0;
  int paints_ = 0;
  bool in_paint_ = false;
  std::vector<platform::Rect> painted_later_;  // invalidated during a paint, outside it
  struct Posted {
    int msg;
    std::intptr_t w, l;
  };
  std::deque<Posted> posted_;
  std::set<int> timers_;
};

class Win32WindowSystem final : public platform::WindowSystem {
 public:
  // Largest client width or height a window may have.
  static constexpr int kMaxWindowSide = 32767;

  Win32WindowSystem();
  ~Win32WindowSystem() override;
  Win32WindowSystem(const Win32WindowSystem&) = delete;
  Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

  // ---- platform::WindowSystem
  // nullptr for a size outside 0..kMaxWindowSide, a parent that is not
  // alive (ours) or no window at all (native), or a child without a parent.
  platform::Window* CreateWindow(const platform::WindowSpec& ws, platform::WindowEvents& events) override;
  platform::Size ScreenSize() const override;
  bool NativeWindowSize(platform::NativeId id, platform::Size& out) const override;
  void CaptureScreen(gfx::Surface& dst) override;
  void CaptureDesktop(gfx::Surface& dst, platform::NativeId host, platform::Point origin) override;
  // The foreground window is not ours, nor a window holding one of ours.
  bool ProgramHasNoActiveWindow() const override;
  platform::Point CursorPosition() const override;
  // Every monitor of the desktop, the primary one first.
  std::vector<platform::Rect> Monitors() const override;

  // ---- for the host, its dialogs and tests
  Win32Window* Of(const platform::Window& w) const;      // alive only
  Win32Window* FromHandle(HWND__* hwnd) const;           // alive only
  std::vector<Win32Window*> Windows() const;             // alive, in creation order
  void DestroyChildrenOf(const Win32Window* parent);
  void DestroyAll();
  // Frees the windows destroyed since the last call (the loop calls it
  // between messages, when no handler of theirs can be running).
  void Reap();
  // One of our windows stays on top of the others (a saver): dialogs run
  // meanwhile must stay on top too, or they would open behind it.
  bool AnyTopmostVisible() const;
  // The window class of our windows (a UTF-16 name).
  const wchar_t* class_name() const { return class_name_.c_str(); }

 private:
  friend class Win32Window;
  void Forget(Win32Window* w);

  std::wstring class_name_;
  std::vector<std::unique_ptr<Win32Window>> alive_;
  std::vector<std::unique_ptr<Win32Window>> dead_;
};

}  // namespace rw::win32
