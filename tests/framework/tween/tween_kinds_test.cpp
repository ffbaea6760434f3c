/*
 * These tests cover what sets the move, scale, colour and shake tweens apart: how each picks its
 * start and end, what it writes to, whether it may overshoot, and what a copy inherits. Each test
 * places a wrapper or bare scene object, starts a tween and steps the host, with the first step
 * only joining the timer. Moves and colours stay within their end points, while scales follow the
 * curve past them. A shake ignores duration and runs until its amplitude has decayed, so its
 * length is counted in frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>

#include "framework/core/qz_ui_object.h"
#include "platform/ui/graphic.h"
#include "tests/framework/tween/tween_fixture.h"

namespace {

using host::Color;
using host::Vector3;
using Type = QZTween::Type;

class TweenKinds : public TweenFixture {};

TEST_F(TweenKinds, AnOvershootingMoveStopsAtTheEndWhileItsProgressOvershoots) {
  QZObject* w = MakeWrapper();
  auto t = QZTween::MoveTo(w, {10, 0, 0}, 1, {}, E::BackOut, Space::Game, false, Progress());
  float furthest = 0;
  // Of the 30 steps one joins and 20 cover the second; the rest show that the position stays put
  // afterwards.
  for (int i = 0; i < 30; ++i) {
    Step(0.05f);
    furthest = std::max(furthest, w->x());
    EXPECT_EQ(w->transform().LocalPosition().x, w->x()) << "projected every frame";
  }
  EXPECT_EQ(furthest, 10);
  // The curve peaks at about 1.1, which would carry x to 11, yet the wrapper never passes 10. The
  // tolerance allows for samples 0.05 apart missing the exact peak.
  EXPECT_NEAR(*std::max_element(values.begin(), values.end()), 1.1, 0.01);
  EXPECT_EQ(w->Position(), Vector3(10, 0, 0));
}

TEST_F(TweenKinds, AnOvershootingScaleOvershootsAndSettles) {
  QZObject* w = MakeWrapper();
  auto t = QZTween::ScaleTo(w, 2, 1, {}, E::BackOut);
  float largest = 0;
  for (int i = 0; i < 30; ++i) {
    Step(0.05f);
    largest = std::max(largest, w->Scale());
  }
  // From scale 1 to 2 the peak of 1.1 gives 1 + 1.1 = 2.1. Unlike a move, a scale is not held at
  // its end value.
  EXPECT_NEAR(largest, 2.1, 0.01);
  EXPECT_EQ(w->transform().LocalScale(), Vector3(2, 2, 2));
}

TEST_F(TweenKinds, EndVectorsByType) {
  struct Row {
    Type type;
    QZ::Axis axis;
    Vector3 end;
  };
  const Vector3 from{1, 2, 3}, mod{5, 6, 7};
  // By adds the vectors, To takes the second one, and SingleTo replaces just the component its
  // axis names: for Y, (1, 2, 3) becomes (1, 6, 3). An axis that names no component leaves the
  // start unchanged, and an unknown type yields the zero vector.
  const Row rows[] = {
      {Type::By, QZ::Axis::X, {6, 8, 10}},      {Type::To, QZ::Axis::X, {5, 6, 7}},
      {Type::SingleTo, QZ::Axis::X, {5, 2, 3}}, {Type::SingleTo, QZ::Axis::Y, {1, 6, 3}},
      {Type::SingleTo, QZ::Axis::Z, {1, 2, 7}}, {Type::SingleTo, QZ::Axis::Scale, {1, 2, 3}},
      {static_cast<Type>(9), QZ::Axis::X, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(r.type) << "/" << static_cast<int>(r.axis));
    EXPECT_EQ(QZMoveTween::GetEndVector(from, mod, r.type, r.axis), r.end);
  }
}

// A template has no subject, so it starts at the zero vector and its displacement is its
// target; a model with a subject carries its displacement, which a To copy takes as its target.
TEST_F(TweenKinds, MoveCopiesReadTheModelsDisplacement) {
  struct Row {
    const char* what;
    std::function<std::shared_ptr<QZMoveTween>()> make;
    // The position given to the copy's own wrapper, and where that wrapper must end up.
    Vector3 at, end;
  };
  const Row rows[] = {
      {"By template", [] { return QZTween::MoveBy(Vector3{0, 5, 0}); }, {1, 1, 0},
       {1, 6, 0}},
      {"By template, second subject",
       [] { return QZTween::MoveBy(Vector3{0, 5, 0}); }, {4, 2, 0}, {4, 7, 0}},
      {"To template", [] { return QZTween::MoveTo(Vector3{2, 2, 2}); }, {4, 2, 0},
       {2, 2, 2}},
      {"SingleTo Y template", [] { return QZTween::MoveYTo(9.0f); }, {4, 2, 1},
       {4, 9, 1}},
      {"To model with a subject",
       [this] {
         // The displacement is (3, 3, 0) - (1, 1, 0) = (2, 2, 0). The copy takes that as its
         // absolute target, so it ends at (2, 2, 0) although it starts at (7, 7, 7).
         auto m = QZTween::MoveTo(MakeWrapper({1, 1, 0}), Vector3{3, 3, 0});
         // With a subject the model starts at once, so it must be stopped for the timer count
         // below to be 0.
         m->Stop();
         return m;
       },
       {7, 7, 7}, {2, 2, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto model = r.make();
    EXPECT_EQ(Timers(), 0u) << "a template never starts";
    QZObject* w = MakeWrapper(r.at);
    auto copy = model->CopyTo(w, nullptr);
    ASSERT_EQ(typeid(*copy), typeid(QZMoveTween));
    EXPECT_EQ(copy->state, QZTween::State::Start);
    // The SingleTo Y row still has to end at (4, 9, 1), so the copy's target must not depend on
    // this axis.
    EXPECT_EQ(copy->Axis(), QZ::Axis::X) << "the axis is not copied";
    copy->Start();
    Step(0.25f, 4);
    EXPECT_EQ(w->Position(), r.end);
    EXPECT_EQ(w->transform().LocalPosition(), r.end);
  }
}

TEST_F(TweenKinds, MovesWriteTheSceneObjectOrLetAProjectingWrapperDoIt) {
  host::SceneObject* o = MakeObject({1, 1, 1});
  host::SceneObject* ui = MakeObject({1, 1, 1});
  ui->AddComponent<ui::Graphic>();
  auto* uiWrapper = ui->AddComponent<QZUIObject>();
  auto a = QZTween::MoveBy(o, {2, 0, 0}, 1, {}, E::Linear);
  auto b = QZTween::MoveBy(uiWrapper, {2, 0, 0}, 1, {}, E::Linear, Space::UI);
  // Two running frames cover half of the linear second: 1 + 2 * 0.5 = 2.
  Step(0.25f, 3);
  EXPECT_EQ(o->transform().LocalPosition(), Vector3(2, 1, 1));
  EXPECT_EQ(ui->transform().LocalPosition(), Vector3(2, 1, 1));
  // A move copied onto a bare scene object remains a move, while colour and shake copies become
  // plain value tweens there.
  auto copy = a->CopyTo(MakeObject({0, 0, 5}), nullptr);
  EXPECT_EQ(typeid(*copy), typeid(QZMoveTween)) << "the scene-object form keeps the kind";
}

// A wrapper class of a game's own that replaces position functions: the move tween still goes
// through them, while a plain wrapper beside it moves the same way as ever.
class OffsetWrapper : public QZObject {
  HOST_COMPONENT_NO_METHODS(OffsetWrapper, QZObject)
  int projections = 0;
  // Counting before handing on to the base keeps the transform written, so the test can check both
  // the number of calls and their effect.
  void Project() override {
    ++projections;
    QZObject::Project();
  }

 protected:
  // The shift marks any x that passed through this override.
  void SetX(float value) override { QZObject::SetX(value + 100); }
};

TEST_F(TweenKinds, AMoveGoesThroughTheWrappersOwnPositionFunctions) {
  host::SceneObject* o = MakeObject({1, 1, 1});
  auto* own = o->AddComponent<OffsetWrapper>();
  QZObject* plain = MakeWrapper({1, 1, 1});
  auto a = QZTween::MoveBy(own, {2, 0, 0}, 1, {}, E::Linear);
  auto b = QZTween::MoveBy(plain, {2, 0, 0}, 1, {}, E::Linear);
  Step(0.25f, 3);
  EXPECT_EQ(own->projections, 2);
  // x is 1 + 2 * 0.5 + 100 = 102. The shift appears once after two frames, so each frame computes
  // x from the start value and not from the shifted position.
  EXPECT_EQ(o->transform().LocalPosition(), Vector3(102, 1, 1));
  EXPECT_EQ(plain->Position(), Vector3(2, 1, 1));
  EXPECT_EQ(plain->transform().LocalPosition(), Vector3(2, 1, 1));
}

TEST_F(TweenKinds, ColourFadesLinearlyWithinItsTwoColours) {
  QZObject* w = MakeWrapper();
  w->Color(Color::White());
  // BackOut would push alpha below 0 near the end, but the samples fall in even steps because the
  // colour tween disregards the curve.
  auto t = QZTween::ColorTo(w, Color{1, 1, 1, 0}, 1, Done(), E::BackOut);
  std::vector<float> alpha;
  for (int i = 0; i < 6; ++i) {
    Step(0.25f);
    alpha.push_back(w->Color().a);
  }
  EXPECT_EQ(alpha, (std::vector<float>{1, 0.75f, 0.5f, 0.25f, 0, 0}));
  EXPECT_EQ(w->Color(), (Color{1, 1, 1, 0}));
  EXPECT_EQ(journal, (Journal{"done@5"}));
}

TEST_F(TweenKinds, ColourReachesTheGraphicOfAWrapperOrASceneObject) {
  host::SceneObject* withGraphic = MakeObject();
  auto* graphic = withGraphic->AddComponent<ui::Graphic>();
  graphic->Color({0, 0, 0, 1});
  host::SceneObject* uiObject = MakeObject();
  auto* uiGraphic = uiObject->AddComponent<ui::Graphic>();
  uiGraphic->Color({1, 0, 0, 1});
  auto* uiWrapper = uiObject->AddComponent<QZUIObject>();
  // This object has neither a graphic nor a wrapper, so its tween has nowhere to write a colour
  // but must still complete on time.
  host::SceneObject* bare = MakeObject();

  auto a = QZTween::ColorTo(withGraphic, Color{1, 1, 1, 1}, 1, Done("a"));
  auto b = QZTween::ColorTo(uiWrapper, Color{0, 0, 1, 1}, 1, Done("b"), E::Out, Space::UI);
  auto c = QZTween::ColorTo(bare, Color{1, 1, 1, 1}, 1, Done("c"));
  Step(0.25f, 3);
  EXPECT_EQ(graphic->Color(), (Color{0.5f, 0.5f, 0.5f, 1}));
  // Red falls from 1 to 0.5 while blue rises to 0.5. The Out curve passed in would have left red
  // at 0.125.
  EXPECT_EQ(uiGraphic->Color(), (Color{0.5f, 0, 0.5f, 1}));
  Step(0.25f, 2);
  EXPECT_EQ(journal, (Journal{"a@5", "b@5", "c@5"})) << "without a graphic it still runs";
  EXPECT_EQ(a->StartColor(), (Color{0, 0, 0, 1}));
}

// A wrapper copy fades from the model's start colour; a scene-object copy is a value tween.
TEST_F(TweenKinds, ColourAndShakeCopies) {
  QZObject* model = MakeWrapper();
  model->Color({0, 1, 0, 1});
  auto colour = QZTween::ColorTo(model, Color{0, 0, 1, 1}, 1);
  QZObject* other = MakeWrapper();
  other->Color({1, 0, 0, 1});
  auto colourCopy = colour->CopyTo(other, nullptr);
  ASSERT_EQ(typeid(*colourCopy), typeid(QZColorTween));
  // The copy starts from the model's green, not from the red its new subject has.
  EXPECT_EQ(static_cast<QZColorTween&>(*colourCopy).StartColor(), (Color{0, 1, 0, 1}));

  auto shake = QZTween::Shake(model, 3, 10, 0.5f, QZ::Axis::X);
  QZObject* shaken = MakeWrapper({4, 5, 6});
  auto shakeCopy = shake->CopyTo(shaken, nullptr);
  ASSERT_EQ(typeid(*shakeCopy), typeid(QZShakeTween));
  auto& s = static_cast<QZShakeTween&>(*shakeCopy);
  EXPECT_EQ(s.MagnitudeNow(), 3);
  EXPECT_EQ(s.ShakeAnchor(), 4) << "the anchor comes from the new subject";
  EXPECT_EQ(s.ShakeAxis(), QZ::Axis::X);

  host::SceneObject* object = MakeObject();
  // Neither kind survives a copy onto a scene object: the result is the base class.
  EXPECT_EQ(typeid(*colour->CopyTo(object, nullptr)), typeid(QZTween));
  EXPECT_EQ(typeid(*shake->CopyTo(object, nullptr)), typeid(QZTween));
}

// The amplitude decays per frame; the first frame below 0.1 ends the shake at the anchor.
TEST_F(TweenKinds, AShakeDecaysPerFrameAndEndsAtItsAnchor) {
  struct Row {
    float magnitude;
    std::vector<float> amplitudes;
  };
  // The amplitude halves before each write. From 1 the fourth frame would give 0.0625, below 0.1,
  // so it becomes 0 and the shake ends; from 0.15 the first frame already gives 0.075.
  const Row rows[] = {
      {1, {0.5f, 0.25f, 0.125f, 0}},
      {0.15f, {0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.magnitude);
    journal.clear();
    QZObject* w = MakeWrapper({0, 3, 0});
    auto t = QZTween::Shake(w, r.magnitude, 10, 0.5f, QZ::Axis::Y, Done());
    std::vector<float> amplitudes;
    // The joining frame is kept out of the loop so that index 0 is the first shaking frame.
    Step(0.25f);
    for (std::size_t i = 0; i < r.amplitudes.size(); ++i) {
      Step(0.25f);
      amplitudes.push_back(t->MagnitudeNow());
      // The phase is speed times elapsed time, 2.5 radians in the first frame, which puts y at
      // about 3 + 0.598 * 0.5 = 3.299. In the last frame the amplitude is 0, so the same formula
      // gives the anchor exactly.
      const float phase = 10 * 0.25f * static_cast<float>(i + 1);
      EXPECT_FLOAT_EQ(w->y(), 3 + std::sin(phase) * t->MagnitudeNow());
      EXPECT_EQ(w->transform().LocalPosition().y, w->y()) << "projected every frame";
    }
    EXPECT_EQ(amplitudes, r.amplitudes);
    EXPECT_EQ(w->y(), 3);
    EXPECT_EQ(journal, (Journal{"done@" + std::to_string(H().FrameCount())}));
    EXPECT_EQ(Timers(), 0u);
  }
}

TEST_F(TweenKinds, AScaleShakeOfASceneObjectIsUniformAndKeepsThePosition) {
  host::SceneObject* o = MakeObject({1, 2, 3});
  o->transform().LocalScale({2, 5, 7});
  auto t = QZTween::Shake(o, 1, 10, 0.5f, QZ::Axis::Scale);
  Step(0.25f, 2);
  // The anchor is the x scale of 2, and after one shaking frame the amplitude is 0.5, so all three
  // axes become about 2.299 and the 5 and 7 are overwritten.
  const float v = 2 + std::sin(2.5f) * 0.5f;
  EXPECT_EQ(o->transform().LocalScale(), Vector3(v, v, v));
  EXPECT_EQ(o->transform().LocalPosition(), Vector3(1, 2, 3));
}

TEST_F(TweenKinds, AShakeTakesItsAnchorAgainAtEveryReset) {
  QZObject* w = MakeWrapper({0, 3, 0});
  auto t = QZTween::Shake(w, 1, 10, 0.5f);
  Step(0.25f, 6);
  // Moving the wrapper between runs tells the two anchors apart: without a fresh reading in Reset
  // the second shake would settle back at 3.
  w->y(7);
  t->Reset();
  EXPECT_EQ(t->ShakeAnchor(), 7);
  EXPECT_EQ(t->MagnitudeNow(), 1);
  t->Start();
  Step(0.25f, 6);
  EXPECT_EQ(w->y(), 7);
}

// The shake's own end disarms it before onComplete; a callback that starts it again is kept.
TEST_F(TweenKinds, AShakeRestartedByItsOnCompleteKeepsShaking) {
  QZObject* w = MakeWrapper({0, 3, 0});
  std::shared_ptr<QZShakeTween> t;
  int ends = 0;
  // The closure captures t by reference because the tween does not exist until Shake returns. That
  // also keeps the tween from owning itself through its own callback.
  t = QZTween::Shake(w, 0.15f, 10, 0.5f, QZ::Axis::Y, QZ::VoidDelegate::FromClosure([&] {
                       if (++ends < 3) {
                         t->Reset();
                         t->Start();
                       }
                     }));
  // An amplitude of 0.15 halves to 0.075 and ends in one frame, so ten frames are enough for the
  // first run and both restarts. The third end restarts nothing, which leaves no timer.
  Step(0.25f, 10);
  EXPECT_EQ(ends, 3) << "each restart ends again in its first frame";
  EXPECT_EQ(Timers(), 0u);
}

}  // namespace
