/*
 * Models windows entirely in memory: each has a canvas, a list of dirty rectangles and a log of
 * calls, and reports to its owner through WindowEvents. The system keeps the live windows by id,
 * the stacking order, the active id and a paint queue, and hooks itself into the clock so that
 * posted messages and repaints arrive through RunUntilIdle. Foreign and hosted ids can be parents
 * without being windows of this system. Input methods call the event handler directly and then run
 * the clock's queue dry. Any handler may destroy windows, so code looks them up again by id after
 * a callback.
 */
#include "platform/headless/window_system.h"

#include <algorithm>
#include <cstdio>

namespace rw::headless {

using platform::Activation;
using platform::NativeId;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// Cuts r to a w by h area; the sums are 64-bit because x + w of a caller's rectangle may not fit
// an int. {-5, 10, 20, 20} in 100 by 20 becomes {0, 10, 15, 10}, and no overlap gives an empty
// rectangle.
Rect Clip(const Rect& r, int w, int h) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(r.x) + r.w, w);
  const long long y1 = std::min<long long>(static_cast<long long>(r.y) + r.h, h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

// Smallest rectangle around both. Plain int sums are enough here, as Invalidate passes only
// clipped rectangles.
Rect Bounds(const Rect& a, const Rect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

std::string Hex(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(v));
  return buf;
}

}  // namespace

// ---- HeadlessWindow -----------------------------------------------------------

HeadlessWindow::HeadlessWindow(HeadlessWindowSystem& sys, NativeId id, const platform::WindowSpec& ws,
                               platform::WindowEvents& events, NativeId parent, Point origin)
    : sys_(sys),
      id_(id),
      spec_(ws),
      events_(&events),
      parent_(parent),
      child_(ws.child && parent != 0),
      origin_(origin),
      title_(ws.title),
      visible_(ws.visible),
      topmost_(ws.topmost && !(ws.child && parent != 0)) {
  // With a zero side both surfaces stay as constructed. CreateWindow has already refused negative
  // and oversized ones.
  if (ws.rect.w > 0 && ws.rect.h > 0) {
    canvas_.Reset(ws.rect.w, ws.rect.h);
    presented_.Reset(ws.rect.w, ws.rect.h);
  }
}

// Records what changed but asks for no OnPaint. When recording is on, the changed part of the
// canvas is copied to presented_ at once, so later drawing does not show there until it is
// invalidated too.
void HeadlessWindow::Invalidate(const Rect& r) {
  if (!alive()) return;
  const Rect c = Clip(r, canvas_.width(), canvas_.height());
  if (c.empty()) return;
  if (record_presented_) gfx::Blit(presented_, c.x, c.y, c.w, c.h, canvas_, c.x, c.y, gfx::Rop::Copy);
  // A full list collapses into one bounding rectangle including the new one. That bounds the
  // list's length at the price of also covering areas that did not change.
  if (dirty_.size() >= kMaxDirty) {
    Rect all = c;
    for (const Rect& d : dirty_) all = Bounds(all, d);
    dirty_.assign(1, all);
    return;
  }
  dirty_.push_back(c);
}

std::vector<Rect> HeadlessWindow::TakeDirty() {
  std::vector<Rect> out;
  out.swap(dirty_);
  return out;
}

// The log holds the period as requested, while TimerPeriod reports the one the clock runs after
// raising short periods.
void HeadlessWindow::SetTimer(int id, int period_ms) {
  if (!alive()) return;
  Log("timer " + std::to_string(id) + " " + std::to_string(period_ms));
  sys_.clock().SetTimer(*this, id, period_ms);
}

void HeadlessWindow::KillTimer(int id) {
  if (!alive()) return;
  Log("kill " + std::to_string(id));
  sys_.clock().KillTimer(*this, id);
}

std::optional<int> HeadlessWindow::TimerPeriod(int id) const { return sys_.clock_.TimerPeriod(*this, id); }
std::optional<std::int64_t> HeadlessWindow::TimerDue(int id) const { return sys_.clock_.TimerDue(*this, id); }

void HeadlessWindow::FireTimer(int id) {
  if (alive()) events_->OnTimer(*this, id);
}

