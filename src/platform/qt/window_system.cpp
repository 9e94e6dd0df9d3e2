#include "platform/qt/window_system.h"

#include <algorithm>
#include <cstdlib>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "platform/qt/keys.h"

namespace rw::qt {

using platform::NativeId;
using platform::Rect;

namespace {

// Events the backend posts to its own windows.
constexpr QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::User + 1);
constexpr QEvent::Type kShownEvent = static_cast<QEvent::Type>(QEvent::User + 2);
constexpr QEvent::Type kNativeGoneEvent = static_cast<QEvent::Type>(QEvent::User + 3);
constexpr QEvent::Type kSysCommandEvent = static_cast<QEvent::Type>(QEvent::User + 4);
constexpr QEvent::Type kPresentEvent = static_cast<QEvent::Type>(QEvent::User + 5);

// Pending rectangles beyond this merge into their bounds (a hidden window
// that keeps being drawn must not grow a region without end).
constexpr int kMaxPendingRects = 256;

class MessageEvent final : public QEvent {
 public:
  MessageEvent(int msg, std::intptr_t w, std::intptr_t l) : QEvent(kMessageEvent), msg(msg), w(w), l(l) {}
  int msg;
  std::intptr_t w, l;
};

class SysCommandEvent final : public QEvent {
 public:
  explicit SysCommandEvent(int command) : QEvent(kSysCommandEvent), command(command) {}
  int command;
};

QRect Clip(const Rect& r, int w, int h) {
  const long long x0 = std::max<long long>(r.x, 0), y0 = std::max<long long>(r.y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(r.x) + r.w, w);
  const long long y1 = std::min<long long>(static_cast<long long>(r.y) + r.h, h);
  if (x1 <= x0 || y1 <= y0) return {};
  return QRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
}

QRect ScreenGeometry() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s != nullptr ? s->geometry() : QRect();
}

// A rectangle that is exactly one monitor.
bool IsMonitor(const Rect& r) {
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect g = s != nullptr ? s->geometry() : QRect();
    if (!g.isEmpty() && r.x == g.x() && r.y == g.y() && r.w == g.width() && r.h == g.height()) return true;
  }
  return false;
}

}  // namespace

// ---- QtWindow -----------------------------------------------------------------

QtWindow::QtWindow(QtWindowSystem& sys, const platform::WindowSpec& ws, platform::WindowEvents& events,
                   QWidget* parent)
    : QWidget(parent), sys_(sys), spec_(ws), events_(&events), child_(ws.child), title_(ws.title) {
  if (ws.rect.w > 0 && ws.rect.h > 0) {
    // Presented from shared memory: the canvas lies there from the start.
    if (sys_.presenter() != nullptr) canvas_ = sys_.presenter()->NewCanvas(ws.rect.w, ws.rect.h);
    if (!canvas_.valid()) canvas_.Reset(ws.rect.w, ws.rect.h);
  }
  const bool top_level = !child_ || parent == nullptr;
  if (top_level) {
    Qt::WindowFlags flags = Qt::Window;
    if (ws.popup || child_) flags |= Qt::FramelessWindowHint;
    if (ws.topmost && !child_) {
      flags |= Qt::WindowStaysOnTopHint;
      topmost_ = true;
    }
    setWindowFlags(flags);
    fullscreen_ = !child_ && ws.popup && ws.parent.none() && IsMonitor(ws.rect);
    setFocusPolicy(Qt::StrongFocus);
  }
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Presented straight from the canvas: Qt paints nothing of it, so it
  // keeps no backing store for it and sends no pixels of its own.
  direct_wanted_ = sys_.presenter() != nullptr;
  if (direct_wanted_) {
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_PaintOnScreen);
  }
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setMouseTracking(true);
  setWindowTitle(QString::fromStdString(title_));
  setGeometry(ws.rect.x, ws.rect.y, std::max(ws.rect.w, 0), std::max(ws.rect.h, 0));
  if (!child_) setFixedSize(std::max(ws.rect.w, 0), std::max(ws.rect.h, 0));
  visible_ = ws.visible;
}

