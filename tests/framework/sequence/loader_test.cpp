/*
 * Checks that a loader spreads a fixed number of callback calls over timed steps, reports its
 * progress, and removes its timer at the end. Set gives the step time, the calls per step, the
 * total and the callback; Start arms the timer, and the calls then come from the frames that Step
 * runs. Callbacks note order number and frame in the journal, so one comparison covers count,
 * order and timing. After a first Start one frame passes before time is gathered, which shifts the
 * expected frames by one.
 */
#include "framework/sequence/qz_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/framework/sequence/sequence_fixture.h"

namespace {

class Loader : public SequenceFixture {
 protected:
  // Notes each order as "<order>@<frame>" and the progress read inside the callback.
  QZ::IntDelegate Orders() {
    return QZ::IntDelegate::FromClosure([this](int order) { Record(std::to_string(order)); });
  }
  // Shared ownership is required, because Start throws for a loader that no shared_ptr owns.
  std::shared_ptr<QZLoader> loader = std::make_shared<QZLoader>();
};

// Started between frames, the step timer joins at the end of frame 1 and gathers System time
// from frame 2; two frames of 0.05 s make exactly one 0.1 s step.
TEST_F(Loader, StepsMakeTheirShareOfCallsAndReportProgress) {
  loader->Set(0.1f, 3, 10, Orders());
  loader->Start();
  EXPECT_EQ(loader->Progress(), 0.0f);
  std::vector<float> progress;
  for (int frame = 1; frame <= 12; ++frame) {
    Step(0.05f);
    // Reads after frames 3, 5, 7, 9 and 11, which are the frames of the four steps and one more to
    // show that progress stays at 1.
    if (frame % 2 == 1 && frame > 1) progress.push_back(loader->Progress());
  }
  // Three steps of three calls leave one of the ten, so the fourth step makes a single call.
  EXPECT_EQ(journal, (Journal{"0@3", "1@3", "2@3", "3@5", "4@5", "5@5", "6@7", "7@7", "8@7",
                              "9@9"}));
  EXPECT_EQ(progress, (std::vector<float>{0.3f, 0.6f, 0.9f, 1.0f, 1.0f}));
  EXPECT_EQ(Timers(), 0u);
}

TEST_F(Loader, DefaultsCallOncePerFrameTenTimes) {
  int calls = 0;
  loader->Set(QZ::VoidDelegate::FromClosure([&] { ++calls; }));
  loader->Start();
  Step(0.1f, 1);  // the timer joins
  Step(0.1f, 9);
  EXPECT_EQ(calls, 9);
  Step(0.1f, 5);
  EXPECT_EQ(calls, 10);
  EXPECT_EQ(loader->Progress(), 1.0f);

  journal.clear();
  loader->Set(Orders());
  loader->Start();
  Step(0.1f, 12);
  ASSERT_EQ(journal.size(), 10u);
  // 15 frames have passed by this Start. The timer joins in frame 16, so the ten orders fall in
  // frames 17 to 26.
  EXPECT_EQ(journal.front(), "0@17");
  EXPECT_EQ(journal.back(), "9@26");
}

TEST_F(Loader, RunsInTheSystemSpace) {
  struct Row {
    Space paused;
    std::size_t calls;
  };
  for (const Row r : {Row{Space::Game, 10}, Row{Space::UI, 10}, Row{Space::System, 0}}) {
    SCOPED_TRACE(static_cast<int>(r.paused));
    // A pause would carry over into the next row, so each row gets a fresh host, time service and
    // loader.
    host::Host::ResetForTests();
    QZTime::Singleton();
    journal.clear();
    loader = std::make_shared<QZLoader>();
    loader->Set(0, 1, 10, Orders());
    loader->Start();
    QZTime::Pause(r.paused);
    Step(0.1f, 15);
    EXPECT_EQ(journal.size(), r.calls);
  }
}

TEST_F(Loader, StartingAgainCountsFromZero) {
  loader->Set(0, 1, 4, Orders());
  loader->Start();
  Step(0.1f, 3);  // orders 0, 1 at frames 2, 3
  // Restarted at frame 3, order 0 comes in frame 4 already; the joining frame of a first Start
  // does not occur again.
  loader->Start();
  EXPECT_EQ(loader->Progress(), 0.0f);
  Step(0.1f, 8);
  EXPECT_EQ(journal, (Journal{"0@2", "1@3", "0@4", "1@5", "2@6", "3@7"}));
}

TEST_F(Loader, TheLastSetCallbackFormWins) {
  int voids = 0;
  const QZ::VoidDelegate v = QZ::VoidDelegate::FromClosure([&] { ++voids; });
  loader->Set(0, 5, 5, Orders());
  loader->Set(0, 5, 5, v);
  loader->Start();
  Step(0.1f, 3);
  EXPECT_EQ(voids, 5);
  EXPECT_TRUE(journal.empty());

  // Goes back to the order callback, so replacement is checked in both directions.
  loader->Set(0, 5, 5, Orders());
  loader->Start();
  Step(0.1f, 3);
  EXPECT_EQ(voids, 5);
  EXPECT_EQ(journal.size(), 5u);
}

TEST_F(Loader, WithoutACallbackItStillCountsToTheEnd) {
  // Steps of 4 reach 4 and 8 in frames 2 and 3, hence 0.8. The next step has only two calls left,
  // and progress ends at 1 and not at 1.2.
  loader->Set(0, 4, 10);
  loader->Start();
  Step(0.1f, 3);
  EXPECT_FLOAT_EQ(loader->Progress(), 0.8f);
  Step(0.1f, 2);
  EXPECT_EQ(loader->Progress(), 1.0f);
  EXPECT_EQ(Timers(), 0u);
}

// A total or a share below one could never meet the end: the loader ends at once instead of
// ticking for ever.
TEST_F(Loader, NumbersThatCannotReachTheTotalEndAtOnce) {
  struct Row {
    int perLoad;
    int total;
  };
  for (const Row r : {Row{1, 0}, Row{1, -3}, Row{0, 10}, Row{-2, 10}}) {
    SCOPED_TRACE(testing::Message() << r.perLoad << " per load, " << r.total << " in total");
    journal.clear();
    loader->Set(0, r.perLoad, r.total, Orders());
    loader->Start();
    Step(0.1f, 4);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(loader->Progress(), 1.0f);
    EXPECT_EQ(Timers(), 0u);
  }
}

TEST_F(Loader, LoweringTheTotalWhileRunningEndsIt) {
  loader->Set(0, 1, 10, Orders());
  loader->Start();
  Step(0.1f, 5);  // orders 0..3
  // Four orders have run, already more than the new total of 2. The end has to be recognised when
  // the count is past the total, not just equal to it, and progress reads 1 instead of 4 / 2.
  loader->Set(0, 1, 2, Orders());
  Step(0.1f, 5);
  EXPECT_EQ(journal.size(), 4u);
  EXPECT_EQ(loader->Progress(), 1.0f);
  EXPECT_EQ(Timers(), 0u);
}

TEST_F(Loader, LivesWhileRunningAndIsReleasedAfterItsLastStep) {
  std::weak_ptr<QZLoader> weak = loader;
  loader->Set(0, 1, 3, Orders());
  loader->Start();
  // Drops the test's only owning reference; the weak one watches without keeping the loader alive.
  loader.reset();
  Step(0.1f, 3);
  EXPECT_FALSE(weak.expired()) << "its timer holds it";
  Step(0.1f, 1);  // the last order, the timer removed and released at the end of this tick
  EXPECT_EQ(journal.size(), 3u);
  EXPECT_TRUE(weak.expired());
}

TEST_F(Loader, ALoaderNobodyOwnsIsNotArmed) {
  QZLoader onStack;
  onStack.Set(Orders());
  // The exception has to come before the timer is armed, otherwise the service would keep a timer
  // for an object on the stack.
  EXPECT_THROW(onStack.Start(), std::bad_weak_ptr);
  EXPECT_EQ(Timers(), 0u);
}

}  // namespace