// The message carries the id and not a pointer, so one still queued when the window goes is
// dropped by DeliverMessage.
void HeadlessWindow::Post(int msg, std::intptr_t w, std::intptr_t l) {
  if (!alive()) return;
  Log("post " + std::to_string(msg));
  sys_.clock().PostMessage(id_, msg, w, l);
}

// Refused only once destruction is complete, so a handler running during Destroy can still change
// the title.
void HeadlessWindow::SetTitle(const std::string& title) {
  if (state_ == State::Destroyed) return;
  Log("title " + title);
  title_ = title;
}

// The call is logged even if nothing changes. A child is neither stacked nor activated, and a
// minimized window is raised without becoming active.
void HeadlessWindow::Show(bool show) {
  if (!alive()) return;
  Log(show ? "show 1" : "show 0");
  if (visible_ == show) return;
  visible_ = show;
  events_->OnShow(*this, show);
  // OnShow may have destroyed this window.
  if (!alive()) return;
  if (show) {
    if (!child_) {
      sys_.Raise(id_, topmost_);
      if (!minimized_) sys_.SetActive(id_);
    }
    sys_.RequestPaint(*this);
  } else if (sys_.active_ == id_) {
    // Hiding the active window leaves none active; no successor is picked from the stack.
    sys_.SetActive(0);
  }
}

void HeadlessWindow::Minimize() {
  if (!alive()) return;
  Log("minimize");
  if (minimized_) return;
  // Set before the activation change, so the Inactive event already reports the window as
  // minimized.
  minimized_ = true;
  if (sys_.active_ == id_) sys_.SetActive(0);
}

void HeadlessWindow::Restore() {
  if (!alive()) return;
  Log("restore");
  const bool was_minimized = minimized_;
  minimized_ = false;
  if (!child_ && visible_) {
    sys_.Raise(id_, topmost_);
    sys_.SetActive(id_);
  }
  // The activation handler may have destroyed the window, hence the second alive test. A hidden
  // window's request is dropped by DeliverPaint, and Show asks again.
  if (was_minimized && alive()) sys_.RequestPaint(*this);
}

// Topmost and NotTopmost switch the window between the two bands of the stack and then raise it
// within its new band. Normal raises it within the band it is in.
void HeadlessWindow::SetZOrder(platform::ZOrder z) {
  if (!alive()) return;
  switch (z) {
    case platform::ZOrder::Topmost:
      Log("zorder topmost");
      if (!child_) topmost_ = true;
      break;
    case platform::ZOrder::NotTopmost:
      Log("zorder notopmost");
      topmost_ = false;
      break;
    case platform::ZOrder::Bottom:
      Log("zorder bottom");
      // Raise expects all topmost windows to stand together at the front, so one sent to the
      // bottom must lose the mark first.
      topmost_ = false;
      if (!child_) sys_.ToBottom(id_);
      return;
    case platform::ZOrder::Normal:
      Log("zorder normal");
      break;
  }
  if (!child_) sys_.Raise(id_, topmost_);
}

// A hidden window moves up in the stack but does not become active.
void HeadlessWindow::BringToFront() {
  if (!alive()) return;
  Log("front");
  if (child_) return;
  sys_.Raise(id_, topmost_);
  if (visible_) sys_.SetActive(id_);
}

// A running count and not a flag, so hides and shows must balance, and it may go below zero.
void HeadlessWindow::ShowCursor(bool show) {
  if (!alive()) return;
  Log(show ? "cursor 1" : "cursor 0");
  cursor_count_ += show ? 1 : -1;
}

// On a dead window a release succeeds and a grab fails. A grab takes over from any other window of
// this system; only input_held_elsewhere_ refuses it. Releasing without holding the grab leaves
// the holder alone.
bool HeadlessWindow::GrabInput(bool grab) {
  if (!alive()) return !grab;
  if (!grab) {
    Log("grab 0");
    if (sys_.input_grab_ == id_) sys_.input_grab_ = 0;
    return true;
  }
  if (sys_.input_held_elsewhere_) {
    Log("grab busy");
    return false;
  }
  Log("grab 1");
  sys_.input_grab_ = id_;
  return true;
}

void HeadlessWindow::DefaultSysCommand(int command) {
  if (!alive()) return;
  Log("syscommand-default " + Hex(command));
  platform::Window::DefaultSysCommand(command);
}

