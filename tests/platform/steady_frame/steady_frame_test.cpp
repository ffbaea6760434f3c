#include <gtest/gtest.h>

#include <memory>
#include <string>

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
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/platform/steady_frame/counting_new.h"
#include "tests/support/host_fixture.h"

namespace {

// A screen like the scan screen: a live camera picture turned a quarter on a camera canvas
// under a grey effect, and over it an overlay of panels, a faded group, texts and a fitted
// picture, with the pointer resting on a button. Once the first frames have built their
// caches, a frame in which nothing changes but the camera's pixels takes nothing from the heap.
class SteadyFrame : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    H().Screen().width = 120;
    H().Screen().height = 200;
    renderer_ = std::make_unique<render::Renderer>(std::make_unique<render::UiCompositor>());
    renderer_->Install();
    renderer_->StripRows(32);
  }
  void TearDown() override {
    renderer_.reset();
    HostFixture::TearDown();
  }
  host::SceneObject* Canvas(ui::Canvas::RenderMode mode) {
    host::SceneObject* o = H().CreateObject("Canvas");
    o->AddComponent<ui::RectTransform>();
    o->AddComponent<ui::Canvas>()->SetRenderMode(mode);
    o->AddComponent<ui::CanvasScaler>()->ReferenceResolution({60, 100});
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

TEST_F(SteadyFrame, ASteadyFrameOfAComposedScreenTakesNothingFromTheHeap) {
  auto* cam = H().CreateObject("Main Camera");
  cam->AddComponent<render::Camera>();
  cam->AddComponent<CamFX_Colors_GrayScale>();

  auto picture = std::make_shared<ui::Texture>(40, 30, host::Color32{90, 120, 200, 255});
  auto* live = Element<ui::ImageView>(Canvas(ui::Canvas::RenderMode::ScreenSpaceCamera), {0, 0}, {100, 60});
  live->SetTexture(picture);
  live->transform().LocalEulerAngles({0, 0, 90});

  host::SceneObject* overlay = Canvas(ui::Canvas::RenderMode::ScreenSpaceOverlay);
  auto* bar = Element<ui::Image>(overlay, {0, 42}, {60, 16}, {0.1f, 0.1f, 0.2f, 0.8f});
  auto* title = Element<ui::Text>(&bar->sceneObject(), {0, 0}, {50, 12});
  title->Content("X-RAY SCAN");
  title->FontSize(8);
  title->Style(ui::FontStyle::Bold);
  title->Alignment(ui::TextAnchor::MiddleCenter);
  auto* panel = Element<ui::Image>(overlay, {0, -30}, {40, 20}, {0, 0.8f, 1, 1});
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

  // The pointer over the panel: every frame hit-tests the UI under it.
  ui::EventSystem::Current().MoveMouse({60, 170});
  auto frame = [&](int i) {
    picture->SetPixel(i % 40, 0, host::Color32{static_cast<std::uint8_t>(i), 0, 0, 255});
    picture->MarkChanged();
    Step(1.0f / 60);
  };
  for (int i = 0; i < 3; ++i) frame(i);
  std::uint64_t allocations = 0;
  {
    const CountingNew counter;
    for (int i = 3; i < 33; ++i) frame(i);
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(renderer_->FramesRendered(), 33);
  // The label's text is on the framebuffer (faded white, brighter than its faded cyan panel).
  int bright = 0;
  for (int y = 150; y < 180; ++y)
    for (int x = 30; x < 90; ++x) {
      const host::Color32 c = renderer_->Target().GetPixel(x, y);
      bright += c.r + c.g + c.b > 500;
    }
  EXPECT_GT(bright, 5);
}

}  // namespace
