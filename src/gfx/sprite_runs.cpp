// Run lists of sprite cells: what a masked draw must read, found once per
// sheet instead of in every frame.
#include <algorithm>
#include <cstdint>
#include <new>

#include "gfx/gfx.h"
#include "gfx/raster.h"

namespace rw::gfx {

namespace {

// Runs shorter than this cost more in their own bookkeeping than the few
// pixels they spare: a short copy, or a short gap between drawn pixels,
// goes through the mask with its neighbours.
constexpr std::uint32_t kShortRun = 8;

enum class Kind { Skip, Copy, General };

Kind KindOf(Pixel mask, Pixel picture) {
  const Pixel m = mask & 0xffffffu;
  if (m == 0) return Kind::Copy;
  if (m == 0xffffffu && picture == 0) return Kind::Skip;
  return Kind::General;
}

// Rows are read a block at a time where they hold one kind (most of a
// sprite's pixels): these loops have no early exit, so they vectorise.
constexpr std::uint32_t kBlock = 16;

bool BlockSkipped(const Pixel* m, const Pixel* p) {
  Pixel any = 0;
  for (std::uint32_t i = 0; i < kBlock; ++i) any |= (~m[i] & 0xffffffu) | p[i];
  return any == 0;
}

bool BlockCopied(const Pixel* m) {
  Pixel any = 0;
  for (std::uint32_t i = 0; i < kBlock; ++i) any |= m[i] & 0xffffffu;
  return any == 0;
}

// The end of the run of `kind` that starts at x (whose pixel is of it).
std::uint32_t RunEnd(const Pixel* m, const Pixel* p, std::uint32_t x, std::uint32_t w, Kind kind) {
  std::uint32_t end = x + 1;
  if (kind == Kind::Skip) {
    while (end + kBlock <= w && BlockSkipped(m + end, p + end)) end += kBlock;
  } else if (kind == Kind::Copy) {
    while (end + kBlock <= w && BlockCopied(m + end)) end += kBlock;
  }
  while (end < w && KindOf(m[end], p[end]) == kind) ++end;
  return end;
}

}  // namespace

void SpriteRuns::Clear() {
  cells_.clear();
  rows_.clear();
  runs_.clear();
  scratch_.clear();
  whole_.clear();
  mask_ = picture_ = nullptr;
  mask_w_ = mask_h_ = picture_w_ = picture_h_ = 0;
}

std::uint32_t SpriteRuns::ReadRow(const SpriteCell& c, int r, Run* out) const {
  const Pixel* m = mask_->row(c.mask_y + r) + c.mask_x;
  const Pixel* p = picture_->row(c.picture_y + r) + c.picture_x;
  const std::uint32_t w = static_cast<std::uint32_t>(c.w);
  std::uint32_t count = 0;
  std::uint32_t x = 0;
  while (x < w) {
    // One maximal run of a kind.
    const Kind kind = KindOf(m[x], p[x]);
    const std::uint32_t end = RunEnd(m, p, x, w, kind);
    const std::uint32_t n = end - x;
    bool general = kind == Kind::General;
    if (n < kShortRun) {
      // A short gap between drawn pixels (not at either end of the row),
      // or a short copy, is drawn through the mask.
      if (kind == Kind::Copy || (kind == Kind::Skip && x > 0 && end < w)) general = true;
    }
    if (kind == Kind::Skip && !general) {
      x = end;
      continue;
    }
    Run* last = count > 0 ? &out[count - 1] : nullptr;
    if (general && last != nullptr && last->general && last->x + last->n == x) {
      last->n += n;
    } else {
      out[count++] = {x, n, general ? 1u : 0u};
    }
    x = end;
  }
  return count;
}

bool SpriteRuns::Build(const Surface& mask, const Surface& picture, std::span<const SpriteCell> cells,
                       std::size_t unread) {
  Clear();
  mask_ = &mask;
  picture_ = &picture;
  mask_w_ = mask.width();
  mask_h_ = mask.height();
  picture_w_ = picture.width();
  picture_h_ = picture.height();
  try {
    std::size_t rows = 0, widest = 0;
    std::size_t firstUnread = SIZE_MAX;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const SpriteCell& c = cells[i];
      if (i + unread == cells.size()) firstUnread = cells_.size();
      if (!detail::Inside({c.mask_x, c.mask_y, c.w, c.h}, mask.bounds()) ||
          !detail::Inside({c.picture_x, c.picture_y, c.w, c.h}, picture.bounds())) {
        continue;
      }
      if (std::any_of(cells_.begin(), cells_.end(), [&](const CellRuns& k) { return k.cell == c; })) continue;
      cells_.push_back({c, rows});
      rows += static_cast<std::size_t>(c.h);
      widest = std::max(widest, static_cast<std::size_t>(c.w));
    }
    scratch_.resize(widest);
    // Every draw of a whole cell looks it up: at most half the slots used.
    std::size_t slots = 1;
    while (slots < 2 * cells_.size()) slots *= 2;
    whole_.assign(cells_.empty() ? 0 : slots, Slot{});
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const SpriteCell& c = cells_[i].cell;
      std::size_t s = Hash(c) & (whole_.size() - 1);
      while (whole_[s].cell >= 0) s = (s + 1) & (whole_.size() - 1);
      whole_[s] = {static_cast<std::int32_t>(i), Search(c.mask_x, c.mask_y, c.picture_x, c.picture_y, c.w, c.h)};
    }
    rows_.reserve(rows);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const CellRuns& k = cells_[i];
      for (int r = 0; r < k.cell.h; ++r) {
        const std::uint32_t n = i < firstUnread ? ReadRow(k.cell, r, scratch_.data()) : 0;
        // A row keeps room for one run at least: what a reread that no
        // longer fits falls back to.
        const std::uint32_t room = std::max<std::uint32_t>(n, 1);
        if (runs_.size() + room > UINT32_MAX) throw std::bad_alloc();  // rows index in 32 bits
        const auto at = static_cast<std::uint32_t>(runs_.size());
        rows_.push_back({at, at, n, room, 0});
        runs_.insert(runs_.end(), scratch_.begin(), scratch_.begin() + n);
        runs_.resize(runs_.size() + (room - n));
      }
    }
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
  return true;
}

