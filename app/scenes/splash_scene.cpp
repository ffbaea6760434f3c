/*
 * Shows the app's mark and a loading bar while a timed loader brings up the enter scene, and
 * creates the ad manager and the music on the way. The visible content hangs from one fixed-size
 * node centred in the frame, so the boxes inside it are plain numbers for both orientations. The
 * loader's delay also sets when the fade-out begins.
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
#include "app/scenes/theme.h"

namespace scenes {
namespace th = scenes::theme;

void BuildSplashScene() {
  SceneBase base = BuildSceneBase(false);
  host::SceneObject* canvas = base.front;
  ui::Image* ground = look::Fill("Splash Ground", canvas)->AddComponent<ui::Image>();
  ground->RaycastTarget(false);
  // The layout callback can outlive the image, so it holds a reference that it checks at each run.
  host::Ref<ui::Image> groundRef = ground;
  // The gradient is made at the screen's pixel size, so it has to be made again at each layout.
  look::OnLayout(&ground->sceneObject(), [groundRef](const look::Frame&) {
    const host::ScreenInfo& screen = host::Host::Instance().Screen();
    if (ui::Image* g = groundRef.Get())
      g->SetTexture(render::RadialGradientTexture(screen.width, screen.height, th::kSplashCentre, th::kGround));
  });

  // The same content in the middle of either shape.
  host::SceneObject* middle = look::Node("Splash Middle", canvas, look::Spot([](const look::Frame& f) {
                                          // A frame of 1080 x 2340 puts the node at (0, 720);
                                          // turned to 2340 x 1080 it is at (630, 90).
                                          return look::Box{(f.width - th::kCanvasWidth) / 2, (f.height - 900) / 2,
                                                           th::kCanvasWidth, 900};
                                         }));
  look::Glow("App Mark Glow", middle, look::Box{360, 140, 360, 360}, 80);
  look::Picture("App Mark", middle, look::Box{360, 140, 360, 360}, Pictures::Get("app_mark"));
  look::TextStyle title{th::kTitleSize, th::kCyan, ui::FontStyle::Bold};
  look::Label("App Name", middle, look::Box{0, 548, th::kCanvasWidth, 88}, "X-RAY SCANNER", title, 1);
  look::TextStyle caption{th::kCaptionSize, th::kSecondary};
  look::Label("App Caption", middle, look::Box{0, 640, th::kCanvasWidth, 48}, "prank X-ray camera", caption, 1);
  ui::Image* track = look::Rect("Loading Track", middle, look::Box{420, 888, 240, 6}, th::kRaised);
  // A child of the track, so its box counts from the track's left end; it covers a third of the
  // 240 units.
  ui::Image* segment = look::Rect("Loading Segment", &track->sceneObject(), look::Box{0, 0, 80, 6}, th::kCyan);
  auto* bar = track->sceneObject().AddComponent<LoadingBar>();
  bar->segment = &segment->rectTransform();

  // The first scene holds the ad manager: it starts both networks and stays for the whole run.
  PlaceAdManager();
  host::Host::Instance().CreateObject("Music")->AddComponent<BackgroundMusic>();

  host::SceneObject* splash = host::Host::Instance().CreateObject("Splash");
  auto* loader = splash->AddComponent<NLoadLevel>();
  loader->levelName = kEnterScene;
  // Reads the loader's delay, so the loader must exist first. A delay of 3 seconds and a fade of
  // 0.5 would start the fade at 2.5, to end as the load begins. Without a current fade the load
  // goes ahead alone.
  if (SceneFade* fade = SceneFade::Current()) fade->fadeOutAt = loader->loadDelay - SceneFade::kSeconds;
  splash->AddComponent<Splash>();
}

}  // namespace scenes