QtWindow::~QtWindow() {
  if (gone_ != nullptr) *gone_ = true;
  // Deleted by Qt with a parent before Destroy ran: the system still hears
  // of it, but nothing here may reschedule this object.
  if (state_ == State::Alive) {
    state_ = State::Destroying;
    KillAllTimers();
    events_->OnDestroy(*this);
    sys_.DestroyChildrenOf(this);
    KillAllTimers();
    events_->OnFinalDestroy(*this);
    events_ = nullptr;
    state_ = State::Destroyed;
    sys_.Forget(this);
  }
}

gfx::Surface& QtWindow::canvas() {
  // The server may still be reading what the last frame sent.
  if (x11_) x11_->WaitForServer();
  return canvas_;
}

void QtWindow::Invalidate(const Rect& r) {
  MapDeferred();
  if (!alive()) return;
  const QRect c = Clip(r, canvas_.width(), canvas_.height());
  if (c.isEmpty()) return;
  // Inside the paint under way the rectangle is painted when the handler
  // returns; asking again would only paint it twice.
  if (in_paint_ && (QRegion(c) - paint_region_).isEmpty()) return;
  if (x11_) {
    // The object's own rectangle, sent as it is once the handler returns.
    x11_->Add({c.x(), c.y(), c.width(), c.height()});
    // Inside one of this window's handlers the rectangles go out when it
    // returns (event()); only a call from elsewhere needs a present posted.
    if (dispatching_ == 0 && !present_posted_) {
      present_posted_ = true;
      QCoreApplication::postEvent(this, new QEvent(kPresentEvent));
    }
    return;
  }
  pending_ += c;
  if (pending_.rectCount() > kMaxPendingRects) pending_ = QRegion(pending_.boundingRect());
  update(c);
}

void QtWindow::SetTimer(int id, int period_ms) {
  if (!alive()) return;
  KillTimer(id);
  const int period = std::max(period_ms, platform::kMinTimerPeriodMs);
  const int qt_id = startTimer(period, Qt::PreciseTimer);
  if (qt_id == 0) return;
  timer_of_id_[id] = qt_id;
  id_of_timer_[qt_id] = id;
  period_of_id_[id] = period;
}

void QtWindow::KillTimer(int id) {
  auto it = timer_of_id_.find(id);
  if (it == timer_of_id_.end()) return;
  killTimer(it->second);
  id_of_timer_.erase(it->second);
  period_of_id_.erase(id);
  timer_of_id_.erase(it);
}

void QtWindow::KillAllTimers() {
  for (const auto& [id, qt_id] : timer_of_id_) killTimer(qt_id);
  timer_of_id_.clear();
  id_of_timer_.clear();
  period_of_id_.clear();
}

std::map<int, int> QtWindow::timers() const { return period_of_id_; }

void QtWindow::Post(int msg, std::intptr_t w, std::intptr_t l) {
  if (!alive()) return;
  QCoreApplication::postEvent(this, new MessageEvent(msg, w, l));
}

void QtWindow::SetTitle(const std::string& title) {
  if (state_ == State::Destroyed) return;
  title_ = title;
  setWindowTitle(QString::fromStdString(title));
}

void QtWindow::ShowOnDesktop() {
  if (minimized_) return;
  if (fullscreen_) {
    // Without a window manager nothing else places a full-screen window;
    // the monitor it covers is the one its rectangle names.
    setGeometry(spec_.rect.x, spec_.rect.y, spec_.rect.w, spec_.rect.h);
    if (stepped_back_) {
      show();
    } else {
      showFullScreen();
    }
  } else {
    show();
  }
}

