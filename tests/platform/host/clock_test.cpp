/*
 * Feeds host::Clock a fixed moment and a local offset, then checks the UTC and local calendar
 * fields and the way back to the same time point.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/host/clock.h"

namespace {

using namespace std::chrono;

TEST(Clock, InjectedTimeAndOffsetGiveCalendarFields) {
  host::Clock clock;
  const host::DateTime moment{2026, 12, 31, 23, 30, 15, 250};
  const auto t = host::Clock::FromFields(moment, minutes(0));
  clock.SetSource([t] { return t; });
  // 23:30:15.250 plus 90 minutes is 01:00:15.250 on 1 January 2027, so minute, hour, day, month
  // and year all have to carry.
  clock.SetLocalOffset(minutes(90));
  const host::DateTime utc = clock.UtcNowFields();
  EXPECT_EQ(utc.year, 2026);
  EXPECT_EQ(utc.hour, 23);
  EXPECT_EQ(utc.millisecond, 250);
  const host::DateTime local = clock.LocalNowFields();
  EXPECT_EQ(local.year, 2027) << "the offset crosses midnight and the year";
  EXPECT_EQ(local.month, 1);
  EXPECT_EQ(local.day, 1);
  EXPECT_EQ(local.hour, 1);
  EXPECT_EQ(local.minute, 0);
  EXPECT_EQ(host::Clock::FromFields(local, minutes(90)), t) << "round trip";
}

}  // namespace
