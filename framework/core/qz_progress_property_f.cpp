/*
 * Keeps a bounded value and reports changes in it. A write through Value is clamped first and
 * compared with the value before it, and then the callbacks run, so they see the stored result.
 */
#include "framework/core/qz_progress_property_f.h"

QZProgressPropertyF::QZProgressPropertyF(float maxValue_, float currentValue_, bool scaleWithMax_)
    : maxValue(maxValue_),
      currentValue(currentValue_ == -1 ? maxValue_ : currentValue_),
      scaleWithMax(scaleWithMax_) {}

void QZProgressPropertyF::MaxValue(float value) {
  // With scaling, 5 of 10 becomes 10 of 20; without it, 5 of 10 becomes 3 of 3.
  if (scaleWithMax)
    currentValue = maxValue == 0 ? 0 : currentValue / maxValue * value;
  else if (currentValue > value)
    currentValue = value;
  // Stored last, because the scaling above divides by the old maximum.
  maxValue = value;
}

void QZProgressPropertyF::Value(float value) {
  if (!(value >= 0)) value = 0;
  if (value > maxValue) value = maxValue;
  const float before = currentValue;
  wasAtMin = before == 0;
  wasAtMax = before == maxValue;
  oldValue = before;
  currentValue = value;
  // Each callback may write the value again (re-entering here); the later tests read it anew.
  if (currentValue == 0 && before != 0 && onReachMin) onReachMin();
  if (currentValue == maxValue && !wasAtMax && onReachMax) onReachMax();
  // With a maximum of 10 and a value of 4, writing 12 stores 10, then runs onReachMax and
  // onModify(10); writing 12 again runs neither.
  if (oldValue != currentValue && onModify) onModify(currentValue);
}

float QZProgressPropertyF::Percent() const { return maxValue == 0 ? 0 : currentValue / maxValue; }

void QZProgressPropertyF::ClearDelegates() {
  onReachMin = {};
  onReachMax = {};
  onModify = {};
}
