// The window under Xvfb: the composed test scene shown, a click injected, the presented
// picture checked, and the same frames rendered headless for comparison.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include <dlfcn.h>
#include <memory>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/memory_pref_store.h"
#include "platform/render/renderer.h"
#include "platform/render/pixel.h"
#include "app/demo/test_scene.h"
#include "platform/render/ui_compositor.h"
#include "platform/sdl/window.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/sdl/xvfb/xvfb_server.h"
#include "tests/support/host_fixture.h"

// The X libraries keep a few process-lifetime allocations that the leak checker would report.
// SDL loads them at run time and unloads them when video shuts down, which would leave their
// frames unnamed: they are loaded here first, never to be unloaded, so the names below match.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11.so\nleak:libxcb.so\nleak:libXext.so\nleak:libXi.so\nleak:libXcursor.so\n"
         "leak:libXrandr.so\nleak:libxkbcommon.so\nleak:libSDL2\nleak:libdbus\nleak:libGL.so\n"
         "leak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}

namespace {

sdl_test::XvfbServer* server = nullptr;

class XvfbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server = new sdl_test::XvfbServer();
    if (server->Running()) {
      setenv("DISPLAY", server->Display().c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      setenv("SDL_VIDEODRIVER", "x11", 1);
      // The picture is checked, not the graphics driver: SDL's own software renderer.
      setenv("SDL_RENDER_DRIVER", "software", 1);
      for (const char* lib : {"libX11.so.6", "libX11-xcb.so.1", "libxcb.so.1", "libXext.so.6", "libXi.so.6",
                              "libXcursor.so.1", "libXrandr.so.2", "libXfixes.so.3", "libXss.so.1",
                              "libxkbcommon.so.0", "libGL.so.1", "libGLX_mesa.so.0",
                              "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_LAZY | RTLD_GLOBAL | RTLD_NODELETE);
    }
  }
  void TearDown() override {
    delete server;
    server = nullptr;
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// Counts saves, to see that closing the window stores the preferences.
class CountingPrefs : public host::PrefStore {
 public:
  explicit CountingPrefs(int* saves) : saves_(saves) {}
  int GetInt(std::string_view key, int d) const override { return store_.GetInt(key, d); }
  std::string GetString(std::string_view key, std::string_view d) const override { return store_.GetString(key, d); }
  void SetInt(std::string_view key, int v) override { store_.SetInt(key, v); }
  void SetString(std::string_view key, std::string_view v) override { store_.SetString(key, v); }
  bool HasKey(std::string_view key) const override { return store_.HasKey(key); }
  void DeleteKey(std::string_view key) override { store_.DeleteKey(key); }
  void DeleteAll() override { store_.DeleteAll(); }
  bool Save() override {
    ++*saves_;
    return true;
  }

 private:
  host::MemoryPrefStore store_;
  int* saves_;
};

class WindowTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    if (!server || !server->Running())
      GTEST_SKIP() << "Xvfb could not start (" << (server ? server->Error() : "not started")
                   << "): the window tests need it";
    H().Screen().width = 1080;
    H().Screen().height = 2340;
  }
  void TearDown() override {
    window_.reset();
    renderer_.reset();
    HostFixture::TearDown();
  }
  // The composed scene with a renderer; with a window when `windowed`.
  void Start(bool windowed) {
    renderer_ = std::make_unique<render::Renderer>(std::make_unique<render::UiCompositor>());
    renderer_->StripRows(64);
    renderer_->Install();
    if (windowed) {
      sdl::Window::Options options;
      options.width = 270;
      options.height = 600;  // taller than the picture: bars above and below
      window_ = sdl::Window::Open(1080, 2340, options);
      ASSERT_TRUE(window_) << "SDL could not open a window on " << server->Display();
      window_->Install(*renderer_);
      window_->KeepPresentedPicture(true);
    }
    scene_ = demo::test_scene::Build();
  }
  host::Vector2 ButtonCentreOnScreen() {
    const auto c = ui::RectTransform::Of(*scene_.scanButton).ScreenCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  // Where a framebuffer pixel shows in the window's output picture.
  host::Color32 Presented(int fbX, int fbY) {
    const sdl::Geometry g = window_->CurrentGeometry();
    const host::Vector2 w = window_->FramebufferToWindow({fbX + 0.5f, fbY + 0.5f});
    return window_->PresentedPixel(static_cast<int>(w.x * g.outputWidth / g.windowWidth),
                                   static_cast<int>(w.y * g.outputHeight / g.windowHeight));
  }
  void PushMouse(Uint32 type, host::Vector2 windowPoint) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<Sint32>(windowPoint.x);
      e.motion.y = static_cast<Sint32>(windowPoint.y);
    } else {
      e.button.x = static_cast<Sint32>(windowPoint.x);
      e.button.y = static_cast<Sint32>(windowPoint.y);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    e.button.windowID = 0;
    SDL_PushEvent(&e);
  }
  void ClickOnButton() {
    const host::Vector2 s = ButtonCentreOnScreen();
    const host::Vector2 w = window_->FramebufferToWindow({s.x, static_cast<float>(H().Screen().height) - s.y});
    PushMouse(SDL_MOUSEMOTION, w);
    PushMouse(SDL_MOUSEBUTTONDOWN, w);
    PushMouse(SDL_MOUSEBUTTONUP, w);
  }
  std::vector<std::uint32_t> FramebufferCopy() const {
    return {renderer_->Target().Pixels(), renderer_->Target().Pixels() + renderer_->Target().PixelCount()};
  }

  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<sdl::Window> window_;
  demo::test_scene::Objects scene_;
};

// A point of the wall behind the hand, and one on a bone of the middle finger.
constexpr int kWallX = 150, kWallY = 600;

TEST_F(WindowTest, ShowsTheSceneAndAClickSwitchesTheXrayLook) {
  Start(true);
  Step(1.0f / 60, 3);
  ASSERT_EQ(window_->Presents(), 1) << "a still scene is shown once; frames that change nothing present nothing";
  const host::Color32 fbWall = renderer_->Target().GetPixel(kWallX, kWallY);
  const host::Color32 shownWall = Presented(kWallX, kWallY);
  EXPECT_GT(fbWall.r, 150);  // the grey photo's bright wall
  EXPECT_NEAR(shownWall.r, fbWall.r, 12);
  EXPECT_NEAR(shownWall.g, fbWall.g, 12);
  EXPECT_NEAR(shownWall.b, fbWall.b, 12);
  // The letterbox bar above the picture is black.
  const host::Color32 bar = window_->PresentedPixel(135, 2);
  EXPECT_EQ(bar.r + bar.g + bar.b, 0);

  ClickOnButton();
  Step(1.0f / 60, 2);
  const host::Color32 xray = Presented(kWallX, kWallY);
  EXPECT_LT(xray.r + xray.g + xray.b, 150) << "the wall is now the dark ground";
  EXPECT_GT(xray.b, xray.r);
}

// A frame that drew a few strips again updates those rows of the window only, and the window
// then shows what a frame drawn and shown whole shows.
TEST_F(WindowTest, AFrameDrawnInPartShowsAsTheWholeFrameWould) {
  Start(true);
  Step(1.0f / 60, 2);
  auto shown = [&] {
    const sdl::Geometry g = window_->CurrentGeometry();
    std::vector<std::uint32_t> picture;
    for (int y = 0; y < g.outputHeight; ++y)
      for (int x = 0; x < g.outputWidth; ++x) picture.push_back(render::Pack(window_->PresentedPixel(x, y)));
    return picture;
  };
  auto& button = ui::RectTransform::Of(*scene_.scanButton);
  button.AnchoredPosition(button.AnchoredPosition() + host::Vector2{40, 90});
  const int presents = window_->Presents();
  Step(1.0f / 60);
  ASSERT_FALSE(renderer_->Damage().None());
  ASSERT_FALSE(renderer_->Damage().Whole());
  EXPECT_EQ(window_->Presents(), presents + 1);
  const std::vector<std::uint32_t> inPart = shown();
  renderer_->Invalidate();
  Step(1.0f / 60);
  ASSERT_TRUE(renderer_->Damage().Whole());
  EXPECT_TRUE(inPart == shown()) << "the rows shown again join the rows kept";
}

TEST_F(WindowTest, HeadlessFramesAreIdenticalToWindowedOnes) {
  std::vector<std::uint32_t> windowed, headless;
  host::Vector2 click;
  {
    Start(true);
    Step(1.0f / 60, 2);
    click = ButtonCentreOnScreen();
    ClickOnButton();
    Step(1.0f / 60, 3);
    windowed = FramebufferCopy();
    window_.reset();
    renderer_.reset();
  }
  host::Host::ResetForTests();
  H().Screen().width = 1080;
  H().Screen().height = 2340;
  Start(false);
  Step(1.0f / 60, 2);
  auto& events = ui::EventSystem::Current();
  events.MoveMouse(click);
  events.PressMouse();
  events.ReleaseMouse();
  Step(1.0f / 60, 3);
  headless = FramebufferCopy();
  ASSERT_EQ(windowed.size(), headless.size());
  EXPECT_TRUE(windowed == headless);
  // And the click did switch the look in both (not two identical untouched frames).
  EXPECT_LT(render::Luma8(headless[static_cast<std::size_t>(kWallY) * 1080 + kWallX]), 60u);
}

TEST_F(WindowTest, ClosingQuitsAndSavesAndEscapeAsksToGoBack) {
  int saves = 0;
  H().SetPrefs(std::make_unique<CountingPrefs>(&saves));
  Start(true);
  int backs = 0;
  window_->onBack = [&backs] { ++backs; };
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&key);
  Step(1.0f / 60);
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(H().QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Step(1.0f / 60);
  EXPECT_TRUE(H().QuitRequested());
  EXPECT_EQ(saves, 1);
}

}  // namespace
