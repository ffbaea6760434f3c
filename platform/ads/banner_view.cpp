/*
 * Runs a banner ad from request to click. LoadAd settles the outcome at once but reports it
 * through Deliver; a fill goes to Loaded, which stores the creative, builds the strip, applies
 * visibility and then tells the app. The strip is an overlay canvas whose layout pass calls
 * FillStrip, so its contents are rebuilt on each pass. Deferred callbacks hold the banner weakly
 * and check the destroyed flag, so a late one does nothing.
 */
#include "platform/ads/banner_view.h"

#include <algorithm>

#include "platform/ads/delivery.h"
#include "platform/ads/overlay_kit.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/host/host.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/kit/style.h"
#include "platform/ui/layout_pass.h"

namespace ads {

// The banner must be owned by a shared_ptr: without one weak_from_this is empty and loads, layout
// and clicks would silently do nothing.
std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdPosition position) {
  return std::shared_ptr<BannerView>(new BannerView(std::move(adUnitId), size, position));
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

BannerView::~BannerView() {
  if (host::SceneObject* s = strip_.Get()) host::Host::Instance().Destroy(s);
}

void BannerView::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  // Fill, creative and message are fixed here, so settings changed before delivery don't affect
  // this load. The creative is kept as a bare pointer and must outlive the banner's use of it.
  const bool filled = Chance(Settings().fill);
  const HouseAd* creative = filled ? &PickHouseAd() : nullptr;
  const std::string message = Settings().noFillMessage;
  Deliver([weak = weak_from_this(), creative, message] {
    auto self = weak.lock();
    if (!self || self->destroyed_) return;
    if (creative) self->Loaded(creative);
    else self->OnAdFailedToLoad.Invoke(message);
  });
}

void BannerView::Loaded(const HouseAd* creative) {
  // Set before building, because FillStrip returns early without a creative. A failed load never
  // gets here, so an ad already showing stays.
  creative_ = creative;
  BuildStrip();
  ApplyVisibility();
  OnAdLoaded.Invoke();
}

// Before the first load there is no strip: only the flag changes, and Loaded applies it later.
void BannerView::Show() {
  if (destroyed_) return;
  hidden_ = false;
  ApplyVisibility();
}

void BannerView::Hide() {
  if (destroyed_) return;
  hidden_ = true;
  ApplyVisibility();
}

void BannerView::Destroy() {
  // Final: later loads, Show and Hide return at once, and deliveries still pending are dropped.
  destroyed_ = true;
  if (host::SceneObject* s = strip_.Get()) host::Host::Instance().Destroy(s);
  strip_ = nullptr;
}

bool BannerView::IsOnScreen() const {
  const host::SceneObject* s = strip_.Get();
  return s && s->ActiveSelf() && !destroyed_;
}

// At 320 dots per inch the scale is 2, so a height of 50 gives 100 pixels.
float BannerView::HeightPixels() const { return static_cast<float>(size_.height) * DeviceScale(); }

void BannerView::ApplyVisibility() {
  if (host::SceneObject* s = strip_.Get()) s->SetActive(!hidden_ && !destroyed_ && creative_);
}

void BannerView::Click() {
  if (!IsOnScreen() || !creative_) return;
  host::Host::Instance().OpenURL(creative_->url);
  // The page opens outside the app; the network reports the round trip.
  for (auto* event : {&OnAdOpening, &OnAdLeavingApplication, &OnAdClosed})
    Deliver([weak = weak_from_this(), event] {
      // `event` points into the banner itself, so it may be used only while `self` holds the
      // banner alive.
      if (auto self = weak.lock(); self && !self->destroyed_) event->Invoke();
    });
}

