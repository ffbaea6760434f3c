/*
 * Checks the button component that reacts to a click with a scale bounce and its own OnClick. Make
 * builds a button object and steps one frame so that the listeners are hooked; Press then invokes
 * the click event directly, and stepping frames plays the bounce. The bounce cuts the scale to 0.8
 * of its current value at once, rises to 1.35 by 0.25 s and ends at exactly 1 by about 0.40 s.
 * Frame counts in the tests are 1/60 s each.
 */
#include "app/screens/n_button.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/host/host.h"
#include "tests/support/host_fixture.h"

namespace {

// A derived button: its own versions of both listeners run instead of the base ones.
class CountingButton : public NButton {
  HOST_COMPONENT_NO_METHODS(CountingButton, NButton)
  int bounces = 0, clicks = 0;
  // Counts the call and still runs the base bounce, so scale checks work on this class as well.
  void TweenScale() override {
    ++bounces;
    NButton::TweenScale();
  }
  void OnClick() override { ++clicks; }
};

class NButtonTest : public testing_support::HostFixture {
 protected:
  static constexpr float kFrame = 1.0f / 60;
  host::SceneObject* o = nullptr;
  ui::Button* control = nullptr;

  // Builds the control before the NButton, whose start looks for it on the same object. The tween
  // flag is set while the component is being added, ahead of that start. Each call replaces o and
  // control, so the helpers below act on the latest button.
  template <class B = NButton>
  B* Make(float scale = 1, bool tween = true) {
    o = H().CreateObject("button");
    o->transform().LocalScale({scale, scale, scale});
    control = o->AddComponent<ui::Button>();
    B* b = o->AddComponentWith<B>([tween](B& x) { x.isTween = tween; });
    Step(kFrame);  // Start hooks the listeners
    return b;
  }
  // One axis is enough here, because Make sets all three to the same value.
  float Scale() const { return o->transform().LocalScale().x; }
  void Press() { control->onClick().Invoke(); }
};

TEST_F(NButtonTest, StartHooksTheBounceThenOnClick) {
  NButton* b = Make();
  EXPECT_EQ(b->btn.Get(), control);
  EXPECT_EQ(control->onClick().ListenerCount(), 2u);
}

TEST_F(NButtonTest, APressShrinksAtOnceOvershootsBothWaysAndSettlesAtExactlyOne) {
  Make();
  Press();
  EXPECT_FLOAT_EQ(Scale(), 0.8f);
  float low = Scale(), high = Scale();
  // Fifteen frames of 1/60 s make the 0.25 s of the first leg; the lowest and highest scale are
  // gathered because the curve leaves the range between its ends.
  for (int frame = 1; frame <= 15; ++frame) {
    Step(kFrame);
    low = std::min(low, Scale());
    high = std::max(high, Scale());
  }
  EXPECT_LT(low, 0.8f) << "the in-out back curve first swings below the start";
  EXPECT_GT(high, 1.35f) << "and past the target before it arrives";
  EXPECT_NEAR(Scale(), 1.35f, 0.02f);  // 0.25 s
  Step(kFrame, 5);
  EXPECT_LT(Scale(), 1.35f);
  EXPECT_GT(Scale(), 1.0f);
  // 15 + 5 + 6 = 26 frames, about 0.43 s.
  Step(kFrame, 6);  // past 0.40 s
  EXPECT_EQ(o->transform().LocalScale().x, 1.0f);
  EXPECT_EQ(o->transform().LocalScale().y, 1.0f);
  EXPECT_EQ(o->transform().LocalScale().z, 1.0f);
}

TEST_F(NButtonTest, TargetsAreAbsolute) {
  // The press is relative but the end is not: 2.0 drops to 1.6, 0.5 drops to 0.4, and both finish
  // at 1.
  for (const float start : {2.0f, 0.5f}) {
    SCOPED_TRACE(start);
    Make(start);
    Press();
    EXPECT_FLOAT_EQ(Scale(), start * 0.8f);
    Step(kFrame, 30);
    EXPECT_EQ(Scale(), 1.0f);
    H().Destroy(o);
  }
}

TEST_F(NButtonTest, APressDuringTheBounceShrinksTheCurrentScaleAndStillEndsAtOne) {
  Make();
  Press();
  // 12 frames are 0.2 s, still inside the first leg of the bounce.
  Step(kFrame, 12);
  const float before = Scale();
  Press();
  EXPECT_FLOAT_EQ(Scale(), before * 0.8f);
  // The first bounce would have settled 0.2 s after the second press. At 0.33 s the second one is
  // still on its way down, so a scale above 1 shows that the old settle step was dropped.
  Step(kFrame, 20);  // the first bounce's settle step must not cut into the second
  EXPECT_GT(Scale(), 1.0f);
  Step(kFrame, 10);
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(NButtonTest, WithoutTweenAPressLeavesTheScaleAndStillClicks) {
  auto* b = Make<CountingButton>(1.5f, false);
  Press();
  Step(kFrame, 30);
  EXPECT_EQ(Scale(), 1.5f);
  // The bounce listener is called even with the tween off; the base method is what leaves the
  // scale alone.
  EXPECT_EQ(b->bounces, 1);
  EXPECT_EQ(b->clicks, 1);
}

TEST_F(NButtonTest, ADerivedButtonsVersionsRunOnClick) {
  auto* b = Make<CountingButton>();
  Press();
  Press();
  EXPECT_EQ(b->bounces, 2);
  EXPECT_EQ(b->clicks, 2);
}

TEST_F(NButtonTest, LockAndUnlockSwitchTheControl) {
  NButton* b = Make();
  b->Lock();
  EXPECT_FALSE(control->Interactable());
  b->Unlock();
  EXPECT_TRUE(control->Interactable());
}

TEST_F(NButtonTest, CheckLock) {
  struct Case {
    bool locked, withCallback, result;
    int calls;
  };
  // The result follows the lock, and the callback runs only when the button is locked and a
  // callback was given. An empty delegate is accepted in both states.
  for (const Case c : {Case{false, true, false, 0}, Case{false, false, false, 0}, Case{true, true, true, 1},
                       Case{true, false, true, 0}}) {
    SCOPED_TRACE(::testing::Message() << "locked " << c.locked << ", callback " << c.withCallback);
    NButton* b = Make();
    b->isLock = c.locked;
    int calls = 0;
    const auto callback = c.withCallback ? QZ::VoidDelegate::FromClosure([&calls] { ++calls; }) : QZ::VoidDelegate{};
    EXPECT_EQ(b->CheckLock(callback), c.result);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(NButtonTest, AButtonDestroyedMidBounceIsLeftAlone) {
  Make();
  Press();
  // Three frames leave the tween in flight, so it loses its target while it still has steps to
  // run.
  Step(kFrame, 3);
  H().Destroy(o);
  Step(kFrame, 30);
  EXPECT_TRUE(H().Objects().empty());
}

TEST_F(NButtonTest, NoControlOnTheObjectIsLogged) {
  H().CreateObject("bare")->AddComponent<NButton>();
  Step(kFrame);
  EXPECT_TRUE(log_.Contains("NButton on bare has no button"));
}

}  // namespace
