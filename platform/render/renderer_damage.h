#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/pixel.h"

namespace render {

// Which strips of rows a frame redraws: those under every draw that appeared, went, moved or
// changed since the frame before. Whole strips are redrawn, so a strip drawn again is exactly
// what a full redraw makes of it.
class FrameDamage {
 public:
  struct RowRun {
    int y = 0, rows = 0;
    friend bool operator==(RowRun, RowRun) = default;
  };

  // A new frame of `height` rows in strips of `stripRows`, nothing damaged yet.
  void Begin(int height, int stripRows);
  void All();
  void Add(PixelRect r);
  // Damages the bounds (old and new) of the draws in which the two lists differ: the runs they
  // share at the start and at the end are kept; between them, lists of one length are compared
  // draw for draw, others damage every draw there. A pixel outside the damage is covered by the
  // same draws in the same order in both.
  void Compare(std::span<const DrawList::Key> before, std::span<const DrawList::Key> now);

  int Strips() const { return static_cast<int>(strips_.size()); }
  int StripRows() const { return stripRows_; }
  bool Strip(int index) const { return strips_[static_cast<std::size_t>(index)] != 0; }
  int DamagedStrips() const { return damaged_; }
  bool None() const { return damaged_ == 0; }
  bool Whole() const { return damaged_ == Strips(); }
  // The damaged rows as runs of whole strips, top first, into `out` (reused).
  void Runs(std::vector<RowRun>& out) const;

 private:
  void Mark(int first, int last);
  std::vector<std::uint8_t> strips_;
  int height_ = 0, stripRows_ = 1, damaged_ = 0;
};

}  // namespace render
