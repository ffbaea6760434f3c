#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "platform/capture/capture_queue.h"
#include "platform/render/camera.h"
#include "platform/render/grayscale_effect.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_compositor.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/kit/layout_kit.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/platform/steady_frame/counting_new.h"
#include "tests/support/host_fixture.h"

namespace {

// A screen like the scan screen: a live camera picture turned a quarter on a camera canvas
// under a grey effect, and over it an overlay of panels, a faded group, texts and a fitted
// picture, with the pointer resting on a button; over that a canvas of the layout kit (its
// layout pass, a panel drawn at its pixel size, a fitted label). Once the first frames have built
// their caches, a frame in which nothing changes but the camera's pixels takes nothing from the
// heap, upright and on its side, and again once the screen has turned and been laid out anew.
struct Shape {
  int width, height;
};

class SteadyFrame : public testing_support::HostFixture, public testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    H().Screen().width = GetParam().width;
    H().Screen().height = GetParam().height;
    renderer_ = std::make_unique<render::Renderer>(std::make_unique<render::UiCompositor>());
    renderer_->Install();
    renderer_->StripRows(32);
  }
  void TearDown() override {
    renderer_.reset();
    HostFixture::TearDown();
  }
  // Units of a 60 x 100 reference, on its side when the screen is wider than tall: the
  // elements below keep to its middle 60 x 60, on screen in either shape.
  host::SceneObject* Canvas(ui::Canvas::RenderMode mode) {
    host::SceneObject* o = H().CreateObject("Canvas");
    o->AddComponent<ui::RectTransform>();
    o->AddComponent<ui::Canvas>()->SetRenderMode(mode);
    auto* scaler = o->AddComponent<ui::CanvasScaler>();
    scaler->UiScaleMode(ui::CanvasScaler::ScaleMode::ScaleWithScreenShape);
    scaler->ReferenceResolution({60, 100});
    return o;
  }
  template <class G>
  G* Element(host::SceneObject* parent, host::Vector2 position, host::Vector2 size, host::Color color = {1, 1, 1, 1}) {
    host::SceneObject* o = H().CreateObject("Element");
    o->SetParent(parent);
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->SizeDelta(size);
    rt->AnchoredPosition(position);
    G* g = o->AddComponent<G>();
    g->Color(color);
    return g;
  }
  std::unique_ptr<render::Renderer> renderer_;
};

