// The rectangles of one frame as they go to the X server: a put request
// costs the server about as much as copying a few hundred pixels, and a
// pixel sent twice is copied twice. So a rectangle queued is joined with a
// queued one when their bounds cost no more to send than both, and the part
// of a rectangle another already covers is cut off where what is left is
// still one rectangle.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

namespace rw::qt {

// What sending a rectangle costs, in pixels copied: `put` for the request
// and `row` for every row of it, on top of its pixels.
struct PutCost {
  int put = 0;
  int row = 0;
  std::int64_t Of(const platform::Rect& r) const {
    return put + std::int64_t{row} * r.h + std::int64_t{r.w} * r.h;
  }
};

// Measured on a running tank: a put costs the server about 0.85 us, a
// pixel 1.5 to 2.5 ns (rows cold in the cache). With larger costs the server
// copies more pixels than the requests saved; with smaller ones it is sent
// requests it could have been spared.
constexpr PutCost kServerPutCost{400, 16};

// How many of the last queued rectangles a new one is compared with: the
// neighbours queued together (a bubble's old and new square, the bubbles
// above it). Comparing with more costs the client more than it spares the
// server.
constexpr int kPutCompareWindow = 8;

// Queues r into rects[0, count), which has room for one more, and returns
// the new count (an empty r changes nothing). Afterwards rects covers every
// pixel it covered before and every pixel of r, and the sum of `cost.Of`
// over it is at most what it was plus cost.Of(r). Order is not kept.
int AddForPutting(platform::Rect* rects, int count, platform::Rect r, const PutCost& cost = kServerPutCost);

}  // namespace rw::qt
