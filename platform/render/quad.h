#pragma once
#include "platform/host/math_types.h"

namespace render {

// Where an element's rectangle lands on the framebuffer: maps the element's normalised
// coordinates (s to the right, t upwards, both 0..1) to framebuffer pixels (x right, y down).
// Any rotation, scale or mirroring of the element is in the two axes.
struct Quad {
  host::Vector2 origin;  // framebuffer position of the rectangle's lower-left corner (s, t) = (0, 0)
  host::Vector2 axisS;   // from (0, 0) to (1, 0)
  host::Vector2 axisT;   // from (0, 0) to (0, 1)

  host::Vector2 At(float s, float t) const { return origin + axisS * s + axisT * t; }
  // An upright rectangle given by its top-left corner in framebuffer pixels.
  static Quad FromPixelRect(float x, float y, float width, float height) {
    return {{x, y + height}, {width, 0}, {0, -height}};
  }
  // True when both axes run along the framebuffer's axes (no rotation other than mirroring).
  bool IsAxisAligned() const {
    return (axisS.y == 0 && axisT.x == 0) || (axisS.x == 0 && axisT.y == 0);
  }
};

}  // namespace render