void BannerView::BuildStrip() {
  // A later load keeps the canvas and reruns its pass, which swaps in the new creative.
  if (strip_.Get()) {
    if (auto* pass = strip_.Get()->GetComponent<ui::LayoutPass>()) pass->Run();
    return;
  }
  host::SceneObject* canvas = kit::MakeOverlayCanvas("Banner Ad");
  // Stored before the pass runs, since FillStrip finds its canvas through strip_.
  strip_ = canvas;
  // The strip is built by the canvas's layout pass, now and whenever the screen changes.
  auto* pass = canvas->GetComponent<ui::LayoutPass>();
  pass->onLayout = [weak = weak_from_this()](const ui::Frame&) {
    if (auto self = weak.lock(); self && !self->destroyed_) self->FillStrip();
  };
  pass->Run();
}

void BannerView::FillStrip() {
  using host::Vector2;
  host::SceneObject* canvas = strip_.Get();
  if (!canvas || !creative_) return;
  const std::vector<host::SceneObject*> old = canvas->Children();
  for (host::SceneObject* child : old) host::Host::Instance().Destroy(child);
  const ui::kit::Style& st = ui::kit::CurrentStyle();
  const host::ScreenInfo& screen = host::Host::Instance().Screen();
  const float unit = kit::UnitsPerPixel();
  const float h = HeightPixels() * unit;
  const bool top = position_ == AdPosition::Top;
  // Inset that keeps the strip within the safe area: height 2400 with a safe top of 2300 gives 100
  // pixels, times `unit`.
  const float edge = top ? (static_cast<float>(screen.height) - screen.safeArea.YMax()) * unit : screen.safeArea.y * unit;

  const Vector2 anchor{0.5f, top ? 1.0f : 0.0f};
  host::SceneObject* strip = kit::Node("Banner", canvas, {{0, anchor.y}, {1, anchor.y}, anchor, {0, top ? -edge : edge}, {0, h}});
  ui::Image* ground = kit::Picture("Banner Ground", strip, kit::Fill(), nullptr, st.surface);
  kit::Picture("Banner Hairline", strip, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 2}}, nullptr, st.hairline);
  // With h = 150: pad 18, inner 114, icon at 160.8, text at 298.8, call to action 360 wide.
  const float pad = std::max(6.0f, h * 0.12f);
  const float inner = h - 2 * pad;
  kit::AdBadge(strip, kit::At({0, 0.5f}, {24, 0}, {inner * 0.62f * 1.75f, inner * 0.62f}, {0, 0.5f}));
  const float iconX = 24 + inner * 1.2f;
  kit::Picture("Banner Icon", strip, kit::At({0, 0.5f}, {iconX, 0}, {inner, inner}, {0, 0.5f}), creative_->icon)
      ->RaycastTarget(false);
  const float textX = iconX + inner + 24;
  const float ctaW = std::max(240.0f, h * 2.4f);
  // Stretched across the strip, so the negative width is what the neighbours take: 298.8 + 360 +
  // 48 = 706.8 for h = 150.
  kit::Label("Banner Headline", strip, {{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {textX, 0}, {-(textX + ctaW + 48), inner}},
             creative_->headline, static_cast<int>(std::min(40.0f, inner * 0.42f)), st.text, ui::TextAnchor::MiddleLeft,
             true, nullptr, 1);
  // The call to action takes the strip's whole height as its touch target; the chip shows in it.
  host::SceneObject* target = kit::Node("Banner Call To Action Target", &ground->sceneObject(), kit::At({1, 0.5f}, {-24, 0}, {ctaW, h}, {1, 0.5f}));
  target->AddComponent<ui::Image>()->Color({0, 0, 0, 0});
  kit::PillButton("Banner Call To Action", target, kit::At({0.5f, 0.5f}, {0, 0}, {ctaW, inner * 0.8f}),
                  creative_->callToAction, true, static_cast<int>(std::min(32.0f, inner * 0.34f)))
      ->Enabled(false);
  auto* cta = target->AddComponent<ui::Button>();
  // A tap anywhere on the strip follows the ad, as on the call to action.
  const auto click = ui::ButtonClickedEvent::Listener::FromClosure([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->Click();
  });
  cta->onClick().AddListener(click);
  ground->sceneObject().AddComponent<ui::Button>()->onClick().AddListener(click);
  ApplyVisibility();
}

}  // namespace ads
