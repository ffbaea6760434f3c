/*
 * These tests build tweens through the static factories and the manager, then step the host frame
 * by frame and compare positions, scales, colours and start frames with hand-worked values. A
 * factory given a subject or a progress callback starts its tween at once, while one given neither
 * yields a template that waits to be copied onto subjects. The first step after a start only lets
 * the timer join, so n steps give n - 1 frames of progress. The manager tests rely on the same
 * count to tell resuming from resetting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/framework/tween/tween_fixture.h"

namespace {

using host::Color;
using host::Vector3;
using State = QZTween::State;

class TweenFactories : public TweenFixture {};

TEST_F(TweenFactories, MoveByUsesTheDefaults) {
  QZObject* w = MakeWrapper({1, 2, 0});
  auto t = QZTween::MoveBy(w, {3, 0, 0});
  EXPECT_EQ(t->Duration(), 0.5f);
  EXPECT_EQ(t->EaseType(), E::Out);
  EXPECT_EQ(t->TimeSpaceType(), Space::Game);
  EXPECT_FALSE(t->IsLooping());
  EXPECT_EQ(t->type, QZTween::Type::By);
  // Frame 1 only joins the timer and frame 2 brings 0.25 s of the 0.5 s, so the cubic Out gives
  // 0.875 and x is 1 + 2.625 = 3.625.
  Step(0.25f, 2);
  EXPECT_EQ(w->Position(), Vector3(1 + 3 * 0.875f, 2, 0)) << "Out at half way";
  Step(0.25f, 4);
  EXPECT_EQ(w->Position(), Vector3(4, 2, 0));
  EXPECT_EQ(Timers(), 0u);
}

TEST_F(TweenFactories, MoveFamilyTargets) {
  struct Row {
    const char* what;
    std::function<std::shared_ptr<QZMoveTween>(QZObject*)> make;
    Vector3 end;
    // Only MoveYTo is expected to report Y. MoveYBy still reports X although it moves y.
    QZ::Axis axis;
  };
  const Row rows[] = {
      {"MoveXTo", [](QZObject* w) { return QZTween::MoveXTo(w, 5); }, {5, 2, 3}, QZ::Axis::X},
      {"MoveYTo", [](QZObject* w) { return QZTween::MoveYTo(w, 5); }, {1, 5, 3}, QZ::Axis::Y},
      {"MoveXBy", [](QZObject* w) { return QZTween::MoveXBy(w, 5); }, {6, 2, 3}, QZ::Axis::X},
      {"MoveYBy", [](QZObject* w) { return QZTween::MoveYBy(w, 5); }, {1, 7, 3}, QZ::Axis::X},
      {"MoveTo", [](QZObject* w) { return QZTween::MoveTo(w, {2, 2, 2}); }, {2, 2, 2},
       QZ::Axis::X},
      {"MoveBy", [](QZObject* w) { return QZTween::MoveBy(w, {1, 1, 1}); }, {2, 3, 4},
       QZ::Axis::X},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    QZObject* w = MakeWrapper({1, 2, 3});
    auto t = r.make(w);
    EXPECT_EQ(t->Axis(), r.axis);
    // One step joins, two cover the default half second, and the last is spare.
    Step(0.25f, 4);
    EXPECT_EQ(w->Position(), r.end);
  }
}

TEST_F(TweenFactories, SceneObjectFormsWorkOnTheTransform) {
  host::SceneObject* moved = MakeObject({1, 2, 3});
  // The returned pointer can be dropped because the running timer keeps the tween alive.
  QZTween::MoveYTo(moved, 5);
  host::SceneObject* scaled = MakeObject();
  scaled->transform().LocalScale({2, 3, 4});
  auto scale = QZTween::ScaleTo(scaled, 1, 1, {}, E::Linear);
  // The uneven scale (2, 3, 4) is reduced to its x component. Halfway from 2 to 1 is 1.5, which is
  // then written to all three axes, so the original y and z proportions are lost.
  EXPECT_EQ(scale->StartScale(), 2);
  Step(0.25f, 3);
  EXPECT_EQ(scaled->transform().LocalScale(), Vector3(1.5f, 1.5f, 1.5f));
  Step(0.25f, 3);
  EXPECT_EQ(moved->transform().LocalPosition(), Vector3(1, 5, 3));
  EXPECT_EQ(scaled->transform().LocalScale(), Vector3(1, 1, 1));
}

TEST_F(TweenFactories, TemplatesStartAtRestValuesAndRunOnlyWithAProgressCallback) {
  auto move = QZTween::MoveTo(Vector3{2, 2, 2});
  auto scale = QZTween::ScaleTo(3.0f);
  auto colour = QZTween::ColorTo(Color{1, 1, 1, 1});
  auto value = QZTween::ValueTo(QZ::FloatDelegate());
  // The casts give the list a single element type, since the factories return pointers to
  // different tween classes.
  for (QZTween* t : {static_cast<QZTween*>(move.get()), static_cast<QZTween*>(scale.get()),
                     static_cast<QZTween*>(colour.get()), value.get()})
    EXPECT_EQ(t->state, State::Start);
  EXPECT_EQ(move->StartVector(), Vector3(0, 0, 0));
  EXPECT_EQ(scale->StartScale(), 1);
  EXPECT_EQ(colour->StartColor(), (Color{0, 0, 0, 0}));
  EXPECT_EQ(Timers(), 0u);

  auto reporting = QZTween::MoveTo(Vector3{2, 2, 2}, 1, {}, E::Linear, Space::Game, false,
                                   Progress());
  // Two running frames reach progress 0.5, so the vector is halfway from the zero start to (2, 2,
  // 2), even with no subject to move.
  Step(0.25f, 3);
  EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f}));
  EXPECT_EQ(reporting->CurrentVector(), Vector3(1, 1, 1));
}

TEST_F(TweenFactories, ColourIgnoresTheCurveArgument) {
  QZObject* w = MakeWrapper();
  // Fading red from 0 to 1 makes the red channel equal to the progress, so any curve other than
  // Linear would show in the samples.
  w->Color({0, 0, 0, 1});
  auto t = QZTween::ColorTo(w, Color{1, 1, 1, 1}, 1, {}, E::BounceOut);
  EXPECT_EQ(t->EaseType(), E::Linear);
  std::vector<float> red;
  for (int i = 0; i < 5; ++i) {
    Step(0.25f);
    red.push_back(w->Color().r);
  }
  EXPECT_EQ(red, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
}

TEST_F(TweenFactories, TheDefaultShakeEndsOnItsFortyFourthFrame) {
  QZObject* w = MakeWrapper({0, 3, 0});
  auto t = QZTween::Shake(w, 10, 10, 0.9f, QZ::Axis::Y, Done());
  auto defaults = QZTween::Shake(MakeWrapper({0, 3, 0}));
  EXPECT_EQ(defaults->ShakeAxis(), QZ::Axis::Y);
  EXPECT_EQ(defaults->MagnitudeNow(), 10);
  EXPECT_EQ(t->ShakeAnchor(), 3);
  Step(0.25f, 2);
  EXPECT_FLOAT_EQ(t->MagnitudeNow(), 9);
  // The amplitude is 10 * 0.9^n. After 43 shaking frames it is about 0.108, still above the 0.1
  // limit, and the 44th brings it to about 0.097, which ends the shake. With the joining frame
  // that is host frame 45.
  Step(0.25f, 42);
  EXPECT_TRUE(journal.empty()) << "43 frames of shaking";
  EXPECT_NE(w->y(), 3);
  Step(0.25f, 1);
  EXPECT_EQ(journal, (Journal{"done@45"}));
  EXPECT_EQ(w->y(), 3);
  EXPECT_EQ(w->transform().LocalPosition().y, 3);
}

TEST_F(TweenFactories, SequenceTweenStartsTheCopiesOnePerDelay) {
  const std::vector<QZObject*> wrappers{MakeWrapper({0, 0, 0}), MakeWrapper({5, 0, 0}),
                                        MakeWrapper({0, 9, 0})};
  auto model = QZTween::MoveTo(Vector3{2, 2, 2});
  const auto copies = QZTween::SequenceTween(wrappers, model, 0.15f);
  ASSERT_EQ(copies.size(), 3u);
  // The sequencer's timer joins in frame 1 and gathers 0.05 s per frame from frame 2.
  std::vector<int> startedAt(3, 0);
  // The delay of 0.15 s takes three frames of 0.05 s, so the copies start in frames 4, 7 and 10.
  // Thirty frames leave the last one ample time to finish its half second.
  for (int frame = 1; frame <= 30; ++frame) {
    Step(0.05f);
    for (std::size_t i = 0; i < copies.size(); ++i)
      if (startedAt[i] == 0 && copies[i]->state == State::Mid) startedAt[i] = frame;
  }
  EXPECT_EQ(startedAt, (std::vector<int>{4, 7, 10}));
  for (QZObject* w : wrappers) EXPECT_EQ(w->Position(), Vector3(2, 2, 2));

  // An empty subject list or a null model gives an empty result instead of an error.
  EXPECT_TRUE(QZTween::SequenceTween({}, model).empty());
  EXPECT_TRUE(QZTween::SequenceTween(wrappers, nullptr).empty());
}

TEST_F(TweenFactories, SequenceTweenWithoutDelayStartsEveryCopyInTheCall) {
  const std::vector<QZObject*> wrappers{MakeWrapper(), MakeWrapper()};
  const auto copies = QZTween::SequenceTween(wrappers, QZTween::ScaleTo(2.0f), 0);
  // No frame has run yet, so the copies must have been started inside the call itself.
  for (const auto& c : copies) EXPECT_EQ(c->state, State::Mid);
  Step(0.25f, 4);
  for (QZObject* w : wrappers) EXPECT_EQ(w->Scale(), 2);
}

class TweenManager : public TweenFixture {
 protected:
  std::vector<std::shared_ptr<QZTween>> ThreeValueTweens() {
    std::vector<std::shared_ptr<QZTween>> list;
    for (int i = 0; i < 3; ++i) {
      auto t = QZTween::ValueTo(Progress(), 1, {}, E::Linear);
      // ValueTo starts a tween that has a callback, so each one is stopped here to hand the
      // manager an idle list.
      t->Stop();
      list.push_back(t);
    }
    return list;
  }
  QZTweenManager manager;
};

TEST_F(TweenManager, MultiStartStaggersAndStopDropsThePendingStarts) {
  auto list = ThreeValueTweens();
  manager.Run(list);
  EXPECT_EQ(manager.Mode(), QZTweenManager::ThreadMode::Multi);
  manager.Start(0.2f);
  Step(0.1f, 3);  // the first starts in frame 3 (joined in 1, 0.1 s in each of 2 and 3)
  EXPECT_EQ(list[0]->state, State::Mid);
  EXPECT_EQ(list[1]->state, State::Start);
  // The first tween has started but not yet had a running frame, and the second would be due in
  // frame 5. Stop must therefore both halt the one and cancel the others, which the ten further
  // frames would expose.
  manager.Stop();
  Step(0.1f, 10);
  EXPECT_EQ(list[0]->ProgressValue(), 0);
  EXPECT_EQ(list[1]->state, State::Start);
  EXPECT_EQ(list[2]->state, State::Start);
  EXPECT_EQ(Timers(), 0u);
}

TEST_F(TweenManager, MultiStartWithoutDelayResetsAndStartsAllInTheCall) {
  auto list = ThreeValueTweens();
  manager.Run(list);
  manager.Start();
  for (const auto& t : list) EXPECT_EQ(t->state, State::Mid);
  Step(0.25f, 3);
  manager.Stop();
  Step(0.25f, 2);
  manager.Play();  // on from where they stopped
  // The tweens stopped at 0.5. One step rejoins them and one adds 0.25, giving 0.75; had Play
  // reset them, they would be at 0.25.
  Step(0.25f, 2);
  for (const auto& t : list) EXPECT_EQ(t->ProgressValue(), 0.75f);
  manager.Reset();
  for (const auto& t : list) {
    EXPECT_EQ(t->state, State::Start);
    EXPECT_EQ(t->ProgressValue(), 0);
  }
}

TEST_F(TweenManager, RunStopsTheListAndClearsItsSequencerBeforeHoldingOne) {
  auto list = ThreeValueTweens();
  manager.Run(list);
  manager.Start(0.2f);
  Step(0.1f, 3);
  // Holding the sequencer here lets the test inspect its command count after Run has moved the
  // manager on to another tween.
  const auto sequencer = manager.Sequencer();
  ASSERT_TRUE(sequencer);
  auto single = QZTween::ValueTo(Progress(), 1, {}, E::Linear);
  single->Stop();
  manager.Run(single);
  EXPECT_EQ(manager.Mode(), QZTweenManager::ThreadMode::Single);
  EXPECT_EQ(sequencer->CommandCount(), 0u);
  Step(0.1f, 10);
  for (const auto& t : list) EXPECT_EQ(t->ProgressValue(), 0);
  EXPECT_EQ(Timers(), 0u) << "nothing is started by Run";

  manager.Start();
  Step(0.1f, 3);
  EXPECT_FLOAT_EQ(single->ProgressValue(), 0.2f);
  manager.Stop();
  manager.Start();  // Single mode does not reset
  // Again only one of the two steps counts, taking 0.2 to 0.3. A reset would have left 0.1.
  Step(0.1f, 2);
  EXPECT_FLOAT_EQ(single->ProgressValue(), 0.3f);
}

// A manager that was never given a tween must accept every one of these calls and arm no timer.
TEST_F(TweenManager, SingleModeWithoutATweenDoesNothing) {
  manager.Start();
  manager.Play();
  manager.Reset();
  manager.Stop();
  EXPECT_EQ(Timers(), 0u);
}

}  // namespace
