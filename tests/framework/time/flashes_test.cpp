/*
 * Checks when a flash calls its delegates and how it leaves the registry. Each test arms flashes
 * or timers between frames, advances the host by fixed steps and reads the journal the probes
 * write, so both the order and the frame of the calls are pinned. The on delegate runs during
 * arming and also serves as the key for a later Remove.
 */
#include <gtest/gtest.h>

#include "framework/time/qz_time.h"
#include "platform/host/host.h"
#include "tests/framework/time/time_fixture.h"

namespace {

class Flashes : public TimeFixture {
 protected:
  // Steps of 0.25 s; the flash is armed between frames, joins at frame 1, gathers from frame 2.
  void Arm(float gap, int times, bool withDone = true) {
    // An empty delegate stands for "no completion callback".
    QZTime::Flash(D(p, &Probe::On), D(p, &Probe::Off), gap, times,
                  withDone ? D(p, &Probe::Done) : QZ::VoidDelegate());
  }
};

TEST_F(Flashes, TwoFlashesThenDoneAndAFinalOff) {
  Arm(0.5f, 2);
  EXPECT_EQ(journal, (Journal{"p.on@0"})) << "on during the call";
  Step(0.25f, 12);
  // off at 0.5 s of gathered time (frame 3), on at 1.0 (5), at 1.5 (7): off, done, off again
  EXPECT_EQ(journal, (Journal{"p.on@0", "p.off@3", "p.on@5", "p.off@7", "p.done@7", "p.off@7"}));
  EXPECT_EQ(QZTime::Singleton()->FlashCount(), 0u);
}

TEST_F(Flashes, RemovalCallsOffOnceWithoutDone) {
  Arm(0.5f, 3);
  Step(0.25f, 2);
  // At frame 2 only 0.25 s of the 0.5 s gap is gathered, so the flash is still on and the removal
  // itself has to switch it off.
  QZTime::Remove(D(p, &Probe::On));
  Step(0.25f, 10);
  EXPECT_EQ(journal, (Journal{"p.on@0", "p.off@2"}));
}

TEST_F(Flashes, RemoveAllCallsNothing) {
  Arm(0.5f, 0);
  auto* q = MakeProbe("q");
  QZTime::Flash(D(q, &Probe::On), D(q, &Probe::Off), 0.25f, 0);
  Step(0.25f);
  journal.clear();
  QZTime::RemoveAll();
  Step(0.25f, 8);
  EXPECT_TRUE(journal.empty());
}

TEST_F(Flashes, RemoveGameTimersKeepsOtherSpacesAndCallsOffOfGameFlashes) {
  auto* q = MakeProbe("q");
  Arm(0.5f, 0, false);
  QZTime::Flash(Space::UI, D(q, &Probe::On), D(q, &Probe::Off), 0.25f, 0);
  QZTime::Add(D(p, &Probe::A), 0, 0);
  QZTime::Add(Space::System, D(q, &Probe::A), 0, 0);
  QZTime::Add(Space::Net, D(q, &Probe::B), 0, 0);
  Step(0.25f);
  journal.clear();
  QZTime::RemoveGameTimers();
  EXPECT_EQ(journal, (Journal{"p.off@1"}));
  Step(0.25f, 2);
  EXPECT_TRUE(FramesOf("p.A").empty());
  EXPECT_EQ(FramesOf("q.A").size(), 2u);
  EXPECT_EQ(FramesOf("q.B").size(), 2u);
  // The UI flash survives and changes at both steps: off at frame 2, on at frame 3.
  EXPECT_EQ(FramesOf("q.off").size() + FramesOf("q.on").size(), 2u);

  QZTime::Add(Space::UI, D(q, &Probe::C), 0, 0);
  QZTime::RemoveGameAndUITimers();
  // Cleared after the removal, so a switch-off made by the removal itself is not counted below.
  journal.clear();
  Step(0.25f, 2);
  EXPECT_TRUE(FramesOf("q.C").empty()) << "reached although added after the last rebuild";
  EXPECT_TRUE(FramesOf("q.on").empty());
  EXPECT_EQ(FramesOf("q.A").size(), 2u);
}

TEST_F(Flashes, RearmedFlashKeepsItsGatheredPhaseTime) {
  Arm(1, 0, false);
  Step(0.25f, 3);  // gathered 0.5 in the first on phase
  Arm(1, 0, false);  // on again at once, phase time kept
  journal.clear();
  // 0.5 s kept plus two steps of 0.25 s reach the gap of 1 s at frame 5; starting from zero would
  // take until frame 7.
  Step(0.25f, 2);
  EXPECT_EQ(journal, (Journal{"p.off@5"}));
}

TEST_F(Flashes, OneDelegateCanKeyATimerAndAFlash) {
  QZTime::Add(D(p, &Probe::On), 0, 0);
  QZTime::Flash(D(p, &Probe::On), D(p, &Probe::Off), 0.25f, 0);
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 1u);
  EXPECT_EQ(QZTime::Singleton()->FlashCount(), 1u);
  QZTime::Remove(D(p, &Probe::On));
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 0u) << "the timer goes first";
  EXPECT_EQ(QZTime::Singleton()->FlashCount(), 1u);
  QZTime::Remove(D(p, &Probe::On));
  EXPECT_EQ(QZTime::Singleton()->FlashCount(), 0u);
}

}  // namespace