void HeadlessWindow::Destroy() {
  if (state_ != State::Alive) return;
  Log("destroy");
  // Set before any callback, so a handler that calls Destroy again returns at the guard above.
  state_ = State::Destroying;
  sys_.clock().KillTimers(*this);
  if (sys_.active_ == id_) sys_.active_ = 0;  // no activation events while going
  if (sys_.input_grab_ == id_) sys_.input_grab_ = 0;  // a grab ends with its window
  events_->OnDestroy(*this);
  // Children go between the two events: OnDestroy reaches the parent before them, and its
  // OnFinalDestroy comes after theirs.
  sys_.DestroyChildrenOf(id_);
  // Swept once more after the callbacks, so the clock keeps no timer that points at this window.
  sys_.clock().KillTimers(*this);
  events_->OnFinalDestroy(*this);  // the object behind may be gone after this
  events_ = nullptr;
  state_ = State::Destroyed;
  canvas_ = gfx::Surface();
  presented_ = gfx::Surface();
  // Comes last because the steps above, such as finding children by parent id, still rely on the
  // system's records.
  sys_.Forget(*this);
}

// ---- HeadlessWindowSystem -----------------------------------------------------

HeadlessWindowSystem::HeadlessWindowSystem(HeadlessClock& clock) : clock_(clock), screen_(640, 480) {
  // Both callbacks capture this, so the clock must outlive the system, whose destructor takes them
  // out again.
  clock_.SetMessageSink([this](NativeId id, int msg, std::intptr_t w, std::intptr_t l) { DeliverMessage(id, msg, w, l); });
  clock_.SetIdleHook([this] { return DeliverPaint(); });
}

HeadlessWindowSystem::~HeadlessWindowSystem() {
  clock_.SetMessageSink(nullptr);
  clock_.SetIdleHook(nullptr);
}

// Foreign and hosted ids come from outside and may lie ahead of the counter, so taken ones are
// skipped. The counter only rises here, which keeps late messages for a dead window from reaching
// a new one.
NativeId HeadlessWindowSystem::NewId() {
  while (alive_.count(next_id_) != 0 || foreign_.count(next_id_) != 0 || hosted_.count(next_id_) != 0) ++next_id_;
  return next_id_++;
}

bool HeadlessWindowSystem::Parents(NativeId id) const {
  return Find(id) != nullptr || hosted_.count(id) != 0 || foreign_.count(id) != 0;
}

// Returns null, with nothing registered, for a bad size, a dead or unknown parent, or a child
// without a parent. A parent given as a window takes precedence over a native id.
platform::Window* HeadlessWindowSystem::CreateWindow(const platform::WindowSpec& ws, platform::WindowEvents& events) {
  if (create_fails_) return nullptr;
  if (ws.rect.w < 0 || ws.rect.h < 0 || ws.rect.w > kMaxWindowSide || ws.rect.h > kMaxWindowSide) return nullptr;
  NativeId parent = 0;
  if (ws.parent.window != nullptr) {
    HeadlessWindow* p = Of(*ws.parent.window);
    if (p == nullptr) return nullptr;
    parent = p->native_id();
  } else if (ws.parent.native != 0) {
    if (!Parents(ws.parent.native)) return nullptr;
    parent = ws.parent.native;
  }
  if (ws.child && parent == 0) return nullptr;
  Point origin{ws.rect.x, ws.rect.y};
  if (ws.child) {
    // Child positions are relative to the parent: 10,20 inside a window at 100,50 gives origin
    // 110,70. Under a foreign or hosted parent the position stays as given.
    if (HeadlessWindow* p = Find(parent)) origin = {p->origin().x + ws.rect.x, p->origin().y + ws.rect.y};
  }
  const NativeId id = NewId();
  all_.push_back(std::make_unique<HeadlessWindow>(*this, id, ws, events, parent, origin));
  HeadlessWindow& w = *all_.back();
  alive_[id] = &w;
  w.Log("create");
  if (!w.child_) Raise(id, w.topmost_);
  if (w.visible_) {
    // OnShow is posted and not called, since the caller does not have the returned pointer yet.
    // The task looks the window up by id because it may be gone or hidden by then, and again after
    // OnShow for the same reason.
    clock_.PostTask([this, id] {
      HeadlessWindow* win = Find(id);
      if (win == nullptr || !win->visible_) return;
      win->events_->OnShow(*win, true);
      win = Find(id);
      if (win != nullptr && !win->child_ && win->visible_ && !win->minimized_) SetActive(id);
    });
    // Paints wait until the queue is empty, so the posted OnShow comes before the first OnPaint.
    RequestPaint(w);
  }
  return &w;
}

