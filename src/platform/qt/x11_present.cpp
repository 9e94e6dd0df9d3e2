#include "platform/qt/x11_present.h"

#include <poll.h>
#include <pthread.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include "platform/qt/put_rects.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
// Xlib last: its macros must not meet Qt's headers.
#include <X11/Xlib.h>

namespace rw::qt {

namespace {

// How long a frame waits at most for the server to have read the last one
// (a server that never answers must not hang the tank).
constexpr int kWaitLimitMs = 250;
// The oldest question whose answer still tells where the pointer is.
constexpr std::chrono::milliseconds kPointerAnswerAge{100};

// The segments of the canvases NewCanvas made and not yet attached, by
// their pixels' address.
using Segments = std::map<const void*, int>;

// Maps the pages of a new segment on a thread of its own while the tank is
// still being built: its first full frame then costs a copy, not some two
// thousand page faults. The pages' contents stay as they are (zero), and it
// works a piece at a time, so the memory map is never held long.
class PagePopulator {
 public:
  PagePopulator(void* addr, std::size_t bytes) : addr_(static_cast<char*>(addr)), bytes_(bytes) {
    // Without a thread the pages are simply taken as they are first drawn.
    started_ = pthread_create(&thread_, nullptr, &PagePopulator::Run, this) == 0;
  }
  ~PagePopulator() {
    stop_.store(true, std::memory_order_relaxed);
    if (started_) pthread_join(thread_, nullptr);
  }
  PagePopulator(const PagePopulator&) = delete;
  PagePopulator& operator=(const PagePopulator&) = delete;

 private:
  static constexpr std::size_t kPiece = std::size_t{256} << 10;

  static void* Run(void* self) {
    auto& p = *static_cast<PagePopulator*>(self);
#ifdef MADV_POPULATE_WRITE
    for (std::size_t at = 0; at < p.bytes_ && !p.stop_.load(std::memory_order_relaxed); at += kPiece) {
      // An older kernel does not know the advice: nothing is lost.
      if (madvise(p.addr_ + at, std::min(kPiece, p.bytes_ - at), MADV_POPULATE_WRITE) != 0) break;
    }
#endif
    return nullptr;
  }

  char* addr_;
  std::size_t bytes_;
  std::atomic<bool> stop_{false};
  bool started_ = false;
  pthread_t thread_{};
};

// Segments from this size up are populated ahead (a full-screen canvas).
constexpr std::size_t kPopulateAheadBytes = std::size_t{1} << 20;

// The canvas's pixels in a segment the server maps too (read-only there).
class SharedPixels final : public gfx::PixelMemory {
 public:
  explicit SharedPixels(void* addr, std::shared_ptr<Segments> made = nullptr,
                        std::unique_ptr<PagePopulator> populator = nullptr)
      : addr_(addr), made_(std::move(made)), populator_(std::move(populator)) {}
  ~SharedPixels() override {
    populator_.reset();  // done with the pages before they go
    if (made_) made_->erase(addr_);
    shmdt(addr_);
  }
  gfx::Pixel* data() override { return static_cast<gfx::Pixel*>(addr_); }

 private:
  void* addr_;
  std::shared_ptr<Segments> made_;
  std::unique_ptr<PagePopulator> populator_;
};

// A new segment of bytes, attached here and already marked for removal (it
// goes with its last user, even if we crash; Linux lets the server attach
// it still). nullptr when none can be had.
void* NewSegment(std::size_t bytes, int& id) {
  id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* addr = shmat(id, nullptr, 0);
  shmctl(id, IPC_RMID, nullptr);
  return addr == reinterpret_cast<void*>(-1) ? nullptr : addr;
}

template <typename Reply>
struct FreeReply {
  void operator()(Reply* r) const { std::free(r); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

}  // namespace

struct X11Presenter::Impl {
  xcb_connection_t* conn = nullptr;
  xcb_window_t root = 0;
  int completion_event = -1;
  // The pointer: the question out, and the last answer.
  bool pointer_asked = false;
  unsigned int pointer_question = 0;
  bool pointer_known = false;
  platform::Point pointer;
  std::chrono::steady_clock::time_point pointer_asked_at;
  std::shared_ptr<Segments> made = std::make_shared<Segments>();
  // Surfaces by segment, to route completions and errors.
  std::map<std::uint32_t, X11Surface*> surfaces;