void QtWindow::MakeDesktopBackground() {
  background_ = true;
  setWindowFlags(windowFlags() | Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
                 Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnBottomHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
}

void QtWindow::AttachPresenter() {
  if (x11_ || !direct_wanted_ || !alive() || !canvas_.valid() || sys_.presenter() == nullptr) return;
  x11_ = sys_.presenter()->Attach(native_id(), canvas_);
  if (!x11_) {
    // Painted through Qt after all.
    direct_wanted_ = false;
    setAttribute(Qt::WA_PaintOnScreen, false);
  }
}

void QtWindow::Present() {
  MapDeferred();
  if (x11_ && alive()) x11_->Flush();
}

void QtWindow::Update() {
  MapDeferred();
  if (!x11_ || !alive() || !x11_->queued()) return;
  // Qt's requests first (the window's map among them), then the pixels.
  if (sys_.x11() != nullptr) sys_.x11()->Flush();
  x11_->Flush();
}

QPaintEngine* QtWindow::paintEngine() const { return direct_wanted_ ? nullptr : QWidget::paintEngine(); }

void QtWindow::ShowAtCreation() {
  // A full-screen window presented from our canvas goes on the screen with
  // its first picture (at the latest on the loop's next turn). Mapping it
  // waits for the server, which is still keeping the screen it will cover:
  // that goes on while the tank is drawn instead.
  if (fullscreen_ && direct_wanted_ && !background_) {
    map_deferred_ = true;
    QCoreApplication::postEvent(this, new QEvent(kShownEvent));
    return;
  }
  MapAtCreation();
  QCoreApplication::postEvent(this, new QEvent(kShownEvent));
}

void QtWindow::MapDeferred() {
  if (!map_deferred_) return;
  map_deferred_ = false;
  if (alive() && visible_) MapAtCreation();
}

void QtWindow::MapAtCreation() {
  ShowOnDesktop();
  if (background_) lower();
  AttachPresenter();
  if (!child_) {
    raise();
    activateWindow();
  }
  RequestPaint();
}

void QtWindow::Show(bool show) {
  // Hidden before its first picture, it never goes on the screen.
  if (show) {
    MapDeferred();
  } else {
    map_deferred_ = false;
  }
  if (!alive() || visible_ == show) return;
  visible_ = show;
  events_->OnShow(*this, show);
  if (!alive()) return;
  if (show) {
    ShowOnDesktop();
    if (!child_ && !minimized_) {
      raise();
      activateWindow();
    }
    RequestPaint();
  } else {
    hide();
  }
}

void QtWindow::RequestPaint() {
  paint_requested_ = true;
  update();
}

bool QtWindow::IsMinimized() const { return minimized_ || (!child_ && isMinimized()); }

void QtWindow::Minimize() {
  MapDeferred();
  if (!alive() || child_ || IsMinimized()) return;
  if (sys_.HasWindowManager()) {
    setWindowState(windowState() | Qt::WindowMinimized);
  } else {
    // Nobody to iconify it: it leaves the screen and says it is minimised.
    minimized_ = true;
    hide();
    ReportActivation();
  }
}

void QtWindow::Restore() {
  MapDeferred();
  if (!alive()) return;
  const bool was_minimized = IsMinimized();
  if (minimized_) {
    minimized_ = false;
    if (visible_) ShowOnDesktop();
  } else if (!child_ && isMinimized()) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
  }
  if (!child_ && visible_) {
    raise();
    activateWindow();
  }
  if (was_minimized) RequestPaint();
}

void QtWindow::ApplyFlags(Qt::WindowFlags flags) {
  // setWindowFlags would re-create (and hide) the window; tell the window
  // system instead, which sets _NET_WM_STATE_ABOVE / _BELOW under a manager.
  overrideWindowFlags(flags);
  if (QWindow* handle = windowHandle()) handle->setFlags(flags);
}

