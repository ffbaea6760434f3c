/*
 * Resizes an element to a fixed ratio, either deriving one side from the other or fitting both to
 * the parent; setters and enabling all end in Apply, which does nothing while inactive or without
 * a mode.
 */
#include "platform/ui/aspect_ratio_fitter.h"

#include <algorithm>
#include <cmath>

#include "platform/host/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace ui {

void AspectRatioFitter::SetAspectMode(AspectMode mode) {
  mode_ = mode;
  Apply();
}

void AspectRatioFitter::AspectRatio(float ratio) {
  // std::clamp would let NaN through, and every later size would become NaN.
  if (!std::isfinite(ratio)) return;
  ratio_ = std::clamp(ratio, 0.001f, 1000.0f);
  Apply();
}

void AspectRatioFitter::Apply() {
  if (!IsActiveAndEnabled() || mode_ == AspectMode::None) return;
  RectTransform& rt = RectTransform::Of(sceneObject());
  using Axis = RectTransform::Axis;
  switch (mode_) {
    case AspectMode::WidthControlsHeight:
      rt.SetSizeWithCurrentAnchors(Axis::Vertical, rt.Size().x / ratio_);
      return;
    case AspectMode::HeightControlsWidth:
      rt.SetSizeWithCurrentAnchors(Axis::Horizontal, rt.Size().y * ratio_);
      return;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      rt.AnchorMin({0, 0});
      rt.AnchorMax({1, 1});
      rt.AnchoredPosition({0, 0});
      const host::Vector2 ps = rt.ParentSize();
      // Height-limited when the parent is wider than the ratio (fit), or narrower (envelope).
      const bool wider = ps.y * ratio_ < ps.x;
      const bool byHeight = (mode_ == AspectMode::FitInParent) == wider;
      const host::Vector2 size = byHeight ? host::Vector2{ps.y * ratio_, ps.y}
                                          : host::Vector2{ps.x, ps.x / ratio_};
      // With anchors stretched over the parent, the size delta is the difference from it. Parent
      // 400x200 at ratio 1: fitting gives 200x200, delta (-200, 0); enveloping gives 400x400,
      // delta (0, 200).
      rt.SizeDelta(size - ps);
      return;
    }
    case AspectMode::None:
      return;
  }
}

}  // namespace ui
