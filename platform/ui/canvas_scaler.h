#pragma once
#include "platform/host/component.h"
#include "platform/host/math_types.h"

namespace ui {

// Sits beside a canvas and sets how many screen pixels one canvas unit takes, so that layouts
// can be written for a reference resolution whatever the screen.
class CanvasScaler : public host::Component {
  HOST_COMPONENT_NO_METHODS(CanvasScaler, host::Component)

  // ScaleWithScreenShape: ReferenceResolution is the upright reference; a screen wider than tall
  // uses it on its side; the reference fits the screen whole (see ReferenceScale).
  enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ScaleWithScreenShape = 2 };
  enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  CanvasScaler() = default;

  ScaleMode UiScaleMode() const { return mode_; }
  void UiScaleMode(ScaleMode m) { mode_ = m; }
  // The resolution the layout was made for (ScaleWithScreenSize).
  host::Vector2 ReferenceResolution() const { return referenceResolution_; }
  void ReferenceResolution(host::Vector2 v) { referenceResolution_ = v; }
  ScreenMatchMode MatchMode() const { return matchMode_; }
  void MatchMode(ScreenMatchMode m) { matchMode_ = m; }
  // 0 follows the width, 1 the height, between them a blend in log space (MatchWidthOrHeight).
  float MatchWidthOrHeight() const { return match_; }
  void MatchWidthOrHeight(float v) { match_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  // Pixels per canvas unit in ConstantPixelSize mode.
  float ScaleFactor() const { return constantScale_; }
  void ScaleFactor(float v) { constantScale_ = v > 0 ? v : constantScale_; }

  // Pixels per canvas unit on a screen of this size.
  float ScaleFactorFor(float screenWidth, float screenHeight) const;

 private:
  ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
  host::Vector2 referenceResolution_{1080, 1920};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0;
  float constantScale_ = 1;
};

}  // namespace ui
