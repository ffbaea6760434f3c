/*
 * Checks RectTransform against rectangles worked out by hand in screen units. The fixture puts a
 * 400 x 200 panel on a 1000 x 2000 overlay canvas, and most tests hang a child on it, change one
 * thing and compare the resulting rectangle. The expected numbers follow two rules: size is the
 * anchored span of the parent plus the size delta, and the anchored position runs from the anchor
 * to the pivot.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/host/host.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using host::Rect;
using host::Vector2;
using ui::RectTransform;

class RectTransformTest : public ui_test::UiFixture {
 protected:
  // A 400 x 200 panel whose lower-left corner is at screen (100, 300).
  void SetUp() override {
    // The base class resets the host and sets the screen size, so it has to run before the canvas
    // and panel are created.
    UiFixture::SetUp();
    canvas_ = MakeCanvas();
    panel_ = H().CreateObject("panel");
    panel_->SetParent(canvas_);
    auto* rt = panel_->AddComponent<RectTransform>();
    // With both anchors and the pivot at zero, the anchored position is the panel's lower-left
    // corner itself, so the tests can add child offsets straight to (100, 300).
    rt->AnchorMin({0, 0});
    rt->AnchorMax({0, 0});
    rt->Pivot({0, 0});
    rt->SizeDelta({400, 200});
    rt->AnchoredPosition({100, 300});
  }
  // Adds one more child to the panel on each call. Position and size are passed in the order pos,
  // size, which is also the order of the columns in the table below.
  RectTransform& Child(Vector2 amin, Vector2 amax, Vector2 pivot, Vector2 pos, Vector2 size) {
    auto* o = H().CreateObject("child");
    o->SetParent(panel_);
    auto* rt = o->AddComponent<RectTransform>();
    rt->AnchorMin(amin);
    rt->AnchorMax(amax);
    rt->Pivot(pivot);
    rt->SizeDelta(size);
    rt->AnchoredPosition(pos);
    return *rt;
  }
  host::SceneObject* canvas_ = nullptr;
  host::SceneObject* panel_ = nullptr;
};

// Takes the wanted rectangle first. The tolerance of 0.001 absorbs float rounding in the anchor
// and pivot products.
void ExpectRect(const Rect& want, const Rect& got) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveTheScreenRectangle) {
  struct Row {
    const char* what;
    Vector2 amin, amax, pivot, pos, size;
    // The local rectangle is measured from the element's own pivot, so its corner is minus pivot
    // times size. For the second row the anchor is at (500, 500), the pivot 10 left and 20 below
    // it at (490, 480), and taking off 60 x 40 gives (430, 440).
    Rect local, screen;
  };
  const Row rows[] = {
      {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50},
       {-50, -25, 100, 50}, {250, 375, 100, 50}},
      {"upper-right corner, pivot at its own corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {60, 40},
       {-60, -40, 60, 40}, {430, 440, 60, 40}},
      {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
       {-200, -100, 400, 200}, {100, 300, 400, 200}},
      {"stretched with a margin of 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20},
       {-190, -90, 380, 180}, {110, 310, 380, 180}},
      {"bottom strip, full width", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30},
       {-200, 0, 400, 30}, {100, 305, 400, 30}},
      {"stretched, pivot lower-left", {0.25f, 0}, {0.75f, 1}, {0, 0}, {0, 0}, {0, 0},
       {0, 0, 200, 200}, {200, 300, 200, 200}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    RectTransform& rt = Child(r.amin, r.amax, r.pivot, r.pos, r.size);
    ExpectRect(r.local, rt.LocalRect());
    ExpectRect(r.screen, rt.ScreenRect());
    // Reading the rectangles must not disturb the position that was set.
    EXPECT_NEAR(rt.AnchoredPosition().x, r.pos.x, 1e-3f);
    EXPECT_NEAR(rt.AnchoredPosition().y, r.pos.y, 1e-3f);
  }
}

// OffsetMin is the position minus pivot times size delta, and OffsetMax is the position plus the
// remaining share of it. Here that gives (-20, 10) and (80, 70).
TEST_F(RectTransformTest, OffsetsAreTheCornersRelativeToTheAnchors) {
  RectTransform& rt = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {30, 40}, {100, 60});
  EXPECT_NEAR(rt.OffsetMin().x, 30 - 50, 1e-3f);
  EXPECT_NEAR(rt.OffsetMin().y, 40 - 30, 1e-3f);
  EXPECT_NEAR(rt.OffsetMax().x, 30 + 50, 1e-3f);
  EXPECT_NEAR(rt.OffsetMax().y, 40 + 30, 1e-3f);

  // Both offsets zero: the element covers its parent exactly.
  rt.OffsetMin({0, 0});
  // The size delta is the difference of the two offsets and the position follows from them, so
  // both come back to exactly zero once the second offset is written.
  rt.OffsetMax({0, 0});
  ExpectRect({100, 300, 400, 200}, rt.ScreenRect());
  EXPECT_EQ(rt.SizeDelta(), (Vector2{0, 0}));
  EXPECT_EQ(rt.AnchoredPosition(), (Vector2{0, 0}));

  // A 10-unit inset on the left and 5 at the top moves only those edges.
  rt.OffsetMin({10, 0});
  // The size delta is now (0 - 10, -5 - 0), so the 400 x 200 parent leaves 390 x 195.
  rt.OffsetMax({0, -5});
  ExpectRect({110, 300, 390, 195}, rt.ScreenRect());
}

TEST_F(RectTransformTest, SizeAlongOneAxisKeepsTheAnchors) {
  RectTransform& rt = Child({0.25f, 0}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The anchors span half the panel, 200 units, so a width of 300 has to be stored as a size delta
  // of 100.
  rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
  EXPECT_NEAR(rt.Size().x, 300, 1e-3f);
  EXPECT_NEAR(rt.Size().y, 50, 1e-3f);
  EXPECT_EQ(rt.AnchorMin(), (Vector2{0.25f, 0}));
  EXPECT_EQ(rt.AnchorMax(), (Vector2{0.75f, 1}));
  EXPECT_NEAR(rt.SizeDelta().x, 100, 1e-3f);   // 300 - 0.5 x 400
  EXPECT_NEAR(rt.SizeDelta().y, -150, 1e-3f);  // 50 - 200
  // Still centred on the anchored span.
  ExpectRect({150, 375, 300, 50}, rt.ScreenRect());
}

TEST_F(RectTransformTest, ElementFollowsItsAnchorsWhenTheParentResizes) {
  RectTransform& corner = Child({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
  RectTransform& stretched = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
  ExpectRect({440, 440, 50, 50}, corner.ScreenRect());

  // The panel's pivot is its lower-left corner, so it grows up and to the right and its
  // upper-right corner goes from (500, 500) to (700, 600). The corner child keeps its 10-unit gap,
  // and the stretched one its margin of 10.
  panel_->GetComponent<RectTransform>()->SizeDelta({600, 300});
  EXPECT_NEAR(corner.AnchoredPosition().x, -10, 1e-3f);
  ExpectRect({640, 540, 50, 50}, corner.ScreenRect());
  ExpectRect({110, 310, 580, 280}, stretched.ScreenRect());
}

TEST_F(RectTransformTest, RootCanvasFollowsTheScreenAndCarriesItsChildren) {
  auto* top = H().CreateObject("top");
  top->SetParent(canvas_);
  auto* rt = top->AddComponent<RectTransform>();
  rt->AnchorMin({0.5f, 1});
  rt->AnchorMax({0.5f, 1});
  rt->Pivot({0.5f, 1});
  rt->SizeDelta({200, 100});
  rt->AnchoredPosition({0, -50});
  // The anchor is the middle of the top edge, (500, 2000). The top of the element lies 50 below it
  // at 1950, and its height of 100 puts the lower edge at 1850.
  ExpectRect({400, 1850, 200, 100}, rt->ScreenRect());

  H().Screen().width = 500;
  H().Screen().height = 800;
  // No frame is stepped after the screen changes, so the rectangle has to be right as soon as it
  // is read.
  ExpectRect({150, 650, 200, 100}, rt->ScreenRect());
}

TEST_F(RectTransformTest, TransformWritesMoveTheElementAndReparentingKeepsTheLocalPosition) {
  RectTransform& rt = Child({0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 30});
  rt.transform().LocalPosition({-150, -80, 0});  // relative to the panel's pivot (its corner)
  // The child's anchor coincides with the panel's pivot, so local and anchored position are the
  // same number here.
  EXPECT_NEAR(rt.AnchoredPosition().x, -150, 1e-3f);
  EXPECT_NEAR(rt.ScreenRect().x, -50, 1e-3f);

  rt.transform().LocalPosition({10, 20, 0});
  auto* other = H().CreateObject("other");
  other->SetParent(canvas_);
  auto* ort = other->AddComponent<RectTransform>();
  ort->SizeDelta({100, 100});  // centred on the screen: its pivot at (500, 1000)
  // The local position survives the new parent while the anchored position is worked out again.
  // The other object's lower-left corner is 50 left of its pivot, so 10 from the pivot is 60 from
  // the anchor.
  rt.sceneObject().SetParent(other);
  EXPECT_EQ(rt.transform().LocalPosition(), (host::Vector3{10, 20, 0}));
  EXPECT_NEAR(rt.ScreenRect().x, 510, 1e-3f);
  EXPECT_NEAR(rt.AnchoredPosition().x, 60, 1e-3f);  // anchored at the other's lower-left (-50)
}

TEST_F(RectTransformTest, ChangingAnchorsOrPivotKeepsTheAnchoredPosition) {
  RectTransform& rt = Child({0, 0}, {0, 0}, {0, 0}, {10, 20}, {40, 40});
  // Moving the anchors keeps the stored offset, so the element jumps: (500, 500) plus (10, 20) is
  // (510, 520).
  rt.AnchorMin({1, 1});
  rt.AnchorMax({1, 1});
  EXPECT_NEAR(rt.AnchoredPosition().x, 10, 1e-3f);
  ExpectRect({510, 520, 40, 40}, rt.ScreenRect());
  // The pivot point stays at (510, 520) and the rectangle shifts by its full size of 40 to end
  // there.
  rt.Pivot({1, 1});
  ExpectRect({470, 480, 40, 40}, rt.ScreenRect());
}

TEST_F(RectTransformTest, HitsHonourRotationAndScale) {
  RectTransform& rt = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 20});
  // Centre of the panel on screen: (300, 400).
  EXPECT_TRUE(rt.ContainsScreenPoint({340, 400}));
  EXPECT_FALSE(rt.ContainsScreenPoint({300, 440}));
  rt.transform().LocalEulerAngles({0, 0, 90});  // now tall and thin
  EXPECT_FALSE(rt.ContainsScreenPoint({340, 400}));
  // Turned by 90 degrees it covers y 350 to 450. Doubling the scale below stretches that to 300 to
  // 500, which puts 490 inside and 510 outside.
  EXPECT_TRUE(rt.ContainsScreenPoint({300, 440}));
  rt.transform().LocalScale({2, 2, 1});
  EXPECT_TRUE(rt.ContainsScreenPoint({300, 490}));
  EXPECT_FALSE(rt.ContainsScreenPoint({300, 510}));
  rt.transform().LocalScale({0, 0, 1});  // degenerate: nothing inside, nothing non-finite
  EXPECT_FALSE(rt.ContainsScreenPoint({300, 400}));
}

}  // namespace
