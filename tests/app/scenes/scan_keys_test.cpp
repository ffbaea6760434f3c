/*
 * Works the scan screen by key presses and checks that Space toggles between live and revealed,
 * while S writes a file only when a picture is revealed. Saving needs an installed renderer and
 * ends in the capture queue, so simulated frames alone do not prove a file is written; the test
 * waits for the queue before counting files in its own temporary gallery.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/scenes/app_scenes.h"
#include "app/scenes/app_services.h"
#include "app/scenes/items.h"
#include "framework/audio/canary_template.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/camera/camera_option.h"
#include "platform/capture/capture_queue.h"
#include "platform/capture/gallery.h"
#include "platform/host/memory_pref_store.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_compositor.h"
#include "platform/ui/event_system.h"
#include "tests/support/host_fixture.h"

namespace {

namespace fs = std::filesystem;

// The scan screen driven by its keys alone, the offline networks filling no ad.
class ScanKeysTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    H().SetPrefs(std::make_unique<host::MemoryPrefStore>());
    ads::Settings().latencySeconds = 0;
    ads::Settings().fill = 0;
    camera::InstallCameraSource(*camera::ParseCameraOption("builtin"));
    RegisterCanaryTemplate("/nonexistent");
    scenes::Pictures::SetFolder(XRAY_PICTURES);
    capture::Gallery::SetFolder(gallery_);
    scenes::InstallAppServices();
    scenes::RegisterAppScenes();
    renderer_ = std::make_unique<render::Renderer>(std::make_unique<render::UiCompositor>());
    renderer_->Install();  // a save captures the drawn screen
    H().LoadSceneNow(scenes::kScanScene);
    Step(kFrame, 5);
  }
  // The renderer goes before the host is torn down. Passing an error code keeps a failed removal
  // from throwing.
  void TearDown() override {
    renderer_.reset();
    HostFixture::TearDown();
    std::error_code ec;
    fs::remove_all(gallery_, ec);
  }
  void Press(ui::Key key) {
    ui::EventSystem::Current().PressKey({key, false});
    Step(kFrame, 3);  // the key, then the tap it makes
  }
  // A missing object and an inactive one both count as not shown.
  bool Shown(const char* name) {
    host::SceneObject* o = H().Find(name);
    return o && o->ActiveInHierarchy();
  }
  std::size_t Saved() {
    std::size_t n = 0;
    std::error_code ec;
    // If the folder does not exist, the error code leaves an end iterator and the count is 0.
    // Subfolders are searched but not counted themselves.
    for (const auto& e : fs::recursive_directory_iterator(gallery_, ec)) n += e.is_regular_file();
    return n;
  }

  static constexpr float kFrame = 1.0f / 30;
  std::unique_ptr<render::Renderer> renderer_;
  // The process id keeps test processes running side by side out of each other's files.
  const fs::path gallery_ = fs::temp_directory_path() / ("scan-keys-" + std::to_string(getpid()));
};

TEST_F(ScanKeysTest, SpaceScansAndScansAgainAndSSavesOnlyARevealedPicture) {
  ASSERT_TRUE(Shown("Scan Button"));
  Press(ui::Letter('s'));
  for (int i = 0; i < 10; ++i) Step(kFrame);
  EXPECT_EQ(Saved(), 0u) << "nothing to save before a scan";

  Press(ui::Key::Space);
  EXPECT_FALSE(Shown("Scan Button"));
  EXPECT_TRUE(Shown("Again Button")) << "revealed";

  Press(ui::Letter('s'));
  EXPECT_FALSE(Shown("Again Button")) << "the controls hide while saving";
  // 70 frames are about 2.3 simulated seconds.
  for (int i = 0; i < 70; ++i) Step(kFrame);
  ASSERT_TRUE(Shown("Again Button")) << "and come back";
  ASSERT_TRUE(capture::CaptureQueue::Shared().WaitIdle(std::chrono::seconds(10)));
  EXPECT_EQ(Saved(), 1u);

  Press(ui::Key::Space);
  EXPECT_TRUE(Shown("Scan Button")) << "live again";
  EXPECT_FALSE(Shown("Again Button"));
}

}  // namespace
