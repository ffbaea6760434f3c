#include "framework/sequence/qz_sequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/framework/sequence/sequence_fixture.h"

namespace {

using State = QZSequencer::State;

class Sequencer : public SequenceFixture {
 protected:
  std::shared_ptr<QZSequencer> Make(bool autoStart = true) {
    return std::make_shared<QZSequencer>("test", autoStart);
  }
};

TEST_F(Sequencer, PrioritiesOrderTheListAndEqualOnesKeepArrivalOrder) {
  auto seq = Make(false);
  EXPECT_EQ(seq->CurrentCommand(), nullptr);
  seq->Add(Note("first 1"), 0, 1);
  seq->Add(Note("3"), 0, 3);
  seq->Add(Note("2"), 0, 2);
  seq->Add(Note("second 1"), 0, 1);
  EXPECT_TRUE(journal.empty()) << "without autoStart nothing runs before Resolve";
  EXPECT_EQ(seq->AddIndexForPriority(0), 0);
  EXPECT_EQ(seq->AddIndexForPriority(1), 2);
  EXPECT_EQ(seq->AddIndexForPriority(2), 3);
  EXPECT_EQ(seq->AddIndexForPriority(7), 4);

  seq->Resolve();
  EXPECT_EQ(journal, (Journal{"first 1@0", "second 1@0", "2@0", "3@0"}));
  EXPECT_EQ(seq->CurrentCommand(), nullptr);
  EXPECT_EQ(seq->CurrentState(), State::Ready);
}

TEST_F(Sequencer, ZeroDelayRunsInsideAddAndLeavesNoTimer) {
  auto seq = Make();
  bool ran = false;
  seq->Add(QZ::VoidDelegate::FromClosure([&] { ran = true; }), 0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(seq->CommandCount(), 0u);
  EXPECT_EQ(seq->CurrentState(), State::Ready);
  EXPECT_EQ(Timers(), 0u);
}

// Armed between frames, the wait joins at the end of frame 1 and gathers Game time from frame 2.
// With frames of 0.25 s a 0.35 s delay is met in its second frame; the 0.15 s over it is dropped,
// so each following command again needs two frames (carried over, the second would need one).
TEST_F(Sequencer, DelaysRunFromWhenTheCommandBecameTheHeadWithoutCarryingTheExcess) {
  auto seq = Make();
  seq->Add(Note("a"));
  seq->Add(Note("b"));
  seq->Add(Note("c"));
  EXPECT_EQ(seq->CurrentState(), State::Resolving);
  Step(0.25f, 10);
  EXPECT_EQ(journal, (Journal{"a@3", "b@5", "c@7"}));
  EXPECT_EQ(seq->CurrentState(), State::Ready);
  EXPECT_EQ(Timers(), 0u);
}

TEST_F(Sequencer, OnlyPausingTheGameSpaceHoldsTheSequence) {
  struct Row {
    Space paused;
    Journal whilePaused;
  };
  const Row rows[] = {
      {Space::Game, {}},
      {Space::UI, {"a@3", "b@5"}},
      {Space::System, {"a@3", "b@5"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.paused));
    host::Host::ResetForTests();
    QZTime::Singleton();
    journal.clear();
    auto seq = Make();
    seq->Add(Note("a"));
    seq->Add(Note("b"));
    QZTime::Pause(r.paused);
    Step(0.25f, 6);
    EXPECT_EQ(journal, r.whilePaused);
    QZTime::Resume(r.paused);
    Step(0.25f, 4);
    EXPECT_EQ(journal.size(), 2u) << "the rest runs once resumed";
  }
}

// R runs with [R, Q] queued; its callback adds L with a lower priority number than R and inserts
// I. L must go behind the running R (and before Q), I must become the next command.
TEST_F(Sequencer, CommandsAddedByARunningCallbackGoBehindIt) {
  auto seq = Make();
  QZSequencer* s = seq.get();
  seq->Add(QZ::VoidDelegate::FromClosure([this, s] {
             Record("R");
             s->Add(Note("L"), 0, 1);
             s->Insert(std::make_shared<QZSequenceCommand>(Note("I")));
           }),
           0.25f, 5);
  seq->Add(Note("Q"), 0, 9);
  Step(0.25f, 3);
  EXPECT_EQ(journal, (Journal{"R@2", "I@2", "L@2", "Q@2"}));
}

// The inserted command takes the place of the head whose wait is under way: it runs when that
// wait ends, and the displaced head then waits its own full delay again.
TEST_F(Sequencer, InsertWhileWaitingRunsWhenTheCurrentWaitEnds) {
  auto seq = Make();
  seq->Add(Note("a"), 0.5f);
  Step(0.25f, 2);  // a has gathered 0.25 of its 0.5
  seq->Insert(NoteCommand("i"), 1.0f);
  EXPECT_EQ(seq->CurrentCommand()->delay, 1.0f);
  Step(0.25f, 6);
  EXPECT_EQ(journal, (Journal{"i@3", "a@5"}));
}

TEST_F(Sequencer, ALockHoldsTheQueuedCommandsUntilItIsUnlockedOnce) {
  auto seq = Make();
  std::shared_ptr<QZSequenceCommand> held;
  seq->Add(QZ::SeqComDelegate::FromClosure([&](std::shared_ptr<QZSequenceCommand> c) {
             Record("lock");
             held = std::move(c);
           }),
           0.25f, true);
  seq->Add(Note("b"), 0.25f);
  seq->Add(Note("c"), 0.5f);
  Step(0.25f, 12);
  EXPECT_EQ(journal, (Journal{"lock@2"}));
  EXPECT_EQ(seq->CurrentState(), State::Locked);
  EXPECT_EQ(Timers(), 0u) << "a locked sequencer waits on nothing";

  ASSERT_TRUE(held);
  held->Unlock();  // at frame 12: b waits 0.25 from frame 14 on
  Step(0.25f, 3);  // up to frame 15: c has gathered 0.25 of its 0.5
  EXPECT_EQ(journal, (Journal{"lock@2", "b@14"}));
  held->Unlock();  // no effect: a second unlock would restart c's wait
  Step(0.25f, 3);
  EXPECT_EQ(journal, (Journal{"lock@2", "b@14", "c@16"}));
}

TEST_F(Sequencer, ALockThatRanLastDoesNotHoldLaterCommands) {
  auto seq = Make();
  std::shared_ptr<QZSequenceCommand> held;
  seq->Add(QZ::SeqComDelegate::FromClosure(
               [&](std::shared_ptr<QZSequenceCommand> c) { held = std::move(c); }),
           0, true);
  EXPECT_EQ(seq->CurrentState(), State::Ready);
  seq->Add(Note("after"), 0);
  EXPECT_EQ(journal, (Journal{"after@0"}));
  held->Unlock();  // stale: finds nothing to run
  EXPECT_EQ(seq->CurrentState(), State::Ready);
}

// An unlock from inside the lock command's own callback counts once the callback returns: the
// lock command is not run again, and the queue goes on.
TEST_F(Sequencer, UnlockingFromTheOwnCallbackCarriesOnAfterIt) {
  auto seq = Make(false);
  seq->Add(QZ::SeqComDelegate::FromClosure([&](std::shared_ptr<QZSequenceCommand> c) {
             Record("lock");
             c->Unlock();
           }),
           0, true);
  seq->Add(Note("next"), 0);
  seq->Resolve();
  EXPECT_EQ(journal, (Journal{"lock@0", "next@0"}));
  EXPECT_EQ(seq->CurrentState(), State::Ready);
}

TEST_F(Sequencer, ClearDropsPendingCommandsAndTheTimer) {
  auto seq = Make();
  seq->Add(Note("a"), 0.5f);
  seq->Add(Note("b"), 0.5f);
  Step(0.25f, 2);
  seq->Clear();
  EXPECT_EQ(seq->CurrentCommand(), nullptr);
  EXPECT_EQ(seq->CurrentState(), State::Ready);
  Step(0.25f, 10);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(Timers(), 0u);
}

// A callback that clears the list and queues anew: the new command is the head when the running
// one is taken out, and must not be taken out in its place.
TEST_F(Sequencer, ACallbackThatClearsAndAddsKeepsTheNewCommand) {
  auto seq = Make();
  QZSequencer* s = seq.get();
  seq->Add(QZ::VoidDelegate::FromClosure([this, s] {
             Record("a");
             s->Clear();
             s->Add(Note("n"), 0.25f);
           }),
           0);
  Step(0.25f, 3);
  EXPECT_EQ(journal, (Journal{"a@0", "n@2"}));
}

TEST_F(Sequencer, LivesWhileItsTimerOrAPendingUnlockHoldsIt) {
  std::weak_ptr<QZSequencer> weak;
  std::shared_ptr<QZSequenceCommand> held;
  {
    auto seq = Make();
    weak = seq;
    seq->Add(QZ::SeqComDelegate::FromClosure(
                 [&](std::shared_ptr<QZSequenceCommand> c) { held = std::move(c); }),
             0.25f, true);
    seq->Add(Note("b"), 0.25f);
  }
  EXPECT_FALSE(weak.expired()) << "the armed timer holds it";
  Step(0.25f, 4);
  ASSERT_TRUE(held);
  EXPECT_FALSE(weak.expired()) << "locked: the command's pending unlock holds it";
  held->Unlock();
  Step(0.25f, 3);
  EXPECT_EQ(journal, (Journal{"b@6"}));
  held.reset();
  EXPECT_TRUE(weak.expired()) << "its timer was removed in frame 6 and released after that tick";
}

// A long run of zero-delay commands goes in a loop, not one stack frame pair per command.
TEST_F(Sequencer, ALongZeroDelayRunDoesNotDeepenTheStack) {
  auto seq = Make(false);
  constexpr int kCount = 200000;
  std::vector<int> order;
  order.reserve(kCount);
  for (int i = kCount; i >= 1; --i)  // each new one goes to the front
    seq->Add(QZ::VoidDelegate::FromClosure([&order, i] { order.push_back(i); }), 0, i);
  seq->Resolve();
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kCount));
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST_F(Sequencer, CommandsRunBothCallbacksWithThemselves) {
  std::shared_ptr<QZSequenceCommand> seen;
  auto cmd = std::make_shared<QZSequenceCommand>(
      QZ::SeqComDelegate::FromClosure([&](std::shared_ptr<QZSequenceCommand> c) { seen = c; }));
  EXPECT_EQ(cmd->name, "Untitled Command");
  EXPECT_EQ(cmd->priority, 1);
  EXPECT_EQ(cmd->delay, 0);
  EXPECT_FALSE(cmd->lockSequence);
  cmd->Execute();
  EXPECT_EQ(seen, cmd);
  int unlocks = 0;
  cmd->SetUnlockSequence(QZ::VoidDelegate::FromClosure([&] { ++unlocks; }));
  cmd->Unlock();
  cmd->Unlock();
  EXPECT_EQ(unlocks, 1);
}

}  // namespace
