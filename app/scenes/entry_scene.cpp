/*
 * Builds the entry screen in one pass on the overlay canvas: ground, top bar, headlines, native-ad
 * card with a loading panel over it, three steps, start button and privacy link. Positions are in
 * canvas units from the top left, and the vertical ones below the card are derived from its
 * computed height. Order matters: the scene base comes first because the start button binds to its
 * fade, and the controller comes after the loading text and card it is given but before the
 * privacy link that calls it.
 */
#include "app/scenes/app_scenes.h"
#include "app/scenes/decor.h"
#include "app/scenes/items.h"
#include "app/scenes/native_ad_card.h"
#include "app/scenes/app_services.h"
#include "app/scenes/scene_kit.h"
#include "platform/ui/rect_transform.h"
#include "app/screens/enter_controller.h"
#include "app/screens/n_load_level.h"
#include "platform/host/host.h"
#include "platform/render/shape_textures.h"
#include "platform/ui/theme.h"

namespace scenes {
namespace th = ui::theme;
namespace {

// A round switch of the top bar with an icon for each state.
void AudioSwitchButton(host::SceneObject* bar, const char* name, float x, bool music) {
  // The hit area is transparent and larger than its icon: 40 + 64 + 40 fills the 144 side, which
  // leaves the icon centred.
  ui::Image* hit = kit::Rect(name, bar, {x, 16}, {144, 144}, {0, 0, 0, 0});
  host::SceneObject* o = &hit->sceneObject();
  // Both icons lie in the same spot, and AudioSwitch shows one at a time. The music switch uses
  // one glyph for both states, so only the colour tells them apart.
  ui::Image* on = kit::Icon(std::string(name) + " On", o, music ? "audio-x-generic-symbolic" : "audio-volume-high-symbolic",
                            th::kCyan, {40, 40}, 64);
  ui::Image* off = kit::Icon(std::string(name) + " Off", o, music ? "audio-x-generic-symbolic" : "audio-volume-muted-symbolic",
                             th::kDisabled, {40, 40}, 64);
  kit::Clickable(o);
  auto* sw = o->AddComponent<AudioSwitch>();
  sw->music = music;
  sw->onIcon = on;
  sw->offIcon = off;
  kit::OnClick(o, sw, &AudioSwitch::Toggle);
}

}  // namespace

void BuildEnterScene() {
  host::Host& host = host::Host::Instance();
  // No camera canvas is asked for, so base.back stays null and everything goes on base.front.
  SceneBase base = BuildSceneBase(false);
  host::SceneObject* canvas = base.front;
  const host::ScreenInfo& screen = host.Screen();
  ui::Image* ground = kit::Fill("Entry Ground", canvas)->AddComponent<ui::Image>();
  // The cast is there because the gradient comes as a pointer to const and SetTexture takes a
  // non-const one. Four pixels of width are enough, as the colour changes only from top to bottom.
  ground->SetTexture(std::const_pointer_cast<ui::Texture>(
      render::VerticalGradientTexture(4, screen.height, th::kSurface, th::kGround)));
  ground->RaycastTarget(false);

  host::SceneObject* bar = kit::TopBar(canvas, 176, {0, 0, 0, 0});
  kit::Picture("Bar Mark", bar, {48, 48}, {80, 80}, Pictures::Get("app_mark"));
  kit::TextStyle name{th::kHeadingSize, th::kBone, ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft};
  kit::Label("Bar Title", bar, "X-RAY SCANNER", {152, 48}, {560, 80}, name);
  // The two 144-wide switches touch each other, and the right one ends 24 before the canvas edge.
  AudioSwitchButton(bar, "Music Switch", th::kCanvasWidth - 24 - 144 - 144, true);
  AudioSwitchButton(bar, "Sound Switch", th::kCanvasWidth - 24 - 144, false);

  kit::TextStyle lead{th::kTitleSize, th::kBone, ui::FontStyle::Bold};
  kit::Label("Headline", canvas, "See through anything", {0, 232}, {th::kCanvasWidth, 88}, lead);
  kit::TextStyle sub{th::kBodySize, th::kSecondary};
  kit::Label("Subline", canvas, "The prank X-ray camera for your friends.", {0, 324}, {th::kCanvasWidth, 56}, sub);

  // The native-ad card, and the loading panel over the same place until 4 s.
  NativeAdParts ad = BuildNativeAdCard("Native Ad", canvas, {48, 440}, 984, false);
  AttachNativeAdView(ad);
  // The card starts at zero alpha and appears once its headline has text.
  ShowWhenFilled(ad);
  const float cardHeight = NativeAdCardHeight(984, false);
  // Centred on the card. For width 984 the card is 989.5 high, so the panel's top is 440 + (989.5
  // - 240) / 2 = 814.75; across, 180 + 720 / 2 gives the card's own middle, 540.
  ui::Image* panel = kit::Panel("Loading Panel", canvas, {180, 440 + (cardHeight - 240) / 2}, {720, 240},
                                th::kCardRadius, th::kSurface, th::kHairline, 2);
  kit::TextStyle mono{th::kHeadingSize, th::kCyan, ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft, th::kMonoFont};
  // Left-aligned in a box as wide as the longest word, so the word stays put as dots change.
  ui::Text* loading = kit::Label("Loading Text", &panel->sceneObject(), "LOADING.", {360 - 150, 72}, {300, 96}, mono);
  // How it works, in three steps, between the card and the button.
  const float stepsTop = 440 + cardHeight + 72;
  struct Step {
    const char* icon;
    const char* caption;
  };
  const Step steps[] = {{"view-grid-symbolic", "Pick a thing"},
                        {"camera-photo-symbolic", "Point the camera"},
                        {"image-x-generic-symbolic", "Scan and laugh"}};
  for (int i = 0; i < 3; ++i) {
    // The 984 of content width is split into three columns of 328, with centres at 212, 540 and
    // 868.
    const float centre = 48 + 164 + static_cast<float>(i) * 328;
    const std::string step = "Step " + std::to_string(i + 1);
    ui::Image* disc = kit::Panel(step, canvas, {centre - 72, stepsTop}, {144, 144}, 72, th::kRaised, th::kHairline, 2);
    disc->RaycastTarget(false);
    kit::Icon(step + " Icon", &disc->sceneObject(), steps[i].icon, th::kCyan, {36, 36}, 72);
    kit::TextStyle caption{th::kCaptionSize, th::kSecondary};
    kit::Label(step + " Caption", canvas, steps[i].caption, {centre - 160, stepsTop + 160}, {320, 48}, caption);
  }

  host::SceneObject* start = kit::PrimaryButton("Start Button", canvas, "START", {48, 2340 - 48 - 180 - 160},
                                                {984, 160});
  auto* next = start->AddComponent<NLoadLevel>();
  next->levelName = kSelectScene;
  next->loadDelay = SceneFade::kSeconds;  // the fade-out's length
  // The same click starts both the delayed load and the fade, so the delay above has to cover the
  // fade.
  kit::OnClick(start, next, &NLoadLevel::LoadLevel);
  FadeOutOnClick(start);

  host::SceneObject* controllerObject = host.CreateObject("Enter Controller");
  auto* controller = controllerObject->AddComponent<EnterController>();
  // The controller works on these two objects, which is why both are built before it.
  controller->loading = loading;
  controller->nativeAd = ad.card;

  kit::TextStyle link{th::kCaptionSize, th::kSecondary};
  ui::Text* privacy = kit::Label("Privacy Link", canvas, "Privacy policy", {340, 2340 - 48 - 96}, {400, 72}, link);
  // The label itself is the click target, so it has to take part in hit testing.
  privacy->RaycastTarget(true);
  // The underline is centred in the 400-wide label: 110 + 180 + 110.
  kit::Rect("Privacy Underline", &privacy->sceneObject(), {110, 56}, {180, 2}, th::kSecondary);
  kit::Clickable(&privacy->sceneObject());
  kit::OnClick(&privacy->sceneObject(), controller, &EnterController::OpenPrivacy);
}

}  // namespace scenes
