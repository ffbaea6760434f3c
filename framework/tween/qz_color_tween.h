#pragma once
#include <memory>

#include "framework/tween/qz_tween.h"
#include "platform/ui/graphic.h"

// Fades its subject's colour: a wrapper's Color, or the user-interface graphic of a scene
// object (none found: nothing changes). Clamped to the two colours.
class QZColorTween : public QZTween {
 public:
  using QZTween::CopyTo;  // the scene-object form stays the base one (a value tween)

  void SetColor(host::Color endColor_) { endColor = endColor_; }
  // Also reads the start colour from the subject.
  void Calibrate() override;
  void OnProgress(float projectedValue) override;
  // A new colour tween on the wrapper that fades between this tween's two colours.
  std::shared_ptr<QZTween> CopyTo(QZObject* qzObject, std::shared_ptr<QZTween> tween) override;

  host::Color StartColor() const { return startColor; }
  host::Color EndColor() const { return endColor; }

 private:
  host::Color startColor{0, 0, 0, 0};
  host::Color endColor{0, 0, 0, 0};
  host::Ref<ui::Graphic> proxyGraphic;
};
