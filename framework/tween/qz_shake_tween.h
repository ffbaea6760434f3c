#pragma once
#include <memory>

#include "framework/tween/qz_tween.h"

// Shakes one axis of its subject (or its uniform scale) with a sine around an anchor, the
// amplitude decaying by a factor per frame; ends in the first frame the amplitude falls below
// 0.1, leaving the axis at the anchor.
class QZShakeTween : public QZTween {
 public:
  using QZTween::CopyTo;  // the scene-object form stays the base one (a value tween)

  void SetShake(float magnitude, float shakeFrequency_, float shakeDecay_, QZ::Axis shakeAxis_);
  // Restores the amplitude and takes the anchor from the subject; the sine keeps its phase.
  void Reset() override;
  void OnProgress(float projectedValue) override;
  std::shared_ptr<QZTween> CopyTo(QZObject* qzObject, std::shared_ptr<QZTween> tween) override;

  float MagnitudeNow() const { return magnitudeNow; }
  float ShakeAnchor() const { return shakeAnchor; }
  float CurrentShakeValue() const { return currentShakeValue; }
  QZ::Axis ShakeAxis() const { return shakeAxis; }

 private:
  void SetAnchor();
  void ApplyShake();

  float magnitudeMax = 0;
  float magnitudeNow = 0;
  float shakeProgress = 0;   // phase of the sine, radians
  float shakeFrequency = 0;  // phase per second of the tween's space
  float shakeDecay = 0;      // amplitude factor per frame
  float shakeAnchor = 0;
  float currentShakeValue = 0;
  QZ::Axis shakeAxis = QZ::Axis::X;
};