TEST_P(SteadyFrame, ASteadyFrameOfAComposedScreenTakesNothingFromTheHeap) {
  auto* cam = H().CreateObject("Main Camera");
  cam->AddComponent<render::Camera>();
  cam->AddComponent<CamFX_Colors_GrayScale>();

  auto picture = std::make_shared<ui::Texture>(40, 30, host::Color32{90, 120, 200, 255});
  auto* live = Element<ui::ImageView>(Canvas(ui::Canvas::RenderMode::ScreenSpaceCamera), {0, 0}, {100, 60});
  live->SetTexture(picture);
  live->transform().LocalEulerAngles({0, 0, 90});

  host::SceneObject* overlay = Canvas(ui::Canvas::RenderMode::ScreenSpaceOverlay);
  auto* bar = Element<ui::Image>(overlay, {0, 22}, {60, 16}, {0.1f, 0.1f, 0.2f, 0.8f});
  auto* title = Element<ui::Text>(&bar->sceneObject(), {0, 0}, {50, 12});
  title->Content("X-RAY SCAN");
  title->FontSize(8);
  title->Style(ui::FontStyle::Bold);
  title->Alignment(ui::TextAnchor::MiddleCenter);
  auto* panel = Element<ui::Image>(overlay, {0, -15}, {40, 20}, {0, 0.8f, 1, 1});
  panel->sceneObject().AddComponent<ui::CanvasGroup>()->Alpha(0.5f);
  auto* label = Element<ui::Text>(&panel->sceneObject(), {0, 0}, {36, 10});
  label->Content("SCAN");
  label->FontSize(7);
  label->Alignment(ui::TextAnchor::MiddleCenter);
  auto* mark = Element<ui::Image>(overlay, {20, 0}, {10, 10});
  mark->SetTexture(std::make_shared<ui::Texture>(4, 2, host::Color32{255, 255, 255, 255}));
  auto* fitter = mark->sceneObject().AddComponent<ui::AspectRatioFitter>();
  fitter->AspectRatio(2);
  fitter->SetAspectMode(ui::AspectRatioFitter::AspectMode::WidthControlsHeight);

  // The layout kit's canvas: its boxes follow the shape (reference units, top-left, y down).
  host::SceneObject* kitCanvas = ui::kit::MakeCanvas("Kit Canvas", ui::Canvas::RenderMode::ScreenSpaceOverlay, 1);
  ui::Image* chip = ui::kit::Panel("Chip", kitCanvas,
                                   ui::kit::Spot::Shaped({40, 40, 400, 120}, {40, 40, 600, 120}), 24,
                                   {0x20, 0x20, 0x30, 255});
  ui::kit::FillLabel("Chip Label", &chip->sceneObject(), "A label long enough to be fitted", {}, 1);

  // The pointer over the panel: every frame hit-tests the UI under it.
  const float cx = static_cast<float>(H().Screen().width) / 2, cy = static_cast<float>(H().Screen().height) / 2 + 30;
  ui::EventSystem::Current().MoveMouse({cx, cy});
  int frames = 0;
  auto frame = [&] {
    picture->SetPixel(frames % 40, 0, host::Color32{static_cast<std::uint8_t>(frames), 0, 0, 255});
    picture->MarkChanged();
    Step(1.0f / 60);
    ++frames;
  };
  auto steadyAllocations = [&] {
    for (int i = 0; i < 3; ++i) frame();
    const CountingNew counter;
    for (int i = 0; i < 30; ++i) frame();
    return counter.Count();
  };
  EXPECT_EQ(steadyAllocations(), 0u);
  EXPECT_EQ(renderer_->FramesRendered(), frames);
  // The label's text is on the framebuffer (faded white, brighter than its faded cyan panel).
  int bright = 0;
  for (int y = static_cast<int>(cy) - 15; y < static_cast<int>(cy) + 15; ++y)
    for (int x = static_cast<int>(cx) - 30; x < static_cast<int>(cx) + 30; ++x) {
      const host::Color32 c = renderer_->Target().GetPixel(x, y);
      bright += c.r + c.g + c.b > 500;
    }
  EXPECT_GT(bright, 5);

  // Turned: the first frames lay out and draw anew; then steady again.
  host::ScreenInfo turned = H().Screen();
  std::swap(turned.width, turned.height);
  turned.safeArea = {0, 0, static_cast<float>(turned.width), static_cast<float>(turned.height)};
  H().SetScreen(turned);
  EXPECT_EQ(steadyAllocations(), 0u) << "after the turn";
  EXPECT_EQ(renderer_->Target().Width(), turned.width);
}

// The capture queue looks for finished jobs at the start of every frame once a picture has been
// saved: a frame with nothing to hand back takes nothing from the heap either.
TEST(SteadyCaptureQueue, DeliveringNothingTakesNothingFromTheHeap) {
  capture::CaptureQueue queue;
  int delivered = 0;
  queue.Submit([] { return capture::JobResult{true, {}}; }, [&](const capture::JobResult&) { ++delivered; });
  ASSERT_TRUE(queue.WaitIdle(std::chrono::seconds(10)));
  ASSERT_EQ(delivered, 1);
  std::uint64_t allocations = 0;
  {
    const CountingNew counter;
    for (int i = 0; i < 30; ++i) queue.Deliver();
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0u);
}

std::string ShapeName(const testing::TestParamInfo<Shape>& shape) {
  return std::to_string(shape.param.width) + "x" + std::to_string(shape.param.height);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SteadyFrame, testing::Values(Shape{120, 200}, Shape{200, 120}), ShapeName);

}  // namespace
