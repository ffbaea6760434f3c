/*
 * Checks when a camera picture loses its quarter turn, first as a plain decision over screen,
 * aspect and turn, then on a small scene where a frame under the screen's rect holds the turned
 * view and Apply runs after each change of screen size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/camera/camera_view_frame.h"
#include "platform/host/host.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/host_fixture.h"

namespace {

class CameraViewFrameTest : public testing_support::HostFixture {};

TEST_F(CameraViewFrameTest, ALandscapePictureOnALandscapeScreenIsShownUnturned) {
  struct Case {
    host::Vector2 screen;
    float aspect, turn;
    bool drops;
  };
  // All three must hold for a drop: a screen wider than tall, a picture wider than tall, and a
  // turn of 90 or 270 degrees either way.
  const Case cases[] = {
      {{1920, 1080}, 16.0f / 9, -90, true},   // a webcam on a desktop window
      {{1920, 1080}, 16.0f / 9, -270, true},
      {{1080, 2340}, 16.0f / 9, -90, false},  // a phone held upright keeps the turn
      {{1920, 1080}, 16.0f / 9, 0, false},    // nothing to drop
      {{1920, 1080}, 9.0f / 16, -90, false},  // a portrait picture keeps its turn
  };
  for (const Case& c : cases)
    EXPECT_EQ(CameraViewFrame::DropsQuarterTurn(c.screen, c.aspect, c.turn), c.drops)
        << c.screen.x << "x" << c.screen.y << " " << c.aspect << " " << c.turn;
}

TEST_F(CameraViewFrameTest, TheFrameFollowsTheScreenBothWaysAndTheTurnComesBack) {
  host::SceneObject* screen = H().CreateObject("Screen");
  auto* screenRect = screen->AddComponent<ui::RectTransform>();
  host::SceneObject* frame = H().CreateObject("Frame");
  frame->SetParent(screen);
  frame->AddComponent<ui::RectTransform>();
  host::SceneObject* view = H().CreateObject("View");
  view->SetParent(frame);
  auto* viewRect = view->AddComponent<ui::RectTransform>();
  view->AddComponent<ui::AspectRatioFitter>()->AspectRatio(1280.0f / 720);
  view->transform().LocalEulerAngles({0, 0, -90});  // as the orientation fix writes it
  auto* fit = frame->AddComponent<CameraViewFrame>();
  fit->view = viewRect;

  screenRect->SizeDelta({2340, 1316});
  fit->Apply();
  // Adding 720 before the remainder brings negative angles into 0 to 360: -90 becomes 630 and then
  // 270.
  auto turn = [view] { return std::fmod(view->transform().LocalEulerAngles().z + 720.0f, 360.0f); };
  EXPECT_NEAR(turn(), 0, 0.01f);
  EXPECT_EQ(frame->GetComponent<ui::RectTransform>()->SizeDelta().x, 2340) << "not swapped";

  screenRect->SizeDelta({1080, 2340});
  // Nobody writes the turn again, so the component must have kept the -90 that its first Apply
  // replaced with 0.
  fit->Apply();
  EXPECT_NEAR(turn(), 270, 0.01f) << "upright again: the fix's turn";
  // Under a quarter turn the frame's width runs along the screen's height, hence 2340 on a screen
  // 1080 wide.
  EXPECT_EQ(frame->GetComponent<ui::RectTransform>()->SizeDelta().x, 2340) << "swapped";
}

}  // namespace
