/*
 * Runs scale animations and animator states on one scene object and checks what they leave on its
 * transform and canvas group. ScaleTo puts a ScaleAnimator on the object when it has none, so
 * tests fetch the component only after the first call. Time moves either through the host's Step
 * or by calling Advance directly, which lands on exact moments. An animation reads its starting
 * scale when it begins, not when it is requested.
 */
#include "platform/anim/scale_animator.h"

#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/anim/ease.h"
#include "platform/ui/canvas_group.h"
#include "tests/support/host_fixture.h"

namespace {

using anim::Ease;
using anim::ScaleAnimator;

class ScaleAnimatorTest : public testing_support::HostFixture {
 protected:
  // The host owns the object; this pointer dangles once a test destroys it.
  host::SceneObject* o = nullptr;
  void SetUp() override {
    HostFixture::SetUp();
    o = H().CreateObject("subject");
  }
  float Scale() const { return o->transform().LocalScale().x; }
};

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndBackOvershootsBothEnds) {
  for (Ease e : {Ease::Linear, Ease::OutCubic, Ease::InOutBack}) {
    EXPECT_FLOAT_EQ(anim::Evaluate(e, 0), 0.0f);
    EXPECT_NEAR(anim::Evaluate(e, 1), 1.0f, 1e-6f);
  }
  // The back curve leaves the range 0 to 1 near both ends, so a scale eased with it briefly passes
  // its start and its target.
  EXPECT_LT(anim::Evaluate(Ease::InOutBack, 0.15f), 0.0f);
  EXPECT_GT(anim::Evaluate(Ease::InOutBack, 0.85f), 1.0f);
  EXPECT_FLOAT_EQ(anim::Evaluate(Ease::InOutBack, 0.5f), 0.5f);
}

TEST_F(ScaleAnimatorTest, ReachesTheTargetExactlyAfterTheDuration) {
  ScaleAnimator::ScaleTo(*o, {2, 3, 4}, 0.5f, Ease::OutCubic);
  // At 0.4 s of 0.5 s the cubic curve stands at 1 - 0.2^3 = 0.992, so x is about 1.992. Two more
  // steps pass the end, where the target must be met exactly and the finished animation removed.
  Step(0.1f, 4);
  EXPECT_GT(Scale(), 1.5f);
  EXPECT_LT(Scale(), 2.0f);
  Step(0.1f, 2);
  EXPECT_EQ(o->transform().LocalScale().x, 2.0f);
  EXPECT_EQ(o->transform().LocalScale().y, 3.0f);
  EXPECT_EQ(o->transform().LocalScale().z, 4.0f);
  EXPECT_EQ(o->GetComponent<ScaleAnimator>()->Count(), 0u);
}

TEST_F(ScaleAnimatorTest, ADelayedAnimationStartsFromTheScaleItFindsThen) {
  ScaleAnimator::ScaleTo(*o, {3, 3, 3}, 0.2f);
  ScaleAnimator::ScaleTo(*o, {1, 1, 1}, 0.2f, Ease::Linear, 0.2f);
  auto* a = o->GetComponent<ScaleAnimator>();
  a->Advance(0.2f);  // the first ends at 3 and the second begins there
  EXPECT_EQ(Scale(), 3.0f);
  // Half of the second animation takes the scale from 3 half way to 1, which is 2. Had it kept the
  // scale of 1 from the time of the call, it would not move at all.
  a->Advance(0.1f);
  EXPECT_NEAR(Scale(), 2.0f, 1e-5f);
  a->Advance(0.1f);
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(ScaleAnimatorTest, AnAnimationThatBeginsDropsEveryEarlierOneRunningOrWaiting) {
  ScaleAnimator::ScaleTo(*o, {3, 3, 3}, 1.0f);
  ScaleAnimator::ScaleTo(*o, {5, 5, 5}, 1.0f, Ease::Linear, 0.5f);
  auto* a = o->GetComponent<ScaleAnimator>();
  a->Advance(0.25f);
  EXPECT_NEAR(Scale(), 1.5f, 1e-5f);
  // Having no delay, this one begins at once and drops the running animation and the one still
  // waiting. The later advances total 1.5 s, long enough for the waiting one to have reached 5 had
  // it survived.
  ScaleAnimator::ScaleTo(*o, {1, 1, 1}, 0.5f);  // replaces both
  EXPECT_EQ(a->Count(), 1u);
  a->Advance(0.5f);
  a->Advance(1.0f);
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(ScaleAnimatorTest, DiesWithItsObject) {
  ScaleAnimator::ScaleTo(*o, {3, 3, 3}, 1.0f);
  H().Destroy(o);
  Step(0.1f, 3);  // nothing left to step; sanitizers watch for a touch of freed memory
  EXPECT_TRUE(H().Objects().empty());
}

TEST_F(ScaleAnimatorTest, CancelLeavesTheScaleWhereItIs) {
  ScaleAnimator::ScaleTo(*o, {3, 3, 3}, 1.0f);
  o->GetComponent<ScaleAnimator>()->Advance(0.5f);
  // Half way from 1 to 3 is 2. The second stepped afterwards would have finished the animation if
  // it were still there.
  ScaleAnimator::Cancel(*o);
  Step(0.5f, 2);
  EXPECT_NEAR(Scale(), 2.0f, 1e-5f);
}

class AnimatorTest : public ScaleAnimatorTest {};

TEST_F(AnimatorTest, PlaysAStateOfScaleAndOpacityFromItsStart) {
  auto* a = o->AddComponent<anim::Animator>();
  anim::Animator::State fade;
  fade.duration = 0.2f;
  fade.scaleFrom = {0.5f, 0.5f, 0.5f};
  fade.alphaFrom = 0;
  fade.alphaTo = 1;
  fade.ease = Ease::Linear;
  fade.interactive = false;
  a->AddState("Fade", fade);
  // Play applies the starting scale and opacity at once, before time advances. The test adds no
  // canvas group itself; the animator supplies it.
  a->Play("Fade");
  auto* group = o->GetComponent<ui::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Alpha(), 0.0f);
  EXPECT_EQ(Scale(), 0.5f);
  EXPECT_FALSE(group->BlocksRaycasts());
  a->Advance(0.1f);
  EXPECT_NEAR(group->Alpha(), 0.5f, 1e-5f);
  EXPECT_TRUE(a->IsPlaying());
  // This goes 0.1 s past the end of the state, so the values must stop at their ends. The state's
  // name stays current after playing has ended.
  a->Advance(0.2f);
  EXPECT_EQ(group->Alpha(), 1.0f);
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_EQ(a->CurrentState(), "Fade");
}

TEST_F(AnimatorTest, AnUnknownStateLogsAndChangesNothing) {
  auto* a = o->AddComponent<anim::Animator>();
  a->Play("Show");
  EXPECT_TRUE(log_.Contains("Animator on subject has no state Show"));
  EXPECT_EQ(a->CurrentState(), "");
  EXPECT_EQ(o->GetComponent<ui::CanvasGroup>(), nullptr);
}

}  // namespace
