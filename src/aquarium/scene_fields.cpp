// The loaded scene as data: one list of its fields, in the order and under
// the names the tank tool's inspect prints.
#include <algorithm>
#include <array>

#include "aquarium/aquarium.h"

namespace rw {

namespace {

// Widening keeps every value and its sign, and gives the sink the same 64-bit elements that
// Corners produces.
template <std::size_t N>
std::array<std::int64_t, N> Wide(const std::array<std::int32_t, N>& a) {
  std::array<std::int64_t, N> out{};
  std::copy(a.begin(), a.end(), out.begin());
  return out;
}

// The last two numbers are the right and bottom edges, not a width and a height.
std::array<std::int64_t, 4> Corners(const TankRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The caller says whether the load succeeded; nothing here works it out from w. The other fields
// are written either way, as they stand in the window. fishCount is the raw number, so the fish
// list can be shorter than it says.
void DescribeTank(const CAquaWnd& w, bool loaded, SceneFieldSink& out) {
  out.Flag("loaded", loaded);
  out.Real("scale", w.m_dScale);
  out.Text("dataFile", w.m_strDataFile);
  out.Text("dataDir", w.m_strDataDir);
  out.Int("fishCount", w.m_nFishCount);
  out.Int("aerationPos", w.m_nAerationPos);
  out.Int("backMode", w.m_nBackMode);
  out.Text("backImage", w.m_strBackImage);
  out.Text("backColor", w.m_strBackColor);
  out.Text("bottomBase", w.m_strBottomBase);
  out.Text("bubbleImage", w.m_strBubbleImage);
  out.Text("foodImage", w.m_strFoodImage);
  out.Text("tankSound", w.m_strTankSound);
  out.Int("swimWidth", w.m_nSwimWidth);
  out.Int("swimHeight", w.m_nSwimHeight);
  out.Int("bubbleX0", w.m_nBubbleX0);
}

void DescribeCharacter(const CFishKind& k, SceneFieldSink& out) {
  out.BeginGroup("character", true);
  out.Int("turnOdds", k.m_nTurnOdds);
  out.Int("speedX", k.m_nSpeedX);
  out.Int("speedY", k.m_nSpeedY);
  out.Int("zone", k.m_nZone);
  out.Int("spurt", k.m_nSpurt);
  out.Int("foodRange", k.m_nFoodRange);
  out.Int("schoolOdds", k.m_nSchoolOdds);
  out.Int("schoolDist", k.m_nSchoolDist);
  out.Int("temper", k.m_nTemper);
  out.Int("rest", k.m_nRest);
  out.Int("upDown", k.m_nUpDown);
  out.Int("upRange", k.m_nUpRange);
  out.Flag("frontGlass", k.m_bFrontGlass);
  out.EndGroup();
}

// A kind without pictures still gets its "sheet" entry, as a null, so a reader can tell missing
// pictures from sizes of zero. That path returns before a group is opened, so there is none to
// close.
void DescribeSheet(const CFishKind& k, SceneFieldSink& out) {
  if (!k.m_pSheetDC) {
    out.Null("sheet");
    return;
  }
  out.BeginGroup("sheet", true);
  out.Ints("frameW", Wide(k.m_nFrameW));
  out.Ints("frameH", Wide(k.m_nFrameH));
  out.Ints("blockX", Wide(k.m_nBlockX));
  out.Int("halfWidth", k.m_nHalfWidth);
  out.Int("rangeX", k.m_nRangeX);
  out.Int("rangeY", k.m_nRangeY);
  out.EndGroup();
}

void DescribeKinds(const CAquaWnd& w, SceneFieldSink& out) {
  out.BeginList("kinds");
  // Stops at the first empty slot: with slots 0 and 1 filled and 2 empty, two kinds are listed
  // whatever slot 3 holds. A kind's place in the list is therefore its slot number.
  for (int i = 0; i < kMaxFishKinds && w.m_pFishKind[i]; ++i) {
    const CFishKind& k = *w.m_pFishKind[i];
    out.BeginGroup({}, false);
    out.Text("path", w.m_strKindPath[i]);
    out.Int("frames", w.m_nKindFrames[i]);
    out.Int("fish", w.m_nKindFish[i]);
    DescribeCharacter(k, out);
    DescribeSheet(k, out);
    out.EndGroup();
  }
  out.EndList();
}

void DescribeFish(const CAquaWnd& w, SceneFieldSink& out) {
  out.BeginList("fish");
  // The two bounds come before the slot is read, so a count above kMaxFish cannot index past the
  // table.
  for (int i = 0; i < w.m_nFishCount && i < kMaxFish && w.m_pFish[i]; ++i) {
    const CFish& f = *w.m_pFish[i];
    // The fish holds a pointer, which means nothing in a listing, so it is turned into a slot
    // number by comparing addresses. A fish of the kind in slot 2 gives 2, the third entry of
    // "kinds"; -1 means that no slot matches.
    int kind = -1;
    for (int k = 0; k < kMaxFishKinds; ++k) {
      if (w.m_pFishKind[k].get() == f.m_pKind) kind = k;
    }
    out.BeginGroup({}, true);
    out.Int("kind", kind);
    out.Int("layer", f.m_nLayer);
    out.Ints("rect", Corners(f.m_rc));
    out.Int("dir", f.m_nDir);
    out.Int("variant", f.m_nVariant);
    out.Int("pace", f.m_nPace);
    out.Int("satiety", f.m_nSatiety);
    out.EndGroup();
  }
  out.EndList();
}

void DescribeAccessories(const CAquaWnd& w, SceneFieldSink& out) {
  out.BeginList("accImages");
  for (int i = 0; i < kMaxAccImages && w.m_pAccImage[i]; ++i) {
    out.BeginGroup({}, true);
    out.Int("width", w.m_pAccImage[i]->GetWidth());
    out.Int("height", w.m_pAccImage[i]->GetHeight());
    out.EndGroup();
  }
  out.EndList();

  out.BeginList("accessories");
  for (int i = 0; i < kMaxAccessories && w.m_pAccessory[i]; ++i) {
    const CAccessory& a = *w.m_pAccessory[i];
    out.BeginGroup({}, true);
    // Written as stored, without a check against the accImages list.
    out.Int("image", a.m_nImage);
    out.Ints("rect", Corners(a.m_rc));
    out.Int("layer", a.m_nLayer);
    out.Flag("moves", a.m_bMoves);
    out.Int("tick", a.m_nTick);
    out.Int("phase", a.m_nPhase);
    out.EndGroup();
  }
  out.EndList();
}

void DescribeBubbles(const CAquaWnd& w, SceneFieldSink& out) {
  out.BeginList("bubbles");
  // Without active bubbles the list is still written, but empty.
  if (w.BubblesActive()) {
    // A negative BubbleNo gives 0 and one above kMaxBubbles gives kMaxBubbles, which keeps the
    // loop inside both bubble arrays.
    const int n = std::clamp<int>(w.BubbleNo, 0, kMaxBubbles);
    for (int i = 0; i < n; ++i) {
      out.BeginGroup({}, true);
      out.Int("x", w.m_ptBubble[i].x);
      out.Int("y", w.m_ptBubble[i].y);
      out.Int("size", w.m_nBubbleSize[i]);
      out.EndGroup();
    }
  }
  out.EndList();
}

}  // namespace

// The calls fix the order of the output. Each helper closes every group and list it opens, so the
// next one starts directly inside this outer group.
void DescribeScene(const CAquaWnd& w, bool loaded, SceneFieldSink& out) {
  out.BeginGroup({}, false);
  DescribeTank(w, loaded, out);
  DescribeKinds(w, out);
  DescribeFish(w, out);
  DescribeAccessories(w, out);
  DescribeBubbles(w, out);
  out.EndGroup();
}

}  // namespace rw