// out is left unchanged when the id is unknown.
bool HeadlessWindowSystem::NativeWindowSize(NativeId id, Size& out) const {
  if (auto f = foreign_.find(id); f != foreign_.end()) {
    out = f->second;
    return true;
  }
  if (auto h = hosted_.find(id); h != hosted_.end()) {
    out = h->second.size;
    return true;
  }
  if (HeadlessWindow* w = Find(id)) {
    out = {w->canvas_.width(), w->canvas_.height()};
    return true;
  }
  return false;
}

void HeadlessWindowSystem::CaptureScreen(gfx::Surface& dst) {
  // Cleared first, so pixels the copy does not reach read 0. The copy takes screen_ alone; window
  // canvases are not drawn into it.
  gfx::Fill(dst, dst.bounds(), 0);
  gfx::Blit(dst, 0, 0, dst.width(), dst.height(), screen_, 0, 0, gfx::Rop::Copy);
}

bool HeadlessWindowSystem::ProgramHasNoActiveWindow() const {
  if (no_active_override_) return *no_active_override_;
  if (active_ == 0) return true;
  if (alive_.count(active_) != 0 || hosted_.count(active_) != 0) return false;
  // An active foreign window counts as the program's own only while a live window of this system
  // has it as parent.
  if (foreign_.count(active_) != 0) {
    for (const auto& [id, w] : alive_) {
      if (w->parent_ == active_ && w->alive()) return false;
    }
  }
  return true;
}

void HeadlessWindowSystem::SetScreenSize(Size size) {
  screen_.Reset(std::clamp(size.w, 1, kMaxWindowSide), std::clamp(size.h, 1, kMaxWindowSide));
}

std::vector<Rect> HeadlessWindowSystem::Monitors() const {
  if (monitors_.empty()) return WindowSystem::Monitors();
  return monitors_;
}

// Id 0 is refused because it stands for no window. The new window becomes active at once, so the
// previous one hears Inactive before this returns.
bool HeadlessWindowSystem::AddForeignWindow(NativeId id, Size size) {
  if (id == 0 || Parents(id)) return false;
  foreign_[id] = size;
  SetActive(id);
  return true;
}

bool HeadlessWindowSystem::RemoveForeignWindow(NativeId id) {
  if (foreign_.count(id) == 0) return false;
  // The children go while their parent is still registered, so their handlers can still query its
  // size.
  DestroyChildrenOf(id);
  foreign_.erase(id);
  if (active_ == id) active_ = 0;
  clock_.RunUntilIdle();
  return true;
}

// Id 0 is accepted and leaves nothing active; any other id must be registered as foreign.
void HeadlessWindowSystem::ActivateForeign(NativeId id) {
  if (id != 0 && foreign_.count(id) == 0) return;
  SetActive(id);
  clock_.RunUntilIdle();
}

HeadlessWindow* HeadlessWindowSystem::Find(NativeId id) const {
  auto it = alive_.find(id);
  return it != alive_.end() && it->second->alive() ? it->second : nullptr;
}

// Matches by address only and never reads w. A window of another system, or one being destroyed,
// gives null.
HeadlessWindow* HeadlessWindowSystem::Of(const platform::Window& w) const {
  for (const auto& [id, win] : alive_) {
    if (win == &w) return win->alive() ? win : nullptr;
  }
  return nullptr;
}

std::vector<HeadlessWindow*> HeadlessWindowSystem::Windows() const {
  std::vector<HeadlessWindow*> out;
  for (const auto& w : all_) {
    if (w->alive()) out.push_back(w.get());
  }
  return out;
}

std::vector<HeadlessWindow*> HeadlessWindowSystem::FindWindows(std::string_view title) const {
  std::vector<HeadlessWindow*> out;
  for (const auto& w : all_) {
    if (w->alive() && !w->child_ && w->title_ == title) out.push_back(w.get());
  }
  return out;
}

