/*
 * Supplies the easing shapes and two lookups by ease type. The kCurves table feeds both: CurveFor
 * indexes it directly, while FunctionFor reads a map of delegates that Init builds from it once. A
 * curve computes its shape for the distance end - start and adds start last. The in-out curves
 * work on halves that meet at value 0.5.
 */
#include "framework/tween/qz_ease.h"

#include <cmath>
#include <iterator>
#include <stdexcept>

std::unique_ptr<QZEase::EaseDictionary> QZEase::easeDictionary;

namespace {

// Overshoot of the back curves and its derived single-precision constants.
constexpr float kBack = 1.70158f;
constexpr float kBackPlusOne = 2.70158f;
constexpr float kBackInOut = 2.5949094f;  // kBack * 1.525, rounded
constexpr float kBackInOutPlusOne = 3.5949094f;

// This is 2.75 squared, so the first parabola of the bounce reaches 1 at value 1 / 2.75 = 0.3636,
// just where the next one takes over.
constexpr float kBounce = 7.5625f;

// Elastic: period 0.3, a quarter period of phase shift, 2 pi.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticShift = 0.075f;
constexpr float kTwoPi = 6.2831855f;

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

// The shift puts the sine at -1 when u is 0: -0.075 * 2 pi / 0.3 = -pi / 2. The elastic curves
// rely on that to meet their end points and, in the in-out form, their middle.
float ElasticPhase(float u) { return ((u - kElasticShift) * kTwoPi) / kElasticPeriod; }

}  // namespace

namespace {

// The table, in QZ::EaseType order.
constexpr QZEase::Curve kCurves[] = {
    &QZEase::Linear,           &QZEase::EaseOutCubic,     &QZEase::EaseInCubic,
    &QZEase::EaseInOutCubic,   &QZEase::EaseOutBounce,    &QZEase::EaseInBounce,
    &QZEase::EaseInOutBounce,  &QZEase::EaseOutBack,      &QZEase::EaseInBack,
    &QZEase::EaseBackInOut,    &QZEase::EaseOutElastic,   &QZEase::EaseInElastic,
    &QZEase::EaseInOutElastic, &QZEase::EaseInSine,       &QZEase::EaseOutSine,
    &QZEase::EaseInOutSine,    &QZEase::EaseInOutCirc,    &QZEase::EaseInOutQuad,
    &QZEase::EaseInOutQuart,
};
constexpr int kCurveCount = static_cast<int>(std::size(kCurves));
// Ties the table length to QuartInOut as the last ease type. It checks the count only: two swapped
// entries still compile and would give the wrong curves.
static_assert(kCurveCount == static_cast<int>(QZ::EaseType::QuartInOut) + 1);

}  // namespace

void QZEase::Init() {
  if (easeDictionary) return;
  easeDictionary = std::make_unique<EaseDictionary>();
  for (int i = 0; i < kCurveCount; ++i)
    easeDictionary->emplace(static_cast<QZ::EaseType>(i), QZ::EaseDelegate(kCurves[i]));
}

QZ::EaseDelegate QZEase::FunctionFor(QZ::EaseType easeType) {
  Init();
  return easeDictionary->at(easeType);
}

QZEase::Curve QZEase::CurveFor(QZ::EaseType easeType) {
  const int i = static_cast<int>(easeType);
  // The table is a plain array, so the range has to be checked before it is indexed.
  if (i < 0 || i >= kCurveCount) throw std::out_of_range("QZEase: no curve for this ease type");
  return kCurves[i];
}

// ---------------------------------------------------------------- cubic family

// Linear and the cubic family are inline in the header.

float QZEase::EaseInOutQuad(float start, float end, float value) {
  // From 0 to 1, value 0.25 gives 0.125 through the first branch and 0.75 gives 0.875 through the
  // second, mirrored around the middle.
  const float c = end - start;
  float u = value + value;
  if (u < 1) return u * ((c * 0.5f) * u) + start;
  u = u - 1;
  return (c * -0.5f) * (u * (u - 2) - 1) + start;
}

float QZEase::EaseInOutQuart(float start, float end, float value) {
  const float c = end - start;
  float u = value + value;
  if (u < 1) return u * (u * (u * ((c * 0.5f) * u))) + start;
  // Moves the second half to -1..0, so the fourth power falls to 0 at the end: value 0.75 gives u
  // = -0.5 and 0.96875 of the distance.
  u = u - 2;
  return (c * -0.5f) * (u * (u * (u * u)) - 2) + start;
}

// ---------------------------------------------------------------- back family

float QZEase::EaseInBack(float start, float end, float value) {
  const float c = end - start;
  // The last bracket is negative until value passes about 0.63, which pulls the result behind
  // start first: value 0.5 gives about -0.088 of the distance.
  return ((c * value) * value) * (value * kBackPlusOne - kBack) + start;
}

float QZEase::EaseOutBack(float start, float end, float value) {
  const float c = end - start;
  // Measured back from the end, u runs from -1 to 0. The result passes the end before settling:
  // value 0.5 gives about 1.088 of the distance.
  const float u = value - 1;
  return c * ((u * u) * (u * kBackPlusOne + kBack) + 1) + start;
}

