/*
 * Checks the conversion of seconds into text against tables of time, pattern and expected result.
 * The parameterised test runs one comparison per row, with separate groups for the ordinary
 * patterns, a few examples and the edge cases. Values that are not finite and negative times have
 * tests of their own.
 */
#include "app/screens/n_time.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case {
  float seconds;
  const char* format;
  const char* text;
};

// 3725.678 s: S 5, M 62, H 1, Mh 2, tenths 6, hundredths 67, thousandths 677 or 678 in float.
class FloatToTimeTest : public ::testing::TestWithParam<Case> {};

TEST_P(FloatToTimeTest, GivesThePatternsText) {
  const Case& c = GetParam();
  EXPECT_EQ(NTime::FloatToTime(c.seconds, c.format), c.text) << c.seconds << " as " << c.format;
}

INSTANTIATE_TEST_SUITE_P(
    FourteenPatterns, FloatToTimeTest,
    ::testing::Values(Case{65.25f, "00.0", "05:2"}, Case{65.25f, "00.00", "05:25"},
                      Case{65.25f, "00.000", "05:250"}, Case{65.25f, "#0.0", "5:2"},
                      Case{65.25f, "#00.000", "05:250"}, Case{3725.5f, "#0:00", "62:05"},
                      Case{65.5f, "#00:00", "01:05"}, Case{65.5f, "0:00.0", "1:05.5"},
                      Case{65.25f, "0:00.00", "1:05.25"}, Case{65.125f, "0:00.000", "1:05.125"},
                      Case{605.5f, "#0:00.0", "10:05.5"}, Case{65.25f, "#0:00.00", "1:05.25"},
                      Case{65.125f, "#0:00.000", "1:05.125"}, Case{3725.5f, "#00:00:00", "01:02:05"}));

// "0:00" is not among the known patterns and gives "error", although "#0:00" is one.
INSTANTIATE_TEST_SUITE_P(
    DesignExamples, FloatToTimeTest,
    ::testing::Values(Case{75.25f, "#0:00.00", "1:15.25"}, Case{3725, "#00:00:00", "01:02:05"},
                      Case{5.5f, "00.0", "05:5"}, Case{600, "0:00", "error"}));

// The pattern has to match exactly: a missing "#" or a leading space is enough for "error".
INSTANTIATE_TEST_SUITE_P(
    Edges, FloatToTimeTest,
    ::testing::Values(Case{0, "#00:00:00", "00:00:00"}, Case{0, "#0.0", "0:0"},
                      // Minutes are not wrapped at 60, hours grow past two digits.
                      Case{7200, "#00:00", "120:00"}, Case{360000, "#00:00:00", "100:00:00"},
                      // Rounded down, never up.
                      Case{59.99f, "00.0", "59:9"}, Case{59.999f, "#0:00", "0:59"},
                      Case{5, "", "error"}, Case{5, "00:00", "error"}, Case{5, " 00.0", "error"}));

TEST(FloatToTime, ATimeThatIsNoNumberGivesError) {
  EXPECT_EQ(NTime::FloatToTime(std::numeric_limits<float>::quiet_NaN(), "00.0"), "error");
  EXPECT_EQ(NTime::FloatToTime(std::numeric_limits<float>::infinity(), "#00:00:00"), "error");
}

// Rounding down takes -0.5 s to -1 in hours, minutes and seconds alike, hence -1 in all three
// places. For -0.02 s the tenths, -0.2, also round down to -1.
TEST(FloatToTime, ANegativeTimeKeepsItsSignInFrontOfThePadding) {
  // A countdown's last frame can step just below zero.
  EXPECT_EQ(NTime::FloatToTime(-0.5f, "#00:00:00"), "-01:-01:-01");
  EXPECT_EQ(NTime::FloatToTime(-0.02f, "00.0"), "-01:-1");
}

}  // namespace
