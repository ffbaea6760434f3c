/*
 * These tests pin the easing curves to numbers worked out independently of the code under test.
 * One table pairs each type with its function and three expected values, and the first test walks
 * it through both lookups, the delegate and the raw pointer. The remaining tests cover what three
 * sample points cannot show: progress outside 0 to 1, the true peaks of the overshooting curves,
 * an exact midpoint, and a lookup table that is built once and throws for unknown types.
 */
#include "framework/tween/qz_ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using T = QZ::EaseType;
using Curve = float (*)(float, float, float);

// Expected values at 0.25, 0.5 and 0.75 (start 0, end 1): those the design quotes, the rest from
// the curves' closed forms evaluated in double precision.
struct Row {
  T type;
  Curve curve;
  double at25, at50, at75;
};

// In and Out rows mirror each other, so one at 0.25 plus its partner at 0.75 gives 1: for the
// cubics 0.578125 + 0.421875. In the InOut rows the two outer values add up to 1 in the same way.
// A new row can be checked against this.
const Row kCurves[] = {
    {T::Linear, &QZEase::Linear, 0.25, 0.5, 0.75},
    {T::Out, &QZEase::EaseOutCubic, 0.578125, 0.875, 0.984375},
    {T::In, &QZEase::EaseInCubic, 0.015625, 0.125, 0.421875},
    {T::InOut, &QZEase::EaseInOutCubic, 0.0625, 0.5, 0.9375},
    {T::BounceOut, &QZEase::EaseOutBounce, 0.4726562, 0.765625, 0.9726562},
    {T::BounceIn, &QZEase::EaseInBounce, 0.02734375, 0.234375, 0.5273438},
    {T::BounceInOut, &QZEase::EaseInOutBounce, 0.1171875, 0.5, 0.8828125},
    {T::BackOut, &QZEase::EaseOutBack, 0.817409688, 1.0876975, 1.06413656},
    {T::BackIn, &QZEase::EaseInBack, -0.0641365625, -0.0876975, 0.182590312},
    {T::BackInOut, &QZEase::EaseBackInOut, -0.0996818437, 0.5, 1.09968184},
    {T::ElasticOut, &QZEase::EaseOutElastic, 0.911611652, 1.015625, 1.00552427},
    {T::ElasticIn, &QZEase::EaseInElastic, -0.00552427173, -0.015625, 0.0883883476},
    {T::ElasticInOut, &QZEase::EaseInOutElastic, -0.0078125, 0.5, 1.0078125},
    {T::SinIn, &QZEase::EaseInSine, 0.0761204675, 0.292893219, 0.617316568},
    {T::SinOut, &QZEase::EaseOutSine, 0.382683432, 0.707106781, 0.923879533},
    {T::SinInOut, &QZEase::EaseInOutSine, 0.146446609, 0.5, 0.853553391},
    {T::CircInOut, &QZEase::EaseInOutCirc, 0.0669872981, 0.5, 0.933012702},
    {T::QuadInOut, &QZEase::EaseInOutQuad, 0.125, 0.5, 0.875},
    {T::QuartInOut, &QZEase::EaseInOutQuart, 0.03125, 0.5, 0.96875},
};

TEST(Ease, EveryTypeGivesItsCurveWithTheseValues) {
  ASSERT_EQ(std::size(kCurves), 19u);
  for (const Row& r : kCurves) {
    SCOPED_TRACE(static_cast<int>(r.type));
    const QZ::EaseDelegate ease = QZEase::FunctionFor(r.type);
    EXPECT_EQ(ease, QZ::EaseDelegate(r.curve)) << "the table names another curve";
    EXPECT_EQ(QZEase::CurveFor(r.type), r.curve);
    EXPECT_FLOAT_EQ(ease(0, 1, 0), 0);
    EXPECT_NEAR(ease(0, 1, 0.25f), r.at25, 2e-6);
    EXPECT_NEAR(ease(0, 1, 0.5f), r.at50, 2e-6);
    EXPECT_NEAR(ease(0, 1, 0.75f), r.at75, 2e-6);
    EXPECT_FLOAT_EQ(ease(0, 1, 1), 1);
    EXPECT_FLOAT_EQ(ease(2, 12, 0), 2);
    EXPECT_FLOAT_EQ(ease(2, 12, 1), 12);
    // The tolerance is ten times wider because the span of 10 scales the rounding error too. For
    // BackOut the expected value is 2 + 10 * 1.0876975 = 12.876975, beyond the end value.
    EXPECT_NEAR(ease(2, 12, 0.5f), 2 + 10 * r.at50, 2e-5) << "start and span apply";
  }
}

