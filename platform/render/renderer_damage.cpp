/*
 * Turns the differences between two frames' draw lists into strips to redraw, kept as one flag per
 * strip and a count of set flags. Begin sizes and clears them, so it precedes any marking. Compare
 * passes the bounds of differing draws through Add to Mark, and Runs reads the flags back as rows.
 */
#include "platform/render/renderer_damage.h"

#include <algorithm>

namespace render {

void FrameDamage::Begin(int height, int stripRows) {
  height_ = std::max(0, height);
  stripRows_ = std::max(1, stripRows);
  // Rounds up so that a short last strip counts: 200 rows in strips of 64 make 4 strips, the last
  // with 8 rows.
  strips_.assign(static_cast<std::size_t>((height_ + stripRows_ - 1) / stripRows_), 0);
  damaged_ = 0;
}

void FrameDamage::Mark(int first, int last) {
  for (int i = first; i <= last; ++i) {
    std::uint8_t& s = strips_[static_cast<std::size_t>(i)];
    // Counts a strip on its first marking only; Whole relies on this when draws overlap.
    damaged_ += s == 0;
    s = 1;
  }
}

void FrameDamage::All() {
  if (!strips_.empty()) Mark(0, Strips() - 1);
}

void FrameDamage::Add(PixelRect r) {
  const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.height, height_);
  if (r.width <= 0 || y1 <= y0) return;
  // y1 is exclusive: rows 60 to 69 with 64-row strips mark strips 0 and 1.
  Mark(y0 / stripRows_, (y1 - 1) / stripRows_);
}

void FrameDamage::Compare(std::span<const DrawList::Key> before, std::span<const DrawList::Key> now) {
  std::size_t head = 0;
  while (head < before.size() && head < now.size() && before[head] == now[head]) ++head;
  // The tail stops short of the shared head, so no draw is matched twice: [A] against [A, A]
  // leaves one new A.
  std::size_t tail = 0;
  while (tail < before.size() - head && tail < now.size() - head &&
         before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
    ++tail;
  const auto oldMiddle = before.subspan(head, before.size() - head - tail);
  const auto newMiddle = now.subspan(head, now.size() - head - tail);
  if (oldMiddle.size() == newMiddle.size()) {
    // Draw for draw: where the two agree, the draws over any pixel outside the damage are the
    // same ones in the same order.
    for (std::size_t i = 0; i < oldMiddle.size(); ++i)
      if (!(oldMiddle[i] == newMiddle[i])) {
        Add(oldMiddle[i].bounds);
        Add(newMiddle[i].bounds);
      }
    return;
  }
  for (const DrawList::Key& k : oldMiddle) Add(k.bounds);
  for (const DrawList::Key& k : newMiddle) Add(k.bounds);
}

void FrameDamage::Runs(std::vector<RowRun>& out) const {
  out.clear();
  for (int i = 0; i < Strips(); ++i) {
    if (!Strip(i)) continue;
    const int y = i * stripRows_, rows = std::min(stripRows_, height_ - y);
    if (!out.empty() && out.back().y + out.back().rows == y) out.back().rows += rows;
    else out.push_back({y, rows});
  }
}

}  // namespace render
