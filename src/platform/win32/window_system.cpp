#include "platform/win32/window_system.h"

#include <algorithm>

#include "platform/win32/mci_sound.h"
#include "platform/win32/wide.h"

// After the platform headers: <windows.h> renames CreateWindow.
#include <windows.h>
#undef CreateWindow

namespace rw::win32 {

using platform::NativeId;
using platform::Rect;

namespace {

// Messages of our own, posted to our windows.
constexpr UINT kPostedMessage = WM_APP + 0x10;  // the next of the window's posted messages
constexpr UINT kShownMessage = WM_APP + 0x11;   // a window shown at creation tells the system

constexpr wchar_t kClassName[] = L"ReefwickTankWindow";

HWND AsHwnd(NativeId id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); }

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* w = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (w != nullptr) {
    bool handled = false;
    const std::intptr_t result = w->Handle(msg, wp, lp, handled);
    if (msg == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      w->Detach();
    }
    if (handled) return result;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

bool RegisterOnce() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // One device context per window, kept: presenting a rectangle is then a
  // single call, not a fetch and a release of a context each time.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = nullptr;  // the canvas paints everything
  wc.lpszClassName = kClassName;
  // The program icon, where the executable carries one.
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(128));
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

Rect Clip(const Rect& r, int w, int h) {
  const long long x0 = std::max<long long>(r.x, 0), y0 = std::max<long long>(r.y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(r.x) + r.w, w);
  const long long y1 = std::min<long long>(static_cast<long long>(r.y) + r.h, h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

// Virtual-key codes: letters and digits are their upper-case ASCII codes,
// and the few keys the system names have the desktop's numbers already.
int KeyCodeFor(WPARAM vk) {
  const int k = static_cast<int>(vk);
  if ((k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z')) return k;
  switch (k) {
    case VK_BACK: case VK_TAB: case VK_RETURN: case VK_SHIFT: case VK_CONTROL: case VK_MENU:
    case VK_ESCAPE: case VK_SPACE:
      return k;
    default:
      return platform::kKeyOther;
  }
}

}  // namespace

// ---- Win32Window -----------------------------------------------------------------

Win32Window::Win32Window(Win32WindowSystem& sys, const platform::WindowSpec& ws, platform::WindowEvents& events,
                         Win32Window* parent)
    : sys_(sys), spec_(ws), events_(&events), parent_(parent), child_(ws.child), title_(ws.title) {
  if (ws.rect.w > 0 && ws.rect.h > 0) canvas_.Reset(ws.rect.w, ws.rect.h);
}

Win32Window::~Win32Window() {
  if (hwnd_ != nullptr) {
    // Gone with the host while still up: the desktop window goes quietly.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

bool Win32Window::Open(HWND__* parent_hwnd) {
  foreign_ = parent_ == nullptr && parent_hwnd != nullptr;
  DWORD style = WS_CLIPCHILDREN;
  DWORD ex = 0;
  RECT outer{spec_.rect.x, spec_.rect.y, spec_.rect.x + spec_.rect.w, spec_.rect.y + spec_.rect.h};
  if (child_) {
    style |= WS_CHILD | WS_CLIPSIBLINGS;
  } else {
    style |= spec_.popup ? WS_POPUP : (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    if (spec_.topmost) ex |= WS_EX_TOPMOST;
    // The client area is the asked size; a frame goes around it.
    AdjustWindowRectEx(&outer, style, FALSE, ex);
  }
  creating_ = true;
  const std::wstring title = Widen(title_);
  hwnd_ = CreateWindowExW(ex, sys_.class_name(), title.c_str(), style, outer.left, outer.top, outer.right - outer.left,
                          outer.bottom - outer.top, parent_hwnd, nullptr, GetModuleHandleW(nullptr), this);
  if (hwnd_ == nullptr) {
    creating_ = false;
    return false;
  }
  if (spec_.visible) {
    visible_ = true;
    ShowWindow(hwnd_, SW_SHOW);
    // What the desktop sent while it made the window reaches the system
    // once CreateWindow has returned.
    PostMessageW(hwnd_, kShownMessage, 0, 0);
  }
  creating_ = false;
  return true;
}

void Win32Window::Invalidate(const Rect& r) {
  if (!alive() || hwnd_ == nullptr) return;
  const Rect c = Clip(r, canvas_.width(), canvas_.height());
  if (c.w <= 0 || c.h <= 0) return;
  if (in_paint_) {
    // The paint under way sends its own area when the handler returns.
    painted_later_.push_back(c);
    return;
  }
  if (!visible_ || IsIconic(hwnd_)) return;  // nothing on screen; showing it paints anew
  PresentRect(GetDC(hwnd_), c);
}

void Win32Window::PresentRect(void* dc, const Rect& r) {
  if (dc == nullptr || !canvas_.valid()) return;
  // Only the rows of the rectangle, as a top-down picture of its own: no
  // question of which corner the source rectangle counts from.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = canvas_.width();
  bi.bmiHeader.biHeight = -r.h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(static_cast<HDC>(dc), r.x, r.y, r.w, r.h, r.x, 0, r.w, r.h, canvas_.row(r.y), &bi, DIB_RGB_COLORS,
                SRCCOPY);
}

void Win32Window::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  if (dc == nullptr) return;
  HWND hwnd = hwnd_;
  if (alive() && visible_ && !IsIconic(hwnd_)) {
    ++paints_;
    in_paint_ = true;
    events_->OnPaint(*this);
    in_paint_ = false;
  }
  if (alive()) {
    const Rect area{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                    ps.rcPaint.bottom - ps.rcPaint.top};
    const Rect inside = Clip(area, canvas_.width(), canvas_.height());
    if (inside.w > 0 && inside.h > 0) PresentRect(dc, inside);
    // What lies outside the canvas (a window larger than its pixels) is black.
    RECT all;
    GetClientRect(hwnd, &all);
    if (all.right > canvas_.width() || all.bottom > canvas_.height()) {
      HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
      RECT right{canvas_.width(), 0, all.right, all.bottom}, below{0, canvas_.height(), all.right, all.bottom};
      FillRect(dc, &right, black);
      FillRect(dc, &below, black);
    }
    for (const Rect& r : painted_later_) PresentRect(dc, r);
  }
  painted_later_.clear();
  EndPaint(hwnd, &ps);
}

void Win32Window::SetTimer(int id, int period_ms) {
  if (!alive() || hwnd_ == nullptr) return;
  // The desktop's timer restarts its period when set again: a killed-first
  // restart, as the system expects.
  const UINT period = static_cast<UINT>(std::max(period_ms, platform::kMinTimerPeriodMs));
  if (::SetTimer(hwnd_, static_cast<UINT_PTR>(static_cast<unsigned>(id)), period, nullptr) != 0) timers_.insert(id);
}

void Win32Window::KillTimer(int id) {
  if (timers_.erase(id) == 0 || hwnd_ == nullptr) return;
  ::KillTimer(hwnd_, static_cast<UINT_PTR>(static_cast<unsigned>(id)));
}

void Win32Window::KillAllTimers() {
  if (hwnd_ != nullptr) {
    for (int id : timers_) ::KillTimer(hwnd_, static_cast<UINT_PTR>(static_cast<unsigned>(id)));
  }
  timers_.clear();
}

void Win32Window::Post(int msg, std::intptr_t w, std::intptr_t l) {
  if (!alive() || hwnd_ == nullptr) return;
  // The desktop's message carries two values; ours three, so the message
  // itself waits here and the desktop's only rings.
  posted_.push_back({msg, w, l});
  if (!PostMessageW(hwnd_, kPostedMessage, 0, 0)) posted_.pop_back();
}

void Win32Window::SetTitle(const std::string& title) {
  if (state_ == State::Destroyed) return;
  title_ = title;
  if (hwnd_ != nullptr) SetWindowTextW(hwnd_, Widen(title).c_str());
}

void Win32Window::Show(bool show) {
  if (!alive() || visible_ == show) return;
  visible_ = show;
  events_->OnShow(*this, show);
  if (!alive() || hwnd_ == nullptr) return;
  ShowWindow(hwnd_, show ? SW_SHOW : SW_HIDE);
}

bool Win32Window::IsMinimized() const { return hwnd_ != nullptr && !child_ && IsIconic(hwnd_); }

void Win32Window::Minimize() {
  if (!alive() || child_ || hwnd_ == nullptr || IsIconic(hwnd_)) return;
  ShowWindow(hwnd_, SW_MINIMIZE);
}

void Win32Window::Restore() {
  if (!alive() || hwnd_ == nullptr) return;
  if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
  if (!child_ && visible_) SetForegroundWindow(hwnd_);
}

void Win32Window::SetZOrder(platform::ZOrder z) {
  if (!alive() || hwnd_ == nullptr) return;
  HWND after = HWND_TOP;
  UINT flags = SWP_NOMOVE | SWP_NOSIZE;
  switch (z) {
    case platform::ZOrder::Topmost: after = child_ ? HWND_TOP : HWND_TOPMOST; break;
    case platform::ZOrder::NotTopmost: after = child_ ? HWND_TOP : HWND_NOTOPMOST; break;
    // At the bottom a window stops being topmost, and gives the keyboard
    // to whoever is on top now.
    case platform::ZOrder::Bottom: after = HWND_BOTTOM; flags |= SWP_NOACTIVATE; break;
    case platform::ZOrder::Normal: after = HWND_TOP; break;
  }
  SetWindowPos(hwnd_, after, 0, 0, 0, 0, flags);
}

void Win32Window::BringToFront() {
  if (!alive() || child_ || hwnd_ == nullptr) return;
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if (visible_ && !IsIconic(hwnd_)) SetForegroundWindow(hwnd_);
}

void Win32Window::ShowCursor(bool show) {
  if (!alive()) return;
  const bool was_visible = cursor_count_ >= 0;
  cursor_count_ += show ? 1 : -1;
  const bool visible = cursor_count_ >= 0;
  if (visible == was_visible || hwnd_ == nullptr) return;
  // The shape changes now when the pointer is over the window; elsewhere
  // the window's cursor message decides when it comes over.
  POINT p;
  if (GetCursorPos(&p) && WindowFromPoint(p) == hwnd_) {
    SetCursor(visible ? LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)) : nullptr);
  }
}

void Win32Window::Destroy() {
  if (state_ != State::Alive) return;
  Finish();
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);  // heard by nobody now
}

void Win32Window::Finish() {
  state_ = State::Destroying;  // no events from here on, activation included
  KillAllTimers();
  events_->OnDestroy(*this);
  sys_.DestroyChildrenOf(this);
  KillAllTimers();
  platform::WindowEvents* events = events_;
  events_ = nullptr;
  events->OnFinalDestroy(*this);  // the object behind may be gone after this
  state_ = State::Destroyed;
  posted_.clear();
  painted_later_.clear();
  canvas_ = gfx::Surface();
  sys_.Forget(this);
}

NativeId Win32Window::native_id() const {
  return static_cast<NativeId>(reinterpret_cast<std::uintptr_t>(hwnd_));
}

void Win32Window::ReportActivation(int how, bool minimized) {
  if (!alive() || child_) return;
  platform::Activation a = platform::Activation::Inactive;
  if (how == WA_ACTIVE) a = platform::Activation::Active;
  if (how == WA_CLICKACTIVE) a = platform::Activation::ClickActive;
  events_->OnActivate(*this, a, minimized);
}

std::intptr_t Win32Window::Handle(unsigned msg, std::uintptr_t wp, std::intptr_t lp, bool& handled) {
  handled = false;
  if (msg == WM_DESTROY) {
    // The desktop takes the window away (its foreign parent went): the
    // system hears of it as of any end. Our own Destroy has finished first.
    if (alive()) Finish();
    return 0;
  }
  if (!alive() || creating_) return 0;
  if (const auto sound = SoundMessage(msg, wp, lp)) {
    // The sequencer tells the window it was given, as any service would post.
    events_->OnMessage(*this, sound->msg, sound->w, sound->l);
    handled = true;
    return 0;
  }
  switch (msg) {
    case WM_PAINT:
      Paint();
      handled = true;
      return 0;
    case WM_ERASEBKGND:
      handled = true;
      return 1;
    case WM_TIMER:
      if (timers_.count(static_cast<int>(wp)) != 0) events_->OnTimer(*this, static_cast<int>(wp));
      handled = true;
      return 0;
    case kPostedMessage: {
      handled = true;
      if (posted_.empty()) return 0;
      const Posted p = posted_.front();
      posted_.pop_front();
      events_->OnMessage(*this, p.msg, p.w, p.l);
      return 0;
    }
    case kShownMessage:
      handled = true;
      if (!visible_) return 0;
      events_->OnShow(*this, true);
      if (alive() && !child_ && hwnd_ != nullptr && GetActiveWindow() == hwnd_) {
        ReportActivation(WA_ACTIVE, false);
      }
      return 0;
    case WM_MOUSEMOVE:
      events_->OnMouseMove(*this, {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
      handled = true;
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      const platform::MouseButton b = msg == WM_LBUTTONDOWN   ? platform::MouseButton::Left
                                      : msg == WM_MBUTTONDOWN ? platform::MouseButton::Middle
                                                              : platform::MouseButton::Right;
      events_->OnButtonDown(*this, b, {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
      handled = true;
      return 0;
    }
    case WM_KEYDOWN:
      events_->OnKeyDown(*this, KeyCodeFor(wp));
      handled = true;
      return 0;
    case WM_SYSKEYDOWN:
      // Alt and the keys pressed with it are keys too; the desktop still
      // makes its system commands of them (Alt+F4 is the close request).
      events_->OnKeyDown(*this, KeyCodeFor(wp));
      handled = !alive();
      return 0;
    case WM_SYSCOMMAND:
      events_->OnSysCommand(*this, static_cast<int>(wp));
      handled = true;
      return 0;
    case WM_CLOSE:
      events_->OnSysCommand(*this, platform::kScClose);
      handled = true;
      return 0;
    case WM_ACTIVATE:
      ReportActivation(LOWORD(wp), HIWORD(wp) != 0);
      return 0;  // the desktop still moves the keyboard focus
    case WM_SETCURSOR:
      if (cursor_count_ < 0 && LOWORD(lp) == HTCLIENT) {
        SetCursor(nullptr);
        handled = true;
        return TRUE;
      }
      return 0;
    default:
      return 0;
  }
}

// ---- Win32WindowSystem -----------------------------------------------------------

Win32WindowSystem::Win32WindowSystem() : class_name_(kClassName) { RegisterOnce(); }

Win32WindowSystem::~Win32WindowSystem() {
  DestroyAll();
  Reap();
}

platform::Window* Win32WindowSystem::CreateWindow(const platform::WindowSpec& ws, platform::WindowEvents& events) {
  if (ws.rect.w < 0 || ws.rect.h < 0 || ws.rect.w > kMaxWindowSide || ws.rect.h > kMaxWindowSide) return nullptr;
  Win32Window* parent = nullptr;
  HWND parent_hwnd = nullptr;
  if (ws.parent.window != nullptr) {
    parent = Of(*ws.parent.window);
    if (parent == nullptr || parent->hwnd() == nullptr) return nullptr;
    parent_hwnd = parent->hwnd();
  } else if (ws.parent.native != 0) {
    parent_hwnd = AsHwnd(ws.parent.native);
    if (!IsWindow(parent_hwnd)) return nullptr;
    // One of ours by its handle: it must be alive.
    auto* ours = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(parent_hwnd, GWLP_USERDATA));
    WCHAR cls[64] = {};
    if (GetClassNameW(parent_hwnd, cls, 64) > 0 && class_name_ == cls) {
      parent = ours != nullptr ? FromHandle(parent_hwnd) : nullptr;
      if (parent == nullptr) return nullptr;
    }
  }
  if (ws.child && parent_hwnd == nullptr) return nullptr;
  auto w = std::make_unique<Win32Window>(*this, ws, events, parent);
  Win32Window* raw = w.get();
  alive_.push_back(std::move(w));
  if (!raw->Open(parent_hwnd)) {
    alive_.pop_back();
    return nullptr;
  }
  return raw;
}

platform::Size Win32WindowSystem::ScreenSize() const {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* out = reinterpret_cast<std::vector<std::pair<bool, Rect>>*>(data);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoW(monitor, &mi)) {
    const RECT& r = mi.rcMonitor;
    out->push_back({(mi.dwFlags & MONITORINFOF_PRIMARY) != 0, {r.left, r.top, r.right - r.left, r.bottom - r.top}});
  }
  return TRUE;
}

}  // namespace

std::vector<Rect> Win32WindowSystem::Monitors() const {
  std::vector<std::pair<bool, Rect>> found;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&found));
  // The primary one first, so the first tank is the one on it.
  std::stable_partition(found.begin(), found.end(), [](const auto& m) { return m.first; });
  std::vector<Rect> out;
  for (const auto& [primary, r] : found) {
    if (r.w > 0 && r.h > 0) out.push_back(r);
  }
  if (out.empty()) return WindowSystem::Monitors();
  return out;
}

bool Win32WindowSystem::NativeWindowSize(NativeId id, platform::Size& out) const {
  if (id == 0) return false;
  HWND hwnd = AsHwnd(id);
  if (!IsWindow(hwnd)) return false;
  WCHAR cls[64] = {};
  if (GetClassNameW(hwnd, cls, 64) > 0 && class_name_ == cls && FromHandle(hwnd) == nullptr) return false;
  RECT r;
  if (!GetClientRect(hwnd, &r)) return false;
  out = {r.right - r.left, r.bottom - r.top};
  return true;
}

void Win32WindowSystem::CaptureScreen(gfx::Surface& dst) { CaptureDesktop(dst, 0, {0, 0}); }

void Win32WindowSystem::CaptureDesktop(gfx::Surface& dst, NativeId /*host*/, platform::Point origin) {
  if (!dst.valid()) return;
  gfx::Fill(dst, dst.bounds(), 0);
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return;
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = dst.width();
  bi.bmiHeader.biHeight = -dst.height();
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = mem != nullptr ? CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (bmp != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(mem, bmp);
    if (BitBlt(mem, 0, 0, dst.width(), dst.height(), screen, origin.x, origin.y, SRCCOPY | CAPTUREBLT)) {
      GdiFlush();
      const auto* src = static_cast<const gfx::Pixel*>(bits);
      for (int y = 0; y < dst.height(); ++y) {
        const gfx::Pixel* in = src + static_cast<std::size_t>(y) * dst.width();
        gfx::Pixel* out = dst.row(y);
        for (int x = 0; x < dst.width(); ++x) out[x] = in[x] & 0xffffffu;
      }
    }
    SelectObject(mem, old);
  }
  if (bmp != nullptr) DeleteObject(bmp);
  if (mem != nullptr) DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

bool Win32WindowSystem::ProgramHasNoActiveWindow() const {
  HWND fg = GetForegroundWindow();
  if (fg == nullptr) return true;
  DWORD pid = 0;
  GetWindowThreadProcessId(fg, &pid);
  if (pid == GetCurrentProcessId()) return false;
  // A preview inside another program's window: that window being the
  // active one counts as ours.
  for (const auto& w : alive_) {
    if (w->alive() && w->embedded() && w->hwnd() != nullptr && GetAncestor(w->hwnd(), GA_ROOT) == fg) return false;
  }
  return true;
}

platform::Point Win32WindowSystem::CursorPosition() const {
  POINT p{};
  if (!GetCursorPos(&p)) return {};
  return {p.x, p.y};
}

Win32Window* Win32WindowSystem::Of(const platform::Window& w) const {
  for (const auto& win : alive_) {
    if (static_cast<const platform::Window*>(win.get()) == &w) return win->alive() ? win.get() : nullptr;
  }
  return nullptr;
}

Win32Window* Win32WindowSystem::FromHandle(HWND__* hwnd) const {
  if (hwnd == nullptr) return nullptr;
  for (const auto& win : alive_) {
    if (win->hwnd() == hwnd) return win->alive() ? win.get() : nullptr;
  }
  return nullptr;
}

std::vector<Win32Window*> Win32WindowSystem::Windows() const {
  std::vector<Win32Window*> out;
  for (const auto& w : alive_) {
    if (w->alive()) out.push_back(w.get());
  }
  return out;
}

bool Win32WindowSystem::AnyTopmostVisible() const {
  return std::any_of(alive_.begin(), alive_.end(), [](const auto& w) {
    const HWND h = w->hwnd();
    return w->alive() && !w->is_child() && h != nullptr && IsWindowVisible(h) && !IsIconic(h) &&
           (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  });
}

void Win32WindowSystem::DestroyChildrenOf(const Win32Window* parent) {
  for (;;) {
    auto it = std::find_if(alive_.begin(), alive_.end(),
                           [parent](const auto& w) { return w->alive() && w->parent() == parent; });
    if (it == alive_.end()) return;
    (*it)->Destroy();
  }
}

void Win32WindowSystem::DestroyAll() {
  for (;;) {
    auto it = std::find_if(alive_.begin(), alive_.end(), [](const auto& w) { return w->alive(); });
    if (it == alive_.end()) return;
    (*it)->Destroy();
  }
}

void Win32WindowSystem::Forget(Win32Window* w) {
  auto it = std::find_if(alive_.begin(), alive_.end(), [w](const auto& p) { return p.get() == w; });
  if (it == alive_.end()) return;
  dead_.push_back(std::move(*it));
  alive_.erase(it);
}

void Win32WindowSystem::Reap() { dead_.clear(); }

}  // namespace rw::win32
