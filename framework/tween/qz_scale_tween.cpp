/*
 * Drives a uniform scale as start plus difference times progress. SetScaleTarget measures both
 * once, and OnProgress applies them each frame.
 */
#include "framework/tween/qz_scale_tween.h"

void QZScaleTween::SetScaleTarget(float endScale) {
  scaleTarget = endScale;
  if (QZObject* q = qzObject.Get())
    startScale = q->Scale();
  else if (host::SceneObject* o = sceneObject.Get())
    startScale = o->transform().LocalScale().x;
  // A start of 2 and a target of 3 give 1, so progress 0.5 yields 2.5 and an overshoot to 1.1
  // yields 3.1.
  scaleFactor = scaleTarget - startScale;
}

void QZScaleTween::OnProgress(float projectedValue) {
  QZTween::OnProgress(projectedValue);
  const float s = startScale + scaleFactor * projectedValue;
  // At most one subject is set (setting one clears the other).
  if (QZObject* q = qzObject.Get()) {
    q->Scale(s);
    if (!q->AutoProjection()) q->Project();
  } else if (host::SceneObject* o = sceneObject.Get()) {
    o->transform().LocalScale({s, s, s});
  }
}

template <class Subject>
std::shared_ptr<QZTween> QZScaleTween::CopyOnto(Subject* subject) {
  auto copy = std::make_shared<QZScaleTween>();
  QZTween::CopyTo(subject, copy);
  // Must follow the base copy, which sets the subject whose scale is read here. Each copy thus
  // starts from its own subject's scale and shares only the target.
  copy->SetScaleTarget(scaleTarget);
  return copy;
}

std::shared_ptr<QZTween> QZScaleTween::CopyTo(QZObject* subject, std::shared_ptr<QZTween>) {
  return CopyOnto(subject);
}

std::shared_ptr<QZTween> QZScaleTween::CopyTo(host::SceneObject* subject, std::shared_ptr<QZTween>) {
  return CopyOnto(subject);
}