void SpriteRuns::Reread(int y, int rows) {
  if (rows <= 0 || mask_ == nullptr) return;
  const std::int64_t y0 = y, y1 = std::int64_t{y} + rows;
  for (const CellRuns& k : cells_) {
    const SpriteCell& c = k.cell;
    // The cell rows whose mask row, or picture row, lies in [y0, y1).
    for (const int top : {c.mask_y, c.picture_y}) {
      const std::int64_t r0 = std::max<std::int64_t>(y0 - top, 0);
      const std::int64_t r1 = std::min<std::int64_t>(y1 - top, c.h);
      for (std::int64_t r = r0; r < r1; ++r) {
        RowRuns& row = rows_[k.first_row + static_cast<std::size_t>(r)];
        row.first = row.own;
        row.shift = 0;
        const std::uint32_t n = ReadRow(c, static_cast<int>(r), scratch_.data());
        if (n <= row.room) {
          std::copy(scratch_.begin(), scratch_.begin() + n, runs_.begin() + static_cast<std::ptrdiff_t>(row.first));
          row.count = n;
        } else {
          runs_[row.first] = {0, static_cast<std::uint32_t>(c.w), 1};
          row.count = 1;
        }
      }
      if (c.picture_y == c.mask_y) break;  // the same rows
    }
  }
}

void SpriteRuns::ShareRow(int cell, int row, int from_cell, int from_row, int shift) {
  RowRuns& to = rows_[cells_[static_cast<std::size_t>(cell)].first_row + static_cast<std::size_t>(row)];
  const RowRuns& from = rows_[cells_[static_cast<std::size_t>(from_cell)].first_row + static_cast<std::size_t>(from_row)];
  to.first = from.first;
  to.count = from.count;
  to.shift = from.shift + shift;
}

std::size_t SpriteRuns::Hash(const SpriteCell& c) {
  std::uint64_t h = 0;
  for (const int v : {c.mask_x, c.mask_y, c.picture_x, c.picture_y, c.w, c.h}) {
    h = (h ^ static_cast<std::uint32_t>(v)) * 0x9e3779b97f4a7c15u;
  }
  return static_cast<std::size_t>(h >> 32);
}

int SpriteRuns::Find(int mx, int my, int px, int py, int w, int h) const {
  if (!whole_.empty()) {
    const SpriteCell key{mx, my, px, py, w, h};
    for (std::size_t s = Hash(key) & (whole_.size() - 1); whole_[s].cell >= 0; s = (s + 1) & (whole_.size() - 1)) {
      if (cells_[static_cast<std::size_t>(whole_[s].cell)].cell == key) return whole_[s].found;
    }
  }
  return Search(mx, my, px, py, w, h);
}

int SpriteRuns::Search(int mx, int my, int px, int py, int w, int h) const {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const SpriteCell& c = cells_[i].cell;
    if (mx < c.mask_x || my < c.mask_y) continue;
    if (std::int64_t{mx} + w > std::int64_t{c.mask_x} + c.w || std::int64_t{my} + h > std::int64_t{c.mask_y} + c.h) {
      continue;
    }
    if (std::int64_t{px} - mx != std::int64_t{c.picture_x} - c.mask_x ||
        std::int64_t{py} - my != std::int64_t{c.picture_y} - c.mask_y) {
      continue;
    }
    return static_cast<int>(i);
  }
  return -1;
}

}  // namespace rw::gfx
