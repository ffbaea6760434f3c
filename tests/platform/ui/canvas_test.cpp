/*
 * Checks how canvases turn their units into screen pixels and in what order their graphics are
 * drawn. The scaler tests set the host's screen size, build a canvas and compare its scale factor
 * and rectangle with hand-computed values. The world space test goes through ui::WorldView instead
 * of the screen size. The last test builds several trees and compares the names from
 * ui::CollectDrawOrder, back to front.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"
#include "platform/ui/world_view.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using host::Vector2;
using ui::CanvasScaler;
using Mode = ui::CanvasScaler::ScaleMode;
using Match = ui::CanvasScaler::ScreenMatchMode;

class CanvasTest : public ui_test::UiFixture {
 protected:
  // Names stand in for the draw items, first drawn first, so a later name lies on top of an
  // earlier one.
  std::vector<std::string> DrawnNames() {
    std::vector<std::string> names;
    for (const ui::DrawItem& d : ui::CollectDrawOrder()) names.push_back(d.graphic->sceneObject().Name());
    return names;
  }
};

TEST_F(CanvasTest, ScalerGivesPixelsPerCanvasUnit) {
  struct Row {
    const char* what;
    Mode mode;
    Match match;
    float weight;
    int w, h;
    float want;
  };
  // With a reference of 1080 by 1920, a 2160 by 1920 screen has a width ratio of 2 and a height
  // ratio of 1. Weight 0.5 blends their logarithms, giving 2^0.5 = 1.4142 and not the plain
  // average 1.5; Expand takes 1 and Shrink takes 2.
  const Row rows[] = {
      {"half the reference", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, 540, 960, 0.5f},
      {"follows the width", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, 1080, 2340, 1},
      {"follows the height", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, 1080, 2340, 1.21875f},
      {"halfway in log space", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, 2160, 1920, 1.4142135f},
      {"expand takes the smaller", Mode::ScaleWithScreenSize, Match::Expand, 0, 2160, 1920, 1},
      {"shrink takes the larger", Mode::ScaleWithScreenSize, Match::Shrink, 0, 2160, 1920, 2},
      {"constant pixel size", Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, 2160, 1920, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    H().Screen().width = r.w;
    H().Screen().height = r.h;
    host::SceneObject* c = MakeCanvas();
    auto* s = c->AddComponent<CanvasScaler>();
    s->ReferenceResolution({1080, 1920});
    s->UiScaleMode(r.mode);
    s->MatchMode(r.match);
    s->MatchWidthOrHeight(r.weight);
    // Set in every row, though just the constant pixel size row expects 3: the screen-driven modes
    // must ignore it.
    s->ScaleFactor(3);
    EXPECT_NEAR(c->GetComponent<ui::Canvas>()->ScaleFactor(), r.want, 1e-5f);
    const Vector2 size = ui::RectTransform::Of(*c).Size();
    // The canvas covers the whole screen in its own units: 540 pixels at scale 0.5 make 1080
    // units.
    EXPECT_NEAR(size.x, static_cast<float>(r.w) / r.want, 1e-2f);
    EXPECT_NEAR(size.y, static_cast<float>(r.h) / r.want, 1e-2f);
    H().Destroy(c);
  }
}

TEST_F(CanvasTest, PositionsInCanvasUnitsLandScaledOnTheScreen) {
  H().Screen().width = 540;
  H().Screen().height = 960;
  host::SceneObject* c = MakeCanvas();
  c->AddComponent<CanvasScaler>()->ReferenceResolution({1080, 1920});
  host::SceneObject* e = MakeElement("e", c, {100, -200}, {80, 40});
  const host::Rect r = ui::RectTransform::Of(*e).ScreenRect();
  // Centre (270, 480) plus half of (100, -200); half the size.
  EXPECT_NEAR(r.x, 270 + 50 - 20, 1e-3f);
  EXPECT_NEAR(r.y, 480 - 100 - 10, 1e-3f);
  EXPECT_NEAR(r.width, 40, 1e-3f);
  EXPECT_NEAR(r.height, 20, 1e-3f);
}

TEST_F(CanvasTest, WorldSpaceCanvasKeepsItsPlaceAndGoesThroughTheView) {
  ui::WorldView::Main().screenOfOrigin = {100, 100};
  ui::WorldView::Main().pixelsPerUnit = 2;
  host::SceneObject* c = MakeCanvas("world", ui::Canvas::RenderMode::WorldSpace);
  c->transform().LocalPosition({10, 10, 0});
  ui::RectTransform::Of(*c).SizeDelta({50, 50});
  const host::Rect r = ui::RectTransform::Of(*c).ScreenRect();
  // The 50 unit canvas is centred on world x 10, so its left edge is at -15, which the view puts
  // at 100 - 15 * 2 = 70.
  EXPECT_NEAR(r.x, 100 + (10 - 25) * 2, 1e-3f);
  EXPECT_NEAR(r.y, 100 + (10 - 25) * 2, 1e-3f);
  EXPECT_NEAR(r.width, 100, 1e-3f);
  // A screen space scale would show up here; the world space canvas must leave the transform's own
  // scale alone.
  EXPECT_EQ(c->transform().LocalScale(), host::Vector3::One());
}

TEST_F(CanvasTest, DrawOrderPutsOverlaysOnTopAndWalksEachTreeDepthFirst) {
  host::SceneObject* overlayLow = MakeCanvas("overlayLow");
  host::SceneObject* camera = MakeCanvas("camera", ui::Canvas::RenderMode::ScreenSpaceCamera);
  host::SceneObject* overlayHigh = MakeCanvas("overlayHigh");
  // The sorting orders are set against creation order nowhere yet; the camera canvas, created
  // between the overlays, is the one that has to move to the front of the list.
  overlayHigh->GetComponent<ui::Canvas>()->SortingOrder(5);
  overlayLow->GetComponent<ui::Canvas>()->SortingOrder(1);

  host::SceneObject* a = MakeElement("a", overlayLow, {0, 0}, {10, 10});
  MakeElement("a.child", a, {0, 0}, {10, 10});
  MakeElement("b", overlayLow, {0, 0}, {10, 10});
  MakeElement("cam", camera, {0, 0}, {10, 10});
  MakeElement("high", overlayHigh, {0, 0}, {10, 10});
  host::SceneObject* hidden = MakeElement("hidden", overlayLow, {0, 0}, {10, 10});
  hidden->SetActive(false);
  host::SceneObject* nested = MakeElement("nested", overlayLow, {0, 0}, {10, 10});
  MakeElement("nested.child", nested, {0, 0}, {10, 10});
  // A disabled canvas takes its whole subtree out of the drawing, so both "nested" and
  // "nested.child" are missing below.
  nested->AddComponent<ui::Canvas>()->Enabled(false);
  host::SceneObject* off = MakeElement("off", overlayLow, {0, 0}, {10, 10});
  // A disabled graphic drops out alone, and its child is still drawn.
  off->GetComponent<ui::Image>()->Enabled(false);
  MakeElement("off.child", off, {0, 0}, {10, 10});

  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"cam", "a", "a.child", "b", "off.child", "high"}));

  // Order 0 is now below overlayLow's 1, so the canvas created last is drawn before the one
  // created first.
  overlayHigh->GetComponent<ui::Canvas>()->SortingOrder(0);
  EXPECT_EQ(DrawnNames().back(), "off.child");
  // No frame runs after the destruction, so the list must already be without the destroyed tree.
  H().Destroy(overlayLow);
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"cam", "high"}));
}

}  // namespace