void QtWindow::SetZOrder(platform::ZOrder z) {
  MapDeferred();
  if (!alive()) return;
  if (child_) {
    if (z == platform::ZOrder::Bottom) {
      lower();
    } else {
      raise();
    }
    return;
  }
  Qt::WindowFlags flags = windowFlags();
  switch (z) {
    case platform::ZOrder::Topmost:
      topmost_ = true;
      ApplyFlags((flags | Qt::WindowStaysOnTopHint) & ~Qt::WindowStaysOnBottomHint);
      ComeBackUp();
      raise();
      break;
    case platform::ZOrder::NotTopmost:
      // Has no effect on a window that is not topmost (it stays where a
      // move to the bottom put it).
      if (!topmost_) break;
      topmost_ = false;
      ApplyFlags(flags & ~Qt::WindowStaysOnTopHint);
      raise();
      break;
    case platform::ZOrder::Bottom:
      topmost_ = false;
      ApplyFlags((flags & ~Qt::WindowStaysOnTopHint) | Qt::WindowStaysOnBottomHint);
      StepBack();
      break;
    case platform::ZOrder::Normal:
      raise();
      break;
  }
}

void QtWindow::StepBack() {
  // A full-screen window is stacked over everything by the window manager,
  // whatever else it asks for, and the active one stays over the others:
  // at the bottom it is neither, and the keyboard goes to whoever is on top.
  if (fullscreen_ && !stepped_back_) {
    stepped_back_ = true;
    if (isFullScreen()) {
      setWindowState(windowState() & ~Qt::WindowFullScreen);
      setGeometry(spec_.rect.x, spec_.rect.y, spec_.rect.w, spec_.rect.h);
    }
  }
  lower();
  X11Desktop* x11 = sys_.x11();
  if (x11 != nullptr && isActiveWindow()) {
    std::vector<NativeId> ours;
    for (QtWindow* w : sys_.Windows()) {
      if (!w->is_child()) ours.push_back(w->native_id());
    }
    x11->GiveAwayFocus(ours);
  }
}

void QtWindow::ComeBackUp() {
  if (!stepped_back_) return;
  stepped_back_ = false;
  if (fullscreen_ && visible_ && !IsMinimized()) showFullScreen();
}

void QtWindow::BringToFront() {
  MapDeferred();
  if (!alive() || child_) return;
  // Brought forward, a window sent to the bottom leaves the bottom layer
  // (it stays out of the full-screen state until it is made topmost).
  if ((windowFlags() & Qt::WindowStaysOnBottomHint) != 0) ApplyFlags(windowFlags() & ~Qt::WindowStaysOnBottomHint);
  raise();
  if (!visible_ || IsMinimized()) return;
  // Under a window manager, asked as a pager asks: granted even where
  // programs are kept from taking the focus.
  if (sys_.HasWindowManager()) {
    sys_.x11()->Activate(native_id());
  } else {
    activateWindow();
  }
}

bool QtWindow::GrabInput(bool grab) {
  MapDeferred();
  if (!alive() || child_) return !grab;
  X11Desktop* x11 = sys_.x11();
  if (x11 == nullptr) return true;  // nothing outside the program to keep out
  if (!grab) {
    if (grabbing_) x11->UngrabInput();
    grabbing_ = false;
    return true;
  }
  grabbing_ = x11->GrabInput(native_id());
  return grabbing_;
}

void QtWindow::ShowCursor(bool show) {
  if (!alive()) return;
  const bool was_visible = cursor_count_ >= 0;
  cursor_count_ += show ? 1 : -1;
  const bool visible = cursor_count_ >= 0;
  if (visible == was_visible) return;
  if (visible) {
    unsetCursor();
  } else {
    setCursor(Qt::BlankCursor);
  }
}

void QtWindow::Destroy() {
  if (state_ != State::Alive) return;
  if (grabbing_) GrabInput(false);  // a lock ends with its window
  state_ = State::Destroying;  // no events from here on, activation included
  KillAllTimers();
  events_->OnDestroy(*this);
  sys_.DestroyChildrenOf(this);
  KillAllTimers();
  platform::WindowEvents* events = events_;
  events_ = nullptr;
  events->OnFinalDestroy(*this);  // the object behind may be gone after this
  state_ = State::Destroyed;
  sys_.Forget(this);
  x11_.reset();
  canvas_ = gfx::Surface();
  pending_ = QRegion();
  if (!native_gone_) hide();
  deleteLater();
}

