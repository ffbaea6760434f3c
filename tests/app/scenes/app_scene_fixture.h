#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/scenes/app_scenes.h"
#include "app/scenes/app_services.h"
#include "app/scenes/items.h"
#include "framework/audio/canary_template.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/camera/camera_option.h"
#include "platform/camera/camera_system.h"
#include "platform/host/memory_pref_store.h"
#include "platform/host/url_opener.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/host_fixture.h"

namespace scenes_test {

// The app's scenes as the program runs them, with the offline networks answering at once and no
// camera, driven by real pointer presses on the named controls.
class AppSceneFixture : public testing_support::HostFixture {
 protected:
  // Everything but the first scene load; `adSeed` fixes which ads the networks draw.
  void InstallApp(int adSeed) {
    H().SetPrefs(std::make_unique<host::MemoryPrefStore>());
    auto urls = std::make_unique<host::RecordingUrlOpener>();
    urls_ = urls.get();
    H().SetUrlOpener(std::move(urls));
    ads::Settings().latencySeconds = 0;
    ads::Settings().fill = 1;
    ads::Settings().seed = adSeed;
    ads::Reseed();
    camera::InstallCameraSource(*camera::ParseCameraOption("none"));
    RegisterCanaryTemplate("/nonexistent");  // no clips: the audio manager plays nothing
    scenes::Pictures::SetFolder(XRAY_PICTURES);
    scenes::InstallAppServices();
    scenes::RegisterAppScenes();
  }

  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) Step(kFrame);
  }

  // Press and release at the control's centre, one frame apart, as a finger would.
  void Click(const std::string& name) {
    host::SceneObject* o = H().Find(name);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    const host::Rect r = o->GetComponent<ui::RectTransform>()->ScreenRect();
    ui::EventSystem& events = ui::EventSystem::Current();
    events.MoveMouse({r.x + r.width / 2, r.y + r.height / 2});
    events.PressMouse();
    Step(kFrame);
    events.ReleaseMouse();
    Step(kFrame);
  }

  // Closes whatever full-screen ad the draw put up (an interstitial's close, a video's skip).
  void DismissAd() {
    Run(5.2f);
    if (H().Find("Close")) Click("Close");
    else if (H().Find("Skip Chip")) Click("Skip Chip");
    Run(0.3f);
  }

  static constexpr float kFrame = 1.0f / 30;
  host::RecordingUrlOpener* urls_ = nullptr;
};

}  // namespace scenes_test
