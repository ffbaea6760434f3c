#pragma once
#include "platform/host/math_types.h"
#include "platform/ui/screen_shape.h"

namespace ui {

// A rectangle in canvas units, measured from its parent's top-left corner, y down.
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  float Right() const { return x + w; }
  float Bottom() const { return y + h; }
};

// What a layout is written against: the screen's shape, the root canvas's size in units (the
// shape's reference grown along one side), pixels per unit and the safe area in canvas units.
struct Frame {
  ScreenShape shape = ScreenShape::Portrait;
  float width = kPortraitReference.x;
  float height = kPortraitReference.y;
  float scale = 1;
  Box safe{0, 0, kPortraitReference.x, kPortraitReference.y};

  bool Landscape() const { return shape == ScreenShape::Landscape; }
  // The reference canvas's own box, centred in the canvas (x, y of its top-left corner).
  Box Reference() const;
  // Rounded screen pixels of a length in units (at least 1).
  int Px(float units) const;
};

// The frame of the host's screen now.
Frame CurrentFrame();

}  // namespace ui
