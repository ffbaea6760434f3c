#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/dark_color_effect.h"
#include "platform/render/electric_gradient_effect.h"
#include "platform/render/grayscale_effect.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_compositor.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/support/host_fixture.h"
#include "tests/platform/render/test_textures.h"

namespace {

using host::Color32;
using render_test::kBlack;
using render_test::kBlue;
using render_test::kGreen;
using render_test::kRed;
using render_test::kWhite;
using render_test::Quadrants;

// A small screen, a renderer with the UI compositor, and helpers to build elements.
class UiScene : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    H().Screen().width = 60;
    H().Screen().height = 100;
    renderer_ = std::make_unique<render::Renderer>(std::make_unique<render::UiCompositor>());
    renderer_->Install();
    renderer_->StripRows(16);
  }
  void TearDown() override {
    renderer_.reset();
    HostFixture::TearDown();
  }
  host::SceneObject* Canvas(ui::Canvas::RenderMode mode = ui::Canvas::RenderMode::ScreenSpaceOverlay) {
    host::SceneObject* o = H().CreateObject("Canvas");
    o->AddComponent<ui::RectTransform>();
    o->AddComponent<ui::Canvas>()->SetRenderMode(mode);
    return o;
  }
  // An element of `size` centred on `position` (canvas units from the parent's centre).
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
  Color32 At(int x, int y) { return renderer_->Target().GetPixel(x, y); }
  void Frame() { Step(1.0f / 60); }
  std::unique_ptr<render::Renderer> renderer_;
};

void ExpectColour(Color32 got, Color32 want, const char* where, int tolerance = 1) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

TEST_F(UiScene, TintedImageAtItsRectangleScaledFromTheReferenceResolution) {
  host::SceneObject* canvas = Canvas();
  auto* scaler = canvas->AddComponent<ui::CanvasScaler>();
  scaler->ReferenceResolution({30, 50});  // half the screen: every canvas unit is 2 pixels
  scaler->MatchWidthOrHeight(0);
  auto* image = Element<ui::Image>(canvas, {-5, 10}, {10, 6}, {1, 0.5f, 0, 1});
  image->SetTexture(std::make_shared<ui::Texture>(2, 2, kWhite));
  Frame();
  // Centre (-5, 10) units from the screen centre -> (20, 30) px from the top-left; 20 x 12 px.
  ExpectColour(At(20, 30), {255, 128, 0}, "centre");
  ExpectColour(At(11, 25), {255, 128, 0}, "inside the upper-left corner");
  ExpectColour(At(29, 35), {255, 128, 0}, "inside the lower-right corner");
  ExpectColour(At(9, 30), kBlack, "left of it");
  ExpectColour(At(31, 30), kBlack, "right of it");
  ExpectColour(At(20, 23), kBlack, "above it");
  ExpectColour(At(20, 37), kBlack, "below it");
}

TEST_F(UiScene, RotatedImageViewWithFlippedWindow) {
  host::SceneObject* canvas = Canvas();
  auto* view = Element<ui::ImageView>(canvas, {0, 0}, {40, 40});
  view->SetTexture(Quadrants());
  view->UvRect({0, 1, 1, -1});
  view->transform().LocalEulerAngles({0, 0, 90});  // a quarter turn counter-clockwise
  Frame();
  // Screen centre (30, 50). Mirrored, the element's upper-left quarter shows the texture's
  // lower-left (blue); turned, that quarter sits at the screen's lower-left of the element.
  ExpectColour(At(20, 60), kBlue, "lower-left");
  ExpectColour(At(20, 40), kWhite, "upper-left");
  ExpectColour(At(40, 60), kRed, "lower-right");
  ExpectColour(At(40, 40), kGreen, "upper-right");
  ExpectColour(At(30, 25), kBlack, "outside above");
}

TEST_F(UiScene, TextIsDrawnInsideItsRectangle) {
  host::SceneObject* canvas = Canvas();
  auto* text = Element<ui::Text>(canvas, {0, -20}, {50, 20}, {0, 1, 0, 1});
  text->Content("SCAN");
  text->FontSize(14);
  text->Alignment(ui::TextAnchor::MiddleCenter);
  Frame();
  // The rectangle spans x 5..55 and y 60..80 on the framebuffer.
  int inside = 0, outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 60; ++x) {
      const Color32 c = At(x, y);
      if (c.g == 0) continue;
      EXPECT_EQ(c.r, 0);
      EXPECT_EQ(c.b, 0);
      (x >= 5 && x < 55 && y >= 60 && y < 80 ? inside : outside)++;
    }
  EXPECT_GT(inside, 40);
  EXPECT_EQ(outside, 0);
}

// Texts are laid out once and drawn from that layout while nothing about them changes: each
// change must still show on the next frame, and undoing it must give the first picture back.
TEST_F(UiScene, TextRedrawsWhenAnythingItIsLaidOutFromChanges) {
  struct Change {
    const char* what;
    void (*apply)(ui::Text&);
    void (*undo)(ui::Text&);
  };
  const Change changes[] = {
      {"content", [](ui::Text& t) { t.Content("SAVE"); }, [](ui::Text& t) { t.Content("SCAN"); }},
      {"font size", [](ui::Text& t) { t.FontSize(10); }, [](ui::Text& t) { t.FontSize(14); }},
      {"style", [](ui::Text& t) { t.Style(ui::FontStyle::Bold); }, [](ui::Text& t) { t.Style(ui::FontStyle::Normal); }},
      {"alignment", [](ui::Text& t) { t.Alignment(ui::TextAnchor::MiddleLeft); },
       [](ui::Text& t) { t.Alignment(ui::TextAnchor::MiddleCenter); }},
      {"position", [](ui::Text& t) { t.rectTransform().AnchoredPosition({3, -20}); },
       [](ui::Text& t) { t.rectTransform().AnchoredPosition({0, -20}); }},
  };
  host::SceneObject* canvas = Canvas();
  auto* text = Element<ui::Text>(canvas, {0, -20}, {50, 20}, {0, 1, 0, 1});
  text->Content("SCAN");
  text->FontSize(14);
  text->Alignment(ui::TextAnchor::MiddleCenter);
  auto picture = [&] {
    const auto* p = renderer_->Target().Pixels();
    return std::vector<std::uint32_t>(p, p + 60 * 100);
  };
  Frame();
  const std::vector<std::uint32_t> first = picture();
  for (const Change& c : changes) {
    c.apply(*text);
    Frame();
    EXPECT_NE(picture(), first) << c.what << " changed";
    c.undo(*text);
    Frame();
    EXPECT_EQ(picture(), first) << c.what << " undone";
  }
}

