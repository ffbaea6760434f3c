/*
 * Builds the opening screen: a gradient ground, the app mark with its captions, and a loading bar.
 * It also places the ad manager and the music, then sets up the delayed load of the next scene and
 * times the fade-out to end with it.
 */
#include "app/scenes/app_scenes.h"
#include "app/scenes/app_services.h"
#include "app/scenes/decor.h"
#include "app/scenes/items.h"
#include "app/scenes/scene_kit.h"
#include "platform/ui/rect_transform.h"
#include "app/screens/n_load_level.h"
#include "app/screens/splash.h"
#include "platform/host/host.h"
#include "platform/render/shape_textures.h"
#include "platform/ui/theme.h"

namespace scenes {
namespace th = ui::theme;

void BuildSplashScene() {
  SceneBase base = BuildSceneBase(false);
  host::SceneObject* canvas = base.front;
  const float h = kit::CanvasHeight();
  const host::ScreenInfo& screen = host::Host::Instance().Screen();
  ui::Image* ground = kit::Fill("Splash Ground", canvas)->AddComponent<ui::Image>();
  // Generated at the screen's pixel size; the cast is there because the image takes a non-const
  // texture.
  ground->SetTexture(std::const_pointer_cast<ui::Texture>(
      render::RadialGradientTexture(screen.width, screen.height, th::kSplashCentre, th::kGround)));
  ground->RaycastTarget(false);

  // The block is centred on the screen, but its children count from its own top-left corner, so
  // the whole group moves together on taller screens.
  host::SceneObject* middle = kit::Node("Splash Middle", canvas, {0, 0}, {th::kCanvasWidth, 900}, kit::Edge::Centre);
  // Comes before the mark so that it lies beneath it.
  kit::Glow("App Mark Glow", middle, {360, 140}, {360, 360}, 80);
  kit::Picture("App Mark", middle, {360, 140}, {360, 360}, Pictures::Get("app_mark"));
  kit::TextStyle title{th::kTitleSize, th::kCyan, ui::FontStyle::Bold};
  kit::Label("App Name", middle, "X-RAY SCANNER", {0, 548}, {th::kCanvasWidth, 88}, title);
  kit::TextStyle caption{th::kCaptionSize, th::kSecondary};
  kit::Label("App Caption", middle, "prank X-ray camera", {0, 640}, {th::kCanvasWidth, 48}, caption);
  ui::Image* track = kit::Rect("Loading Track", middle, {420, 888}, {240, 6}, th::kRaised);
  ui::Image* segment = kit::Rect("Loading Segment", &track->sceneObject(), {0, 0}, {80, 6}, th::kCyan);
  auto* bar = track->sceneObject().AddComponent<LoadingBar>();
  bar->segment = &segment->rectTransform();
  (void)h;

  // The first scene holds the ad manager: it starts both networks and stays for the whole run.
  PlaceAdManager();
  host::Host::Instance().CreateObject("Music")->AddComponent<BackgroundMusic>();

  host::SceneObject* splash = host::Host::Instance().CreateObject("Splash");
  auto* loader = splash->AddComponent<NLoadLevel>();
  loader->levelName = kEnterScene;
  // loadDelay is the loader's own default, so the fade follows it if that changes: a delay of 3 s
  // with a fade of 0.5 s would start fading at 2.5 s. Without a current fade, the load simply runs
  // unfaded.
  if (SceneFade* fade = SceneFade::Current()) fade->fadeOutAt = loader->loadDelay - SceneFade::kSeconds;
  splash->AddComponent<Splash>();
}

}  // namespace scenes
