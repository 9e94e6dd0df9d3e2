// Presenting canvases on X11 without Qt's paint path: each window's canvas
// is a shared-memory segment the X server reads from, and the rectangles a
// frame invalidated are sent as put requests on a connection of our own,
// joined and cut as they are queued (put_rects.h) so that few requests copy
// few pixels. Nothing waits for the server after a put; its
// completion is collected before the canvas is drawn into again. No X11
// header leaks out.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/gfx.h"
#include "platform/geometry.h"

namespace rw::qt {

class X11Presenter;

// The presenting state of one window: where its canvas lives on the server
// side and the rectangles waiting to be sent. Fixed storage: presenting a
// frame allocates nothing.
class X11Surface {
 public:
  // Rectangles kept per frame; beyond it they merge into their bounds.
  static constexpr int kMaxRects = 512;

  ~X11Surface();
  X11Surface(const X11Surface&) = delete;
  X11Surface& operator=(const X11Surface&) = delete;

  // Queues a rectangle (clipped to the canvas) for the next Flush, joined
  // with or cut against what is queued (AddForPutting).
  void Add(const platform::Rect& r);
  bool queued() const { return count_ > 0; }
  // Sends the queued rectangles to the window, in the order queued, and
  // asks for one completion after the last.
  void Flush();
  // Before the canvas is drawn into: the server has read what was sent.
  // Returns at once when it already has (the usual case: a frame later).
  void WaitForServer();
  // For tests: the put requests of the last Flush.
  int last_flushed() const { return last_flushed_; }

 private:
  friend class X11Presenter;
  X11Surface(std::shared_ptr<X11Presenter> presenter, std::uint32_t window, gfx::Surface& canvas);

  std::shared_ptr<X11Presenter> presenter_;
  std::uint32_t window_ = 0, gc_ = 0, segment_ = 0;
  int depth_ = 24;
  int w_ = 0, h_ = 0;
  platform::Rect rects_[kMaxRects];
  int count_ = 0;
  int last_flushed_ = 0;
  // The put that asked for a completion, not answered yet.
  bool awaiting_ = false;
  std::uint32_t awaited_sequence_ = 0;
};

class X11Presenter : public std::enable_shared_from_this<X11Presenter> {
 public:
  // nullptr unless the display named by the environment (or Qt's own)
  // answers on a connection of our own with MIT-SHM and a 24-bit true-colour
  // screen whose pixels are laid out as the canvas's (0x00RRGGBB, 32 bits).
  static std::shared_ptr<X11Presenter> Open(const char* display_name);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // The presenting state of a native window: its canvas moves into a
  // shared segment (pixels kept; the Surface object stays the same one).
  // nullptr, the canvas untouched, when the segment cannot be made or
  // attached or the window's depth or visual does not match (the caller
  // then paints as before).
  std::unique_ptr<X11Surface> Attach(platform::NativeId window, gfx::Surface& canvas);
  // A w x h canvas whose pixels lie in a segment the server can map from
  // the start, so Attach copies nothing; black. Empty when no segment can
  // be made (the caller then makes an ordinary surface).
  gfx::Surface NewCanvas(int w, int h);
  // Where the pointer is on the screen (root coordinates), without waiting
  // for the server: the answer to the question asked at the last call, and
  // the next question goes out with the next frame's pixels. The first call
  // after Forget, or after a pause longer than a few frames, waits. False when the server cannot tell (the pointer on
  // another screen).
  bool PointerPosition(platform::Point& out);
  // The next PointerPosition asks afresh and waits: the pointer has just
  // left our windows, and an answer from before is old.
  void ForgetPointer();

  struct Impl;

 private:
  friend class X11Surface;
  explicit X11Presenter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace rw::qt
