/*
 * Builds the entry screen: top bar, headline, native-ad card with a loading panel over it, three
 * steps, START and the privacy link. Places are functions of the frame, so one set of elements
 * serves portrait and landscape. CardColumn, TextColumn and CardBox hold the shared geometry, and
 * the other places are derived from them, so a change there moves several elements together. The
 * card is built before the controller that receives it, and the controller before the link whose
 * press it handles.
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
#include "app/scenes/theme.h"

namespace scenes {
namespace th = scenes::theme;
namespace {

// A round switch of the top bar with an icon for each state; `fromRight` is its left edge's
// distance from the bar's right end.
void AudioSwitchButton(host::SceneObject* bar, const char* name, float fromRight, bool music) {
  // The transparent square is the press area, larger than the icon drawn in it.
  ui::Image* hit = look::Rect(name, bar, look::Spot([fromRight](const look::Frame& f) {
                               return look::Box{f.safe.w - fromRight, 16, 144, 144};
                              }),
                              {0, 0, 0, 0});
  host::SceneObject* o = &hit->sceneObject();
  // Centred: (144 - 64) / 2 = 40 on each side.
  const look::Box icon{40, 40, 64, 64};
  // Music uses one icon for both states and tells them apart by colour; sound changes the icon as
  // well. Both images exist at once, and AudioSwitch shows one of them.
  ui::Image* on = look::Icon(std::string(name) + " On", o, music ? "audio-x-generic-symbolic" : "audio-volume-high-symbolic",
                             th::kCyan, icon);
  ui::Image* off = look::Icon(std::string(name) + " Off", o, music ? "audio-x-generic-symbolic" : "audio-volume-muted-symbolic",
                              th::kDisabled, icon);
  look::Clickable(o);
  auto* sw = o->AddComponent<AudioSwitch>();
  sw->music = music;
  sw->onIcon = on;
  sw->offIcon = off;
  look::OnClick(o, sw, &AudioSwitch::Toggle);
}

constexpr float kBar = 176;

// Landscape: the card column on the left, the rest on the right.
look::Box CardColumn(const look::Frame& f) {
  // In a safe area 1080 high starting at 0, top is 200 and avail is 1080 - 48 - 200 = 832.
  const float top = f.safe.y + kBar + 24, avail = f.safe.Bottom() - 48 - top;
  // The card's height follows its width: as wide as fits the height, at most 960.
  const float fixed = NativeAdCardHeight(64, false);
  // At width 64 the image has no height, because the card's padding takes 32 from each side, so
  // `fixed` is everything but the image. The rest is turned back into a width: 360 left for the
  // image gives 360 * 16 / 9 + 64 = 704. From 504 upwards the 960 limit applies. The 64 and the
  // 16:9 must match the card's own sums.
  const float w = std::min(960.0f, (avail - fixed) * 16 / 9 + 64);
  // The height here is the room available, not the card's height, which BuildNativeAdCard works
  // out from the width.
  return {f.safe.x + 48, top, w, avail};
}
// Holds the words, steps, START and privacy link. Landscape starts it 96 right of the card and
// ends it 48 before the safe edge; portrait insets the common column by 48 on both sides.
look::Box TextColumn(const look::Frame& f) {
  if (!f.Landscape()) {
    const look::Box c = look::Column(f);
    return {c.x + 48, c.y, c.w - 96, c.h};
  }
  const look::Box card = CardColumn(f);
  const float x = card.Right() + 96;
  return {x, f.safe.y + kBar, f.safe.Right() - 48 - x, f.safe.h - kBar};
}

// Only the corner and width count. The height is 0 in portrait, so callers that need it ask
// NativeAdCardHeight.
look::Box CardBox(const look::Frame& f) {
  if (f.Landscape()) return CardColumn(f);
  const look::Box c = look::Column(f);
  return {c.x + 48, f.safe.y + 440, c.w - 96, 0};
}

}  // namespace

void BuildEnterScene() {
  host::Host& host = host::Host::Instance();
  SceneBase base = BuildSceneBase(false);
  host::SceneObject* canvas = base.front;
  ui::Image* ground = look::Fill("Entry Ground", canvas)->AddComponent<ui::Image>();
  // The colour changes only from top to bottom, so a texture 4 pixels wide is enough to stretch
  // over the screen.
  ground->SetTexture(render::VerticalGradientTexture(4, 1024, th::kSurface, th::kGround));
  ground->RaycastTarget(false);

  host::SceneObject* bar = look::TopBar(canvas, kBar, {0, 0, 0, 0});
  look::Picture("Bar Mark", bar, look::Box{48, 48, 80, 80}, Pictures::Get("app_mark"));
  look::TextStyle name{th::kHeadingSize, th::kBone, ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft};
  look::Label("Bar Title", bar, look::Box{152, 48, 560, 80}, "X-RAY SCANNER", name, 1);
  // The offsets are 312 and 168, one switch width apart, so the two press areas touch without
  // overlapping and the sound switch ends 24 before the bar's end.
  AudioSwitchButton(bar, "Music Switch", 24 + 144 + 144, true);
  AudioSwitchButton(bar, "Sound Switch", 24 + 144, false);

  // Portrait: a single column; landscape: the card on the left, the words, steps and START on
  // the right.
  look::TextStyle lead{th::kTitleSize, th::kBone, ui::FontStyle::Bold};
  look::Label("Headline", canvas, look::Spot([](const look::Frame& f) {
               const look::Box t = TextColumn(f);
               return look::Box{t.x, f.Landscape() ? t.y + 48 : f.safe.y + 232, t.w, 88};
              }),
              "See through anything", lead, 1);
  look::TextStyle sub{th::kBodySize, th::kSecondary};
  look::Label("Subline", canvas, look::Spot([](const look::Frame& f) {
               const look::Box t = TextColumn(f);
               return look::Box{t.x, f.Landscape() ? t.y + 140 : f.safe.y + 324, t.w, 56};
              }),
              "The prank X-ray camera for your friends.", sub, 1);

  // The native-ad card, and the loading panel over the same place until 4 s.
  NativeAdParts ad = BuildNativeAdCard("Native Ad", canvas, &CardBox, false);
  AttachNativeAdView(ad);
  // From here the card has no opacity until its headline has text.
  ShowWhenFilled(ad);
  // Centred on the card from the same box and height function, so it follows the card in both
  // orientations. On a card 960 wide it starts 120 in from the left edge.
  ui::Image* panel = look::Panel("Loading Panel", canvas, look::Spot([](const look::Frame& f) {
                                  const look::Box c = CardBox(f);
                                  const float h = NativeAdCardHeight(c.w, false);
                                  return look::Box{c.x + (c.w - 720) / 2, c.y + (h - 240) / 2, 720, 240};
                                 }),
                                 th::kCardRadius, th::kSurface, th::kHairline, 2);
  look::TextStyle mono{th::kHeadingSize, th::kCyan, ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft, th::kMonoFont};
  // Left-aligned in a box as wide as the longest word, so the word stays put as dots change.
  ui::Text* loading = look::Label("Loading Text", &panel->sceneObject(), look::Box{360 - 150, 72, 300, 96}, "LOADING.", mono, 1);
  // How it works, in three steps, between the card and the button (beside the card in
  // landscape).
  auto stepsTop = [](const look::Frame& f) {
    // The subline ends 196 below the column's top in landscape, so 264 leaves 68 between them. In
    // portrait the steps follow the card's computed height instead.
    if (f.Landscape()) return TextColumn(f).y + 264;
    const look::Box c = CardBox(f);
    return c.y + NativeAdCardHeight(c.w, false) + 72;
  };
  auto stepCentre = [](const look::Frame& f, int i) {
    const look::Box t = TextColumn(f);
    // Steps stand 328 apart, or a third of the column when that is less. A column 900 wide gives
    // 300, with centres at 150, 450 and 750; the factor i - 1 puts the second step in the middle.
    const float pitch = std::min(328.0f, t.w / 3);
    return t.x + t.w / 2 + static_cast<float>(i - 1) * pitch;
  };
  struct Step {
    const char* icon;
    const char* caption;
  };
  const Step steps[] = {{"view-grid-symbolic", "Pick a thing"},
                        {"camera-photo-symbolic", "Point the camera"},
                        {"image-x-generic-symbolic", "Scan and laugh"}};
  for (int i = 0; i < 3; ++i) {
    const std::string step = "Step " + std::to_string(i + 1);
    // Captures by value: the place function must not refer to the loop counter or to the local
    // helpers, which end before it does.
    ui::Image* disc = look::Panel(step, canvas, look::Spot([=](const look::Frame& f) {
                                   // Half the width is taken off to centre the disc, and the
                                   // corner radius of 72 makes the square a circle.
                                   return look::Box{stepCentre(f, i) - 72, stepsTop(f), 144, 144};
                                  }),
                                  72, th::kRaised, th::kHairline, 2);
    disc->RaycastTarget(false);
    look::Icon(step + " Icon", &disc->sceneObject(), steps[i].icon, th::kCyan, look::Box{36, 36, 72, 72});
    look::TextStyle caption{th::kCaptionSize, th::kSecondary};
    look::Label(step + " Caption", canvas, look::Spot([=](const look::Frame& f) {
                 return look::Box{stepCentre(f, i) - 160, stepsTop(f) + 160, 320, 48};
                }),
                steps[i].caption, caption, 1);
  }

  // START ends 228 above the safe bottom and the privacy link's box begins 192 above it, which
  // leaves 36 between the two press areas. Change the two places together.
  host::SceneObject* start = look::PrimaryButton("Start Button", canvas, "START", look::Spot([](const look::Frame& f) {
                                                  const look::Box t = TextColumn(f);
                                                  return look::Box{t.x, f.safe.Bottom() - 48 - 180 - 160, t.w, 160};
                                                 }));
  auto* next = start->AddComponent<NLoadLevel>();
  next->levelName = kSelectScene;
  // The load waits as long as the fade takes; a shorter delay would cut the fade off.
  next->loadDelay = SceneFade::kSeconds;  // the fade-out's length
  look::OnClick(start, next, &NLoadLevel::LoadLevel);
  // A second listener on the same press: one starts the delayed load, the other the fade.
  FadeOutOnClick(start);

  host::SceneObject* controllerObject = host.CreateObject("Enter Controller");
  auto* controller = controllerObject->AddComponent<EnterController>();
  controller->loading = loading;
  controller->nativeAd = ad.card;

  look::TextStyle link{th::kCaptionSize, th::kSecondary};
  ui::Text* privacy = look::Label("Privacy Link", canvas, look::Spot([](const look::Frame& f) {
                                   const look::Box t = TextColumn(f);
                                   return look::Box{t.x + t.w / 2 - 200, f.safe.Bottom() - 48 - 144, 400, 144};
                                  }),
                                  "Privacy policy", link, 1);
  privacy->RaycastTarget(true);
  // Centred in the link's box: 110 + 180 / 2 is half of 400.
  look::Rect("Privacy Underline", &privacy->sceneObject(), look::Box{110, 92, 180, 2}, th::kSecondary);
  look::Clickable(&privacy->sceneObject());
  look::OnClick(&privacy->sceneObject(), controller, &EnterController::OpenPrivacy);
}

}  // namespace scenes
