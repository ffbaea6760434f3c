/*
 * Registers the scene builders with the host and makes the parts that scenes share. BuildSceneBase
 * sets up the camera, the canvases and the fade cover; BackButton and FadeOutOnClick bind clicks
 * to the fade that is current at that moment, so the base has to be built before them. GoBack
 * finds the control made by BackButton through its object name.
 */
#include "app/scenes/app_scenes.h"

#include "app/scenes/decor.h"
#include "app/scenes/scene_kit.h"
#include "app/screens/n_load_level.h"
#include "framework/core/qz_app_start.h"
#include "platform/host/host.h"
#include "platform/ui/kit/style.h"
#include "app/scenes/theme.h"

namespace scenes {
namespace th = scenes::theme;

void RegisterAppScenes() {
  host::Host& h = host::Host::Instance();
  ui::kit::SetStyle(th::AppStyle());  // the platform's overlays draw in the app's look
  h.RegisterScene(kSplashScene, &BuildSplashScene);
  h.RegisterScene(kEnterScene, &BuildEnterScene);
  h.RegisterScene(kSelectScene, &BuildSelectScene);
  h.RegisterScene(kScanScene, &BuildScanScene);
}

void GoBack() {
  host::Host& h = host::Host::Instance();
  if (host::SceneObject* back = h.Find("Back Button")) {
    if (auto* loader = back->GetComponent<NLoadLevel>()) {
      loader->LoadLevel();
      if (SceneFade* fade = SceneFade::Current()) fade->FadeOut();
    }
    // A back control without a loader still uses up the key, so the app does not quit.
    return;
  }
  // With no back control, screens other than the entry one ignore the key.
  if (h.ActiveSceneName() == kEnterScene) h.Quit();
}

SceneBase BuildSceneBase(bool withCameraCanvas) {
  host::Host& h = host::Host::Instance();
  SceneBase base;
  base.camera = look::MainCamera();
  h.CreateObject("App Start")->AddComponent<QZAppStart>();
  if (withCameraCanvas) base.back = look::Canvas("Camera Canvas", ui::Canvas::RenderMode::ScreenSpaceCamera);
  base.front = look::Canvas("Screen Canvas", ui::Canvas::RenderMode::ScreenSpaceOverlay);
  host::SceneObject* fadeCanvas = look::Canvas("Fade Canvas", ui::Canvas::RenderMode::ScreenSpaceOverlay, 100);
  ui::Image* cover = look::Fill("Fade Cover", fadeCanvas)->AddComponent<ui::Image>();
  cover->Color(host::ToColor(th::kGround));
  // The cover lies over the screen, so it must let presses through to the controls under it.
  cover->RaycastTarget(false);
  fadeCanvas->AddComponent<SceneFade>()->cover = cover;
  return base;
}

host::SceneObject* BackButton(host::SceneObject* topBar, const char* previous) {
  ui::Image* hit = look::Rect("Back Button", topBar, look::Box{16, 16, 144, 144}, {0, 0, 0, 0});
  // The icon sits in the middle of the 144 hit area: 40 + 64 + 40 = 144.
  look::Icon("Back Icon", &hit->sceneObject(), "go-previous-symbolic", th::kBone, look::Box{40, 40, 64, 64});
  host::SceneObject* o = &hit->sceneObject();
  look::Clickable(o);
  auto* loader = o->AddComponent<NLoadLevel>();
  loader->levelName = previous;
  loader->loadDelay = SceneFade::kSeconds;  // the fade-out's length
  look::OnClick(o, loader, &NLoadLevel::LoadLevel);
  FadeOutOnClick(o);
  return o;
}

// With no current fade nothing is bound, and the control's other click actions stay as they were.
void FadeOutOnClick(host::SceneObject* control) {
  if (SceneFade* fade = SceneFade::Current()) look::OnClick(control, fade, &SceneFade::FadeOut);
}

}  // namespace scenes
