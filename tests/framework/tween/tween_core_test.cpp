#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "framework/tween/qz_tween.h"
#include "tests/framework/tween/tween_fixture.h"

namespace {

using State = QZTween::State;

class TweenCore : public TweenFixture {
 protected:
  // A linear value tween of one second in the Game space.
  std::shared_ptr<QZTween> Linear(bool loop = false, float seconds = 1) {
    return QZTween::ValueTo(Progress(), seconds, Done(), E::Linear, Space::Game, loop);
  }
};

TEST_F(TweenCore, AForwardPassReportsEachFrameAndCompletesAfterTheLastReport) {
  auto t = Linear();
  EXPECT_EQ(t->state, State::Mid);
  Step(0.25f, 8);
  EXPECT_EQ(journal, (Journal{"0.25@2", "0.5@3", "0.75@4", "1@5", "done@5"}));
  EXPECT_EQ(t->state, State::Mid) << "a finished tween stays Mid";
  EXPECT_EQ(t->ProgressValue(), 1);
  EXPECT_EQ(Timers(), 0u);
}

TEST_F(TweenCore, AFrameLongerThanTheRestEndsExactlyAtTheEnd) {
  auto t = Linear();
  Step(0.25f, 2);
  Step(0.9f, 2);
  EXPECT_EQ(journal, (Journal{"0.25@2", "1@3", "done@3"}));
}

TEST_F(TweenCore, DurationZeroNeverMovesForwardAndEndsAtOnceBackward) {
  auto forward = QZTween::ValueTo(Progress(), 0, Done(), E::Out);
  Step(0.25f, 5);
  EXPECT_EQ(journal, (Journal{"0@2", "0@3", "0@4", "0@5"}));

  journal.clear();
  forward->Reverse();
  Step(0.25f, 3);
  EXPECT_EQ(journal, (Journal{"0@6", "done@6"}));
}

TEST_F(TweenCore, ALoopRunsBackAndForthWithoutCompleting) {
  auto t = Linear(true);
  Step(0.25f, 10);
  EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f}));
  EXPECT_EQ(Timers(), 1u);
  for (const std::string& e : journal) EXPECT_EQ(e.rfind("done", 0), std::string::npos);
}

TEST_F(TweenCore, ReverseMidwayRunsBackFromWhereItIs) {
  auto t = Linear();
  Step(0.25f, 3);  // at 0.5
  t->Reverse();
  Step(0.25f, 4);
  EXPECT_EQ(journal, (Journal{"0.25@2", "0.5@3", "0.25@4", "0@5", "done@5"}));
}

TEST_F(TweenCore, ReverseAfterCompletionPlaysBackAndCompletesAgain) {
  auto t = Linear();
  Step(0.25f, 5);
  journal.clear();
  t->Reverse();  // the timer was removed on completion: a new one joins in frame 6
  Step(0.25f, 6);
  EXPECT_EQ(journal, (Journal{"0.75@7", "0.5@8", "0.25@9", "0@10", "done@10"}));

  // After that backward pass, Reset then Start: still backward, so it completes at once,
  // reporting the start value once.
  journal.clear();
  t->Reset();
  EXPECT_EQ(t->state, State::Start);
  t->Start();
  Step(0.25f, 3);
  EXPECT_EQ(journal, (Journal{"0@13", "done@13"}));
}

TEST_F(TweenCore, StartingTwiceKeepsOneTimer) {
  auto t = Linear();
  t->Start();
  EXPECT_EQ(Timers(), 1u);
  Step(0.25f, 3);
  EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f}));
}

TEST_F(TweenCore, StopThenStartResumesFromTheStoppedProgress) {
  auto t = Linear();
  Step(0.25f, 3);
  t->Stop();
  EXPECT_EQ(Timers(), 0u);
  Step(0.25f, 3);
  t->Start();
  Step(0.25f, 4);
  EXPECT_EQ(journal, (Journal{"0.25@2", "0.5@3", "0.75@8", "1@9", "done@9"}));
}

TEST_F(TweenCore, WithoutSubjectOrProgressCallbackNothingStarts) {
  auto t = QZTween::ValueTo(QZ::FloatDelegate(), 1, Done());
  EXPECT_EQ(t->state, State::Start);
  t->Start();
  EXPECT_EQ(t->state, State::Start);
  EXPECT_EQ(Timers(), 0u);
}

TEST_F(TweenCore, OnlyPausingItsOwnSpaceFreezesIt) {
  for (const Space paused : {Space::Game, Space::UI}) {
    SCOPED_TRACE(static_cast<int>(paused));
    host::Host::ResetForTests();
    QZTime::Singleton();
    values.clear();
    auto t = Linear();
    Step(0.25f, 2);
    QZTime::Pause(paused);
    Step(0.25f, 2);
    QZTime::Resume(paused);
    Step(0.25f, 1);
    if (paused == Space::Game)
      EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f})) << "frozen, then on from 0.25";
    else
      EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
  }
}

TEST_F(TweenCore, ASpaceGlidingToHalfSpeedTakesTwiceAsLong) {
  QZTime::SetTimeScale(Space::Game, 0.5f, 4);  // 1 + (0.5 - 1) * 4 * 0.25: there in one frame
  Step(0.25f);
  auto slow = QZTween::ValueTo(Progress(), 1, Done("slow"), E::Linear, Space::Game);
  auto normal = QZTween::ValueTo(QZ::FloatDelegate::FromClosure([](float) {}), 1, Done("normal"),
                                 E::Linear, Space::UI);
  Step(0.25f, 12);
  EXPECT_EQ(journal.back(), "slow@10");
  EXPECT_NE(std::find(journal.begin(), journal.end(), "normal@6"), journal.end());
  EXPECT_EQ(values.front(), 0.125f);
}