  ~Impl() {
    if (conn != nullptr) xcb_disconnect(conn);
  }

  bool broken() const { return conn == nullptr || xcb_connection_has_error(conn) != 0; }

  void Handle(xcb_generic_event_t* ev) {
    const int type = ev->response_type & 0x7f;
    if (type == 0) {
      // An error: the window may be gone. Whatever waited for a request up
      // to this one will hear nothing more.
      const auto* err = reinterpret_cast<xcb_generic_error_t*>(ev);
      for (auto& [seg, s] : surfaces) {
        if (s->awaiting_ && static_cast<std::int32_t>(err->full_sequence - s->awaited_sequence_) >= 0) {
          s->awaiting_ = false;
        }
      }
    } else if (type == completion_event) {
      const auto* c = reinterpret_cast<xcb_shm_completion_event_t*>(ev);
      auto it = surfaces.find(c->shmseg);
      if (it != surfaces.end()) it->second->awaiting_ = false;
    }
    std::free(ev);
  }

  // One read of the socket, then what it brought: asking the socket again
  // would be a read that finds nothing, every frame.
  void AskPointer() {
    pointer_question = xcb_query_pointer(conn, root).sequence;
    pointer_asked = true;
    pointer_asked_at = std::chrono::steady_clock::now();
  }

  // The answer, when it is there (or waited for); false while it is not.
  bool TakePointer(bool wait) {
    void* reply = nullptr;
    xcb_generic_error_t* err = nullptr;
    if (wait) {
      reply = xcb_query_pointer_reply(conn, xcb_query_pointer_cookie_t{pointer_question}, &err);
    } else {
      // Sends the question if no frame has since.
      xcb_flush(conn);
      if (xcb_poll_for_reply(conn, pointer_question, &reply, &err) == 0) return false;
    }
    pointer_asked = false;
    ReplyPtr<xcb_query_pointer_reply_t> answer(static_cast<xcb_query_pointer_reply_t*>(reply));
    std::free(err);
    pointer_known = answer && answer->same_screen != 0;
    if (pointer_known) pointer = {answer->root_x, answer->root_y};
    return true;
  }

  void Drain() {
    xcb_generic_event_t* ev = xcb_poll_for_event(conn);
    while (ev != nullptr) {
      Handle(ev);
      ev = xcb_poll_for_queued_event(conn);
    }
  }
};

X11Presenter::X11Presenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11Presenter::~X11Presenter() = default;

std::shared_ptr<X11Presenter> X11Presenter::Open(const char* display_name) {
  if (display_name == nullptr) {
    // The display Qt runs on.
    auto* app = qGuiApp;
    auto* x11 = app != nullptr ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr) return nullptr;
    display_name = DisplayString(x11->display());
  }
  auto impl = std::make_unique<Impl>();
  int screen = 0;
  impl->conn = xcb_connect(display_name, &screen);
  if (impl->broken()) return nullptr;
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(impl->conn)); it.rem > 0; xcb_screen_next(&it), --screen) {
    if (screen == 0) impl->root = it.data->root;
  }
  if (impl->root == 0) return nullptr;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(impl->conn, &xcb_shm_id);
  if (ext == nullptr || !ext->present) return nullptr;
  ReplyPtr<xcb_shm_query_version_reply_t> version(
      xcb_shm_query_version_reply(impl->conn, xcb_shm_query_version(impl->conn), nullptr));
  if (!version) return nullptr;
  impl->completion_event = ext->first_event + XCB_SHM_COMPLETION;
  // Pixels go as they are: depth 24 in 32-bit units, least significant
  // byte first, which is 0x00RRGGBB in memory on this machine.
  const xcb_setup_t* setup = xcb_get_setup(impl->conn);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return nullptr;
  bool format_ok = false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
    if (it.data->depth == 24) format_ok = it.data->bits_per_pixel == 32;
  }
  const std::uint32_t probe = 0x00010203;
  unsigned char bytes[4];
  std::memcpy(bytes, &probe, 4);
  if (!format_ok || bytes[0] != 0x03) return nullptr;
  return std::shared_ptr<X11Presenter>(new X11Presenter(std::move(impl)));
}