std::vector<HeadlessWindow*> HeadlessWindowSystem::ChildrenOf(NativeId parent) const {
  std::vector<HeadlessWindow*> out;
  for (const auto& w : all_) {
    // Tests the parent alone, so top-level windows owned by it are included and die with it in
    // DestroyChildrenOf.
    if (w->alive() && w->parent_ == parent) out.push_back(w.get());
  }
  return out;
}

// Front to back. Hosted parents have a place in the stack but are left out here, as Find knows
// only this system's windows.
std::vector<HeadlessWindow*> HeadlessWindowSystem::StackOrder() const {
  std::vector<HeadlessWindow*> out;
  for (NativeId id : stack_) {
    if (HeadlessWindow* w = Find(id)) out.push_back(w);
  }
  return out;
}

bool HeadlessWindowSystem::IsTopmost(NativeId id) const {
  if (auto h = hosted_.find(id); h != hosted_.end()) return h->second.topmost;
  auto it = alive_.find(id);
  return it != alive_.end() && it->second->topmost_;
}

void HeadlessWindowSystem::Unstack(NativeId id) { std::erase(stack_, id); }

// Puts a topmost window at the very front and any other just behind the topmost band: with T1, T2,
// A, B, raising the ordinary B gives T1, T2, B, A.
void HeadlessWindowSystem::Raise(NativeId id, bool topmost) {
  Unstack(id);
  auto pos = stack_.begin();
  if (!topmost) {
    while (pos != stack_.end() && IsTopmost(*pos)) ++pos;
  }
  stack_.insert(pos, id);
}

void HeadlessWindowSystem::ToBottom(NativeId id) {
  Unstack(id);
  stack_.push_back(id);
}

// active_ changes before either event, so handlers already see the new state. Foreign and hosted
// ids can be active but receive no event here.
void HeadlessWindowSystem::SetActive(NativeId id, Activation how) {
  if (id == active_) return;
  const NativeId old = active_;
  active_ = id;
  if (HeadlessWindow* w = Find(old); w != nullptr && !w->child_) {
    w->events_->OnActivate(*w, Activation::Inactive, w->minimized_);
  }
  // The handler of the old window may have activated a third one or destroyed this one; then the
  // event is left out.
  if (HeadlessWindow* w = Find(id); w != nullptr && active_ == id) {
    w->events_->OnActivate(*w, how, w->minimized_);
  }
}

void HeadlessWindowSystem::DestroyChildrenOf(NativeId parent) {
  // Works on a copy of the list. A handler may destroy a sibling early, and Destroy then returns
  // at once for it.
  for (HeadlessWindow* w : ChildrenOf(parent)) w->Destroy();
}

void HeadlessWindowSystem::DestroyAll() {
  for (;;) {
    // Read anew each round, since one Destroy also takes the children and its handlers may create
    // windows.
    std::vector<HeadlessWindow*> left = Windows();
    if (left.empty()) return;
    left.front()->Destroy();
  }
}

// Removes the window from every lookup but leaves the object in all_, so methods still on the call
// stack can go on asking whether it is alive.
void HeadlessWindowSystem::Forget(HeadlessWindow& w) {
  Unstack(w.id_);
  alive_.erase(w.id_);
  std::erase(paint_queue_, w.id_);
  if (active_ == w.id_) active_ = 0;
}

void HeadlessWindowSystem::AddHosted(NativeId id, const HostedParent& info) {
  hosted_[id] = info;
  Raise(id, info.topmost);
}

void HeadlessWindowSystem::RemoveHosted(NativeId id) {
  DestroyChildrenOf(id);
  hosted_.erase(id);
  Unstack(id);
  if (active_ == id) active_ = 0;
}

void HeadlessWindowSystem::DeliverMessage(NativeId id, int msg, std::intptr_t w, std::intptr_t l) {
  if (HeadlessWindow* win = Find(id)) win->events_->OnMessage(*win, msg, w, l);
}

void HeadlessWindowSystem::RequestPaint(HeadlessWindow& w) {
  // Several requests before the next delivery end in a single OnPaint.
  if (w.paint_pending_) return;
  w.paint_pending_ = true;
  paint_queue_.push_back(w.id_);
}

