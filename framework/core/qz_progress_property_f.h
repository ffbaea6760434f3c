#pragma once
#include "framework/time/qz_shared.h"

// A float between 0 and a maximum (a health bar, a progress meter), with callbacks when a write
// brings it to 0, to the maximum, or changes it at all.
class QZProgressPropertyF {
 public:
  // A current value of exactly -1 means full. Nothing is clamped and no callback runs.
  explicit QZProgressPropertyF(float maxValue = 1, float currentValue = -1,
                               bool scaleWithMax = true);

  float MaxValue() const { return maxValue; }
  // Keeps the fraction (scaleWithMax) or lowers the value to the new maximum; no callback.
  // From a maximum of 0 the fraction counts as 0.
  void MaxValue(float value);

  float Value() const { return currentValue; }
  // Clamped into [0, maximum] (NaN counts as 0); then onReachMin, onReachMax, onModify, each
  // seeing the value as the one before may have left it.
  void Value(float value);

  // 0 for a maximum of 0.
  float Percent() const;
  // Not clamped; no callback.
  void Percent(float value) { currentValue = maxValue * value; }

  void ClearDelegates();

  QZ::VoidDelegate onReachMin;
  QZ::VoidDelegate onReachMax;
  QZ::FloatDelegate onModify;

 private:
  float maxValue = 1;
  float currentValue = 1;
  float oldValue = 0;
  bool wasAtMin = true;
  bool wasAtMax = true;
  bool scaleWithMax = true;
};
