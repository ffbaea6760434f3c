/*
 * Checks that host::Random repeats its sequence for a given seed, keeps to its ranges and can have
 * its values replaced by a test.
 */
#include <gtest/gtest.h>

#include "platform/host/random.h"

namespace {

TEST(Random, SeededSequencesRepeatAndStayInRange) {
  host::Random a, b;
  a.InitState(7);
  b.InitState(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 20000; ++i) {
    const float v = a.Value();
    ASSERT_EQ(v, b.Value());
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    const int r = a.Range(-2, 3);
    // The result is dropped, but b has to draw as often as a or their next values would differ.
    b.Range(-2, 3);
    ASSERT_GE(r, -2);
    ASSERT_LT(r, 3);
    // The upper bound is excluded for integers, so 2 is the highest value to expect.
    sawLow |= r == -2;
    sawHigh |= r == 2;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty or reversed range gives its lower argument.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 1), 5);
  host::Random c;
  c.InitState(8);
  a.InitState(7);
  EXPECT_NE(a.Value(), c.Value());
}

TEST(Random, ValueCanBeInjected) {
  host::Random r;
  r.OverrideValue([] { return 1.0f; });
  EXPECT_EQ(r.Value(), 1.0f);
  // The float range is scaled from Value and can reach its upper end: 0 + 1.0 * 4 = 4.
  EXPECT_EQ(r.Range(0.0f, 4.0f), 4.0f);
}

}  // namespace
