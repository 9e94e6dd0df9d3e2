// How a frame's rectangles are merged before they go to the X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/qt/put_rects.h"

namespace rw::test {
namespace {

using platform::Rect;
using qt::PutCost;
using Rects = std::vector<Rect>;

// The rectangles queued one after another, sorted for comparing.
Rects Merged(const Rects& given, const PutCost& cost) {
  // The count travels through the loop: AddForPutting gets the n entries kept so far and returns
  // the new count, which may be no larger than before when rectangles merge. Entries from n on
  // mean nothing afterwards, so resize drops them.
  Rects rects(given.size() + 1);
  int n = 0;
  for (const Rect& r : given) n = qt::AddForPutting(rects.data(), n, r, cost);
  rects.resize(static_cast<std::size_t>(n));
  // The order in which rectangles end up in the array is not under test. Sorting by y, then x,
  // makes {5,0,10,20} come before {0,20,30,10}, and the expected lists must be written in that
  // order.
  std::sort(rects.begin(), rects.end(),
            [](const Rect& a, const Rect& b) { return std::tie(a.y, a.x, a.w, a.h) < std::tie(b.y, b.x, b.w, b.h); });
  return rects;
}

// Lists are compared as text so that a failure prints readable numbers; one rectangle gives
// "{0,0,8,18} ", an empty list gives "".
std::string Text(const Rects& rects) {
  std::string s;
  for (const Rect& r : rects) {
    s += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
         std::to_string(r.h) + "} ";
  }
  return s;
}

// Overlaps are not taken out: a pixel in two rectangles is paid for twice, as it would be sent
// twice.
std::int64_t CostOf(const Rects& rects, const PutCost& cost) {
  std::int64_t sum = 0;
  for (const Rect& r : rects) sum += cost.Of(r);
  return sum;
}

struct MergeCase {
  const char* what;
  PutCost cost;
  Rects given;
  Rects want;  // sorted by top, then left
};

// The expected lists fit a cost of w*h plus the first number per put and the second per row. With
// put100, squares {0,0,8,8} and {0,10,8,8} cost 164 each, 328 in all, but 8*18+100 = 244 as one,
// so they merge. With free it is 128 against 144, and they stay apart.
TEST(PutRectsTest, MergesWhatCostsLessAsOneAndCutsWhatIsSentTwice) {
  const PutCost free{0, 0}, put100{100, 0}, rows{0, 10};
  // Where merging does not pay, an overlap is cut off one rectangle if a single rectangle remains:
  // {5,2,10,4} loses columns 5 to 9 to {0,0,10,10} and becomes {10,2,5,4}. In the cross either cut
  // would leave two pieces, so both stay whole.
  const MergeCase cases[] = {
      {"nothing", put100, {}, {}},
      {"one", put100, {{3, 4, 5, 6}}, {{3, 4, 5, 6}}},
      {"the same twice, and an empty one", free, {{3, 4, 5, 6}, {9, 9, 0, 4}, {3, 4, 5, 6}}, {{3, 4, 5, 6}}},
      {"one inside another", free, {{12, 12, 4, 4}, {10, 10, 20, 20}}, {{10, 10, 20, 20}}},
      {"a fish's old and new place", put100, {{100, 50, 40, 20}, {103, 52, 40, 20}}, {{100, 50, 43, 22}}},
      {"side by side in the same rows", free, {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
      {"two bubbles a little apart, worth one put", put100, {{0, 0, 8, 8}, {0, 10, 8, 8}}, {{0, 0, 8, 18}}},
      {"the same two where a put is free", free, {{0, 0, 8, 8}, {0, 10, 8, 8}}, {{0, 0, 8, 8}, {0, 10, 8, 8}}},
      {"two bubbles far apart", put100, {{0, 0, 8, 8}, {0, 100, 8, 8}}, {{0, 0, 8, 8}, {0, 100, 8, 8}}},
      {"a column of bubbles", put100, {{0, 27, 8, 8}, {0, 0, 8, 8}, {0, 18, 8, 8}, {0, 9, 8, 8}}, {{0, 0, 8, 35}}},
      {"a column of bubbles where the rows between cost more than a put", put100,
       {{4, 38, 8, 8}, {2, 0, 12, 12}, {4, 20, 8, 8}, {5, 30, 4, 4}, {3, 10, 8, 8}},
       {{2, 0, 12, 18}, {4, 20, 8, 26}}},
      {"rows shared save their cost", rows, {{0, 0, 10, 10}, {12, 0, 10, 10}}, {{0, 0, 22, 10}}},
      {"rows not shared save none", free, {{0, 0, 10, 10}, {12, 0, 10, 10}}, {{0, 0, 10, 10}, {12, 0, 10, 10}}},
      {"sticking out sideways: the covered part cut", free,
       {{0, 0, 10, 10}, {5, 2, 10, 4}},
       {{0, 0, 10, 10}, {10, 2, 5, 4}}},
      {"sticking out below: the covered part cut", free,
       {{0, 0, 30, 10}, {5, 5, 10, 30}},
       {{0, 0, 30, 10}, {5, 10, 10, 25}}},
      {"reaching over from above: the lower one's top cut", free,
       {{5, 0, 10, 30}, {0, 20, 30, 10}},
       {{5, 0, 10, 20}, {0, 20, 30, 10}}},
      {"a cross: no cut leaves one rectangle", free,
       {{10, 0, 4, 30}, {0, 12, 30, 4}},
       {{10, 0, 4, 30}, {0, 12, 30, 4}}},
  };
  for (const MergeCase& c : cases) {
    EXPECT_EQ(Text(Merged(c.given, c.cost)), Text(c.want)) << c.what;
  }
}

// Every pixel given is in what is sent, nothing is sent beyond the given
// rectangles' bounds, and the cost never grows: on random frames of fish
// and bubbles, and on more rectangles than one is compared with.
TEST(PutRectsTest, CoversEveryPixelGivenAndNeverCostsMore) {
  constexpr int kSide = 256;
  // A fixed seed, and a plain remainder instead of a library distribution, give the same frames on
  // every run, so a round number in a failure is enough to find the frame again.
  std::mt19937 random(17);
  // Gives 0 to n - 1; n must be above zero.
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 300; ++round) {
    Rects given;
    // Round 0 gives at least 300 rectangles, as each pass adds one or two. The count is never
    // zero, which given.front() below relies on.
    const int count = round == 0 ? 300 : 1 + below(90);
    for (int i = 0; i < count; ++i) {
      if (below(3) == 0) {
        // A bubble's old and new square in a column.
        const int side = 4 + 4 * below(3), x = 120 + below(16), y = below(kSide - 16);
        given.push_back({x, y, side, side});
        given.push_back({x + below(3) - 1, y + 2 + below(3), side, side});
      } else {
        const int w = 1 + below(90), h = 1 + below(60);
        given.push_back({below(kSide - w), below(kSide - h), w, h});
      }
    }
    // Odd rounds draw their own costs, zero included, so the rules are not tied to the one set of
    // costs in the host.
    const PutCost cost = round % 2 == 0 ? qt::kServerPutCost : PutCost{below(2000), below(40)};
    const Rects sent = Merged(given, cost);
    ASSERT_LE(CostOf(sent, cost), CostOf(given, cost)) << "round " << round;
    std::vector<int> in(kSide * kSide, 0), out(kSide * kSide, 0);
    Rect bounds = given.front();
    for (const Rect& r : given) {
      for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) in[y * kSide + x] = 1;
      }
      const int l = std::min(bounds.x, r.x), t = std::min(bounds.y, r.y);
      // Left and top are worked out first because the right and bottom edges still need the old
      // bounds. {0,0,10,10} joined with {5,5,10,10} gives {0,0,15,15}.
      bounds = {l, t, std::max(bounds.x + bounds.w, r.x + r.w) - l, std::max(bounds.y + bounds.h, r.y + r.h) - t};
    }
    for (const Rect& r : sent) {
      // An empty rectangle covers no pixel, so the coverage check at the end could not notice it.
      ASSERT_FALSE(r.empty()) << "round " << round;
      // This must come before the pixels are marked: a failed ASSERT leaves the test, so the
      // writes to out stay inside the array.
      ASSERT_TRUE(r.x >= bounds.x && r.y >= bounds.y && r.x + r.w <= bounds.x + bounds.w &&
                  r.y + r.h <= bounds.y + bounds.h)
          << "round " << round << ": " << Text({r});
      for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) out[y * kSide + x] = 1;
      }
    }
    // Checked one way only: a pixel sent but not given is allowed, since merging two rectangles
    // also takes in the gap between them.
    for (int p = 0; p < kSide * kSide; ++p) {
      ASSERT_TRUE(in[p] == 0 || out[p] == 1) << "round " << round << ": pixel " << p % kSide << "," << p / kSide;
    }
  }
}

}  // namespace
}  // namespace rw::test
