/*
 * Checks the four time spaces: their initial values, how the scale moves to its target, the pause
 * flags, and the lifetime of the service object that holds them. The tests change a space through
 * static calls, step the host so that a tick applies the change, and read the space back.
 */
#include <gtest/gtest.h>

#include "framework/time/qz_time.h"
#include "platform/host/host.h"
#include "tests/framework/time/time_fixture.h"

namespace {

// Built on HostFixture directly, since TimeFixture would create the service in SetUp and the first
// test needs a frame to pass before that.
class TimeSpaces : public testing_support::HostFixture {
 protected:
  using Space = QZTime::TimeSpaceType;
};

TEST_F(TimeSpaces, FreshServiceHasFourRunningSpacesWithTheCreationFrameDelta) {
  Step(0.04f);
  QZTime::Singleton();
  for (Space s : {Space::Game, Space::UI, Space::System, Space::Net}) {
    const auto& space = QZTime::GetTimeSpaceOf(s);
    EXPECT_EQ(space.currentScale, 1);
    EXPECT_EQ(space.targetScale, 1);
    EXPECT_EQ(space.scaleChangeFactor, 2);
    EXPECT_FALSE(space.IsPaused());
    EXPECT_FLOAT_EQ(space.DeltaTime(), 0.04f);
  }
  // The same address twice: callers get the space itself, not a copy.
  EXPECT_EQ(&QZTime::GetTimeSpaceOf(Space::UI), &QZTime::GetTimeSpaceOf(Space::UI));
  EXPECT_FLOAT_EQ(QZTime::DeltaTime(), QZTime::GetTimeSpaceOf(Space::Game).DeltaTime());
}

TEST_F(TimeSpaces, ScaleGlidesByTheFactorAndSnapsWithinOneHundredth) {
  QZTime::Singleton();
  QZTime::SetTimeScale(Space::Game, 0, 2);
  const float dt = 1.0f / 60.0f;
  float expected = 1;
  int ticks = 0;
  // The limit of 1000 keeps a scale that never arrives from hanging the test.
  while (QZTime::GetTimeSpaceOf(Space::Game).currentScale != 0 && ticks < 1000) {
    Step(dt);
    ++ticks;
    // Each tick covers 2/60 of the remaining distance: 1, 0.9667, 0.9344 and so on. The value
    // falls below 0.01 after about 136 ticks and the next one sets it to exactly 0, hence the
    // bounds of 100 and 200 below.
    expected = std::fabs(expected) < 0.01f ? 0 : expected + (0 - expected) * 2 * dt;
    ASSERT_FLOAT_EQ(QZTime::GetTimeSpaceOf(Space::Game).currentScale, expected) << "tick " << ticks;
    ASSERT_FLOAT_EQ(QZTime::GetTimeSpaceOf(Space::UI).DeltaTime(), dt);
  }
  EXPECT_GT(ticks, 100);
  EXPECT_LT(ticks, 200);
  Step(dt);
  EXPECT_EQ(QZTime::DeltaTime(), 0);

  // Just 0.005 away from the current 1, so already within the snapping distance.
  QZTime::SetTimeScale(Space::UI, 1.005f);
  Step(dt);
  EXPECT_EQ(QZTime::GetTimeSpaceOf(Space::UI).currentScale, 1.005f) << "snaps in one tick";
}

TEST_F(TimeSpaces, PauseFlagsAndDeltaWhilePaused) {
  QZTime::Pause(Space::UI);
  EXPECT_TRUE(QZTime::IsPausedFor(Space::UI));
  EXPECT_FALSE(QZTime::IsPausedFor(Space::Game));
  Step(0.1f);
  EXPECT_FLOAT_EQ(QZTime::GetTimeSpaceOf(Space::UI).DeltaTime(), 0.1f) << "still computed";
  QZTime::PauseAll();
  for (Space s : {Space::Game, Space::UI, Space::System, Space::Net}) EXPECT_TRUE(QZTime::IsPausedFor(s));
  QZTime::ResumeAll();
  for (Space s : {Space::Game, Space::UI, Space::System, Space::Net}) EXPECT_FALSE(QZTime::IsPausedFor(s));
  // Without an argument, Pause and Resume act on the Game space.
  QZTime::Pause();
  EXPECT_TRUE(QZTime::IsPausedFor(Space::Game));
  QZTime::Resume();
  EXPECT_FALSE(QZTime::IsPausedFor(Space::Game));
}

TEST_F(TimeSpaces, OneServiceObjectSurvivesSceneLoadsAndIsRemadeAfterDestruction) {
  H().RegisterScene("a", [] {});
  // This scene asks for the service while loading and must get the existing one.
  H().RegisterScene("b", [] { QZTime::Singleton(); });
  H().LoadSceneNow("a");
  QZTime* first = QZTime::Singleton();
  // A value unlike the default, so the check for 1 at the end can tell new spaces from old ones.
  QZTime::SetTimeScale(Space::Game, 0.5f);
  H().LoadScene("b");
  Step(0.1f);
  EXPECT_EQ(QZTime::Singleton(), first);
  int count = 0;
  for (auto* o : H().Objects()) count += o->Name() == "QZ Time";
  EXPECT_EQ(count, 1);

  H().Destroy(QZTime::ParentObject());
  Step(0.1f);
  // Judged by its state and not by comparing pointers, as a new object may be given the old
  // address.
  QZTime* second = QZTime::Singleton();
  EXPECT_EQ(QZTime::GetTimeSpaceOf(Space::Game).targetScale, 1) << "fresh spaces";
  EXPECT_EQ(second->TimerCount(), 0u);
}

}  // namespace
