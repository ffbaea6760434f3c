/*
 * Checks random ranges, rolls and list picks in two forms: one draws from the host's global
 * generator, the other reads a list filled beforehand from a seed. QZDice and NDice offer the same
 * static calls but each keep their own list, seed and read index. The fixture replaces the
 * generator's floats or the clock, so that expected results can be worked out by hand. A fill uses
 * the global generator and then reseeds it from the clock, so the order of fills and global draws
 * matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "framework/core/qz_dice.h"
#include "tests/support/host_fixture.h"

namespace {

class Dice : public testing_support::HostFixture {
 protected:
  host::Random& Gen() { return H().Random(); }
  // Every generator float is `v`; counts the draws.
  void InjectValue(float v) {
    // The override also feeds SetListForSeed, so a list filled afterwards holds the injected
    // values.
    Gen().OverrideValue([this, v] {
      ++draws;
      return v;
    });
  }
  // Generator floats from `values`, in turn.
  void InjectValues(std::vector<float> values) {
    // The lambda is mutable so that i lives on between draws; the modulo starts the values again
    // after the last one.
    Gen().OverrideValue([this, values, i = std::size_t{0}]() mutable {
      ++draws;
      return values[i++ % values.size()];
    });
  }
  void FixClock(host::DateTime t) {
    // The offset of zero minutes keeps the clock fields exactly as given.
    H().Clock().SetSource([t] { return host::Clock::FromFields(t, std::chrono::minutes(0)); });
  }
  template <class D>
  std::vector<float> Read(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(D::NextValue());
    return out;
  }
  // Moves only while a value is injected; draws from the real generator are not counted.
  int draws = 0;
};

TEST_F(Dice, SeededListIsDrawnFromTheSeedAndReadFromElementOne) {
  QZDice::SetListForSeed(7, 10);
  // A separate generator with the same seed repeats the fill without touching the global one.
  host::Random reference;
  reference.InitState(7);
  std::vector<float> expectedList;
  for (int i = 0; i < 10; ++i) expectedList.push_back(reference.Value());
  ASSERT_EQ(QZDice::SeedList(), expectedList);
  EXPECT_EQ(QZDice::Seed(), 7);

  // The index moves on before each read, so element 0 comes up only on the tenth read of ten.
  const std::vector<int> order = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};
  std::vector<float> expected;
  for (int i : order) expected.push_back(expectedList[static_cast<std::size_t>(i)]);
  EXPECT_EQ(Read<QZDice>(12), expected);

  Gen().Value();  // the global generator moves on; a refill repeats the sequence all the same
  QZDice::SetListForSeed(7, 10);
  EXPECT_EQ(Read<QZDice>(12), expected);
}

TEST_F(Dice, AnEmptyListIsRefilledFromTheDefaultSeedOnTheNextRead) {
  NDice::SetListForSeed(99, 100);
  const std::vector<float> defaults = Read<NDice>(3);

  // Length 0 stores the seed but no values. The fallback to seed 99 and 100 values happens at the
  // next read, so Seed() still gives 7 until then.
  QZDice::SetListForSeed(7, 0);
  EXPECT_TRUE(QZDice::SeedList().empty());
  EXPECT_EQ(QZDice::Seed(), 7);
  EXPECT_EQ(Read<QZDice>(3), defaults);
  EXPECT_EQ(QZDice::Seed(), 99);
  EXPECT_EQ(QZDice::SeedList().size(), 100u);
}

TEST_F(Dice, TheFirstReadEverFillsTheDefaultList) {
  const float first = NDice::NextValue();
  EXPECT_EQ(NDice::Seed(), 99);
  ASSERT_EQ(NDice::SeedList().size(), 100u);
  EXPECT_EQ(first, NDice::SeedList()[1]);
}

TEST_F(Dice, TheTwinsKeepSeparateLists) {
  QZDice::SetListForSeed(7, 10);
  const std::vector<float> alone = Read<QZDice>(12);

  QZDice::SetListForSeed(7, 10);
  std::vector<float> interleaved;
  for (int i = 0; i < 12; ++i) {
    interleaved.push_back(QZDice::NextValue());
    // Refilling the other list also reseeds the global generator, yet the QZDice values were drawn
    // earlier and do not change.
    if (i == 3) NDice::SetListForSeed(8, 5);
    NDice::NextValue();
  }
  EXPECT_EQ(interleaved, alone);
  EXPECT_EQ(QZDice::Seed(), 7);
  EXPECT_EQ(NDice::Seed(), 8);
  EXPECT_EQ(NDice::SeedList().size(), 5u);
}

TEST_F(Dice, GlobalSeedIsTakenFromMinuteSecondAndMillisecondOfThreeReadings) {
  // Each reading of the clock is 61.001 s later than the one before.
  auto t = host::Clock::FromFields({2024, 5, 6, 10, 20, 30, 400}, std::chrono::minutes(0));
  // The readings are 10:20:30.400, 10:21:31.401 and 10:22:32.402, so a wrong order or a reused
  // reading gives another seed.
  H().Clock().SetSource([&t] {
    const auto now = t;
    t += std::chrono::milliseconds(61001);
    return now;
  });
  // The state is copied before the reset, because the random part r is drawn from the generator as
  // it was before reseeding.
  host::Random expected = Gen();
  const int r = expected.Range(0, 10000);
  // minute of the first (20), second of the second (31), millisecond of the third (402)
  expected.InitState(20 * 10000 + 31 * 100 + 402 + r);
  QZDice::ResetGlobalSeed();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Gen().Value(), expected.Value());
}

// The fill seeds with 7, draws four values, then one Range, and reseeds with 70809 plus that
// number. Code that draws from the global generator after a fill therefore does not continue the
// sequence of seed 7.
TEST_F(Dice, AFillLeavesTheGlobalGeneratorReseededFromTheClock) {
  FixClock({2024, 1, 1, 0, 7, 8, 9});
  host::Random expected;
  expected.InitState(7);
  for (int i = 0; i < 4; ++i) expected.Value();
  const int r = expected.Range(0, 10000);
  expected.InitState(7 * 10000 + 8 * 100 + 9 + r);
  NDice::SetListForSeed(7, 4);
  EXPECT_EQ(Gen().Range(0, 1 << 30), expected.Range(0, 1 << 30));
}

// The result is start + floor((end - start - 0.001) * draw), kept below end; an empty or reversed
// range gives start. For 0..4 at 0.5 that is floor(1.9995) = 1. The width of the INT_MIN rows does
// not fit an int.
TEST_F(Dice, IntRangesExcludeTheUpperBoundForEveryDraw) {
  struct Row {
    int start, end;
    float draw;
    int expected;
  };
  const Row rows[] = {
      {0, 4, 0.0f, 0},
      {0, 4, 0.5f, 1},
      {0, 4, 0.75f, 2},
      {0, 4, 1.0f, 3},
      {3, 3, 1.0f, 3},
      {5, 2, 0.9f, 5},
      {-2, 2, 1.0f, 1},
      {-2, 2, 0.0f, -2},
      {0, 1, 1.0f, 0},
      {10, 20, 0.5f, 14},       // floor(9.999 * 0.5) = 4
      {0, 40000, 1.0f, 39999},  // the 0.001 is lost to rounding at this size
      {INT_MIN, INT_MAX, 1.0f, INT_MAX - 1},
      {INT_MIN, INT_MAX, 0.0f, INT_MIN},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.start) + ".." + std::to_string(r.end) + " at " +
                 std::to_string(r.draw));
    InjectValue(r.draw);
    // Reset here so that only the RegularRange draw is counted; the fill further down draws three
    // more.
    draws = 0;
    EXPECT_EQ(QZDice::RegularRange(r.start, r.end), r.expected);
    EXPECT_EQ(draws, 1) << "the draw is made even for an empty range";
    QZDice::SetListForSeed(1, 3);  // every element is the injected draw
    EXPECT_EQ(QZDice::SeededRange(r.start, r.end), r.expected);
  }
}

TEST_F(Dice, SeededFloatRangeStopsShortOfTheEnd) {
  struct Row {
    float start, end, draw, expected;
  };
  const Row rows[] = {
      {0, 1, 1, 0.999f}, {0, 1, 0, 0}, {2, 4, 0.5f, 2.9995f}, {4, 2, 1, 1.999f}, {3, 3, 1, 2.999f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.draw);
    InjectValue(r.draw);
    QZDice::SetListForSeed(1, 2);
    EXPECT_FLOAT_EQ(QZDice::SeededRange(r.start, r.end), r.expected);
  }
}

TEST_F(Dice, SeededRollsCompareTheNextValue) {
  // List elements in reading order: 1, 2, 3, 4, 0.
  InjectValues({0.1f, 0.49f, 0.5f, 0.51f, 0.0f});
  // The length equals the number of injected values, so each list element holds one of them and
  // five reads make a full round.
  QZDice::SetListForSeed(1, 5);
  // The comparison is strict, so the value 0.5 fails at both 50 percent and 0.5. The type of the
  // argument chooses the scale: an int is a percentage, a float a fraction.
  const std::vector<bool> percent = {true, false, false, true, true};
  for (bool expected : percent) EXPECT_EQ(QZDice::SeededRoll(50), expected);
  for (bool expected : percent) EXPECT_EQ(QZDice::SeededRoll(0.5f), expected);
  EXPECT_TRUE(QZDice::SeededRoll(0.5f)) << "0.49 again";
  EXPECT_FALSE(QZDice::SeededRoll(49)) << "0.5 * 100 is not below 49";
}

TEST_F(Dice, RollsDrawFromTheGlobalGenerator) {
  InjectValue(0.5f);
  EXPECT_FALSE(QZDice::Roll(0.5f));
  EXPECT_TRUE(QZDice::Roll(0.51f));
  EXPECT_FALSE(QZDice::Roll()) << "the default is the float form at one half";
  // Removes the override, so the rolls below use real draws.
  Gen().OverrideValue(nullptr);

  Gen().InitState(3);
  // The copy starts in the same state, so its Range calls can be matched roll by roll.
  host::Random mirror = Gen();
  int hits = 0;
  for (int i = 0; i < 1000; ++i) {
    const bool hit = NDice::Roll(75);
    EXPECT_EQ(hit, mirror.Range(0, 100) < 75);
    hits += hit;
  }
  EXPECT_GT(hits, 650);
  EXPECT_LT(hits, 850);
  for (int i = 0; i < 200; ++i) {
    EXPECT_FALSE(NDice::Roll(0));
    EXPECT_TRUE(NDice::Roll(100));
  }
}

TEST_F(Dice, ListPicks) {
  std::vector<std::string> one = {"only"};
  InjectValue(1.0f);
  draws = 0;
  EXPECT_EQ(QZDice::TrueRandomIndexOf(one), 0);
  EXPECT_EQ(QZDice::TrueRandomMemberOf(one), "only");
  EXPECT_EQ(draws, 0) << "a list of one needs no draw";
  EXPECT_EQ(QZDice::TrueRandomMemberOf(one, true), "only");
  EXPECT_TRUE(one.empty());
  EXPECT_EQ(QZDice::TrueRandomMemberOf(one), "") << "an empty list gives none";
  // Index 0 is returned for an empty list too, so a caller must check for emptiness before using
  // it as a position.
  EXPECT_EQ(QZDice::TrueRandomIndexOf(one), 0);

  std::vector<int> many = {10, 20, 30, 40};
  // Draw 1.0 on four elements gives floor(3.999) = 3, the last one.
  EXPECT_EQ(QZDice::TrueRandomIndexOf(many), 3);
  EXPECT_EQ(QZDice::TrueRandomMemberOf(many, true), 40);
  EXPECT_EQ(many, (std::vector<int>{10, 20, 30}));
  const std::vector<int> fixed = {1, 2};
  EXPECT_EQ(QZDice::TrueRandomMemberOf(fixed), 2);

  InjectValues({0.0f, 0.0f, 0.6f});  // read order: element 1 (0.0), element 2 (0.6), element 0
  QZDice::SetListForSeed(5, 3);
  EXPECT_EQ(QZDice::SeededRandomIndexOf(many), 0);
  // The second read is 0.6 on three elements: floor(2.999 * 0.6) = 1, which is 20.
  EXPECT_EQ(QZDice::SeededRandomMemberOf(many, true), 20);
  EXPECT_EQ(many, (std::vector<int>{10, 30}));
  std::vector<int> single = {7};
  const int before = QZDice::Index();
  EXPECT_EQ(QZDice::SeededRandomMemberOf(single), 7);
  EXPECT_EQ(QZDice::Index(), before) << "a list of one reads no value";
}

}  // namespace