std::unique_ptr<X11Surface> X11Presenter::Attach(platform::NativeId window, gfx::Surface& canvas) {
  Impl& x = *impl_;
  if (x.broken() || window == 0 || !canvas.valid()) return nullptr;
  const auto win = static_cast<xcb_window_t>(window);
  // The window was made on Qt's connection: the server must know it before
  // ours asks (once per window).
  if (auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
    if (x11->display() != nullptr) XSync(x11->display(), False);
  }
  // The window's depth and visual: only 24-bit true colour with the usual
  // masks shows our pixels as they are.
  ReplyPtr<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(x.conn, xcb_get_geometry(x.conn, win), nullptr));
  ReplyPtr<xcb_get_window_attributes_reply_t> attrs(
      xcb_get_window_attributes_reply(x.conn, xcb_get_window_attributes(x.conn, win), nullptr));
  if (!geo || !attrs || geo->depth != 24) return nullptr;
  bool visual_ok = false;
  for (auto s = xcb_setup_roots_iterator(xcb_get_setup(x.conn)); s.rem > 0; xcb_screen_next(&s)) {
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0; xcb_depth_next(&d)) {
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
        if (v.data->visual_id != attrs->visual) continue;
        visual_ok = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                    v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
      }
    }
  }
  if (!visual_ok) return nullptr;
  auto surface = std::unique_ptr<X11Surface>(new X11Surface(shared_from_this(), win, canvas));
  if (surface->segment_ == 0) return nullptr;
  return surface;
}

bool X11Presenter::PointerPosition(platform::Point& out) {
  Impl& x = *impl_;
  if (x.broken()) return false;
  // Answers are a frame old at most: after a pause the caller waits for a
  // fresh one.
  if (x.pointer_asked && std::chrono::steady_clock::now() - x.pointer_asked_at > kPointerAnswerAge) {
    x.pointer_known = false;
  }
  if (!x.pointer_known) {
    // An answer to an older question would be stale: asked anew.
    if (x.pointer_asked) x.TakePointer(true);
    x.AskPointer();
    x.TakePointer(true);
  } else if (x.pointer_asked) {
    x.TakePointer(false);
  }
  // The next question goes out with the next frame.
  if (!x.pointer_asked && !x.broken()) x.AskPointer();
  out = x.pointer;
  return x.pointer_known;
}

void X11Presenter::ForgetPointer() { impl_->pointer_known = false; }

gfx::Surface X11Presenter::NewCanvas(int w, int h) {
  if (impl_->broken() || w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > gfx::kMaxSurfacePixels) return {};
  int id = -1;
  const std::size_t bytes = static_cast<std::size_t>(w) * h * sizeof(gfx::Pixel);
  void* addr = NewSegment(bytes, id);
  if (addr == nullptr) return {};
  (*impl_->made)[addr] = id;
  // A fresh segment is all zero: black. A large one has its pages mapped
  // ahead, while the tank loads.
  std::unique_ptr<PagePopulator> populator;
  if (bytes >= kPopulateAheadBytes) populator = std::make_unique<PagePopulator>(addr, bytes);
  return gfx::Surface(w, h, std::make_unique<SharedPixels>(addr, impl_->made, std::move(populator)));
}