NativeId QtWindow::native_id() const {
  if (native_ == 0 && state_ != State::Destroyed) native_ = static_cast<NativeId>(const_cast<QtWindow*>(this)->winId());
  return native_;
}

void QtWindow::Embed(QWindow* foreign_window, NativeId foreign_id) {
  foreign_ = foreign_id;
  native_id();  // the widget needs a native window to have a parent
  if (QWindow* handle = windowHandle()) {
    if (child_) {
      handle->setParent(foreign_window);
    } else {
      handle->setTransientParent(foreign_window);
    }
  }
  // Our window is a child of the foreign one on the Qt side too, and the
  // widget announces its end before its window goes: the foreign wrapper
  // may go only afterwards.
  QObject::connect(this, &QObject::destroyed, foreign_window, &QObject::deleteLater);
  setGeometry(spec_.rect.x, spec_.rect.y, std::max(spec_.rect.w, 0), std::max(spec_.rect.h, 0));
}

void QtWindow::PostNativeGone() { QCoreApplication::postEvent(this, new QEvent(kNativeGoneEvent)); }

void QtWindow::PostSysCommand(int command) {
  if (alive()) QCoreApplication::postEvent(this, new SysCommandEvent(command));
}

bool QtWindow::event(QEvent* e) {
  // The handler may delete the widget (a deferred delete, a parent going):
  // then nothing of it may be touched on the way out.
  bool gone = false;
  bool* const outer = gone_;
  gone_ = &gone;
  ++dispatching_;
  const bool handled = Dispatch(e);
  if (gone) {
    if (outer != nullptr) *outer = true;
    return handled;
  }
  gone_ = outer;
  --dispatching_;
  // What the handler drew goes to the server as it returns: a frame is one
  // write, with no posted event (an allocation and a wake-up of the loop).
  if (x11_ && x11_->queued()) Present();
  return handled;
}