TEST_F(UiScene, DrawOrderFollowsTheHierarchyAndCanvasGroupsFade) {
  host::SceneObject* canvas = Canvas();
  auto* parent = Element<ui::Image>(canvas, {0, 0}, {40, 40}, {1, 0, 0, 1});
  auto* child = Element<ui::Image>(&parent->sceneObject(), {-10, 0}, {10, 10}, {0, 0, 1, 1});
  auto* later = Element<ui::Image>(canvas, {10, 0}, {10, 10}, {0, 1, 0, 1});
  (void)child;
  later->sceneObject().AddComponent<ui::CanvasGroup>()->Alpha(0.5f);
  Frame();
  ExpectColour(At(20, 50), kBlue, "child over its parent");
  ExpectColour(At(30, 30), kRed, "parent");
  ExpectColour(At(40, 50), {128, 128, 0}, "half-faded later sibling over the parent");
  // Moving the child to the end of the canvas still draws it over the parent.
  parent->sceneObject().SetAsLastSibling();
  Frame();
  ExpectColour(At(40, 50), kRed, "the parent now covers the later sibling");
  ExpectColour(At(20, 50), kBlue, "its child still on top");
}

TEST_F(UiScene, EffectsColourTheCameraCanvasNotTheOverlay) {
  auto* cam = H().CreateObject("Main Camera");
  cam->AddComponent<render::Camera>();
  cam->AddComponent<CamFX_Colors_GrayScale>();
  auto* gradient = cam->AddComponent<CamFX_Colors_ElectricGradient>();
  auto* dark = cam->AddComponent<CamFX_Colors_DarkColor>();
  host::SceneObject* back = Canvas(ui::Canvas::RenderMode::ScreenSpaceCamera);
  Element<ui::Image>(back, {0, 0}, {60, 100}, {0.15f, 0.15f, 0.15f, 1});
  host::SceneObject* front = Canvas(ui::Canvas::RenderMode::ScreenSpaceOverlay);
  Element<ui::Image>(front, {0, -40}, {60, 20}, {1, 0, 0, 1});
  Frame();
  const Color32 glow = At(30, 20);
  EXPECT_GT(glow.b, 200);  // the dark grey glows in the X-ray negative
  EXPECT_GT(glow.b, glow.r);
  ExpectColour(At(30, 90), kRed, "overlay drawn after the effects");
  gradient->Enabled(false);
  dark->Enabled(false);
  Frame();
  ExpectColour(At(30, 20), {38, 38, 38}, "grey again with the colour effects off");
}

TEST_F(UiScene, EnvelopedCameraPictureKeepsItsAspectAndIsCropped) {
  host::SceneObject* canvas = Canvas();
  auto* view = Element<ui::ImageView>(canvas, {0, 0}, {10, 10});
  // A 4 x 2 picture: the left half red, the right half green, one column of blue at each edge.
  auto t = std::make_shared<ui::Texture>(4, 2);
  for (int y = 0; y < 2; ++y) {
    t->SetPixel(0, y, kBlue);
    t->SetPixel(1, y, kRed);
    t->SetPixel(2, y, kGreen);
    t->SetPixel(3, y, kBlue);
  }
  t->Filter(ui::Texture::FilterMode::Point);
  t->MarkChanged();
  view->SetTexture(t);
  auto* fitter = view->sceneObject().AddComponent<ui::AspectRatioFitter>();
  fitter->SetAspectMode(ui::AspectRatioFitter::AspectMode::EnvelopeParent);
  fitter->AspectRatio(2.0f);
  Frame();
  // 60 x 100 covered at 2:1 is 200 x 100: 70 px cut from each side, so the blue edge columns
  // (50 px each) are off screen and the red/green split is at the centre.
  EXPECT_EQ(At(0, 50), kRed);
  EXPECT_EQ(At(29, 50), kRed);
  EXPECT_EQ(At(30, 50), kGreen);
  EXPECT_EQ(At(59, 0), kGreen);
  EXPECT_EQ(At(59, 99), kGreen);
}

TEST_F(UiScene, HiddenElementsAndCanvasesAreNotDrawn) {
  host::SceneObject* canvas = Canvas();
  auto* a = Element<ui::Image>(canvas, {-15, 0}, {20, 20}, {1, 0, 0, 1});
  auto* b = Element<ui::Image>(canvas, {15, 0}, {20, 20}, {0, 1, 0, 1});
  a->sceneObject().SetActive(false);
  b->Enabled(false);
  Frame();
  EXPECT_EQ(At(15, 50), kBlack);
  EXPECT_EQ(At(45, 50), kBlack);
  b->Enabled(true);
  canvas->GetComponent<ui::Canvas>()->Enabled(false);
  Frame();
  EXPECT_EQ(At(45, 50), kBlack);
}

}  // namespace
