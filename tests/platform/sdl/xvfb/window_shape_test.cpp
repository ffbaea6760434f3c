// The app's scan screen in a window that follows the screen, under Xvfb: the window resized
// portrait, landscape, portrait again; the framebuffer and the host's screen follow it, the
// camera picture covers the screen at every shape, and a frozen scan stays frozen.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>
#include <memory>
#include <string>
#include <utility>

#include "app/camera/n_camera.h"
#include "app/scenes/app_scenes.h"
#include "app/scenes/app_services.h"
#include "app/scenes/items.h"
#include "framework/audio/canary_template.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/camera/camera_option.h"
#include "platform/camera/capture_texture.h"
#include "platform/host/host.h"
#include "platform/host/memory_pref_store.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_compositor.h"
#include "platform/sdl/window.h"
#include "platform/ui/keyboard_focus.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/sdl/xvfb/xvfb_server.h"
#include "tests/support/host_fixture.h"

namespace {

// Gives each test its own X server, renderer and window. They are built in that order because the
// window opens on the server's display and is installed on the renderer, and they are taken down
// in reverse.
class WindowShapeTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    server_ = std::make_unique<sdl_test::XvfbServer>();
    // The skip returns from SetUp but TearDown still runs, so TearDown has to cope with a window
    // and renderer that were never made.
    if (!server_->Running()) GTEST_SKIP() << "Xvfb could not start (" << server_->Error() << "): the window tests need it";
    // Remembered before it is overwritten; an empty string stands for a variable that was not set.
    if (const char* d = std::getenv("DISPLAY")) display_ = d;
    setenv("DISPLAY", server_->Display().c_str(), 1);
    // With the Wayland variable gone and the driver named, SDL opens its window on the Xvfb server
    // and not in the desktop session the tests run from. This must be done before the window is
    // opened.
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    H().SetPrefs(std::make_unique<host::MemoryPrefStore>());
    ads::Settings().latencySeconds = 0;
    ads::Settings().fill = 0;  // no full-screen ad over the scan
    camera::InstallCameraSource(*camera::ParseCameraOption("builtin"));
    RegisterCanaryTemplate("/nonexistent");
    scenes::Pictures::SetFolder(XRAY_PICTURES);
    scenes::InstallAppServices();
    scenes::RegisterAppScenes();
    renderer_ = std::make_unique<render::Renderer>(std::make_unique<render::UiCompositor>());
    renderer_->Install();
    sdl::Window::Options options;
    options.width = 540;
    options.height = 960;
    // With this set, the tests expect the screen and the render target to take on the window's 540
    // x 960, whatever size the screen had before.
    options.followScreen = true;
    window_ = sdl::Window::Open(H().Screen().width, H().Screen().height, options);
    ASSERT_TRUE(window_) << "SDL could not open a window on " << server_->Display();
    window_->Install(*renderer_);
  }
  void TearDown() override {
    // The window goes before the renderer it was installed on, and both go before the server that
    // holds the window's display.
    window_.reset();
    renderer_.reset();
    HostFixture::TearDown();
    // The other window tests use the display the process was given.
    if (server_ && server_->Running()) {
      if (display_.empty()) unsetenv("DISPLAY");
      else setenv("DISPLAY", display_.c_str(), 1);
    }
    server_.reset();
  }
  void Resize(int w, int h) {
    // The new size comes back from the X server as an event, so a few frames are stepped to let it
    // arrive and be applied.
    SDL_SetWindowSize(window_->Handle(), w, h);
    Step(1.0f / 30, 3);
  }
  // The shape now matches the window's pixels everywhere it should, and the picture covers it.
  void ExpectTheScreenFollows(int w, int h) {
    int pw = 0, ph = 0;
    SDL_GetWindowSizeInPixels(window_->Handle(), &pw, &ph);
    // An ASSERT here leaves just this helper, not the test that called it. Stopping is right, as
    // the comparisons below mean nothing if the window never took the size.
    ASSERT_EQ(pw, w) << "the window took the size";
    ASSERT_EQ(ph, h);
    EXPECT_EQ(H().Screen().width, w);
    EXPECT_EQ(H().Screen().height, h);
    EXPECT_EQ(renderer_->Target().Width(), w);
    EXPECT_EQ(renderer_->Target().Height(), h);
    const host::Rect safe = H().Screen().safeArea;
    EXPECT_EQ(safe.width, static_cast<float>(w));
    EXPECT_EQ(safe.height, static_cast<float>(h));
    host::SceneObject* view = H().Find("Camera View");
    ASSERT_NE(view, nullptr);
    const host::Rect r = view->GetComponent<ui::RectTransform>()->ScreenRect();
    // The picture may reach past the screen but must not fall short of it by more than half a
    // pixel: at a width of 540, x is at most 0.5 and XMax at least 539.5.
    EXPECT_LE(r.x, 0.5f) << w << " x " << h;
    EXPECT_LE(r.y, 0.5f) << w << " x " << h;
    EXPECT_GE(r.XMax(), static_cast<float>(w) - 0.5f) << w << " x " << h;
    EXPECT_GE(r.YMax(), static_cast<float>(h) - 0.5f) << w << " x " << h;
  }
  camera::CaptureTexture* CameraPicture() {
    NCamera* feed = NCamera::Instance();
    // The feed keeps ownership, so the tests ask for the picture anew each time and do not hold on
    // to the pointer. It is null while there is no feed or no texture.
    return feed ? feed->activeCameraTexture.get() : nullptr;
  }

  std::unique_ptr<sdl_test::XvfbServer> server_;
  std::string display_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<sdl::Window> window_;
};

