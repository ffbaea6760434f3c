/*
 * Tests the renderer from copying single rectangles up to whole frames: clipping, camera effects,
 * capture at the end of a frame, drawing in strips, and the draw list's test for a covering first
 * draw. Small SceneDrawer classes record a camera layer, which the effects colour, and an overlay,
 * which they leave alone. The renderer draws both into Target(), where the tests read the pixels
 * back. A frame comes from Step with an installed renderer, or from a direct call of RenderFrame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/host/host.h"
#include "platform/render/camera.h"
#include "platform/render/dark_color_effect.h"
#include "platform/render/electric_gradient_effect.h"
#include "platform/render/framebuffer.h"
#include "platform/render/grayscale_effect.h"
#include "platform/render/draw_list.h"
#include "platform/render/painter.h"
#include "platform/render/pixel.h"
#include "platform/render/renderer.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/texture.h"
#include "tests/support/host_fixture.h"

namespace {

using host::Color32;

// A framebuffer whose every pixel encodes its own position.
void FillWithPositions(render::Framebuffer& fb) {
  // Red holds x and green holds y, so a copied pixel tells where it came from; the casts to a byte
  // limit this to 256 by 256 pixels. Blue 7 and alpha 255 keep these pixels apart from the {1, 2,
  // 3, 4} that marks untouched texture.
  for (int y = 0; y < fb.Height(); ++y)
    for (int x = 0; x < fb.Width(); ++x)
      fb.Pixels()[static_cast<std::size_t>(y) * fb.Width() + x] =
          render::Pack({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255});
}

TEST(ReadPixels, CopiesAClippedRectangle) {
  render::Framebuffer fb(10, 8);
  FillWithPositions(fb);
  // The field copied is the framebuffer rectangle that is left after clipping to both the
  // framebuffer and the texture. For example, 10 by 8 pixels placed at 3,1 in the 6 by 5 texture
  // leave room for 3 columns and 4 rows.
  struct Case {
    const char* name;
    render::PixelRect source;
    int destX, destY;
    render::PixelRect copied;
  };
  const Case cases[] = {
      {"inside", {2, 3, 4, 2}, 0, 0, {2, 3, 4, 2}},
      {"past the right and bottom", {8, 6, 5, 5}, 0, 0, {8, 6, 2, 2}},
      {"past the top-left", {-2, -1, 4, 4}, 0, 0, {0, 0, 2, 3}},
      {"into an offset of the texture", {0, 0, 10, 8}, 3, 1, {0, 0, 3, 4}},
      {"outside", {20, 20, 3, 3}, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ui::Texture t(6, 5, {1, 2, 3, 4});
    const render::PixelRect got = fb.ReadPixels(c.source, t, c.destX, c.destY);
    EXPECT_EQ(got, c.copied) << c.name;
    // What is cut off at the left or top still takes up its place in the texture. A source at
    // -2,-1 is clipped to 0,0, so its first pixel lands at 2,1 and not at 0,0.
    const int shiftX = c.destX + (got.x - c.source.x), shiftY = c.destY + (got.y - c.source.y);
    for (int y = 0; y < t.Height(); ++y)
      for (int x = 0; x < t.Width(); ++x) {
        // Maps a texture pixel back to the framebuffer: in the top-left case, 2,1 gives 0,0. For a
        // source wholly outside, the width is 0, inside is false throughout, and the whole texture
        // must keep its fill colour.
        const int fx = x - shiftX + got.x, fy = y - shiftY + got.y;
        const bool inside = x >= shiftX && x < shiftX + got.width && y >= shiftY && y < shiftY + got.height;
        const Color32 want = inside ? fb.GetPixel(fx, fy) : Color32{1, 2, 3, 4};
        ASSERT_EQ(t.GetPixel(x, y), want) << c.name << " at " << x << "," << y;
      }
  }
}

TEST(ReadPixels, ScreenRectangleIsMeasuredFromTheBottom) {
  render::Framebuffer fb(10, 8);
  FillWithPositions(fb);
  ui::Texture t(3, 2);
  // Screen y 0..2 from the bottom is framebuffer rows 6 and 7.
  EXPECT_EQ(fb.ReadScreenPixels({1, 0, 3, 2}, t), (render::PixelRect{1, 6, 3, 2}));
  // The first row is 8 - 0 - 2 = 6. The copy does not flip the picture: texture row 0 gets row 6
  // and row 1 gets row 7.
  EXPECT_EQ(t.GetPixel(0, 0), (Color32{1, 6, 7, 255}));
  EXPECT_EQ(t.GetPixel(2, 1), (Color32{3, 7, 7, 255}));
}

// The camera layer is a grey picture, the overlay a red square in the corner.
class TwoLayers : public render::SceneDrawer {
 public:
  // The grey fills the whole 16 by 16 screen and the red covers 12 to 15 both ways. So pixel 2,2
  // shows the camera layer and 13,13 the overlay.
  void Record(render::DrawList& cameraLayer, render::DrawList& overlay, const render::Camera*) override {
    cameraLayer.Fill(render::Quad::FromPixelRect(0, 0, 16, 16), {0.2f, 0.2f, 0.2f, 1});
    overlay.Fill(render::Quad::FromPixelRect(12, 12, 4, 4), {1, 0, 0, 1});
  }
};

class RendererTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    H().Screen().width = 16;
    H().Screen().height = 16;
    renderer_ = std::make_unique<render::Renderer>(std::make_unique<TwoLayers>());
    // The tests draw through Step, and EndOfFrameGrab asks for Renderer::Current(); both depend on
    // this call.
    renderer_->Install();
    renderer_->StripRows(5);  // strips that do not divide the height, to cover the seams
    auto* cam = H().CreateObject("Main Camera");
    cam->AddComponent<render::Camera>();
    gray_ = cam->AddComponent<CamFX_Colors_GrayScale>();
    gradient_ = cam->AddComponent<CamFX_Colors_ElectricGradient>();
    dark_ = cam->AddComponent<CamFX_Colors_DarkColor>();
  }
  void TearDown() override {
    // The renderer goes while the host is still up. Left to the member's destructor, it would
    // outlive HostFixture::TearDown.
    renderer_.reset();
    HostFixture::TearDown();
  }
  std::unique_ptr<render::Renderer> renderer_;
  CamFX_Colors_GrayScale* gray_ = nullptr;
  CamFX_Colors_ElectricGradient* gradient_ = nullptr;
  CamFX_Colors_DarkColor* dark_ = nullptr;
};

// Captures the finished frame at the end of the frame, as the screenshot services do.
class EndOfFrameGrab : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(EndOfFrameGrab, host::Behaviour)
  ui::Texture shot{16, 16};
  bool taken = false;
  // The routine waits at EndOfFrame and goes on within the same Step, after drawing, so one Step
  // is enough for taken to be true.
  void Start() override { StartRoutine(Grab()); }
  host::Routine Grab() {
    co_await host::EndOfFrame{};
    render::Renderer::Current()->Target().ReadScreenPixels({0, 0, 16, 16}, shot);
    taken = true;
  }
};

TEST_F(RendererTest, EffectsColourTheCameraLayerAndNotTheOverlay) {
  Step(1.0f / 60);
  const Color32 scene = renderer_->Target().GetPixel(2, 2);
  EXPECT_GT(scene.b, 200);  // a dark grey becomes the glowing part of the negative
  EXPECT_GT(scene.b, scene.r);
  EXPECT_EQ(renderer_->Target().GetPixel(13, 13), (Color32{255, 0, 0, 255}));

  // With the two colour effects off the grey stays grey.
  gradient_->Enabled(false);
  dark_->Enabled(false);
  Step(1.0f / 60);
  // 0.2 * 255 = 51. The grayscale effect is still on here, but a colour with equal channels is
  // already grey.
  EXPECT_EQ(renderer_->Target().GetPixel(2, 2), (Color32{51, 51, 51, 255}));
  // The grayscale at fade 0 with everything else off leaves the picture as drawn.
  gray_->fade = 0;
  Step(1.0f / 60);
  EXPECT_EQ(renderer_->Target().GetPixel(2, 2), (Color32{51, 51, 51, 255}));
  // An effect on an inactive camera object does nothing either: no camera draws.
  gray_->sceneObject().SetActive(false);
  // Switched on again because it would visibly change the grey if it still ran. The camera layer
  // is drawn even without an active camera, hence 51 and not an empty picture.
  gradient_->Enabled(true);
  Step(1.0f / 60);
  EXPECT_EQ(renderer_->Target().GetPixel(2, 2), (Color32{51, 51, 51, 255}));
}

TEST_F(RendererTest, EndOfFrameCaptureSeesTheFinishedFrame) {
  auto* grab = H().CreateObject("Grab")->AddComponent<EndOfFrameGrab>();
  Step(1.0f / 60);
  ASSERT_TRUE(grab->taken);
  for (int y = 0; y < 16; y += 5)
    for (int x = 0; x < 16; x += 5) EXPECT_EQ(grab->shot.GetPixel(x, y), renderer_->Target().GetPixel(x, y));
  // This pixel is red only if the capture ran after the overlay was drawn over the camera layer.
  EXPECT_EQ(grab->shot.GetPixel(13, 13), (Color32{255, 0, 0, 255}));
}

TEST_F(RendererTest, FramebufferFollowsTheScreenSize) {
  H().Screen().width = 24;
  H().Screen().height = 10;
  // The renderer was set up for 16 by 16 and is not told of the change; it has to pick up the new
  // size while drawing the frame.
  Step(1.0f / 60);
  EXPECT_EQ(renderer_->Target().Width(), 24);
  EXPECT_EQ(renderer_->Target().Height(), 10);
}

}  // namespace

namespace {

// Draws that cross strip seams in every way: a quarter-turned mirrored picture scaled with the
// bilinear filter, a rotated tinted image, a translucent fill and text.
class Busy : public render::SceneDrawer {
 public:
  std::shared_ptr<ui::Texture> picture = std::make_shared<ui::Texture>(7, 5);
  Busy() {
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        picture->SetPixel(x, y, {static_cast<std::uint8_t>(x * 36), static_cast<std::uint8_t>(y * 60), 90, 255});
    picture->MarkChanged();
  }
  void Record(render::DrawList& cam, render::DrawList& overlay, const render::Camera*) override {
    // The quad starts at 40,50 and its edges run 48 up and 38 to the left, covering x 2 to 40 and
    // y 2 to 50. The window starts at 1 with height -1, which mirrors the picture.
    cam.Image({{40, 50}, {0, -48}, {-38, 0}}, picture, {0, 1, 1, -1});
    cam.Image({{10, 30}, {20, -8}, {8, 20}}, picture, {0, 0, 1, 1}, {1, 0.5f, 0.5f, 0.8f});
    // The edges lie between pixels, so their rounding must come out the same whichever strip they
    // fall in.
    overlay.Fill(render::Quad::FromPixelRect(3.3f, 7.6f, 30, 21.2f), {0, 1, 0, 0.4f});
    render::TextStyle style;
    style.size = 13;
    style.color = {1, 1, 0, 1};
    overlay.Text(render::TextRasterizer().Lay(style, "Strips", {2, 20, 40, 20}), style.color);
  }
};

class StripTest : public testing_support::HostFixture {};

TEST_F(StripTest, StripsGiveTheSamePictureAsOnePass) {
  H().Screen().width = 45;
  H().Screen().height = 52;
  auto* cam = H().CreateObject("Main Camera");
  cam->AddComponent<render::Camera>()->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
  cam->AddComponent<CamFX_Colors_GrayScale>()->fade = 0.5f;  // the per-pixel path
  cam->AddComponent<CamFX_Colors_DarkColor>();
  std::vector<std::uint32_t> pictures[2];
  int n = 0;
  // The screen is 52 rows high: the first pass draws it as one strip, the second as 17 strips of 3
  // rows and a last one of 1. Each pass has its own renderer, so nothing carries over.
  for (int rows : {52, 3}) {
    render::Renderer r(std::make_unique<Busy>());
    r.StripRows(rows);
    r.RenderFrame();
    // Copied out because the renderer and its framebuffer are gone at the end of the pass.
    pictures[n++].assign(r.Target().Pixels(), r.Target().Pixels() + r.Target().PixelCount());
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  // Not a blank frame: the picture, the fill and the text all left different colours.
  std::sort(pictures[0].begin(), pictures[0].end());
  // std::unique drops only neighbouring repeats, hence the sort; what remains counts the different
  // colours. Sorting loses the pixel order, so it has to come after the comparison.
  EXPECT_GT(std::unique(pictures[0].begin(), pictures[0].end()) - pictures[0].begin(), 100);
}

}  // namespace

namespace {

// The question is about the clip rectangle alone, here rows 10 to 14 and columns 0 to 19. The
// answer is yes only if the first draw in the list hides all of it with full alpha. The fill that
// ends after row 13 fails by one row. The turned picture has a bounding box that holds the clip,
// yet its edge runs where x + y = 30, which leaves out the corner 20,15.
TEST(DrawList, FirstDrawCoversOnlyWhenOpaqueUprightAndCovering) {
  auto opaque = std::make_shared<ui::Texture>(4, 4, host::Color32{9, 9, 9, 255});
  auto translucent = std::make_shared<ui::Texture>(4, 4, host::Color32{9, 9, 9, 200});
  render::TextureCache textures;
  const render::PixelRect clip{0, 10, 20, 5};
  const render::Quad all = render::Quad::FromPixelRect(0, 0, 20, 20);
  struct Case {
    const char* name;
    std::function<void(render::DrawList&)> record;
    bool covers;
  };
  const Case cases[] = {
      {"opaque picture over all", [&](render::DrawList& l) { l.Image(all, opaque); }, true},
      {"mirrored window still covers", [&](render::DrawList& l) { l.Image(all, opaque, {0, 1, 1, -1}); }, true},
      {"opaque fill", [&](render::DrawList& l) { l.Fill(all, {1, 0, 0, 1}); }, true},
      {"translucent fill", [&](render::DrawList& l) { l.Fill(all, {1, 0, 0, 0.9f}); }, false},
      {"picture with alpha", [&](render::DrawList& l) { l.Image(all, translucent); }, false},
      {"faded picture", [&](render::DrawList& l) { l.Image(all, opaque, {0, 0, 1, 1}, {1, 1, 1, 0.5f}); }, false},
      {"short of the clip", [&](render::DrawList& l) { l.Image(render::Quad::FromPixelRect(0, 0, 20, 14), opaque); }, false},
      {"turned 45 degrees", [&](render::DrawList& l) { l.Image({{0, 30}, {30, -30}, {-30, -30}}, opaque); }, false},
      {"only as the second draw", [&](render::DrawList& l) { l.Fill(render::Quad::FromPixelRect(0, 0, 1, 1), {1, 0, 0, 1}); l.Image(all, opaque); }, false},
      {"nothing", [](render::DrawList&) {}, false},
  };
  for (const Case& c : cases) {
    render::DrawList list;
    c.record(list);
    EXPECT_EQ(list.FirstDrawCovers(clip, 20, 20, textures), c.covers) << c.name;
  }
}

// Frame 1 paints everything red; frame 2 covers only the top half: the bottom half must be
// the camera's background again, not what frame 1 left.
class Shrinking : public render::SceneDrawer {
 public:
  int frame = 0;
  void Record(render::DrawList& cam, render::DrawList&, const render::Camera*) override {
    // The count goes up with each call of Record, so the test relies on one call per frame. A call
    // per strip would shrink the red within frame 1.
    cam.Fill(render::Quad::FromPixelRect(0, 0, 8, ++frame == 1 ? 8 : 4), {1, 0, 0, 1});
  }
};

TEST_F(StripTest, UncoveredStripsAreClearedEveryFrame) {
  H().Screen().width = 8;
  H().Screen().height = 8;
  H().CreateObject("Main Camera")->AddComponent<render::Camera>()->backgroundColor = {0, 0, 1, 1};
  // One renderer draws both frames, so its framebuffer still holds the red of frame 1 when frame 2
  // starts. With strips of 2 rows, frame 2 leaves rows 4 to 7 without a draw; row 7 is in the last
  // of these strips.
  render::Renderer r(std::make_unique<Shrinking>());
  r.StripRows(2);
  r.RenderFrame();
  EXPECT_EQ(r.Target().GetPixel(3, 7), (Color32{255, 0, 0, 255}));
  r.RenderFrame();
  EXPECT_EQ(r.Target().GetPixel(3, 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(r.Target().GetPixel(3, 7), (Color32{0, 0, 255, 255}));
}

}  // namespace
