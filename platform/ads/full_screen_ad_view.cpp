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
#include "platform/ui/theme.h"

namespace ads {
namespace {

using host::Color32;
using host::Vector2;
using namespace ui::theme;

host::Ref<FullScreenAdView> g_active;

constexpr Vector2 kTop{0.5f, 1}, kTopLeft{0, 1}, kTopRight{1, 1}, kBottom{0.5f, 0}, kCentre{0.5f, 0.5f};

std::shared_ptr<ui::Texture> Mutable(const std::shared_ptr<const ui::Texture>& t) {
  return std::const_pointer_cast<ui::Texture>(t);
}

// Screen height in canvas units of an overlay canvas.
float CanvasHeight() {
  return static_cast<float>(host::Host::Instance().Screen().height) * kit::UnitsPerPixel();
}

}  // namespace

FullScreenAdView* FullScreenAdView::Show(Spec spec) {
  if (Active() || !spec.creative) return nullptr;
  host::SceneObject* root = kit::MakeOverlayCanvas("Full-screen Ad", kit::kOverlayOrder + 10);
  auto* view = root->AddComponentWith<FullScreenAdView>([&](FullScreenAdView& v) { v.spec_ = std::move(spec); });
  g_active = view;
  view->Build();
  view->Refresh();
  return view;
}

FullScreenAdView* FullScreenAdView::Active() {
  FullScreenAdView* v = g_active.Get();
  return v && !v->ended_ ? v : nullptr;
}

void FullScreenAdView::Build() {
  host::SceneObject* root = &sceneObject();
  if (spec_.kind == Kind::Interstitial) BuildInterstitial(root);
  else BuildVideo(root);
}

void FullScreenAdView::BuildInterstitial(host::SceneObject* root) {
  const HouseAd& ad = *spec_.creative;
  // The scrim catches every touch, so nothing of the app below reacts.
  kit::Picture("Scrim", root, kit::Fill(), nullptr, {0, 0, 0, 217});
  const float cardH = std::min(1500.0f, CanvasHeight() - 160);
  ui::Image* card = kit::Panel("Card", root, kit::At(kCentre, {0, 0}, {960, cardH}), kCardRadius, kSurface, kHairline, 2);
  host::SceneObject* c = &card->sceneObject();
  kit::Picture("Creative", c, kit::At(kTop, {0, -40}, {880, 495}, kTop), ad.image);
  kit::AdBadge(c, kit::At(kTopLeft, {64, -64}, {84, 48}, kTopLeft));
  kit::Picture("Icon", c, kit::At(kTopLeft, {40, -575}, {144, 144}, kTopLeft), ad.icon);
  kit::Label("Headline", c, kit::At(kTopLeft, {208, -575}, {712, 144}, kTopLeft), kit::Wrap(ad.headline, kHeadingSize, 712, 2),
             kHeadingSize, kBone, ui::TextAnchor::MiddleLeft, true);
  kit::Label("Body", c, kit::At(kTopLeft, {40, -760}, {880, 200}, kTopLeft), kit::Wrap(ad.body, kBodySize, 880, 4),
             kBodySize, kSecondary, ui::TextAnchor::UpperLeft);
  ui::Button* cta = kit::PillButton("Call To Action", c, kit::At(kBottom, {0, 150}, {880, 144}, kBottom), ad.callToAction, false);
  cta->onClick().AddListener({this, &FullScreenAdView::ClickCallToAction});
  kit::Label("Advertiser", c, kit::At(kBottom, {0, 60}, {880, 60}, kBottom), ad.advertiser, 28, kSecondary,
             ui::TextAnchor::MiddleCenter);

  render::ShapeStyle round;
  round.fill = kRaised;
  round.border = kHairline;
  round.borderWidth = 2;
  ui::Image* close = kit::Picture("Close", c, kit::At(kTopRight, {-24, -24}, {112, 112}, kTopRight),
                                  render::RoundedRectTexture(112, 112, 56, round));
  if (auto icon = render::SymbolicIcon("window-close-symbolic", kBone, 64))
    kit::Picture("Close Icon", &close->sceneObject(), kit::At(kCentre, {0, 0}, {56, 56}), icon)->RaycastTarget(false);
  else
    kit::Label("Close Icon", &close->sceneObject(), kit::Fill(), "\u2715", 48, kBone, ui::TextAnchor::MiddleCenter, true);
  close->sceneObject().AddComponent<ui::Button>()->onClick().AddListener({this, &FullScreenAdView::Close});
  close_ = &close->sceneObject();
}

void FullScreenAdView::BuildVideo(host::SceneObject* root) {
  const HouseAd& ad = *spec_.creative;
  const float h = CanvasHeight();
  kit::Picture("Backdrop", root, kit::Fill(), render::VerticalGradientTexture(8, 256, ad.top, ad.bottom));
  // The creative moves: its picture drifts and zooms, lights float over it, the icon breathes.
  auto* picture = kit::Node("Picture", root, kit::At(kCentre, {0, h * 0.12f}, {1080, 1080 * 9.0f / 16})) ->AddComponent<ui::ImageView>();
  picture->SetTexture(Mutable(ad.image));
  picture_ = picture;
  for (int i = 0; i < 3; ++i) {
    auto* light = kit::Picture("Light", root, kit::At(kCentre, {0, 0}, {220, 220}),
                               render::GlowTexture(40, 40, 20, 60, {ad.accent.r, ad.accent.g, ad.accent.b, 120}));
    light->RaycastTarget(false);
  }
  ui::Image* ring = kit::Picture("Pulse", root, kit::At(kCentre, {0, -h * 0.12f}, {260, 260}),
                                 render::GlowTexture(192, 192, 48, 40, {ad.accent.r, ad.accent.g, ad.accent.b, 140}));
  ring->RaycastTarget(false);
  pulse_ = &ring->sceneObject();
  kit::Picture("Icon", root, kit::At(kCentre, {0, -h * 0.12f}, {192, 192}), ad.icon)->RaycastTarget(false);
  kit::Label("Headline", root, kit::At(kCentre, {0, -h * 0.12f - 170}, {960, 70}), ad.headline, kHeadingSize, kBone,
             ui::TextAnchor::MiddleCenter, true);
  kit::Label("Body", root, kit::At(kCentre, {0, -h * 0.12f - 290}, {960, 150}), kit::Wrap(ad.body, kBodySize, 900, 3),
             kBodySize, kBone, ui::TextAnchor::UpperCenter);
  ui::Button* cta = kit::PillButton("Call To Action", root, kit::At(kBottom, {0, 220}, {720, 144}, kBottom), ad.callToAction, false);
  cta->onClick().AddListener({this, &FullScreenAdView::ClickCallToAction});
  kit::Label("Advertiser", root, kit::At(kBottom, {0, 130}, {960, 50}, kBottom), ad.advertiser, 28, kBone,
             ui::TextAnchor::MiddleCenter);
  kit::AdBadge(root, kit::At(kTopLeft, {48, -56}, {84, 48}, kTopLeft));

  // A thin progress bar along the top, and the skip chip at the top right.
  kit::Picture("Progress Track", root, kit::At(kTopLeft, {0, 0}, {1080, 10}, kTopLeft), nullptr, {255, 255, 255, 50});
  progress_ = &kit::Picture("Progress", root, kit::At(kTopLeft, {0, 0}, {0, 10}, kTopLeft), nullptr, kCyan)->rectTransform();
  ui::Image* chip = kit::Panel("Skip Chip", root, kit::At(kTopRight, {-48, -40}, {280, 88}, kTopRight), 44,
                               {0x05, 0x0B, 0x14, 200}, kHairline, 2);
  chipText_ = kit::Label("Skip Text", &chip->sceneObject(), kit::Fill(), "", 34, kBone, ui::TextAnchor::MiddleCenter,
                         false, kMonoFont);
  chip->sceneObject().AddComponent<ui::Button>()->onClick().AddListener({this, &FullScreenAdView::Skip});
  chip_ = &chip->sceneObject();
  if (!spec_.label.empty())
    kit::Label("Caption", root, kit::At(kTopRight, {-48, -140}, {280, 44}, kTopRight), spec_.label, kCaptionSize,
               kSecondary, ui::TextAnchor::MiddleCenter);
}

bool FullScreenAdView::CloseVisible() const {
  return spec_.kind == Kind::Interstitial && !ended_ && elapsed_ >= spec_.closeAfterSeconds;
}

bool FullScreenAdView::SkipAvailable() const {
  return spec_.kind == Kind::Video && !ended_ && elapsed_ >= spec_.skipAfterSeconds;
}

std::string FullScreenAdView::ChipText() const {
  if (spec_.kind != Kind::Video) return "";
  if (SkipAvailable()) return "Skip \u203A";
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
  const std::function<void()> report = spec_.onClick;
  if (report) report();
}

void FullScreenAdView::Update() {
  if (ended_) return;
  elapsed_ += host::Host::Instance().UnscaledDeltaTime();
  if (spec_.kind == Kind::Video) {
    if (spec_.failAtSeconds >= 0 && elapsed_ >= spec_.failAtSeconds) return End(AdOutcome::Failed);
    if (elapsed_ >= spec_.lengthSeconds) return End(AdOutcome::Finished);
  }
  Refresh();
}

void FullScreenAdView::Refresh() {
  if (host::SceneObject* c = close_.Get()) c->SetActive(CloseVisible());
  if (spec_.kind != Kind::Video) return;
  const float length = std::max(spec_.lengthSeconds, 0.001f);
  const float f = std::clamp(elapsed_ / length, 0.0f, 1.0f);
  if (ui::RectTransform* p = progress_.Get()) p->SizeDelta({1080 * f, 10});
  if (ui::Text* t = chipText_.Get()) t->Content(ChipText());
  // The chip takes a press only once it offers the skip (a script waits for that).
  if (host::SceneObject* chip = chip_.Get())
    if (auto* button = chip->GetComponent<ui::Button>()) button->Interactable(SkipAvailable());
  if (ui::ImageView* v = picture_.Get()) {
    const float zoom = 1 - 0.2f * f;  // a slow push in while drifting to the right
    v->UvRect({(1 - zoom) * f, (1 - zoom) * 0.5f, zoom, zoom});
  }
  const float t = elapsed_;
  if (host::SceneObject* pulse = pulse_.Get()) {
    const float s = 1 + 0.08f * std::sin(t * 2 * std::numbers::pi_v<float>);
    pulse->transform().LocalScale({s, s, 1});
  }
  int i = 0;
  for (host::SceneObject* child : sceneObject().Children()) {
    if (child->Name() != "Light") continue;
    const float phase = static_cast<float>(i++) * 2.1f;
    auto& rt = ui::RectTransform::Of(*child);
    rt.AnchoredPosition({std::sin(t * 0.7f + phase) * 380, 260 + std::cos(t * 0.9f + phase) * 200});
  }
}

void FullScreenAdView::End(AdOutcome outcome) {
  if (ended_) return;
  ended_ = true;
  const std::function<void(AdOutcome)> report = spec_.onEnd;
  host::Host::Instance().Destroy(&sceneObject());
  if (report) report(outcome);
}

}  // namespace ads
