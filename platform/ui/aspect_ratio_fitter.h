#pragma once
#include "platform/host/component.h"

namespace ui {

// Keeps its element's rectangle at a width-to-height ratio. Applied at once when the ratio or
// the mode is set, and again in every layout pass (ui::UpdateLayout), so that it follows a parent
// that changed size.
class AspectRatioFitter : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(AspectRatioFitter, host::Behaviour)

  enum class AspectMode : int {
    None = 0,
    WidthControlsHeight = 1,  // height = width / ratio
    HeightControlsWidth = 2,  // width = height x ratio
    FitInParent = 3,          // largest rectangle of the ratio inside the parent, centred
    EnvelopeParent = 4,       // smallest rectangle of the ratio covering the parent, centred
  };

  AspectRatioFitter() = default;

  AspectMode GetAspectMode() const { return mode_; }
  void SetAspectMode(AspectMode mode);
  float AspectRatio() const { return ratio_; }
  // Kept within 0.001 .. 1000 so the sizes stay finite.
  void AspectRatio(float ratio);

  void Apply();
  void OnEnable() override { Apply(); }

 private:
  AspectMode mode_ = AspectMode::None;
  float ratio_ = 1;
};

}  // namespace ui
