/*
 * Runs one full-screen ad at a time, from putting up its canvas to reporting its outcome. Show
 * registers a layout callback that builds the controls for the current screen and then refreshes
 * them; a later layout repeats this while spec_, elapsed_ and ended_ stay in the view. Between
 * layouts, Update advances elapsed_ and either ends the ad or calls Refresh. The buttons check the
 * same CloseVisible and SkipAvailable that Refresh uses to offer them. All endings pass through
 * End, which takes down the canvas before it calls onEnd.
 */
#include "platform/ads/full_screen_ad_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ads/ad_click_target.h"
#include "platform/ads/overlay_kit.h"
#include "platform/host/host.h"
#include "platform/render/icon_theme.h"
#include "platform/render/shape_textures.h"
#include "platform/ui/image_view.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/kit/style.h"
#include "platform/ui/layout_pass.h"

namespace ads {
namespace {

using host::Color32;
using host::Vector2;

host::Ref<FullScreenAdView> g_active;

// Anchors as fractions of the parent, x from the left and y from the bottom, so offsets down from
// a top anchor are negative.
constexpr Vector2 kTop{0.5f, 1}, kTopLeft{0, 1}, kTopRight{1, 1}, kBottom{0.5f, 0}, kCentre{0.5f, 0.5f};

// Screen size in canvas units of an overlay canvas.
float CanvasHeight() {
  return static_cast<float>(host::Host::Instance().Screen().height) * kit::UnitsPerPixel();
}
float CanvasWidth() { return static_cast<float>(host::Host::Instance().Screen().width) * kit::UnitsPerPixel(); }
bool Wide() { return CanvasWidth() > CanvasHeight(); }

}  // namespace

FullScreenAdView* FullScreenAdView::Show(Spec spec) {
  if (Active() || !spec.creative) return nullptr;
  host::SceneObject* root = kit::MakeOverlayCanvas("Full-screen Ad", kit::kOverlayOrder + 10);
  auto* view = root->AddComponentWith<FullScreenAdView>([&](FullScreenAdView& v) { v.spec_ = std::move(spec); });
  g_active = view;
  // Built by the layout pass, now and again whenever the screen changes; the ad's state (time,
  // outcome) lives in the view and goes on.
  host::Ref<FullScreenAdView> ref = view;
  auto* pass = root->GetComponent<ui::LayoutPass>();
  // Holds a reference and looks it up at each layout, so a layout that finds the view gone does
  // nothing. Refresh has to follow Build: the new bar has no width and the new chip no text until
  // elapsed_ is applied to them.
  pass->onLayout = [ref](const ui::Frame&) {
    if (FullScreenAdView* v = ref.Get()) {
      v->Build();
      v->Refresh();
    }
  };
  pass->Run();
  return view;
}

FullScreenAdView* FullScreenAdView::Active() {
  FullScreenAdView* v = g_active.Get();
  return v && !v->ended_ ? v : nullptr;
}

void FullScreenAdView::Build() {
  host::SceneObject* root = &sceneObject();
  // Loops over a copy of the child list, so that destroying children cannot disturb the loop. The
  // builder then points the references used by Refresh at the new controls.
  const std::vector<host::SceneObject*> old = root->Children();
  for (host::SceneObject* child : old) host::Host::Instance().Destroy(child);
  if (spec_.kind == Kind::Interstitial) BuildInterstitial(root);
  else BuildVideo(root);
}

void FullScreenAdView::BuildInterstitial(host::SceneObject* root) {
  const HouseAd& ad = *spec_.creative;
  const ui::kit::Style& st = ui::kit::CurrentStyle();
  // The scrim catches every touch, so nothing of the app below reacts.
  kit::Picture("Scrim", root, kit::Fill(), nullptr, {0, 0, 0, 217});
  const bool wide = Wide();
  // Portrait: 960 x 1500, the creative on top; landscape: 1500 x 960, the creative on the left
  // and the texts on the right.
  const float cardW = wide ? std::min(1500.0f, CanvasWidth() - 96) : 960.0f;
  const float cardH = wide ? std::min(960.0f, CanvasHeight() - 96) : std::min(1500.0f, CanvasHeight() - 160);
  ui::Image* card = kit::Panel("Card", root, kit::At(kCentre, {0, 0}, {cardW, cardH}), st.cardRadius, st.surface,
                               st.hairline, 2);
  host::SceneObject* c = &card->sceneObject();
  constexpr float kPad = 40;
  // Landscape gives the creative 55% of the width left after three gaps, unless its 16:9 height
  // would overrun the card. A 1500 x 960 card has 1380 left, so the creative is 759 x 427 and the
  // texts start at 839, 621 wide. A 960 wide portrait card gives 880 x 495, with the texts from
  // 575 down.
  const float creativeW = wide ? std::min((cardW - 3 * kPad) * 0.55f, (cardH - 2 * kPad) * 16 / 9) : cardW - 2 * kPad;
  const float creativeH = creativeW * 9 / 16;
  const float textX = wide ? kPad + creativeW + kPad : kPad;
  const float textW = cardW - textX - kPad;
  const float textTop = wide ? kPad + 136 : kPad + creativeH + kPad;  // below the close button in landscape
  kit::Picture("Creative", c, kit::At(kTopLeft, {kPad, wide ? -(cardH - creativeH) / 2 : -kPad}, {creativeW, creativeH}, kTopLeft),
               ad.image);
  kit::AdBadge(c, kit::At(kTopLeft, {kPad + 24, wide ? -(cardH - creativeH) / 2 - 24 : -64}, {84, 48}, kTopLeft));
  kit::Picture("Icon", c, kit::At(kTopLeft, {textX, -textTop}, {144, 144}, kTopLeft), ad.icon);
  kit::Label("Headline", c, kit::At(kTopLeft, {textX + 168, -textTop}, {textW - 168, 144}, kTopLeft), ad.headline,
             st.headingSize, st.text, ui::TextAnchor::MiddleLeft, true, nullptr, 2);
  constexpr float kCta = 144, kAdvertiser = 60;
  const float bodyTop = textTop + 144 + 32;
  // The body takes what remains between the icon row and the button: 751 to 1200 below the top of
  // a 960 x 1500 portrait card. The floor of 60 below keeps its height positive on a short card.
  const float bodyBottom = cardH - (kPad + kAdvertiser + 24 + kCta + 32);
  kit::Label("Body", c, kit::At(kTopLeft, {textX, -bodyTop}, {textW, std::max(60.0f, bodyBottom - bodyTop)}, kTopLeft),
             ad.body, st.bodySize, st.secondary, ui::TextAnchor::UpperLeft, false, nullptr, 4);
  ui::Button* cta = kit::PillButton("Call To Action", c,
                                    kit::At({0, 0}, {textX, kPad + kAdvertiser + 24}, {textW, kCta}, {0, 0}),
                                    ad.callToAction, false);
  cta->onClick().AddListener({this, &FullScreenAdView::ClickCallToAction});
  kit::Label("Advertiser", c, kit::At({0, 0}, {textX, kPad}, {textW, kAdvertiser}, {0, 0}), ad.advertiser, 28,
             st.secondary, ui::TextAnchor::MiddleCenter, false, nullptr, 1);

  // A 112 disc in a touch target of the minimum size.
  host::SceneObject* closeTarget = kit::Node("Close", c, kit::At(kTopRight, {-8, -8}, {st.minTouch, st.minTouch}, kTopRight));
  // Invisible, but it gives the whole target a graphic to be hit on; the smaller disc lets touches
  // through to it.
  closeTarget->AddComponent<ui::Image>()->Color({0, 0, 0, 0});
  ui::Image* close = kit::Panel("Close Disc", closeTarget, kit::At(kCentre, {0, 0}, {112, 112}), 56, st.raised,
                                st.hairline, 2);
  close->RaycastTarget(false);
  if (auto icon = render::SymbolicIcon("window-close-symbolic", st.text, 64))
    kit::Picture("Close Icon", &close->sceneObject(), kit::At(kCentre, {0, 0}, {56, 56}), icon)->RaycastTarget(false);
  else
    kit::Label("Close Icon", &close->sceneObject(), kit::Fill(), "\u2715", 48, st.text, ui::TextAnchor::MiddleCenter,
               true, nullptr, 1);
  closeTarget->AddComponent<ui::Button>()->onClick().AddListener({this, &FullScreenAdView::Close});
  close_ = closeTarget;
}

void FullScreenAdView::BuildVideo(host::SceneObject* root) {
  const HouseAd& ad = *spec_.creative;
  const ui::kit::Style& st = ui::kit::CurrentStyle();
  const float h = CanvasHeight(), w = CanvasWidth();
  const bool wide = w > h;
  kit::Picture("Backdrop", root, kit::Fill(), render::VerticalGradientTexture(8, 256, ad.top, ad.bottom));
  // The creative moves: its picture drifts and zooms, lights float over it, the icon breathes.
  // Landscape: the picture letterboxed in the middle, the texts over its lower part.
  const float picW = wide ? std::min(w, (h - 20) * 16 / 9) : 1080.0f;
  const float picY = wide ? 0 : h * 0.12f;
  auto* picture = kit::Node("Picture", root, kit::At(kCentre, {0, picY}, {picW, picW * 9.0f / 16}))->AddComponent<ui::ImageView>();
  picture->SetTexture(ad.image);
  picture_ = picture;
  for (int i = 0; i < 3; ++i) {
    // Refresh finds the lights by this name to move them; under another name they would stay at
    // the centre.
    auto* light = kit::Picture("Light", root, kit::At(kCentre, {0, 0}, {220, 220}),
                               render::GlowTexture(40, 40, 20, 60, {ad.accent.r, ad.accent.g, ad.accent.b, 120}));
    light->RaycastTarget(false);
  }
  // Picture and icon sit at equal distances from the middle in portrait: at a canvas height of
  // 1920, 230 above and 230 below.
  const float iconY = wide ? 150 : -h * 0.12f;
  ui::Image* ring = kit::Picture("Pulse", root, kit::At(kCentre, {0, iconY}, {260, 260}),
                                 render::GlowTexture(192, 192, 48, 40, {ad.accent.r, ad.accent.g, ad.accent.b, 140}));
  ring->RaycastTarget(false);
  pulse_ = &ring->sceneObject();
  kit::Picture("Icon", root, kit::At(kCentre, {0, iconY}, {192, 192}), ad.icon)->RaycastTarget(false);
  kit::Label("Headline", root, kit::At(kCentre, {0, iconY - 170}, {960, 70}), ad.headline, st.headingSize, st.text,
             ui::TextAnchor::MiddleCenter, true, nullptr, 1);
  kit::Label("Body", root, kit::At(kCentre, {0, iconY - 290}, {960, 150}), ad.body, st.bodySize, st.text,
             ui::TextAnchor::UpperCenter, false, nullptr, 3);
  const float ctaY = wide ? 130 : 220;
  ui::Button* cta = kit::PillButton("Call To Action", root, kit::At(kBottom, {0, ctaY}, {720, 144}, kBottom),
                                    ad.callToAction, false);
  cta->onClick().AddListener({this, &FullScreenAdView::ClickCallToAction});
  kit::Label("Advertiser", root, kit::At(kBottom, {0, ctaY - 90}, {960, 50}, kBottom), ad.advertiser, 28, st.text,
             ui::TextAnchor::MiddleCenter, false, nullptr, 1);
  kit::AdBadge(root, kit::At(kTopLeft, {48, -56}, {84, 48}, kTopLeft));

  // A thin progress bar along the top, and the skip chip at the top right.
  kit::Picture("Progress Track", root, {{0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 10}}, nullptr, {255, 255, 255, 50});
  // Pinned at its left end, so the width set by Refresh grows to the right.
  progress_ = &kit::Picture("Progress", root, kit::At(kTopLeft, {0, 0}, {0, 10}, kTopLeft), nullptr, st.primary)->rectTransform();
  ui::Image* chip = kit::Panel("Skip Chip", root, kit::At(kTopRight, {-48, -40}, {280, st.minTouch}, kTopRight), 72,
                               {0x05, 0x0B, 0x14, 200}, st.hairline, 2);
  chipText_ = kit::Label("Skip Text", &chip->sceneObject(), kit::Fill(), "", 34, st.text, ui::TextAnchor::MiddleCenter,
                         false, st.monoFont, 1);
  chip->sceneObject().AddComponent<ui::Button>()->onClick().AddListener({this, &FullScreenAdView::Skip});
  chip_ = &chip->sceneObject();
  if (!spec_.label.empty())
    kit::Label("Caption", root, kit::At(kTopRight, {-48, -196}, {280, 44}, kTopRight), spec_.label, st.captionSize,
               st.secondary, ui::TextAnchor::MiddleCenter, false, nullptr, 1);
}

bool FullScreenAdView::CloseVisible() const {
  return spec_.kind == Kind::Interstitial && !ended_ && elapsed_ >= spec_.closeAfterSeconds;
}

bool FullScreenAdView::SkipAvailable() const {
  // If skipAfterSeconds is not below lengthSeconds, Update finishes the video before a skip is
  // offered.
  return spec_.kind == Kind::Video && !ended_ && elapsed_ >= spec_.skipAfterSeconds;
}

std::string FullScreenAdView::ChipText() const {
  if (spec_.kind != Kind::Video) return "";
  if (SkipAvailable()) return "Skip \u203A";
  // Rounds up: with a skip at 5 s, 3.2 s elapsed leaves 1.8 and reads "Skip in 2". The floor of 1
  // matters once the ad has ended, when the time left can be zero or less.
  const int left = static_cast<int>(std::ceil(spec_.skipAfterSeconds - elapsed_));
  return "Skip in " + std::to_string(std::max(left, 1));
}

void FullScreenAdView::Close() {
  if (CloseVisible()) End(AdOutcome::Closed);
}

void FullScreenAdView::Skip() {
  if (SkipAvailable()) End(AdOutcome::Skipped);
}

void FullScreenAdView::ClickCallToAction() {
  if (ended_) return;
  host::Host::Instance().OpenURL(spec_.creative->url);
  // Calls a copy, so the function outlives its own call even if it brings down the view that holds
  // spec_. The ad itself goes on after a click.
  const std::function<void()> report = spec_.onClick;
  if (report) report();
}

void FullScreenAdView::Update() {
  if (ended_) return;
  elapsed_ += host::Host::Instance().UnscaledDeltaTime();
  if (spec_.kind == Kind::Video) {
    // Failure is tested first, so it wins when both times are reached in the same frame. Both
    // endings return at once, because End destroys the object whose controls Refresh would update.
    if (spec_.failAtSeconds >= 0 && elapsed_ >= spec_.failAtSeconds) return End(AdOutcome::Failed);
    if (elapsed_ >= spec_.lengthSeconds) return End(AdOutcome::Finished);
  }
  Refresh();
}

void FullScreenAdView::Refresh() {
  if (host::SceneObject* c = close_.Get()) c->SetActive(CloseVisible());
  if (spec_.kind != Kind::Video) return;
  // The floor keeps a zero length from dividing by zero. Two seconds into eight give f = 0.25, a
  // bar over a quarter of the canvas.
  const float length = std::max(spec_.lengthSeconds, 0.001f);
  const float f = std::clamp(elapsed_ / length, 0.0f, 1.0f);
  if (ui::RectTransform* p = progress_.Get()) p->SizeDelta({CanvasWidth() * f, 10});
  if (ui::Text* t = chipText_.Get()) t->Content(ChipText());
  // The chip takes a press only once it offers the skip (a script waits for that).
  if (host::SceneObject* chip = chip_.Get())
    if (auto* button = chip->GetComponent<ui::Button>()) button->Interactable(SkipAvailable());
  if (ui::ImageView* v = picture_.Get()) {
    const float zoom = 1 - 0.2f * f;  // a slow push in while drifting to the right
    // The window stays inside the texture, as its right edge (1 - zoom) * f + zoom never passes 1.
    // At f = 1 it is 0.8 wide and starts at 0.2.
    v->UvRect({(1 - zoom) * f, (1 - zoom) * 0.5f, zoom, zoom});
  }
  const float t = elapsed_;
  if (host::SceneObject* pulse = pulse_.Get()) {
    // One beat a second, between 0.92 and 1.08 of full size.
    const float s = 1 + 0.08f * std::sin(t * 2 * std::numbers::pi_v<float>);
    pulse->transform().LocalScale({s, s, 1});
  }
  int i = 0;
  for (host::SceneObject* child : sceneObject().Children()) {
    if (child->Name() != "Light") continue;
    // The counter advances for lights alone, giving phases 0, 2.1 and 4.2, about a third of a turn
    // apart.
    const float phase = static_cast<float>(i++) * 2.1f;
    auto& rt = ui::RectTransform::Of(*child);
    rt.AnchoredPosition({std::sin(t * 0.7f + phase) * 380, 260 + std::cos(t * 0.9f + phase) * 200});  // around the picture
  }
}

void FullScreenAdView::End(AdOutcome outcome) {
  if (ended_) return;
  ended_ = true;
  // Copied out because destroying the object may take spec_ with it; nothing after Destroy reads
  // the view. With ended_ already set, Active() returns nullptr, so the callback can show another
  // ad.
  const std::function<void(AdOutcome)> report = spec_.onEnd;
  host::Host::Instance().Destroy(&sceneObject());
  if (report) report(outcome);
}

}  // namespace ads