// Paints at most one window per call, so messages posted by its handler are delivered before the
// next window paints.
bool HeadlessWindowSystem::DeliverPaint() {
  while (!paint_queue_.empty()) {
    const NativeId id = paint_queue_.front();
    paint_queue_.erase(paint_queue_.begin());
    HeadlessWindow* w = Find(id);
    if (w == nullptr) continue;
    // Cleared before OnPaint so that a request made by the handler is queued as a new paint.
    w->paint_pending_ = false;
    // The request is dropped, not kept; Show and Restore make a new one.
    if (!w->visible_ || w->minimized_) continue;
    ++w->paints_;
    w->events_->OnPaint(*w);
    return true;
  }
  return false;
}

HeadlessWindow* HeadlessWindowSystem::Ready(platform::Window& w) { return Of(w); }

bool HeadlessWindowSystem::MoveMouse(platform::Window& w, Point client) {
  HeadlessWindow* win = Ready(w);
  if (win == nullptr) return false;
  // Kept in screen coordinates and set before the event, so the handler finds the cursor already
  // there: client 5,5 in a window at 100,50 gives 105,55.
  cursor_ = {win->origin_.x + client.x, win->origin_.y + client.y};
  win->events_->OnMouseMove(*win, client);
  clock_.RunUntilIdle();
  return true;
}

bool HeadlessWindowSystem::PressButton(platform::Window& w, platform::MouseButton button, Point client) {
  HeadlessWindow* win = Ready(w);
  if (win == nullptr) return false;
  cursor_ = {win->origin_.x + client.x, win->origin_.y + client.y};
  win->events_->OnButtonDown(*win, button, client);
  clock_.RunUntilIdle();
  return true;
}

// Goes to the given window whether or not it is active. Work the key posts is delivered before
// this returns, but virtual time stands still.
bool HeadlessWindowSystem::PressKey(platform::Window& w, int key) {
  HeadlessWindow* win = Ready(w);
  if (win == nullptr) return false;
  win->events_->OnKeyDown(*win, key);
  clock_.RunUntilIdle();
  return true;
}

bool HeadlessWindowSystem::SendSysCommand(platform::Window& w, int command) {
  HeadlessWindow* win = Ready(w);
  if (win == nullptr) return false;
  win->events_->OnSysCommand(*win, command);
  clock_.RunUntilIdle();
  return true;
}

// Unlike SetActive, this reports to the window even if it was active already, and passes the
// caller's minimized value instead of the window's own state.
bool HeadlessWindowSystem::Activate(platform::Window& w, Activation how, bool minimized) {
  HeadlessWindow* win = Ready(w);
  if (win == nullptr) return false;
  const NativeId id = win->id_;
  if (how == Activation::Inactive) {
    if (active_ == id) active_ = 0;
  } else if (active_ != id) {
    const NativeId old = active_;
    active_ = id;
    if (HeadlessWindow* o = Find(old); o != nullptr && !o->child_) {
      o->events_->OnActivate(*o, Activation::Inactive, o->minimized_);
    }
  }
  // The other window's handler may have destroyed this one, so it is looked up by the saved id.
  if ((win = Find(id)) != nullptr) win->events_->OnActivate(*win, how, minimized);
  clock_.RunUntilIdle();
  return true;
}

// Only sends the close command. True means it was delivered, and the window may well still be
// open.
bool HeadlessWindowSystem::Close(platform::Window& w) { return SendSysCommand(w, platform::kScClose); }

// Paints directly, past the queue and its tests for hidden or minimized windows. A paint already
// queued still follows.
bool HeadlessWindowSystem::Expose(platform::Window& w) {
  HeadlessWindow* win = Ready(w);
  if (win == nullptr) return false;
  ++win->paints_;
  win->events_->OnPaint(*win);
  clock_.RunUntilIdle();
  return true;
}

bool HeadlessWindowSystem::SendCommand(platform::Window& w, int id) {
  HeadlessWindow* win = Ready(w);
  if (win == nullptr) return false;
  win->events_->OnCommand(*win, id);
  clock_.RunUntilIdle();
  return true;
}

}  // namespace rw::headless
