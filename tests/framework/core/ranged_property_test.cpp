/*
 * Checks how QZRangedProperty forms its two bounds and whether a read draws between them or
 * returns a fixed value. Inject replaces the host's random source, which makes a read predictable:
 * a draw of 0 gives the minimum and 1 the maximum. SetValueBase derives the bounds from spreads,
 * SetValueMinMax stores them as given, and the Min and Max writers move one bound; HasRange tells
 * which kind of read follows.
 */
#include <gtest/gtest.h>

#include "framework/core/qz_ranged_property.h"
#include "tests/support/host_fixture.h"

namespace {

class RangedProperty : public testing_support::HostFixture {
 protected:
  void Inject(float v) {
    // The closure holds its own copy of v, so each draw gives the same number until the next
    // Inject.
    H().Random().OverrideValue([v] { return v; });
  }
};

TEST_F(RangedProperty, BoundsFromABaseAndItsSpreads) {
  struct Row {
    const char* what;
    float base, spread, percent;
    bool cap;
    float min, max;
  };
  // The reach is the spread plus base times percent: 2 + 10 * 0.5 = 7 gives 3 and 17. The cap
  // stops the minimum from crossing zero, so 1 - 3 becomes 0. For base -10 and percent 1.5 the
  // reach is -15: the minimum comes to 5 and is capped to 0, the maximum is -25, and the two are
  // then swapped.
  const Row rows[] = {
      {"both spreads", 10, 2, 0.5f, false, 3, 17},
      {"min capped at zero", 1, 3, 0, true, 0, 4},
      {"uncapped", 1, 3, 0, false, -2, 4},
      {"negative base, max may cross", -1, 3, 0, true, -4, 2},
      {"negative base, min crossing is capped then swapped", -10, 0, 1.5f, true, -25, 0},
      {"negative spread is swapped", 10, -2, 0, false, 8, 12},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    QZRangedProperty p;
    p.SetValueBase(r.base, r.spread, r.percent, r.cap);
    EXPECT_TRUE(p.HasRange());
    EXPECT_FLOAT_EQ(p.Min(), r.min);
    EXPECT_FLOAT_EQ(p.Max(), r.max);
    Inject(0);
    EXPECT_FLOAT_EQ(p.Value(), r.min);
    Inject(1);
    EXPECT_FLOAT_EQ(p.Value(), r.max);
    Inject(0.5f);
    EXPECT_FLOAT_EQ(p.Value(), (r.min + r.max) / 2);
  }
}

TEST_F(RangedProperty, WithoutSpreadReadsGiveTheBaseAndOldBoundsStay) {
  QZRangedProperty p;
  p.SetValueBase(10, 2);
  // Without a spread only the base changes and drawing stops; the bounds 8 and 12 remain from the
  // call before.
  p.SetValueBase(5);
  EXPECT_FALSE(p.HasRange());
  Inject(0.3f);
  EXPECT_EQ(p.Value(), 5);
  EXPECT_EQ(p.Min(), 8);
  EXPECT_EQ(p.Max(), 12);
  QZRangedProperty fresh;
  EXPECT_EQ(fresh.Value(), 0);
  fresh.SetValueBase();
  EXPECT_EQ(fresh.Value(), 1);
}

TEST_F(RangedProperty, MinMaxStoresAsGivenAndEqualBoundsFix) {
  QZRangedProperty p;
  p.SetValueMinMax(4, 4);
  EXPECT_FALSE(p.HasRange());
  Inject(0.9f);
  EXPECT_EQ(p.Value(), 4);

  // Reversed bounds are not swapped here, unlike in SetValueBase, yet reads must still fall
  // between 2 and 4.
  p.SetValueMinMax(4, 2);
  EXPECT_TRUE(p.HasRange());
  EXPECT_EQ(p.Min(), 4);
  EXPECT_EQ(p.Max(), 2);
  for (float draw : {0.0f, 0.25f, 1.0f}) {
    Inject(draw);
    const float v = p.Value();
    EXPECT_GE(v, 2);
    EXPECT_LE(v, 4);
  }

  p.SetValueMinMax(7);
  EXPECT_FALSE(p.HasRange());
  EXPECT_EQ(p.Value(), 7);
}

TEST_F(RangedProperty, BoundWritesNeverCrossAndOnlyTurnDrawingOn) {
  QZRangedProperty p;
  p.SetValueMinMax(2, 6);
  // 8 would pass the maximum, so the minimum stops at 6; the write of 1 to the maximum stops there
  // too.
  p.Min(8);
  EXPECT_EQ(p.Min(), 6);
  EXPECT_TRUE(p.HasRange()) << "equal bounds by a write do not fix the property";
  p.Max(1);
  EXPECT_EQ(p.Max(), 6);

  QZRangedProperty fixed;
  fixed.SetValueMinMax(3);
  // The bounds now differ, so reads draw and no longer return the fixed 3.
  fixed.Max(5);
  EXPECT_TRUE(fixed.HasRange());
  Inject(1);
  EXPECT_EQ(fixed.Value(), 5);
  QZRangedProperty untouched;
  untouched.Min(-1);  // max is 0: bounds differ
  EXPECT_TRUE(untouched.HasRange());
  QZRangedProperty same;
  // Writing 0 over 0 leaves the bounds equal, so the property stays fixed.
  same.Max(0);
  EXPECT_FALSE(same.HasRange());
}

TEST_F(RangedProperty, CopyTakesTheBoundsOnly) {
  QZRangedProperty model;
  model.SetValueBase(10, 2, 0.5f);
  QZRangedProperty copy;
  copy.SetValueBase(1);
  // The copy was fixed at 1; taking over two different bounds must also turn drawing on.
  copy.CopyDataFrom(model);
  EXPECT_EQ(copy.Min(), 3);
  EXPECT_EQ(copy.Max(), 17);
  EXPECT_TRUE(copy.HasRange());

  QZRangedProperty fixedModel;
  fixedModel.SetValueBase(10);  // bounds stay 0 and 0
  copy.CopyDataFrom(fixedModel);
  EXPECT_FALSE(copy.HasRange());
  EXPECT_EQ(copy.Value(), 0) << "the model's base is not copied";
}

}  // namespace
