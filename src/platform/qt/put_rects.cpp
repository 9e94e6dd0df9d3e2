#include "platform/qt/put_rects.h"

#include <algorithm>

namespace rw::qt {

namespace {

using platform::Rect;

// Joins that grow the new rectangle make it compare again from the start,
// a few times at most.
constexpr int kMaxRestarts = 8;

int Right(const Rect& r) { return r.x + r.w; }
int Bottom(const Rect& r) { return r.y + r.h; }

Rect Bounds(const Rect& a, const Rect& b) {
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(Right(a), Right(b)) - x, std::max(Bottom(a), Bottom(b)) - y};
}

// b without what a covers, when that leaves one rectangle (a reaching over
// b's whole width or height from one side); false, b unchanged, otherwise.
bool CutBy(Rect& b, const Rect& a) {
  if (a.x >= Right(b) || b.x >= Right(a) || a.y >= Bottom(b) || b.y >= Bottom(a)) return false;
  if (a.x <= b.x && Right(a) >= Right(b)) {
    if (a.y <= b.y) {
      b = {b.x, Bottom(a), b.w, Bottom(b) - Bottom(a)};
      return true;
    }
    if (Bottom(a) >= Bottom(b)) {
      b.h = a.y - b.y;
      return true;
    }
  }
  if (a.y <= b.y && Bottom(a) >= Bottom(b)) {
    if (a.x <= b.x) {
      b = {Right(a), b.y, Right(b) - Right(a), b.h};
      return true;
    }
    if (Right(a) >= Right(b)) {
      b.w = a.x - b.x;
      return true;
    }
  }
  return false;
}

// The queued rectangles from `from` on that r may pair with: close enough
// in rows to join or overlap. Without a branch per rectangle, since which
// ones pass is as good as random.
int Near(const Rect* rects, int from, int count, const Rect& r, int reach, int* out) {
  const int lo = r.y - reach, hi = Bottom(r) + reach;
  int m = 0;
  for (int i = from; i < count; ++i) {
    const Rect& q = rects[i];
    out[m] = i;
    m += static_cast<int>((q.y <= hi) & (Bottom(q) >= lo) & (q.h > 0));
  }
  return m;
}

}  // namespace

int AddForPutting(Rect* rects, int count, Rect r, const PutCost& given) {
  if (r.empty()) return count;
  const PutCost cost{std::max(given.put, 0), std::max(given.row, 0)};
  // Two rectangles further apart than this, one wholly below the other,
  // never pay to join: the rows between cost more than the put saved.
  const int reach = cost.put / (cost.row + 1);
  const int from = std::max(count - kPutCompareWindow, 0);
  int near[kPutCompareWindow];
  int gone = 0;
  for (int round = 0; round <= kMaxRestarts; ++round) {
    bool grew = false;
    const int m = Near(rects, from, count, r, reach, near);
    for (int k = 0; k < m; ++k) {
      Rect& q = rects[near[k]];
      if (q.h <= 0) continue;
      const Rect u = Bounds(q, r);
      if (cost.Of(u) <= cost.Of(q) + cost.Of(r)) {
        // Joined: the queued one goes, and the bounds look again for more.
        r = u;
        q.h = 0;
        ++gone;
        grew = true;
      } else if (CutBy(r, q)) {
        if (r.empty()) break;
      } else if (CutBy(q, r) && q.empty()) {
        q.h = 0;
        ++gone;
      }
    }
    if (!grew || r.empty()) break;
  }
  // What went leaves no hole: the last ones move into its places.
  for (int i = count - 1; gone > 0 && i >= from; --i) {
    if (rects[i].h > 0) continue;
    rects[i] = rects[--count];
    --gone;
  }
  if (!r.empty()) rects[count++] = r;
  return count;
}

}  // namespace rw::qt
