/*
 * Checks how ui::AspectRatioFitter derives an element's size from its ratio, its own sides and its
 * parent. SetUp puts a 400 by 200 panel on a canvas, and the tests hang fitted elements under it
 * and read the result back through RectTransform. The first test reads straight after the setters,
 * while the second resizes the parent and lets a Step run the layout before it reads.
 */
#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using Mode = ui::AspectRatioFitter::AspectMode;
using host::Vector2;

class AspectRatioFitterTest : public ui_test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    panel_ = MakeElement("panel", MakeCanvas(), {0, 0}, {400, 200});
  }
  host::SceneObject* panel_ = nullptr;
};

TEST_F(AspectRatioFitterTest, EachModeSizesTheElementToTheRatio) {
  struct Row {
    const char* what;
    Mode mode;
    float ratio;
    Vector2 startSize;
    Vector2 want;
  };
  // Fitting ratio 4 into the 400 by 200 panel keeps the width and gives a height of 400 / 4 = 100.
  // Enveloping it keeps the height and gives a width of 200 * 4 = 800.
  const Row rows[] = {
      {"width controls height", Mode::WidthControlsHeight, 2, {100, 10}, {100, 50}},
      {"height controls width", Mode::HeightControlsWidth, 0.5f, {10, 80}, {40, 80}},
      {"fit, parent wider", Mode::FitInParent, 1, {10, 10}, {200, 200}},
      {"fit, parent taller than the ratio", Mode::FitInParent, 4, {10, 10}, {400, 100}},
      {"envelope, parent wider", Mode::EnvelopeParent, 1, {10, 10}, {400, 400}},
      {"envelope, ratio wider", Mode::EnvelopeParent, 4, {10, 10}, {800, 200}},
      {"none leaves the size", Mode::None, 3, {10, 20}, {10, 20}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Starts off centre, so the two parent modes must also move the element for the centre check
    // below to pass.
    host::SceneObject* o = MakeElement("fitted", panel_, {30, 30}, r.startSize);
    auto* fit = o->AddComponent<ui::AspectRatioFitter>();
    fit->SetAspectMode(r.mode);
    fit->AspectRatio(r.ratio);
    ui::RectTransform& rt = ui::RectTransform::Of(*o);
    EXPECT_NEAR(rt.Size().x, r.want.x, 1e-3f);
    EXPECT_NEAR(rt.Size().y, r.want.y, 1e-3f);
    if (r.mode == Mode::FitInParent || r.mode == Mode::EnvelopeParent) {
      // Centred on the parent: the panel's centre is the screen's centre.
      const host::Rect s = rt.ScreenRect();
      EXPECT_NEAR(s.x + s.width / 2, 500, 1e-3f);
      EXPECT_NEAR(s.y + s.height / 2, 1000, 1e-3f);
    }
  }
}

TEST_F(AspectRatioFitterTest, FollowsTheParentInTheFramesLayoutPassAndKeepsRatiosFinite) {
  host::SceneObject* o = MakeElement("fitted", panel_, {0, 0}, {10, 10});
  auto* fit = o->AddComponent<ui::AspectRatioFitter>();
  fit->SetAspectMode(Mode::EnvelopeParent);
  fit->AspectRatio(1);
  ui::RectTransform::Of(*panel_).SizeDelta({600, 200});
  // The fitter is not touched after the panel grows, so the new size has to come from the frame.
  Step(0.02f);
  EXPECT_NEAR(ui::RectTransform::Of(*o).Size().x, 600, 1e-3f);
  EXPECT_NEAR(ui::RectTransform::Of(*o).Size().y, 600, 1e-3f);

  fit->SetAspectMode(Mode::HeightControlsWidth);
  fit->AspectRatio(0);
  EXPECT_FLOAT_EQ(fit->AspectRatio(), 0.001f);
  fit->AspectRatio(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(fit->AspectRatio(), 0.001f);
  // The height is still 600 from the envelope step, so the smallest ratio gives 600 * 0.001 = 0.6.
  EXPECT_NEAR(ui::RectTransform::Of(*o).Size().x, 0.6f, 1e-4f);
}

}  // namespace
