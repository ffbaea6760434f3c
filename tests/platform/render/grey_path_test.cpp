// The renderer's one-pass grey draw of the camera picture against its general two passes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/host/host.h"
#include "platform/render/camera.h"
#include "platform/render/dark_color_effect.h"
#include "platform/render/draw_list.h"
#include "platform/render/effect_chain.h"
#include "platform/render/electric_gradient_effect.h"
#include "platform/render/grayscale_effect.h"
#include "platform/render/pixel.h"
#include "platform/render/renderer.h"
#include "platform/render/turn_scale.h"
#include "platform/ui/texture.h"
#include "tests/support/host_fixture.h"

namespace {

constexpr int kWidth = 90, kHeight = 130, kStrip = 7;  // strips that do not divide the height

std::shared_ptr<ui::Texture> Picture(int width, int height, std::uint8_t alpha) {
  auto t = std::make_shared<ui::Texture>(width, height);
  std::uint32_t s = 3;
  auto next = [&s] { return static_cast<std::uint8_t>((s = s * 1664525u + 1013904223u) >> 24); };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) t->SetPixel(x, y, {next(), next(), next(), alpha});
  t->MarkChanged();
  return t;
}

// The camera picture turned a quarter and scaled to fill the screen, cropped at the sides as
// the scan screen shows it; an opaque overlay square.
struct Scan : render::SceneDrawer {
  std::shared_ptr<ui::Texture> picture = Picture(64, 40, 255);
  host::Color tint = host::Color::White();
  bool secondDraw = false;
  void Record(render::DrawList& camera, render::DrawList& overlay, const render::Camera*) override {
    const float w = 150, h = 140, left = (kWidth - w) / 2, top = (kHeight - h) / 2;
    camera.Image({{left + w, top + h}, {0, -h}, {-w, 0}}, picture, {0, 0, 1, 1}, tint);
    if (secondDraw) camera.Fill(render::Quad::FromPixelRect(10, 10, 5, 5), {1, 0, 0, 0.5f});
    overlay.Fill(render::Quad::FromPixelRect(40, 60, 8, 8), {0, 1, 0, 1});
  }
};

class GreyPath : public testing_support::HostFixture {
 public:
  void SetUp() override {
    HostFixture::SetUp();
    H().Screen().width = kWidth;
    H().Screen().height = kHeight;
    auto drawer = std::make_unique<Scan>();
    scan_ = drawer.get();
    renderer_ = std::make_unique<render::Renderer>(std::move(drawer));
    renderer_->StripRows(kStrip);
    auto* cam = H().CreateObject("Main Camera");
    cam->AddComponent<render::Camera>();
    gray_ = cam->AddComponent<CamFX_Colors_GrayScale>();
    gradient_ = cam->AddComponent<CamFX_Colors_ElectricGradient>();
    dark_ = cam->AddComponent<CamFX_Colors_DarkColor>();
  }
  void TearDown() override {
    renderer_.reset();
    HostFixture::TearDown();
  }
  std::vector<std::uint32_t> Frame(bool fast) {
    renderer_->GreyFastPath(fast);
    renderer_->RenderFrame();
    const auto& fb = renderer_->Target();
    return {fb.Pixels(), fb.Pixels() + fb.PixelCount()};
  }
  int Strips() const { return (kHeight + kStrip - 1) / kStrip; }
  // The grey camera picture under the three effects, as SetUp leaves it.
  void Restore() {
    gray_->fade = 1;
    for (host::Behaviour* e : std::initializer_list<host::Behaviour*>{gray_, gradient_, dark_}) e->Enabled(true);
    scan_->picture = Picture(64, 40, 255);
    scan_->tint = host::Color::White();
    scan_->secondDraw = false;
  }

