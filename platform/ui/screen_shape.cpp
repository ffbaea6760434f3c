/*
 * Picks the portrait or landscape reference by screen shape, a square counting as portrait, and
 * derives the scale from it.
 */
#include "platform/ui/screen_shape.h"

#include <algorithm>

namespace ui {

ScreenShape ShapeOf(float width, float height) {
  return width > height ? ScreenShape::Landscape : ScreenShape::Portrait;
}

host::Vector2 ReferenceFor(ScreenShape shape) {
  return shape == ScreenShape::Landscape ? host::Vector2{kPortraitReference.y, kPortraitReference.x}
                                         : kPortraitReference;
}

float ReferenceScale(float width, float height) {
  if (width <= 0 || height <= 0) return 1;
  const host::Vector2 ref = ReferenceFor(ShapeOf(width, height));
  // The tighter side decides: 1080 x 1920 gives min(1, 0.82), about 0.82.
  return std::min(width / ref.x, height / ref.y);
}

}  // namespace ui