TEST(Ease, OnlyLinearClampsItsProgress) {
  EXPECT_EQ(QZEase::Linear(0, 10, 1.5f), 10);
  EXPECT_EQ(QZEase::Linear(0, 10, -1), 0);
  // Without a clamp the cubic simply continues: 10 * 2^3 = 80.
  EXPECT_EQ(QZEase::EaseInCubic(0, 10, 2), 80);
  EXPECT_GT(QZEase::EaseOutCubic(0, 1, 1.5f), 1);
  EXPECT_TRUE(std::isnan(QZEase::EaseInOutCirc(0, 1, 2)));
}

TEST(Ease, OvershootingCurvesReachTheirExtremes) {
  struct Extreme {
    Curve curve;
    double low, high;
  };
  const Extreme rows[] = {
      {&QZEase::EaseInBack, -0.1000041, 1},
      {&QZEase::EaseOutBack, 0, 1.1000041},
      {&QZEase::EaseBackInOut, -0.1001514, 1.1001514},
      {&QZEase::EaseOutElastic, 0, 1.3730980},
      {&QZEase::EaseInElastic, -0.3730980, 1},
      {&QZEase::EaseInOutElastic, -0.1865490, 1.1865490},
  };
  constexpr int kSamples = 100000;
  for (const Extreme& e : rows) {
    // Starting both extremes at 0 is sound because these curves begin at 0, and the inclusive loop
    // also samples the end value 1.
    float low = 0, high = 0, lowAt = 0;
    for (int i = 0; i <= kSamples; ++i) {
      const float t = static_cast<float>(i) / kSamples;
      const float v = e.curve(0, 1, t);
      // This must come before low is updated; afterwards v could no longer be below it and lowAt
      // would stay 0.
      if (v < low) lowAt = t;
      low = std::min(low, v);
      high = std::max(high, v);
    }
    EXPECT_NEAR(low, e.low, 2e-5);
    EXPECT_NEAR(high, e.high, 2e-5);
    if (e.curve == &QZEase::EaseInBack) {
      EXPECT_NEAR(lowAt, 0.42, 0.005);
    }
  }
}

TEST(Ease, InOutElasticIsExactlyHalfwayAtTheMiddle) {
  // Exact equality is intended here, whereas the table test allows a small error at the same
  // point.
  EXPECT_EQ(QZEase::EaseInOutElastic(2, 12, 0.5f), 7);
  EXPECT_EQ(QZEase::EaseInOutElastic(0, 1, 0.5f), 0.5f);
}

TEST(Ease, TheTableIsBuiltOnceAndRejectsUnknownTypes) {
  QZEase::Init();
  const QZEase::EaseDictionary* first = QZEase::Dictionary();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->size(), 19u);
  QZEase::Init();
  QZEase::FunctionFor(T::Out);
  // The same address after a second Init and a lookup shows that neither rebuilt the table.
  EXPECT_EQ(QZEase::Dictionary(), first);
  EXPECT_THROW(QZEase::FunctionFor(static_cast<T>(19)), std::out_of_range);
  EXPECT_THROW(QZEase::FunctionFor(static_cast<T>(-1)), std::out_of_range);
  EXPECT_THROW(QZEase::CurveFor(static_cast<T>(19)), std::out_of_range);
  EXPECT_THROW(QZEase::CurveFor(static_cast<T>(-1)), std::out_of_range);
}

}  // namespace