bool QtWindow::Dispatch(QEvent* e) {
  switch (static_cast<int>(e->type())) {
    case kMessageEvent: {
      if (alive()) {
        const auto* m = static_cast<MessageEvent*>(e);
        events_->OnMessage(*this, m->msg, m->w, m->l);
      }
      return true;
    }
    case kShownEvent:
      MapDeferred();
      if (alive() && visible_) events_->OnShow(*this, true);
      return true;
    case kSysCommandEvent:
      if (alive()) events_->OnSysCommand(*this, static_cast<SysCommandEvent*>(e)->command);
      return true;
    case kPresentEvent:
      present_posted_ = false;
      Present();
      return true;
    case QEvent::Enter:
      sys_.PointerSeen(static_cast<QEnterEvent*>(e)->globalPosition().toPoint());
      break;
    case QEvent::Leave:
      sys_.PointerLeft();
      break;
    case kNativeGoneEvent:
      native_gone_ = true;
      Destroy();
      return true;
    case QEvent::KeyPress: {
      // Tab is a key here, not a move between controls.
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
        keyPressEvent(k);
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::event(e);
}

void QtWindow::paintEvent(QPaintEvent* e) {
  AttachPresenter();
  if (x11_) {
    // Only the desktop asks (exposure, first show, restore): invalidated
    // rectangles never come this way. The system draws the pixels anew.
    paint_region_ = e->region();
    if (alive() && visible_ && !IsMinimized()) {
      paint_requested_ = false;
      ++paints_;
      in_paint_ = true;
      events_->OnPaint(*this);
      in_paint_ = false;
    }
    if (x11_) {
      for (const QRect& r : paint_region_) x11_->Add({r.x(), r.y(), r.width(), r.height()});
      Present();
    }
    paint_region_ = QRegion();
    return;
  }
  paint_region_ = e->region();
  if (alive() && visible_ && !IsMinimized()) {
    // Pixels the system has not just invalidated: the desktop lost them
    // (first show, exposure, restore), so the system draws them anew.
    // Qt may merge our rectangles into their bounds; those are ours too.
    const bool lost = paint_requested_ || !(paint_region_ - QRegion(pending_.boundingRect())).isEmpty();
    if (lost) {
      paint_requested_ = false;
      ++paints_;
      in_paint_ = true;
      events_->OnPaint(*this);
      in_paint_ = false;
    }
  }
  pending_ -= paint_region_;
  QPainter painter(this);
  const QRect canvas_rect(0, 0, canvas_.width(), canvas_.height());
  if (canvas_.valid()) {
    // The canvas is 0x00RRGGBB, which is RGB32 with the unused byte at 0:
    // drawn as it is, without a copy.
    const QImage image(reinterpret_cast<const uchar*>(canvas_.row(0)), canvas_.width(), canvas_.height(),
                       static_cast<qsizetype>(canvas_.width()) * 4, QImage::Format_RGB32);
    for (const QRect& r : paint_region_ & canvas_rect) painter.drawImage(r.topLeft(), image, r);
  }
  for (const QRect& r : paint_region_ - QRegion(canvas_rect)) painter.fillRect(r, Qt::black);
  paint_region_ = QRegion();
}

void QtWindow::timerEvent(QTimerEvent* e) {
  auto it = id_of_timer_.find(e->timerId());
  if (it == id_of_timer_.end()) {
    QWidget::timerEvent(e);
    return;
  }
  if (alive()) events_->OnTimer(*this, it->second);
}

void QtWindow::mouseMoveEvent(QMouseEvent* e) {
  sys_.PointerSeen(e->globalPosition().toPoint());
  if (!alive()) return;
  const QPoint p = e->position().toPoint();
  events_->OnMouseMove(*this, {p.x(), p.y()});
}

void QtWindow::mousePressEvent(QMouseEvent* e) {
  if (!alive()) return;
  platform::MouseButton button;
  switch (e->button()) {
    case Qt::LeftButton: button = platform::MouseButton::Left; break;
    case Qt::MiddleButton: button = platform::MouseButton::Middle; break;
    case Qt::RightButton: button = platform::MouseButton::Right; break;
    default: return;
  }
  const QPoint p = e->position().toPoint();
  events_->OnButtonDown(*this, button, {p.x(), p.y()});
}

void QtWindow::keyPressEvent(QKeyEvent* e) {
  if (!alive()) return;
  events_->OnKeyDown(*this, KeyCodeFor(e->key()));
}

void QtWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::WindowStateChange &&
      (static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized) != 0 && !isMinimized()) {
    // Back from the window manager's icon: what the desktop shows is what
    // the window held before, not what the tank is now.
    RequestPaint();
  }
  if (e->type() == QEvent::ActivationChange || e->type() == QEvent::WindowStateChange) ReportActivation();
  QWidget::changeEvent(e);
}

void QtWindow::ReportActivation() {
  if (!alive() || child_) return;
  const int active = isActiveWindow() && !minimized_ ? 1 : 0;
  if (active == last_activation_) return;
  last_activation_ = active;
  events_->OnActivate(*this, active ? platform::Activation::Active : platform::Activation::Inactive, IsMinimized());
}

void QtWindow::closeEvent(QCloseEvent* e) {
  // The system decides; closing is its DefaultSysCommand.
  e->ignore();
  if (alive()) events_->OnSysCommand(*this, platform::kScClose);
}

// ---- QtWindowSystem -----------------------------------------------------------

QtWindowSystem::QtWindowSystem() : x11_(X11Desktop::Open()) {
  if (x11_) x11_->SetDestroyHandler([this](NativeId id) { NativeDestroyed(id); });
  const char* no_shm = std::getenv("REEFWICK_NO_SHM");
  if (x11_ && (no_shm == nullptr || no_shm[0] == '\0')) presenter_ = X11Presenter::Open(nullptr);
  // A window invalidated while one of its handlers runs a loop of its own
  // (a menu, a dialog) by someone else's handler: sent before the loop
  // sleeps.
  if (presenter_) {
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
      before_sleep_ = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [this] { PresentQueued(); });
    }
  }
}

