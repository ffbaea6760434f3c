/*
 * Holds either a fixed number or a pair of bounds, and hasRange decides which of them a read uses.
 * The setters keep that flag in step with the bounds, and a read draws anew without storing the
 * result.
 */
#include "framework/core/qz_ranged_property.h"

#include <algorithm>
#include <utility>

#include "platform/host/host.h"

void QZRangedProperty::SetValueBase(float baseValue, float spread, float percentSpread,
                                    bool capMinAtZero) {
  _value = baseValue;
  range = spread;
  percentRange = percentSpread;
  capAtZero = capMinAtZero;
  hasRange = range != 0 || percentRange != 0;
  if (!hasRange) return;
  // Base 10 with a percentSpread of 0.2 and a spread of 1 gives 7 to 13.
  const float relative = _value * percentRange;
  min = _value - relative - range;
  max = _value + relative + range;
  // Base 2 with a spread of 5 gives -3 to 7, capped to 0 to 7.
  if (capAtZero && ((min < 0 && _value > 0) || (min > 0 && _value < 0))) min = 0;
  // A negative base makes the relative part negative: -10 with 0.2 gives -8 and -12, which must
  // change places.
  if (min > max) std::swap(min, max);
}

void QZRangedProperty::SetValueMinMax(float minValue, float maxValue) {
  min = minValue;
  max = maxValue;
  if (min == max) {
    _value = min;
    range = 0;
    percentRange = 0;
    capAtZero = false;
    hasRange = false;
  } else {
    hasRange = true;
  }
}

void QZRangedProperty::Min(float value) {
  min = std::min(value, max);
  if (min != max) hasRange = true;
}

void QZRangedProperty::Max(float value) {
  max = std::max(value, min);
  if (min != max) hasRange = true;
}

float QZRangedProperty::Value() const {
  // A reversed pair (possible through SetValueMinMax) draws between them all the same.
  return hasRange ? host::Host::Instance().Random().Range(min, max) : _value;
}