  Scan* scan_ = nullptr;
  std::unique_ptr<render::Renderer> renderer_;
  CamFX_Colors_GrayScale* gray_ = nullptr;
  CamFX_Colors_ElectricGradient* gradient_ = nullptr;
  CamFX_Colors_DarkColor* dark_ = nullptr;
};

bool InOverlay(std::size_t i) {
  const int x = static_cast<int>(i % kWidth), y = static_cast<int>(i / kWidth);
  return x >= 40 && x < 48 && y >= 60 && y < 68;
}

TEST_F(GreyPath, GivesTheGeneralPathsPixelsWithinOneLevel) {
  // The picture as drawn, without effects: the level each pixel has on the general path.
  gray_->Enabled(false);
  gradient_->Enabled(false);
  dark_->Enabled(false);
  const std::vector<std::uint32_t> plain = Frame(false);
  gray_->Enabled(true);
  gradient_->Enabled(true);
  dark_->Enabled(true);
  render::EffectChain chain;
  const std::vector<const render::ImageEffect*> effects = {gray_, gradient_, dark_};
  chain.Compile(effects);
  ASSERT_TRUE(chain.IsTableOnly());
  const auto& table = chain.Table();

  const std::vector<std::uint32_t> general = Frame(false);
  EXPECT_EQ(renderer_->GreyStrips(), 0);
  const std::vector<std::uint32_t> fast = Frame(true);
  if (renderer_->GreyStrips() == 0) GTEST_SKIP() << "no one-pass grey draw on this processor";
  EXPECT_EQ(renderer_->GreyStrips(), Strips());
  int exact = 0;
  for (std::size_t i = 0; i < fast.size(); ++i) {
    if (InOverlay(i)) {
      // The overlay is drawn over the grey picture as over the general one.
      ASSERT_EQ(fast[i], general[i]) << i;
      continue;
    }
    const int level = static_cast<int>(render::Luma8(plain[i]));
    ASSERT_EQ(general[i], table[level] | render::kAlphaMask) << i;
    bool near = false;
    for (int d = -1; d <= 1; ++d)
      near = near || (level + d >= 0 && level + d < 256 && fast[i] == (table[level + d] | render::kAlphaMask));
    ASSERT_TRUE(near) << "pixel " << i << " at level " << level;
    exact += fast[i] == general[i];
  }
  EXPECT_GT(exact, static_cast<int>(fast.size()) * 3 / 4);
}

// Wherever the pixels under the effects are not the grey camera picture alone, every strip
// takes the general path and the frame is the same as with the one-pass draw off.
TEST_F(GreyPath, FallsBackWhereThePictureIsNotTheGreyCameraAlone) {
  struct Case {
    const char* name;
    void (*set)(GreyPath&);
  };
  const Case cases[] = {
      {"the grayscale half faded (colour matters)", [](GreyPath& t) { t.gray_->fade = 0.5f; }},
      {"a second draw in the camera layer", [](GreyPath& t) { t.scan_->secondDraw = true; }},
      {"a tinted picture", [](GreyPath& t) { t.scan_->tint = {1, 0.5f, 1, 1}; }},
      {"a translucent picture", [](GreyPath& t) { t.scan_->picture = Picture(64, 40, 200); }},
      {"no effects", [](GreyPath& t) {
         t.gray_->Enabled(false);
         t.gradient_->Enabled(false);
         t.dark_->Enabled(false);
       }},
  };
  // As set up, the one-pass draw is taken (where the processor has it).
  Frame(true);
  const bool available = renderer_->GreyStrips() == Strips();
  for (const Case& c : cases) {
    Restore();
    c.set(*this);
    const std::vector<std::uint32_t> general = Frame(false);
    const std::vector<std::uint32_t> fast = Frame(true);
    EXPECT_EQ(renderer_->GreyStrips(), 0) << c.name;
    EXPECT_EQ(fast, general) << c.name;
  }
  if (!available) GTEST_SKIP() << "no one-pass grey draw on this processor: only the fall-backs were compared";
}

}  // namespace