X11Surface::X11Surface(std::shared_ptr<X11Presenter> presenter, std::uint32_t window, gfx::Surface& target)
    : presenter_(std::move(presenter)), window_(window) {
  X11Presenter::Impl& x = *presenter_->impl_;
  const int w = target.width(), h = target.height();
  const std::size_t bytes = static_cast<std::size_t>(w) * h * sizeof(gfx::Pixel);
  if (static_cast<std::int64_t>(w) * h > gfx::kMaxSurfacePixels) return;
  // A canvas made for this is attached where it lies; any other moves
  // into a new segment.
  const auto made = x.made->find(target.row(0));
  const bool in_place = made != x.made->end();
  int id = -1;
  gfx::Surface canvas;
  if (in_place) {
    id = made->second;
  } else {
    void* addr = NewSegment(bytes, id);
    if (addr == nullptr) return;
    canvas = gfx::Surface(w, h, std::make_unique<SharedPixels>(addr));
  }
  const std::uint32_t seg = xcb_generate_id(x.conn);
  ReplyPtr<xcb_generic_error_t> err(xcb_request_check(x.conn, xcb_shm_attach_checked(x.conn, seg, id, 1)));
  if (err) return;
  if (in_place) x.made->erase(made);
  segment_ = seg;
  gc_ = xcb_generate_id(x.conn);
  const std::uint32_t no_exposures = 0;
  xcb_create_gc(x.conn, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
  if (!in_place) {
    std::memcpy(canvas.row(0), target.row(0), bytes);
    canvas.text_color = target.text_color;
    canvas.back_color = target.back_color;
    canvas.opaque_text = target.opaque_text;
    target = std::move(canvas);
  }
  w_ = w;
  h_ = h;
  x.surfaces[segment_] = this;
}

X11Surface::~X11Surface() {
  X11Presenter::Impl& x = *presenter_->impl_;
  if (segment_ == 0) return;
  x.surfaces.erase(segment_);
  if (!x.broken()) {
    xcb_shm_detach(x.conn, segment_);
    xcb_free_gc(x.conn, gc_);
    xcb_flush(x.conn);
  }
}

void X11Surface::Add(const platform::Rect& r) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(r.x) + r.w, w_));
  const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(r.y) + r.h, h_));
  if (x1 <= x0 || y1 <= y0) return;
  const platform::Rect c{x0, y0, x1 - x0, y1 - y0};
  if (count_ == kMaxRects) {
    // A window drawn without end while hidden: one rectangle holds all.
    int l = c.x, t = c.y, rr = c.x + c.w, b = c.y + c.h;
    for (int i = 0; i < count_; ++i) {
      l = std::min(l, rects_[i].x);
      t = std::min(t, rects_[i].y);
      rr = std::max(rr, rects_[i].x + rects_[i].w);
      b = std::max(b, rects_[i].y + rects_[i].h);
    }
    rects_[0] = {l, t, rr - l, b - t};
    count_ = 1;
    return;
  }
  count_ = AddForPutting(rects_, count_, c);
}

void X11Surface::Flush() {
  X11Presenter::Impl& x = *presenter_->impl_;
  last_flushed_ = count_;
  if (count_ == 0 || segment_ == 0 || x.broken()) {
    count_ = 0;
    return;
  }
  const auto w = static_cast<std::uint16_t>(w_), h = static_cast<std::uint16_t>(h_);
  for (int i = 0; i < count_; ++i) {
    const platform::Rect& r = rects_[i];
    const bool last = i + 1 == count_;
    const xcb_void_cookie_t cookie = xcb_shm_put_image(
        x.conn, window_, gc_, w, h, static_cast<std::uint16_t>(r.x), static_cast<std::uint16_t>(r.y),
        static_cast<std::uint16_t>(r.w), static_cast<std::uint16_t>(r.h), static_cast<std::int16_t>(r.x),
        static_cast<std::int16_t>(r.y), static_cast<std::uint8_t>(depth_), XCB_IMAGE_FORMAT_Z_PIXMAP,
        last ? 1 : 0, segment_, 0);
    if (last) awaited_sequence_ = cookie.sequence;
  }
  awaiting_ = true;
  count_ = 0;
  xcb_flush(x.conn);
}

void X11Surface::WaitForServer() {
  if (!awaiting_) return;
  X11Presenter::Impl& x = *presenter_->impl_;
  if (x.broken()) {
    awaiting_ = false;
    return;
  }
  x.Drain();
  int waited = 0;
  while (awaiting_ && waited < kWaitLimitMs) {
    pollfd p{xcb_get_file_descriptor(x.conn), POLLIN, 0};
    constexpr int kStepMs = 25;
    if (poll(&p, 1, kStepMs) == 0) waited += kStepMs;
    if (x.broken()) break;
    x.Drain();
  }
  awaiting_ = false;
}

}  // namespace rw::qt
