/*
 * Checks numeric helpers against tables of worked values: easing towards a target, capping,
 * relative difference, angles, the closest point on a segment, and position helpers for scene
 * objects. The easing and capping helpers overwrite their argument as well as returning it, so
 * several tests check both. Angles are in radians, clockwise from up, and normalised angles lie in
 * [0, 2pi). Only the position tests need the host fixture, since they work on real transforms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/core/qz_math.h"
#include "framework/core/qz_object.h"
#include "tests/support/host_fixture.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = QZMath::kTwoPi;

TEST(QZMathConverge, ToZeroShrinksAndSnapsAtTheCutoff) {
  struct Row {
    float value, factor, cutoff, expected;
  };
  const Row rows[] = {
      {0.05f, 0.9f, 0.1f, 0},  {1, 0.9f, 0.1f, 0.9f},     {-1, 0.5f, 0.1f, -0.5f},
      {-0.05f, 0.9f, 0.1f, 0}, {0.1f, 0.5f, 0.1f, 0.05f},  // at the cutoff itself: still shrinks
      {0, 0.5f, 0, 0},         {2, 0.8f, 0.1f, 1.6f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    float v = r.value;
    EXPECT_FLOAT_EQ(QZMath::ConvergeToZero(v, r.factor, r.cutoff), r.expected);
    EXPECT_FLOAT_EQ(v, r.expected) << "the argument is overwritten";
  }
  float v = 1;
  QZMath::ConvergeToZero(v);
  EXPECT_FLOAT_EQ(v, 0.8f) << "default factor";
}

TEST(QZMathConverge, ToTargetClosesTheGapAndArrivesExactly) {
  float v = 0;
  // The loop below stops after 20 steps, so a helper that never arrives fails the comparison and
  // does not hang the test.
  std::vector<float> steps;
  while (v != 1 && steps.size() < 20) steps.push_back(QZMath::ConvergeToTarget(v, 1, 0.5f, 0.01f));
  // Each step halves the gap. After 0.9921875 the gap is 0.0078, under the cutoff of 0.01, so the
  // next step lands on 1 exactly. Halves are exact in float, which allows a plain comparison.
  const std::vector<float> expected = {0.5f,     0.75f,     0.875f,     0.9375f,
                                       0.96875f, 0.984375f, 0.9921875f, 1.0f};
  EXPECT_EQ(steps, expected);
  float down = 2;
  EXPECT_FLOAT_EQ(QZMath::ConvergeToTarget(down, 0), 2 - 2 * 0.3f) << "default factor";
  float there = 3;
  EXPECT_EQ(QZMath::ConvergeToTarget(there, 3, 0.5f, 0), 3);
}

// With crossed bounds the upper one wins: 5 with min 10 and max 0 is raised to 10, then lowered to
// 0.
TEST(QZMathCap, LowerBoundFirstThenUpper) {
  struct FloatRow {
    float value, min, max, expected;
  };
  const FloatRow floats[] = {
      {5, 10, 0, 0},   {5, 0, 10, 5},      {-1, 0, 10, 0},
      {11, 0, 10, 10}, {0.5f, 0, 1, 0.5f}, {2, 0, 1, 1},
  };
  for (const FloatRow& r : floats) {
    float v = r.value;
    EXPECT_EQ(QZMath::Cap(v, r.min, r.max), r.expected) << r.value;
    EXPECT_EQ(v, r.expected);
  }
  float f = 3;
  EXPECT_EQ(QZMath::Cap(f), 1) << "float defaults 0..1";
  int i = 150;
  EXPECT_EQ(QZMath::Cap(i), 100) << "int defaults 0..100";
  i = 5;
  EXPECT_EQ(QZMath::Cap(i, 10, 0), 0);
  i = -3;
  EXPECT_EQ(QZMath::Cap(i, -2, 2), -2);
  EXPECT_EQ(i, -2);
}

// Computed as (anchor - value) / anchor, so a value above the anchor is negative: (10 - 15) / 10 =
// -0.5.
TEST(QZMathDifference, RelativeToTheAnchor) {
  EXPECT_FLOAT_EQ(QZMath::DifferenceFactor(5, 10), 0.5f);
  EXPECT_FLOAT_EQ(QZMath::DifferenceFactor(15, 10), -0.5f);
  EXPECT_EQ(QZMath::DifferenceFactor(5, 0), 0) << "no anchor: 0, not infinity";
  EXPECT_EQ(QZMath::DifferenceFactor(0, 0), 0) << "not NaN";
}

// Right is a quarter turn and left three quarters, unlike the usual angle measured anticlockwise
// from the x axis. The zero vector has no direction and gives pi/2.
TEST(QZMathDirection, ClockwiseFromUp) {
  struct Row {
    float x, y, expected;
  };
  const Row rows[] = {
      {0, 1, 0},
      {1, 0, kPi / 2},
      {0, -1, kPi},
      {-1, 0, 3 * kPi / 2},
      {0, 0, kPi / 2},
      {1, 1, kPi / 4},
      {1, -1, 3 * kPi / 4},
      {-1, 1, 7 * kPi / 4},
      {-1, -1, 5 * kPi / 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "(" << r.x << ", " << r.y << ")");
    EXPECT_NEAR(QZMath::DirectionFromVector(r.x, r.y), r.expected, 1e-6f);
    EXPECT_NEAR(QZMath::DirectionFromVector(host::Vector2(r.x, r.y)), r.expected, 1e-6f);
    // An origin away from zero shows that only the offset between the two points counts.
    const host::Vector2 origin(3, -2);
    EXPECT_NEAR(QZMath::DirectionFromPosition(origin, origin + host::Vector2(r.x, r.y)), r.expected,
                1e-5f);
    EXPECT_NEAR(QZMath::DirectionFromPosition(host::Vector3(3, -2, 9),
                                              host::Vector3(3 + r.x, -2 + r.y, -4)),
                r.expected, 1e-5f)
        << "z is ignored";
  }
}

TEST(QZMathDirection, TreatAngleNormalisesIntoOneTurn) {
  struct Row {
    float angle, expected;
  };
  const Row rows[] = {
      {-kPi / 2, 3 * kPi / 2},       {kTwoPi, 0}, {0, 0}, {kPi, kPi}, {3 * kTwoPi + 1, 1},
      {-3 * kTwoPi - 1, kTwoPi - 1},
  };
  for (const Row& r : rows) EXPECT_NEAR(QZMath::TreatAngle(r.angle), r.expected, 1e-4f) << r.angle;
  // Every result lies in [0, 2pi), also where rounding would land on 2pi itself.
  for (float a : {-1e-8f, -1e-30f, -0.0f, 1e9f, -1e9f, 1e30f, -1e30f, kTwoPi - 1e-7f}) {
    // Near 2pi neighbouring floats are about 5e-7 apart, so adding a turn to -1e-8 rounds to 2pi
    // itself, which the range excludes.
    const float t = QZMath::TreatAngle(a);
    EXPECT_GE(t, 0) << a;
    EXPECT_LT(t, kTwoPi) << a;
  }
  // An infinite angle has no remainder within a turn, so NaN comes back and the caller has to
  // handle it.
  EXPECT_TRUE(std::isnan(QZMath::TreatAngle(std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(std::isnan(QZMath::TreatAngle(std::numeric_limits<float>::quiet_NaN())));
}

TEST(QZMathSegment, ClosestPointIsClampedToTheSegment) {
  struct Row {
    host::Vector2 start, end, target, expected;
  };
  const Row rows[] = {
      {{0, 0}, {10, 0}, {4, 3}, {4, 0}},   {{0, 0}, {10, 0}, {15, 2}, {10, 0}},
      {{0, 0}, {10, 0}, {-5, -2}, {0, 0}}, {{1, 1}, {3, 3}, {3, 1}, {2, 2}},
      {{2, 2}, {2, 2}, {9, 9}, {2, 2}},  // a point-sized segment
  };
  for (const Row& r : rows) {
    const host::Vector2 p = QZMath::GetClosestPointToSegment2D(r.start, r.end, r.target);
    EXPECT_FLOAT_EQ(p.x, r.expected.x);
    EXPECT_FLOAT_EQ(p.y, r.expected.y);
  }
}

class QZMathOnObjects : public testing_support::HostFixture {};

TEST_F(QZMathOnObjects, DistancesUseWorldOrLocalPositionsOnXAndY) {
  host::SceneObject* parent = H().CreateObject("parent");
  parent->transform().LocalPosition({100, 0, 0});
  host::SceneObject* a = H().CreateObject("a");
  host::SceneObject* b = H().CreateObject("b");
  // Parented before its position is set, so {4, 6} below is relative to the parent at x 100.
  b->SetParent(parent);
  a->transform().LocalPosition({1, 2, 50});
  b->transform().LocalPosition({4, 6, -50});
  // The local offsets are 3 and 4, giving 5; the z gap of 100 does not count.
  EXPECT_FLOAT_EQ(QZMath::LocalDistance(*a, *b), 5);
  // The world offsets are 103 and 4, and the result is left squared.
  EXPECT_FLOAT_EQ(QZMath::DistanceSquared2d(*a, *b), 103 * 103 + 16) << "b's world x is 104";
  EXPECT_FLOAT_EQ(QZMath::DistanceSquared2d(host::Vector2(1, 2), host::Vector2(4, 6)), 25);
}

TEST_F(QZMathOnObjects, SingleCoordinateSettersAndAdders) {
  struct Row {
    const char* what;
    // This pointer type picks the overloads that take a Transform; the calls after the loop use
    // those that take a component.
    void (*change)(host::Transform&, float);
    host::Vector3 expected;
  };
  const Row rows[] = {
      {"SetX", &QZMath::SetX, {9, 2, 3}},  {"SetY", &QZMath::SetY, {1, 9, 3}},
      {"SetZ", &QZMath::SetZ, {1, 2, 9}},  {"AddX", &QZMath::AddX, {10, 2, 3}},
      {"AddY", &QZMath::AddY, {1, 11, 3}}, {"AddZ", &QZMath::AddZ, {1, 2, 12}},
  };
  host::SceneObject* o = H().CreateObject("o");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Restored for each row, so that one change does not carry over into the next.
    o->transform().LocalPosition({1, 2, 3});
    r.change(o->transform(), 9);
    EXPECT_EQ(o->transform().LocalPosition(), r.expected);
  }
  auto* c = o->AddComponent<QZObject>();
  o->transform().LocalPosition({1, 2, 3});
  QZMath::SetY(*c, 5);
  QZMath::AddX(*c, 1);
  QZMath::AddZ(*c, -3);
  QZMath::SetZ(*c, QZMath::kHalfPi);
  QZMath::SetX(*c, 0);
  QZMath::AddY(*c, 0.5f);
  // x goes 1, 2, 0; y goes 2, 5, 5.5; z goes 3, 0, then half pi.
  EXPECT_EQ(o->transform().LocalPosition(), host::Vector3(0, 5.5f, QZMath::kHalfPi));
}

}  // namespace
