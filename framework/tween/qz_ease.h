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

  static float Linear(float start, float end, float value);
  static float EaseInCubic(float start, float end, float value);
  static float EaseOutCubic(float start, float end, float value);
  static float EaseInOutCubic(float start, float end, float value);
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
