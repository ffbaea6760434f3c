/*
 * Checks the stored form of dates, a signed 64-bit number written as decimal text that holds both
 * a tick count and a DateKind. Known values pin the format, round trips go through encoding and
 * decoding, and malformed or out-of-range text has to read as no date.
 */
#include "platform/host/date_binary.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;
using host::DateKind;

host::DateTime64 July3rd2021() {
  return host::ToDateTime64(sys_days{year{2021} / 7 / 3} + hours{14} + minutes{5} + seconds{9});
}

TEST(DateBinaryTest, KnownMomentGivesItsDecimalTextPerKind) {
  struct Case {
    DateKind kind;
    const char* text;
  };
  // The ticks are 100 ns each, counted from year 1. Utc adds 2^62 to the unspecified number, and
  // Local adds the top bit, which makes it negative: 637609179090000000 - 2^63 =
  // -8585762857764775808.
  const Case cases[] = {
      {DateKind::Unspecified, "637609179090000000"},
      {DateKind::Utc, "5249295197517387904"},
      {DateKind::Local, "-8585762857764775808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(host::StoredDateText(July3rd2021(), c.kind), c.text);
    const auto back = host::ParseStoredDate(c.text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->utc, July3rd2021());
    EXPECT_EQ(back->kind, c.kind);
  }
}

TEST(DateBinaryTest, LocalTimesRoundTripToTheSameMoment) {
  // The two ends of the range are included, along with a moment one tick past a full second, which
  // would be lost if anything rounded.
  for (const auto t : {host::EarliestDate(), July3rd2021(), July3rd2021() + host::DateTicks(1),
                       host::DateTime64(sys_days{year{9999} / 12 / 31})}) {
    const auto back = host::DecodeDate(host::EncodeDate(t, DateKind::Local));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->utc, t);
    EXPECT_EQ(back->kind, DateKind::Local);
  }
}

TEST(DateBinaryTest, ZeroIsTheEarliestDate) {
  const auto zero = host::ParseStoredDate("0");
  ASSERT_TRUE(zero.has_value());
  EXPECT_EQ(zero->utc, host::EarliestDate());
  EXPECT_EQ(zero->utc, host::DateTime64(sys_days{year{1} / 1 / 1}));
}

TEST(DateBinaryTest, TextThatIsNoStoredDateReadsAsMissing) {
  // Parsing has to use up the whole text: blanks, a plus sign, a fraction or trailing letters make
  // it no date, and so does a number too big for 64 bits.
  for (const char* text : {"", " 1", "1 ", "12abc", "abc", "99999999999999999999", "+5", "1.5",
                           // ticks past 9999-12-31
                           "3155378976000000000"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(host::ParseStoredDate(text).has_value());
  }
}

}  // namespace