TEST_F(WindowShapeTest, TheScanScreenFollowsTheWindowAndAFrozenScanStaysFrozen) {
  H().LoadSceneNow(scenes::kScanScene);
  Step(1.0f / 30, 10);
  ExpectTheScreenFollows(540, 960);
  ASSERT_NE(CameraPicture(), nullptr);
  EXPECT_TRUE(CameraPicture()->IsPlaying());

  // Space scans, through the window's keys.
  SDL_Event space{};
  space.type = SDL_KEYDOWN;
  space.key.keysym.sym = SDLK_SPACE;
  // Goes through SDL's queue, so the steps that follow must fetch the event and carry it through
  // to the scan screen.
  SDL_PushEvent(&space);
  Step(1.0f / 30, 5);
  ASSERT_FALSE(CameraPicture()->IsPlaying()) << "the scan froze the picture";
  // An unchanged version after the resizes shows that no newer camera frame has replaced the
  // frozen one.
  const auto frozen = CameraPicture()->Version();

  // The second shape is portrait again but not the starting 540 x 960, so a screen that merely
  // returned to its first size would fail.
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{600, 1000}}) {
    Resize(w, h);
    ExpectTheScreenFollows(w, h);
    EXPECT_FALSE(CameraPicture()->IsPlaying()) << w << " x " << h;
    EXPECT_EQ(CameraPicture()->Version(), frozen) << "the frozen picture is the same one";
    host::SceneObject* again = H().Find("Again Button");
    EXPECT_TRUE(again && again->ActiveInHierarchy()) << "the result controls stay";
  }
}

TEST_F(WindowShapeTest, TabShowsTheFocusAndAMousePressPutsItAway) {
  H().LoadSceneNow(scenes::kScanScene);
  Step(1.0f / 30, 3);
  SDL_Event tab{};
  tab.type = SDL_KEYDOWN;
  tab.key.keysym.sym = SDLK_TAB;
  SDL_PushEvent(&tab);
  Step(1.0f / 30, 2);
  // Without a focus to begin with, the null check at the end would pass without proving anything.
  ASSERT_NE(ui::KeyboardFocus::Current().Focused(), nullptr);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  // A point near the left edge of the 540 x 960 window. No release follows, so the press alone has
  // to put the focus away.
  press.button.x = 5;
  press.button.y = 500;
  SDL_PushEvent(&press);
  Step(1.0f / 30, 2);
  EXPECT_EQ(ui::KeyboardFocus::Current().Focused(), nullptr);
}

TEST_F(WindowShapeTest, F11FillsTheDisplayAndGivesTheWindowBack) {
  H().LoadSceneNow(scenes::kScanScene);
  Step(1.0f / 30, 3);
  SDL_Rect display{};
  // The display's size is asked for, so the test does not depend on how the server was set up.
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  SDL_Event f11{};
  f11.type = SDL_KEYDOWN;
  f11.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&f11);
  Step(1.0f / 30, 5);
  EXPECT_TRUE(window_->FullScreen());
  ExpectTheScreenFollows(display.w, display.h);
  // Full screen is entered with the key and left by a direct call, so both ways of switching are
  // used.
  window_->ToggleFullScreen();
  Step(1.0f / 30, 5);
  EXPECT_FALSE(window_->FullScreen());
  ExpectTheScreenFollows(540, 960);
  // Read after leaving full screen: the state must hold 540 x 960, not the display's size, or the
  // window would open that large next time.
  const sdl::WindowState state = window_->State();
  EXPECT_EQ(state.width, 540) << "the normal size is what is kept";
  EXPECT_EQ(state.height, 960);
  EXPECT_FALSE(state.maximised);
}

TEST_F(WindowShapeTest, AWindowOpensWhereItWasLeft) {
  // The process id keeps test runs at the same time out of each other's folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("window-shape-" + std::to_string(getpid()));
  const std::filesystem::path path = folder / "window.json";
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  struct Case {
    const char* name;
    sdl::WindowState saved;
    int wantX, wantY;  // where it opens
  };
  // On a 1920 x 1080 display the second window would open at (1920 - 700) / 2 = 610 and (1080 -
  // 500) / 2 = 290. Its saved size is kept; only the position is replaced.
  const Case cases[] = {
      {"on the display", {30, 40, 700, 500, false}, 30, 40},
      {"on a display that has gone: centred", {5000, 40, 700, 500, false}, (display.w - 700) / 2, (display.h - 500) / 2},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(sdl::SaveWindowState(path, c.saved));
    sdl::Window::Options options;
    options.followScreen = true;
    options.statePath = path;
    {
      // The 100 x 100 given here must not decide the window's size, as the saved 700 x 500 takes
      // precedence. The inner block ends the window's life before the file is read again, because
      // the state is expected to be written on closing.
      auto w = sdl::Window::Open(100, 100, options);
      ASSERT_TRUE(w) << c.name;
      int x = 0, y = 0, width = 0, height = 0;
      SDL_GetWindowSize(w->Handle(), &width, &height);
      SDL_GetWindowPosition(w->Handle(), &x, &y);
      EXPECT_EQ(width, 700) << c.name;
      EXPECT_EQ(height, 500) << c.name;
      EXPECT_EQ(x, c.wantX) << c.name;
      EXPECT_EQ(y, c.wantY) << c.name;
      SDL_SetWindowSize(w->Handle(), 720, 520);
      // Lets the window take in the events of the resize before it closes.
      w->PumpEvents();
    }
    const auto kept = sdl::LoadWindowState(path);
    ASSERT_TRUE(kept) << c.name;
    EXPECT_EQ(kept->width, 720) << c.name << ": the last size is kept when the window closes";
    EXPECT_EQ(kept->height, 520) << c.name;
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
