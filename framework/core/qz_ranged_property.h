#pragma once

// A float that is either fixed or drawn from the host's generator between two bounds at every
// read (a spawn delay, a varied amount). Set up from a base value with an absolute and a
// relative spread, or directly from the bounds.
class QZRangedProperty {
 public:
  QZRangedProperty() = default;

  // Bounds are base -/+ (base * percentSpread + spread); with capMinAtZero the lower bound does
  // not cross zero against the base's sign. Without any spread the bounds are left as they were
  // and reads give the base.
  void SetValueBase(float baseValue = 1, float spread = 0, float percentSpread = 0,
                    bool capMinAtZero = false);
  // Stored as given, even reversed; equal bounds make the property fixed at that value.
  void SetValueMinMax(float minValue, float maxValue);
  void SetValueMinMax(float value) { SetValueMinMax(value, value); }
  // Copies the bounds only.
  void CopyDataFrom(const QZRangedProperty& model) { SetValueMinMax(model.min, model.max); }

  float Min() const { return min; }
  // Not above the upper bound; may turn drawing on, never off.
  void Min(float value);
  float Max() const { return max; }
  // Not below the lower bound; may turn drawing on, never off.
  void Max(float value);

  bool HasRange() const { return hasRange; }
  // A draw between the bounds, or the base when fixed.
  float Value() const;

 private:
  float _value = 0;
  float range = 0;
  float percentRange = 0;
  float min = 0;
  float max = 0;
  bool capAtZero = true;
  bool hasRange = false;
};
