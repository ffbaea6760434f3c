/*
 * Follows the animation of QZButtonAnimatorCore frame by frame at 60 frames per second. Pointer
 * events reach a QZButtonCore, which drives the animator on the same object; the animator then
 * changes size and colour in steps from a timer in the UI time space. Tests advance a known number
 * of frames and compare the size, the colour, the state and the number of running timers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/input/qz_button_animator_core.h"
#include "framework/input/qz_button_core.h"
#include "framework/time/qz_time.h"
#include "platform/host/host.h"
#include "platform/ui/image.h"
#include "tests/framework/input/button_fixture.h"

namespace {

using host::Color;
using host::Vector2;
using State = QZButtonAnimatorCore::State;

constexpr Vector2 kA{300, 1000};
// Going from white to black lets one channel be read as progress: a red of 0.118 means 88.2 % of
// the way. Red as the active colour sets the jump at the click apart from both.
constexpr Color kHold{0, 0, 0, 1};
constexpr Color kOriginal{1, 1, 1, 1};
constexpr Color kActive{1, 0, 0, 1};

class ButtonAnimatorTest : public input_test::ButtonFixture {
 protected:
  void SetUp() override {
    ButtonFixture::SetUp();
    // The sizes and frame counts in the tables below are for this frame length.
    dt_ = 1.0f / 60;
  }
  // A button with an animator that scales its own object and tints its image.
  QZButtonAnimatorCore* AnimatedButton(void (*configure)(QZButtonAnimatorCore&) = nullptr) {
    host::SceneObject* o = MakeElement("A", kA, {100, 100});
    auto anim = std::make_unique<QZButtonAnimatorCore>();
    anim->holdColor = kHold;
    anim->originalColor = kOriginal;
    anim->activeColor = kActive;
    anim->targetObject = o;
    // Runs after the defaults, so it can override them, and before the attachment, because the
    // original colour is applied at creation.
    if (configure) configure(*anim);
    auto* a = static_cast<QZButtonAnimatorCore*>(o->Attach(std::move(anim)));
    // Attached after the animator, so that the button can find it on the object when it is
    // created.
    o->Attach(std::make_unique<QZButtonCore>());
    return a;
  }
  float Scale(const QZButtonAnimatorCore& a) { return a.sceneObject().transform().LocalScale().x; }
  std::size_t Timers() { return QZTime::Singleton()->TimerCount(); }
};

TEST_F(ButtonAnimatorTest, PressTakesSixFramesAndTheReleaseWobbleSettlesOnFrame31) {
  QZButtonAnimatorCore* a = AnimatedButton();
  EXPECT_EQ(a->sceneObject().GetComponent<ui::Image>()->Color(), kOriginal) << "set at creation";
  struct Row {
    const char* what;
    int frame;  // frames after the pointer event
    float size;
    float tolerance;
    State state;
  };
  // Each frame closes 30 % of the gap to 0.95: 1 becomes 0.985, then 0.9745, and after n frames
  // the size is 0.95 + 0.05 * 0.7^n. That is 0.9559 at the sixth, where the press ends with the
  // rest of the gap left open.
  const Row press[] = {
      {"first press frame", 1, 0.985f, 1e-5f, State::Pressing},
      {"fifth", 5, 0.9584035f, 1e-5f, State::Pressing},
      {"sixth: done, short of 0.95", 6, 0.9559f, 1e-4f, State::None},
      {"seventh: unchanged", 7, 0.9559f, 1e-4f, State::None},
  };
  // The wobble follows its own curve and does not continue from the pressed size: it drops from
  // 0.9559 to 0.9228, overshoots to 1.0504 and ends on exactly 1.
  const Row release[] = {
      {"first release frame", 1, 0.9228f, 1e-4f, State::Releasing},
      {"peak", 6, 1.0504f, 1e-4f, State::Releasing},
      {"still moving", 30, 1.0f, 0.002f, State::Releasing},
      {"settled", 31, 1.0f, 0, State::None},
  };

  Press(kA);
  int frame = 0;
  for (const Row& r : press) {
    SCOPED_TRACE(r.what);
    // The rows count frames from the event, so only the difference is run; they must stay in
    // rising order.
    Frames(r.frame - frame);
    frame = r.frame;
    EXPECT_NEAR(a->currentSize, r.size, r.tolerance);
    EXPECT_EQ(Scale(*a), a->currentSize);
    EXPECT_EQ(a->GetState(), r.state);
  }
  EXPECT_EQ(Timers(), 0u) << "the seventh frame removed the timer";
  const Color c = a->sceneObject().GetComponent<ui::Image>()->Color();
  EXPECT_NEAR(c.r, 1 - 0.882f, 2e-3f) << "about 88 % of the way to the hold colour";

  Release();
  EXPECT_EQ(a->currentColor, kActive) << "the click jumps to the active colour";
  frame = 0;
  float peak = 0;
  int peakFrame = 0;
  for (const Row& r : release) {
    SCOPED_TRACE(r.what);
    // Goes one frame at a time so that the peak is searched in every frame and not only in those
    // with a row.
    while (frame < r.frame) {
      Frames(1);
      ++frame;
      if (a->currentSize > peak) {
        peak = a->currentSize;
        peakFrame = frame;
      }
    }
    // A tolerance of 0 asks for exact equality: the animation must end on 1, not merely near it.
    if (r.tolerance == 0) {
      EXPECT_EQ(a->currentSize, r.size);
    } else {
      EXPECT_NEAR(a->currentSize, r.size, r.tolerance);
    }
    // The tolerance of this row would also accept 1, so this makes sure the size has not settled a
    // frame early.
    if (r.frame == 30) {
      EXPECT_NE(a->currentSize, 1.0f);
    }
    EXPECT_EQ(a->GetState(), r.state);
  }
  EXPECT_EQ(peakFrame, 6);
  EXPECT_EQ(a->sceneObject().GetComponent<ui::Image>()->Color(), kOriginal);
  // As after the press, the timer goes one frame after the last step.
  Frames(1);
  EXPECT_EQ(Timers(), 0u);
}

TEST_F(ButtonAnimatorTest, ReleaseRightAfterThePressWobblesFromItsOwnStart) {
  QZButtonAnimatorCore* a = AnimatedButton();
  Press(kA);
  Frames(2);
  ASSERT_GT(a->currentSize, 0.97f) << "the press is far from done";
  // In the test above the press timer was already gone, so the first step came a frame after the
  // release; here it is still running.
  Release();
  EXPECT_NEAR(a->currentSize, 0.9228f, 1e-4f) << "the running timer takes the wobble's first step in the release frame";
}

TEST_F(ButtonAnimatorTest, SecondPressRequestAndPausedTimeChangeNothing) {
  QZButtonAnimatorCore* a = AnimatedButton();
  a->ToPressed();  // between frames: the timer joins during the next frame and runs from the one after
  Frames(2);
  EXPECT_NEAR(a->currentSize, 0.985f, 1e-5f);
  a->ToPressed();
  Frames(1);
  EXPECT_NEAR(a->currentSize, 0.9745f, 1e-5f) << "two steps, not restarted";
  EXPECT_EQ(Timers(), 1u);

  QZTime::Pause(QZTime::TimeSpaceType::UI);
  // These frames must not count: the next step after resuming is the third, 0.95 + 0.05 * 0.343 =
  // 0.96715.
  Frames(5);
  EXPECT_NEAR(a->currentSize, 0.9745f, 1e-5f) << "a paused UI space freezes the animation";
  QZTime::Resume(QZTime::TimeSpaceType::UI);
  Frames(1);
  EXPECT_NEAR(a->currentSize, 0.96715f, 1e-5f);

  // Stops the steps but resets neither the size nor the state.
  a->Terminate();
  Frames(3);
  EXPECT_NEAR(a->currentSize, 0.96715f, 1e-5f);
  EXPECT_EQ(a->GetState(), State::Pressing) << "terminating keeps the state";
}

TEST_F(ButtonAnimatorTest, ColourOrSizeCanBeLeftAlone) {
  // The configure parameter is a plain function pointer, so these lambdas cannot capture anything.
  QZButtonAnimatorCore* noColour = AnimatedButton([](QZButtonAnimatorCore& a) { a.animateColor = false; });
  ui::Image* image = noColour->sceneObject().GetComponent<ui::Image>();
  image->Color({0.5f, 0.5f, 0.5f, 1});
  EXPECT_EQ(noColour->currentColor, (Color{0, 0, 0, 0}));
  Press(kA);
  Frames(3);
  EXPECT_LT(Scale(*noColour), 1.0f) << "the size still animates";
  EXPECT_EQ(image->Color(), (Color{0.5f, 0.5f, 0.5f, 1})) << "no colour is ever written";
  Release();
  // The next button is placed at the same point, so this one has to be gone before the press.
  H().Destroy(&noColour->sceneObject());
  Frames(1);

  QZButtonAnimatorCore* noSize = AnimatedButton([](QZButtonAnimatorCore& a) { a.targetObject = nullptr; });
  Press(kA);
  Frames(3);
  EXPECT_LT(noSize->currentSize, 1.0f);
  EXPECT_EQ(Scale(*noSize), 1.0f) << "no target object: the scale is never applied";
  EXPECT_NE(noSize->sceneObject().GetComponent<ui::Image>()->Color(), kOriginal) << "colours still animate";
}

}  // namespace
