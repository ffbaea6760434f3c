#pragma once
#include "platform/host/math_types.h"

namespace ui {

// Which way up the screen is: landscape when it is wider than tall.
enum class ScreenShape : int { Portrait = 0, Landscape = 1 };

ScreenShape ShapeOf(float width, float height);

// The reference canvases every layout is written for: 1080 x 2340 upright, 2340 x 1080 on its
// side.
inline constexpr host::Vector2 kPortraitReference{1080, 2340};
host::Vector2 ReferenceFor(ScreenShape shape);

// Pixels per canvas unit on a screen of this size: the shape's reference scaled to fit the
// screen whole, so the canvas is the reference grown along one side.
float ReferenceScale(float width, float height);

}  // namespace ui