TEST_F(TweenCore, CopyToWithoutTweenMakesAResetUnstartedPlainTween) {
  auto model = QZTween::ValueTo(Progress(), 2, Done(), E::SinIn, Space::UI, true);
  Step(0.25f, 3);
  QZObject* subject = MakeWrapper();
  auto copy = model->CopyTo(subject, nullptr);
  ASSERT_TRUE(copy);
  EXPECT_EQ(typeid(*copy), typeid(QZTween));
  EXPECT_EQ(copy->SubjectObject(), subject);
  EXPECT_EQ(copy->state, State::Start);
  EXPECT_EQ(copy->ProgressValue(), 0);
  EXPECT_EQ(copy->Duration(), 2);
  EXPECT_EQ(copy->EaseType(), E::SinIn);
  EXPECT_TRUE(copy->IsLooping());
  EXPECT_EQ(copy->type, QZTween::Type::To);
  EXPECT_EQ(copy->TimeSpaceType(), Space::UI);
  EXPECT_EQ(Timers(), 1u) << "only the model runs";

  host::SceneObject* object = MakeObject();
  auto onObject = model->CopyTo(object, nullptr);
  EXPECT_EQ(onObject->SubjectSceneObject(), object);
  EXPECT_EQ(onObject->SubjectObject(), nullptr);

  // The copy shares the callbacks: it reports through the model's onProgress.
  model->Stop();
  values.clear();
  copy->Start();
  Step(0.25f, 2);
  EXPECT_EQ(values.size(), 1u);
}

TEST_F(TweenCore, ARunningTweenLivesOnItsTimerAndIsReleasedAfterRemoval) {
  std::weak_ptr<QZTween> finished = Linear();
  std::weak_ptr<QZTween> stopped = Linear();
  Step(0.25f, 3);
  ASSERT_FALSE(finished.expired());
  stopped.lock()->Stop();
  EXPECT_FALSE(stopped.expired()) << "removed entries are released at the end of a tick";
  Step(0.25f, 1);
  EXPECT_TRUE(stopped.expired());
  EXPECT_FALSE(finished.expired());
  Step(0.25f, 1);  // completes in frame 5
  EXPECT_TRUE(finished.expired());
}

// The subject is held weakly: once destroyed the tween applies nothing and runs on.
TEST_F(TweenCore, ADestroyedSubjectIsNeverTouched) {
  QZObject* wrapper = MakeWrapper();
  host::SceneObject* object = MakeObject();
  auto a = QZTween::MoveTo(wrapper, {4, 0, 0}, 1, Done("a"), E::Linear, Space::Game, false,
                           Progress());
  auto b = QZTween::MoveTo(object, {4, 0, 0}, 1, Done("b"), E::Linear);
  Step(0.25f, 2);
  H().Destroy(&wrapper->sceneObject());
  H().Destroy(object);
  Step(0.25f, 4);  // released at the end of frame 3; the tweens go on
  EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(journal.back(), "b@5");
  EXPECT_EQ(a->SubjectObject(), nullptr);

  // Without a live subject or onProgress there is nothing to start.
  b->Reset();
  b->Start();
  EXPECT_EQ(b->state, State::Start);
}

TEST_F(TweenCore, CallbacksMayDriveTheirOwnTween) {
  std::shared_ptr<QZTween> t;
  int passes = 0;
  // Ping-pong by hand: each completion reverses the tween, twice.
  t = QZTween::ValueTo(Progress(), 0.5f, QZ::VoidDelegate::FromClosure([&] {
                         Record("done");
                         if (++passes < 3) t->Reverse();
                       }),
                       E::Linear);
  Step(0.25f, 10);
  EXPECT_EQ(journal, (Journal{"0.5@2", "1@3", "done@3", "0.5@4", "0@5", "done@5", "0.5@6",
                              "1@7", "done@7"}));
  t.reset();  // the closure held only a reference to this variable

  // An onProgress that stops its tween: no further frame runs.
  std::shared_ptr<QZTween> s;
  values.clear();
  s = QZTween::ValueTo(QZ::FloatDelegate::FromClosure([&](float v) {
                         values.push_back(v);
                         s->Stop();
                       }),
                       1, {}, E::Linear);
  Step(0.25f, 4);
  EXPECT_EQ(values, (std::vector<float>{0.25f}));
}

TEST_F(TweenCore, AFreshTweenArmedByReverseRunsOnItsOwnDefaults) {
  auto t = std::make_shared<QZTween>();  // 0.5 s, looping, never calibrated
  t->Reverse();
  Step(0.25f, 3);  // frame 2: at 0 it turns forward; frame 3: 0.25 s of 0.5
  EXPECT_EQ(t->ProgressValue(), 0.5f);
  EXPECT_FALSE(t->IsReversing());
}

// A timer holds its tween alive; one that nobody owns cannot be held, so arming it is refused
// rather than leaving the time service a pointer to memory that will go away.
TEST_F(TweenCore, ATweenNobodyOwnsIsNotArmed) {
  QZTween onStack;
  EXPECT_THROW(onStack.Reverse(), std::bad_weak_ptr);
  EXPECT_FALSE(onStack.IsReversing());
  EXPECT_EQ(onStack.state, State::Start);
  EXPECT_EQ(Timers(), 0u);
}

}  // namespace
