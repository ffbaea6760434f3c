#pragma once
#include "framework/tween/qz_tween.h"

// Interpolates a 3-vector between two end points, clamped to them even when the curve overshoots.
class QZV3Tween : public QZTween {
 public:
  void SetTarget(host::Vector3 startPosition, host::Vector3 endPosition);
  // Inline: the move tween's per-frame step starts here.
  void OnProgress(float projectedValue) override {
    const float p = projectedValue < 0 ? 0.0f : (projectedValue > 1 ? 1.0f : projectedValue);
    currentVector.x = startVector.x + (endVector.x - startVector.x) * p;
    currentVector.y = startVector.y + (endVector.y - startVector.y) * p;
    currentVector.z = startVector.z + (endVector.z - startVector.z) * p;
    QZTween::OnProgress(projectedValue);
  }

  host::Vector3 StartVector() const { return startVector; }
  host::Vector3 EndVector() const { return endVector; }
  host::Vector3 CurrentVector() const { return currentVector; }

 private:
  host::Vector3 startVector;
  host::Vector3 endVector;

 protected:
  host::Vector3 currentVector;
  host::Vector3 modVector;  // endVector - startVector
};