QtWindowSystem::~QtWindowSystem() {
  QObject::disconnect(before_sleep_);
  DestroyAll();
}

void QtWindowSystem::PresentQueued() {
  for (QtWindow* w : alive_) {
    if (w->x11_ && w->x11_->queued()) w->Present();
  }
}

platform::Window* QtWindowSystem::CreateWindow(const platform::WindowSpec& ws, platform::WindowEvents& events) {
  if (qApp == nullptr) return nullptr;
  if (ws.rect.w < 0 || ws.rect.h < 0 || ws.rect.w > kMaxWindowSide || ws.rect.h > kMaxWindowSide) {
    return nullptr;
  }
  QWidget* parent = nullptr;
  NativeId foreign = 0;
  if (ws.parent.window != nullptr) {
    parent = Of(*ws.parent.window);
    if (parent == nullptr) return nullptr;
  } else if (ws.parent.native != 0) {
    // Our own widgets first (a running dialog's AsParent), then X11.
    QWidget* own = QWidget::find(static_cast<WId>(ws.parent.native));
    if (own != nullptr) {
      auto* ours = dynamic_cast<QtWindow*>(own);
      if (ours != nullptr && !ours->alive()) return nullptr;
      parent = own;
    } else if (x11_ != nullptr && x11_->WindowExists(ws.parent.native)) {
      foreign = ws.parent.native;
    } else {
      return nullptr;
    }
  }
  if (ws.child && parent == nullptr && foreign == 0) return nullptr;

  // A tank on the desktop itself ("-root") is its animated background:
  // under every window and deaf to input, so the desktop's own clicks and
  // menus still work. On the real root it is a window of its own that no
  // window manager takes in (a plain child of the root would be managed
  // like any program's window, framed and on top).
  bool background = false;
  if (foreign != 0 && ws.child && (foreign == x11_->Root() || foreign == x11_->VirtualRoot())) {
    background = true;
    if (foreign == x11_->Root()) foreign = 0;
  }
  auto* w = new QtWindow(*this, ws, events, parent);
  alive_.push_back(w);
  if (background) w->MakeDesktopBackground();
  if (foreign != 0) w->Embed(QWindow::fromWinId(static_cast<WId>(foreign)), foreign);
  if (ws.visible) w->ShowAtCreation();
  return w;
}

platform::Size QtWindowSystem::ScreenSize() const {
  const QRect s = ScreenGeometry();
  return {s.width(), s.height()};
}

std::vector<platform::Rect> QtWindowSystem::Monitors() const {
  std::vector<platform::Rect> out;
  // The primary screen first, so the first tank is the one on it.
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr && !primary->geometry().isEmpty()) {
    const QRect g = primary->geometry();
    out.push_back({g.x(), g.y(), g.width(), g.height()});
  }
  for (QScreen* s : QGuiApplication::screens()) {
    if (s == nullptr || s == primary) continue;
    const QRect g = s->geometry();
    if (g.isEmpty()) continue;
    out.push_back({g.x(), g.y(), g.width(), g.height()});
  }
  if (out.empty()) return WindowSystem::Monitors();
  return out;
}

bool QtWindowSystem::NativeWindowSize(NativeId id, platform::Size& out) const {
  if (id == 0) return false;
  if (QWidget* own = QWidget::find(static_cast<WId>(id))) {
    if (auto* ours = dynamic_cast<QtWindow*>(own)) {
      if (!ours->alive()) return false;
      out = {ours->canvas().width(), ours->canvas().height()};
    } else {
      out = {own->width(), own->height()};
    }
    return true;
  }
  return x11_ != nullptr && x11_->WindowSize(id, out);
}

void QtWindowSystem::CaptureScreen(gfx::Surface& dst) { CaptureDesktop(dst, 0, {0, 0}); }

