#pragma once
#include <map>
#include <memory>

#include "framework/time/qz_shared.h"

// The easing curves of the tween engine and the table that names one per QZ::EaseType.
// Every curve maps (start, end, progress) to a value; all arithmetic is single precision and
// follows the bracket order of the curve's definition, so results match bit for bit across
// builds that do not contract multiply-adds.
class QZEase {
 public:
  using EaseDictionary = std::map<QZ::EaseType, QZ::EaseDelegate>;
  // Every curve of the table is a static function.
  using Curve = float (*)(float start, float end, float value);

  // Builds the table on first use; later calls leave it as it is.
  static void Init();
  // The curve for `easeType`; a value outside the nineteen throws std::out_of_range.
  static QZ::EaseDelegate FunctionFor(QZ::EaseType easeType);
  // The plain function the table's delegate for `easeType` calls (what a tween calls per frame);
  // std::out_of_range for a value outside the nineteen, as FunctionFor.
  static Curve CurveFor(QZ::EaseType easeType);
  static const EaseDictionary* Dictionary() { return easeDictionary.get(); }

  // `curve` at (0, 1, value), the common curves inline: a tween's per-frame call.
  static float Progress(Curve curve, float value) {
    if (curve == &EaseOutCubic) return EaseOutCubic(0, 1, value);
    if (curve == &Linear) return Linear(0, 1, value);
    if (curve == &EaseInOutCubic) return EaseInOutCubic(0, 1, value);
    if (curve == &EaseInCubic) return EaseInCubic(0, 1, value);
    return curve(0, 1, value);
  }

  // Inline, for Progress.
  static float Linear(float start, float end, float value) {
    const float t = value < 0 ? 0.0f : (value > 1 ? 1.0f : value);
    return start + (end - start) * t;
  }
  static float EaseInCubic(float start, float end, float value) {
    const float c = end - start;
    return ((c * value) * value) * value + start;
  }
  static float EaseOutCubic(float start, float end, float value) {
    const float c = end - start;
    const float u = value - 1;
    return c * (u * (u * u) + 1) + start;
  }
  static float EaseInOutCubic(float start, float end, float value) {
    const float c = end - start;
    float u = value + value;
    if (u < 1) return u * (u * ((c * 0.5f) * u)) + start;
    u = u - 2;
    return (c * 0.5f) * (u * (u * u) + 2) + start;
  }
  static float EaseInBack(float start, float end, float value);
  static float EaseOutBack(float start, float end, float value);
  static float EaseBackInOut(float start, float end, float value);
  static float EaseInOutQuad(float start, float end, float value);
  static float EaseInOutQuart(float start, float end, float value);
  static float EaseInOutCirc(float start, float end, float value);
  static float EaseInBounce(float start, float end, float value);
  static float EaseOutBounce(float start, float end, float value);
  static float EaseInOutBounce(float start, float end, float value);
  static float EaseInElastic(float start, float end, float value);
  static float EaseOutElastic(float start, float end, float value);
  static float EaseInOutElastic(float start, float end, float value);
  static float EaseInSine(float start, float end, float value);
  static float EaseOutSine(float start, float end, float value);
  static float EaseInOutSine(float start, float end, float value);

 private:
  // Null until the first lookup; never changes afterwards.
  static std::unique_ptr<EaseDictionary> easeDictionary;
};