float QZEase::EaseBackInOut(float start, float end, float value) {
  const float c = end - start;
  float u = value + value;
  if (u < 1) return (c * 0.5f) * ((u * u) * (u * kBackInOutPlusOne - kBackInOut)) + start;
  u = u - 2;
  return (c * 0.5f) * ((u * u) * (u * kBackInOutPlusOne + kBackInOut) + 2) + start;
}

// ---------------------------------------------------------------- circular

float QZEase::EaseInOutCirc(float start, float end, float value) {
  const float c = end - start;
  float u = value + value;
  // The signs of h and k change together, so one root formula serves both halves: value 0.25 gives
  // about 0.067 and 0.75 about 0.933 of the distance.
  float h = -0.5f;
  float k = -1;
  if (!(u < 1)) {
    u = u - 2;
    h = 0.5f;
    k = 1;
  }
  const float x = u * u;
  // Outside 0..1 the root of a negative number is NaN, returned as it is.
  return (c * h) * (k + std::sqrt(1 - x)) + start;
}

// ---------------------------------------------------------------- bounce family

float QZEase::EaseOutBounce(float start, float end, float value) {
  // Four parabolas, each later one centred in its own range and touching 1 at its inner borders.
  // Value 0.5 falls in the second: u is about -0.0455, and 7.5625 * u * u + 0.75 gives about
  // 0.7656.
  const float c = end - start;
  float a;
  if (value < 0.36363637f) {
    a = (value * kBounce) * value;
  } else if (value < 0.72727275f) {
    const float u = value - 0.54545456f;
    a = u * (u * kBounce) + 0.75f;
  } else if (static_cast<double>(value) < 0.9090909090909091) {
    // The one threshold that is compared in double precision.
    const float u = value - 0.8181818f;
    a = u * (u * kBounce) + 0.9375f;
  } else {
    const float u = value - 0.95454544f;
    a = u * (u * kBounce) + 0.984375f;
  }
  return c * a + start;
}

float QZEase::EaseInBounce(float start, float end, float value) {
  const float c = end - start;
  // The out curve played backwards and subtracted from the distance: value 0.5 gives 1 - 0.7656 =
  // 0.2344. It is called from 0 to c so that start is added only once.
  return (c - EaseOutBounce(0, c, 1 - value)) + start;
}

float QZEase::EaseInOutBounce(float start, float end, float value) {
  const float c = end - start;
  // The first half is the in bounce at double speed and half height, the second the out bounce
  // lifted by half the distance. Value 0.25 gives half of 0.2344, about 0.117.
  if (value < 0.5f) return ((c - EaseOutBounce(0, c, 1 - (value + value))) + 0) * 0.5f + start;
  return (c * 0.5f + EaseOutBounce(0, c, (value + value) - 1) * 0.5f) + start;
}

// ---------------------------------------------------------------- elastic family

float QZEase::EaseInElastic(float start, float end, float value) {
  const float c = end - start;
  // The formula alone would miss start by about 0.0005 of the distance here, since 2 to the power
  // -10 is small but not 0. The exact test makes the curve begin on start.
  if (value == 0) return start;
  if (value == 1) return c + start;
  const float u = value - 1;
  return start - (c * std::pow(2.0f, u * 10)) * std::sin(ElasticPhase(u));
}

float QZEase::EaseOutElastic(float start, float end, float value) {
  const float c = end - start;
  if (value == 0) return start;
  // As in the in curve, the remaining 2 to the power -10 would leave the result slightly past the
  // end without this test.
  if (value == 1) return c + start;
  return (c + (c * std::pow(2.0f, value * -10)) * std::sin(ElasticPhase(value))) + start;
}

float QZEase::EaseInOutElastic(float start, float end, float value) {
  const float c = end - start;
  const float twice = value + value;
  if (value == 0) return start;
  if (twice == 2) return c + start;
  // Runs from -1 to 1 with 0 in the middle, where the sine is -1 and both branches give half the
  // distance.
  const float u = twice - 1;
  if (twice < 1) return start + ((c * std::pow(2.0f, u * 10)) * std::sin(ElasticPhase(u))) * -0.5f;
  return (c + ((c * std::pow(2.0f, u * -10)) * std::sin(ElasticPhase(u))) * 0.5f) + start;
}

// ---------------------------------------------------------------- sine family

float QZEase::EaseInSine(float start, float end, float value) {
  const float c = end - start;
  return (c - c * std::cos(value * kHalfPi)) + start;
}

float QZEase::EaseOutSine(float start, float end, float value) {
  const float c = end - start;
  return c * std::sin(value * kHalfPi) + start;
}

float QZEase::EaseInOutSine(float start, float end, float value) {
  const float c = end - start;
  // The cosine falls from 1 to -1, so the bracket runs from 0 to -2 and the factor -0.5 turns that
  // into 0 to 1. Value 0.25 gives about 0.146.
  return (c * -0.5f) * (std::cos(value * kPi) - 1) + start;
}