void QtWindowSystem::CaptureDesktop(gfx::Surface& dst, NativeId host, platform::Point origin) {
  if (!dst.valid()) return;
  if (host != 0 && x11_ != nullptr && x11_->DesktopPictureFor(host, dst)) return;
  if (x11_ != nullptr && x11_->ReadScreen(origin, dst)) return;
  gfx::Fill(dst, dst.bounds(), 0);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // Window 0 is the whole desktop; the offset is the monitor's place on it.
  const QRect g = screen->geometry();
  const QImage image = screen->grabWindow(0, origin.x - g.x(), origin.y - g.y(), dst.width(), dst.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  const int w = std::min(image.width(), dst.width()), h = std::min(image.height(), dst.height());
  for (int y = 0; y < h; ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    gfx::Pixel* out = dst.row(y);
    for (int x = 0; x < w; ++x) out[x] = src[x] & 0xffffffu;
  }
}

std::unique_ptr<platform::DesktopPicture> QtWindowSystem::KeepDesktop(platform::Size size, NativeId host,
                                                                      platform::Point origin) {
  // A saver daemon's picture is copied here as before.
  if (host == 0 && x11_ != nullptr) {
    if (auto kept = x11_->KeepScreen(origin, size)) return kept;
  }
  return WindowSystem::KeepDesktop(size, host, origin);
}

bool QtWindowSystem::ProgramHasNoActiveWindow() const {
  if (QGuiApplication::focusWindow() != nullptr) return false;
  if (x11_ == nullptr) return true;
  // A preview inside another program's window: that program's window
  // being the active one counts as ours.
  const NativeId active = x11_->ActiveWindow();
  if (active == 0) return true;
  const NativeId top = x11_->TopLevelOf(active);
  if (top == 0) return true;
  for (QtWindow* w : alive_) {
    if (w->embedded() && x11_->TopLevelOf(w->native_id()) == top) return false;
  }
  return true;
}

platform::Point QtWindowSystem::CursorPosition() const {
  // Asking the server is a round trip; over our windows their events know.
  if (pointer_known_) return {pointer_.x(), pointer_.y()};
  // Elsewhere the answer to the question the last frame sent, where the
  // server's pixels are Qt's (no scaling).
  platform::Point at;
  if (presenter_ && qGuiApp->devicePixelRatio() == 1.0 && presenter_->PointerPosition(at)) return at;
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

QtWindow* QtWindowSystem::Of(const platform::Window& w) const {
  for (QtWindow* win : alive_) {
    if (static_cast<const platform::Window*>(win) == &w) return win->alive() ? win : nullptr;
  }
  return nullptr;
}

std::vector<QtWindow*> QtWindowSystem::Windows() const {
  std::vector<QtWindow*> out;
  for (QtWindow* w : alive_) {
    if (w->alive()) out.push_back(w);
  }
  return out;
}

void QtWindowSystem::DestroyChildrenOf(const QWidget* parent) {
  for (;;) {
    auto it = std::find_if(alive_.begin(), alive_.end(),
                           [parent](QtWindow* w) { return w->alive() && w->parentWidget() == parent; });
    if (it == alive_.end()) return;
    (*it)->Destroy();
  }
}

void QtWindowSystem::DestroyAll() {
  while (!alive_.empty()) {
    QtWindow* w = alive_.front();
    if (w->alive()) {
      w->Destroy();
    } else {
      Forget(w);
    }
  }
}

bool QtWindowSystem::AnyTopmostVisible() const {
  return std::any_of(alive_.begin(), alive_.end(), [](QtWindow* w) {
    return w->alive() && !w->is_child() && w->topmost_ && w->IsVisible() && !w->IsMinimized();
  });
}

void QtWindowSystem::Forget(QtWindow* w) { std::erase(alive_, w); }

void QtWindowSystem::NativeDestroyed(NativeId id) {
  for (QtWindow* w : alive_) {
    if (w->alive() && w->embedded() && (w->native_ == id || w->foreign_ == id)) w->PostNativeGone();
  }
}

}  // namespace rw::qt
