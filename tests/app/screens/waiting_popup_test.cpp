/*
 * Checks the waiting overlay and the popup base against a real host. The overlay is built from a
 * registered template and reached through one static handle, which shows and hides the latest one
 * and reads as null once the object is gone. The popup is driven by an animator, so its tests step
 * time and read the opacity and scale on the way.
 */
#include <gtest/gtest.h>

#include "app/screens/n_popup.h"
#include "app/screens/n_waiting.h"
#include "app/screens/waiting_template.h"
#include "platform/host/host.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/host_fixture.h"

namespace {

class NWaitingTest : public testing_support::HostFixture {
 protected:
  NWaiting* w = nullptr;
  void SetUp() override {
    HostFixture::SetUp();
    // DeployWaiting looks the template up by path, so it has to be registered first.
    RegisterWaitingTemplate();
    w = H().CreateObject("waiter")->AddComponent<NWaiting>();
  }
};

TEST_F(NWaitingTest, ShowAndHideBeforeAnyDeployDoNothing) {
  w->ShowWaiting();
  w->HideWaiting();
  EXPECT_EQ(NWaiting::waiting.Get(), nullptr);
  // The one object is the waiter itself; neither call made an overlay.
  EXPECT_EQ(H().Objects().size(), 1u);
}

TEST_F(NWaitingTest, DeployMakesACameraSpaceOverlayCoveringTheScreen) {
  w->DeployWaiting();
  host::SceneObject* overlay = NWaiting::waiting.Get();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->Name(), "Waiting");
  auto* canvas = overlay->GetComponent<ui::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->GetRenderMode(), ui::Canvas::RenderMode::ScreenSpaceCamera);
  auto& rect = ui::RectTransform::Of(*overlay);
  // A root canvas lays its rectangle over the screen, whatever offsets were set.
  EXPECT_EQ(rect.Size().x, static_cast<float>(H().Screen().width));
  EXPECT_EQ(rect.Size().y, static_cast<float>(H().Screen().height));
  // The scrim catches hits; the spinner turns once a second.
  host::SceneObject* spinner = H().Find("Spinner");
  ASSERT_NE(spinner, nullptr);
  Step(0.25f);
  // A quarter of a second is a quarter turn clockwise, so the angle goes from 0 to -90, read as
  // 270.
  EXPECT_NEAR(spinner->transform().LocalEulerAngles().z, 270.0f, 1e-3f);
}

TEST_F(NWaitingTest, ShowAndHideActOnTheOverlayMadeLast) {
  w->DeployWaiting();
  host::SceneObject* first = NWaiting::waiting.Get();
  w->DeployWaiting();
  host::SceneObject* last = NWaiting::waiting.Get();
  // A second deploy neither reuses nor removes the first overlay; it only moves the handle, so the
  // first stays visible and out of reach.
  ASSERT_NE(first, last);
  w->HideWaiting();
  EXPECT_FALSE(last->ActiveSelf());
  EXPECT_TRUE(first->ActiveSelf());
  w->ShowWaiting();
  EXPECT_TRUE(last->ActiveSelf());
}

TEST_F(NWaitingTest, AnOverlayGoneWithItsSceneCountsAsNone) {
  w->DeployWaiting();
  H().Destroy(NWaiting::waiting.Get());
  // A frame passes so that the destruction is complete before the handle is used.
  Step(0.1f);
  w->ShowWaiting();  // must not touch the released object
  EXPECT_EQ(NWaiting::waiting.Get(), nullptr);
}

TEST_F(NWaitingTest, AMissingTemplateIsLoggedByTheHost) {
  // The reset drops the template registered in SetUp and the old waiter too, so `w` must be made
  // again.
  H().ResetForTests();
  w = H().CreateObject("waiter")->AddComponent<NWaiting>();
  w->DeployWaiting();
  EXPECT_EQ(NWaiting::waiting.Get(), nullptr);
  EXPECT_TRUE(log_.Contains("No stored template at path \"Waiting\""));
}

class NPopupTest : public testing_support::HostFixture {};

TEST_F(NPopupTest, ShowFadesAndGrowsInAndHideLetsHitsThrough) {
  host::SceneObject* o = H().CreateObject("popup");
  auto* animator = o->AddComponent<anim::Animator>();
  NPopup::AddDefaultStates(*animator);
  auto* popup = o->AddComponentWith<NPopup>([animator](NPopup& p) { p.animator = animator; });
  popup->Show();
  auto* group = o->GetComponent<ui::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  // Show applies the first pose at once, with no frame in between, so the popup does not flash at
  // full size.
  EXPECT_EQ(group->Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(o->transform().LocalScale().x, 0.9f);
  Step(0.09f);
  EXPECT_GT(group->Alpha(), 0.5f);
  // 0.19 s in total is past the end of the animation, so the values are exact.
  Step(0.1f);
  EXPECT_EQ(group->Alpha(), 1.0f);
  EXPECT_EQ(o->transform().LocalScale().x, 1.0f);
  EXPECT_TRUE(group->BlocksRaycasts());
  popup->Hide();
  // Hits pass through from the call on, while the popup is still fading out.
  EXPECT_FALSE(group->BlocksRaycasts());
  EXPECT_FALSE(group->Interactable());
  Step(0.1f, 2);
  EXPECT_EQ(group->Alpha(), 0.0f);
  EXPECT_EQ(animator->CurrentState(), "Hide");
}

TEST_F(NPopupTest, WithoutAnAnimatorShowAndHideDoNothing) {
  auto* popup = H().CreateObject("popup")->AddComponent<NPopup>();
  popup->Show();
  popup->Hide();
  // The group is not added either, so the object is left as it was.
  EXPECT_EQ(popup->sceneObject().GetComponent<ui::CanvasGroup>(), nullptr);
}

}  // namespace
