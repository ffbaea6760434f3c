/*
 * Turns a screen size into the number of pixels one canvas unit takes, by a fixed scale, by
 * fitting a reference turned to suit the screen, or by combining the width and height ratios.
 * Sizes that are not positive give 1 in the last two cases, which keeps the divisions and
 * logarithms valid.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/screen_shape.h"

namespace ui {

float CanvasScaler::ScaleFactorFor(float screenWidth, float screenHeight) const {
  if (mode_ == ScaleMode::ConstantPixelSize) return constantScale_;
  if (mode_ == ScaleMode::ScaleWithScreenShape) {
    if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
      return 1;
    const bool wide = ShapeOf(screenWidth, screenHeight) == ScreenShape::Landscape;
    // A 1080x1920 reference on a 1920x1080 screen is swapped and gives 1; unswapped it would give
    // 0.5625.
    const float rw = wide ? referenceResolution_.y : referenceResolution_.x;
    const float rh = wide ? referenceResolution_.x : referenceResolution_.y;
    return std::min(screenWidth / rw, screenHeight / rh);
  }
  if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0 || screenWidth <= 0 ||
      screenHeight <= 0)
    return 1;
  const float w = screenWidth / referenceResolution_.x;
  const float h = screenHeight / referenceResolution_.y;
  // For ratios w = 1 and h = 1.25, Expand gives 1 and Shrink 1.25.
  switch (matchMode_) {
    case ScreenMatchMode::Expand:
      return std::min(w, h);
    case ScreenMatchMode::Shrink:
      return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blending in log space keeps the scale symmetric: halving the width and doubling the height
  // at match 0.5 leaves the scale at 1.
  const float logW = std::log2(w), logH = std::log2(h);
  return std::exp2(logW + (logH - logW) * match_);
}

}  // namespace ui
