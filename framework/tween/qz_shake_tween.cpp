/*
 * Swings one value around an anchor with a shrinking sine. SetShake stores the settings, and Reset
 * restores the amplitude and reads the anchor. OnProgress then advances the phase, shrinks the
 * amplitude, applies the value and completes at amplitude 0; the eased progress is only passed on
 * to the base.
 */
#include "framework/tween/qz_shake_tween.h"

#include <cmath>

void QZShakeTween::SetShake(float magnitude, float shakeFrequency_, float shakeDecay_,
                            QZ::Axis shakeAxis_) {
  shakeFrequency = shakeFrequency_;
  shakeDecay = shakeDecay_;
  shakeAxis = shakeAxis_;
  magnitudeMax = magnitude;
  magnitudeNow = magnitude;
  shakeProgress = 0;
}

void QZShakeTween::Reset() {
  magnitudeNow = magnitudeMax;
  QZTween::Reset();
  SetAnchor();
}

void QZShakeTween::SetAnchor() {
  QZObject* q = qzObject.Get();
  host::SceneObject* o = sceneObject.Get();
  if (!q && !o) {
    shakeAnchor = 0;
    return;
  }
  switch (shakeAxis) {
    case QZ::Axis::X:
      shakeAnchor = q ? q->x() : o->transform().LocalPosition().x;
      break;
    case QZ::Axis::Y:
      shakeAnchor = q ? q->y() : o->transform().LocalPosition().y;
      break;
    case QZ::Axis::Z:
      shakeAnchor = q ? q->z() : o->transform().LocalPosition().z;
      break;
    case QZ::Axis::Scale:
      shakeAnchor = q ? q->Scale() : o->transform().LocalScale().x;
      break;
    default:
      break;
  }
}

void QZShakeTween::OnProgress(float projectedValue) {
  // Phase follows time, while the decay below is applied once per call whatever the frame length.
  // Frequency 10 and a frame of 0.02 seconds add 0.2 radians.
  shakeProgress = shakeProgress + shakeFrequency * TimeSpace().DeltaTime();
  const float m = magnitudeNow * shakeDecay;
  // Cutting to exactly 0 puts the value on the anchor and lets the equality test below end the
  // shake. Magnitude 10 with decay 0.9 gets there in the 44th frame.
  magnitudeNow = m < 0.1f ? 0.0f : m;
  currentShakeValue = shakeAnchor + std::sin(shakeProgress) * magnitudeNow;
  ApplyShake();
  if (QZObject* q = qzObject.Get()) q->Project();
  QZTween::OnProgress(projectedValue);
  // OnComplete disarms first; no further Stop, which could only cancel a restart made by the
  // onComplete callback.
  if (magnitudeNow == 0) OnComplete();
}

void QZShakeTween::ApplyShake() {
  QZObject* q = qzObject.Get();
  host::SceneObject* o = sceneObject.Get();
  if (!q && !o) return;
  // The whole position is read so that writing it back changes only the shaken coordinate; for
  // Scale it goes back unchanged.
  host::Vector3 pos = o ? o->transform().LocalPosition() : host::Vector3::Zero();
  const float v = currentShakeValue;
  switch (shakeAxis) {
    case QZ::Axis::X:
      if (q)
        q->x(v);
      else
        pos.x = v;
      break;
    case QZ::Axis::Y:
      if (q)
        q->y(v);
      else
        pos.y = v;
      break;
    case QZ::Axis::Z:
      if (q)
        q->z(v);
      else
        pos.z = v;
      break;
    case QZ::Axis::Scale:
      if (q)
        q->Scale(v);
      else
        o->transform().LocalScale({v, v, v});
      break;
    default:
      break;
  }
  if (o) o->transform().LocalPosition(pos);
}

std::shared_ptr<QZTween> QZShakeTween::CopyTo(QZObject* subject, std::shared_ptr<QZTween>) {
  auto copy = std::make_shared<QZShakeTween>();
  // Has to come before the base copy, whose Reset uses the axis to read the anchor and the maximum
  // to restore the amplitude.
  copy->SetShake(magnitudeMax, shakeFrequency, shakeDecay, shakeAxis);
  QZTween::CopyTo(subject, copy);
  return copy;
}
