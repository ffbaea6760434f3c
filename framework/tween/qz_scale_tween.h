#pragma once
#include <memory>

#include "framework/tween/qz_tween.h"

// Scales its subject uniformly from the scale it had when the target was set. Unclamped: an
// overshooting curve overshoots the scale.
class QZScaleTween : public QZTween {
 public:
  // The start is the subject's current scale (the x of a scene object's), kept without one.
  void SetScaleTarget(float endScale);
  void OnProgress(float projectedValue) override;
  std::shared_ptr<QZTween> CopyTo(QZObject* qzObject, std::shared_ptr<QZTween> tween) override;
  std::shared_ptr<QZTween> CopyTo(host::SceneObject* sceneObject,
                                  std::shared_ptr<QZTween> tween) override;

  float StartScale() const { return startScale; }
  float ScaleTarget() const { return scaleTarget; }

 private:
  template <class Subject>
  std::shared_ptr<QZTween> CopyOnto(Subject* subject);

  float startScale = 1;
  float scaleFactor = 0;  // scaleTarget - startScale
  float scaleTarget = 1;
};
