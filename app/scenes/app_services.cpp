#include "app/scenes/app_services.h"

#include "app/capture/gallery_save.h"
#include "app/capture/n_share.h"
#include "app/scenes/items.h"
#include "app/scenes/scene_kit.h"
#include "platform/ui/rect_transform.h"
#include "app/screens/game_controller.h"
#include "app/screens/screen_links.h"
#include "platform/host/host.h"
#include "platform/host/log.h"
#include "platform/render/sample_picture.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/theme.h"

namespace scenes {
namespace th = ui::theme;
namespace {

bool AdFree() { return host::Host::Instance().Prefs().GetInt("isRemoveAds", 0) == 1; }

// The house native ad: fills the card's parts on SetNative.
class HouseNativeAd : public host::Behaviour {
  HOST_COMPONENT(HouseNativeAd, host::Behaviour)

  host::Ref<ui::ImageView> icon, image;
  host::Ref<ui::Text> t_header, t_body, t_getCallToAction, t_advertiser;

  static host::Ref<HouseNativeAd>& Last() {
    static host::Ref<HouseNativeAd> last;
    return last;
  }
  void Awake() override { Last() = this; }

  void SetNative() {
    host::Log("SetNative");
    if (auto* v = icon.Get()) v->SetTexture(Pictures::Get("app_mark"));
    if (auto* v = image.Get()) v->SetTexture(Pictures::Get("ad_creative"));
    if (auto* t = t_getCallToAction.Get()) t->Content("INSTALL");
    if (auto* t = t_header.Get()) t->Content("X-Ray Scanner Plus");
    if (auto* t = t_body.Get()) t->Content("12 more things to scan, no ads");
    if (auto* t = t_advertiser.Get()) t->Content("House ad");
  }
};

// A still camera picture that freezes on a scan.
class StillCamera : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(StillCamera, host::Behaviour)

  host::Ref<ui::ImageView> background;
  bool isStop = false;

  static host::Ref<StillCamera>& Instance() {
    static host::Ref<StillCamera> instance;
    return instance;
  }
  void Awake() override { Instance() = this; }
  void Start() override {
    if (auto* view = background.Get()) {
      static std::shared_ptr<ui::Texture> photo = std::make_shared<ui::Texture>(render::sample::HandPhoto(720, 1280));
      view->SetTexture(photo);
      if (auto* fit = view->sceneObject().GetComponent<ui::AspectRatioFitter>()) fit->AspectRatio(720.0f / 1280.0f);
    }
  }
  void Stop() {
    host::Log("activeCameraTexture.Pause()");
    isStop = true;
    if (GameController* gc = GameController::Instance())
      if (host::SceneObject* button = gc->buttonScan.Get()) button->SetActive(false);
  }
  void Restart() { isStop = false; }
};

host::Ref<host::SceneObject>& BannerObject() {
  static host::Ref<host::SceneObject> banner;
  return banner;
}

// The bottom banner: made on the first request, hidden when its first load completes (at once
// here), shown and hidden from then on.
void MakeBanner() {
  host::Host& h = host::Host::Instance();
  host::SceneObject* canvas = kit::Canvas("Banner Canvas", ui::Canvas::RenderMode::ScreenSpaceOverlay, 50);
  h.KeepAcrossSceneLoads(canvas);
  const float height = 168;
  ui::Image* strip = kit::Rect("Banner", canvas, {0, 0}, {th::kCanvasWidth, height}, th::kSurface, kit::Edge::Bottom);
  strip->rectTransform().AnchorMin({0, 0});
  strip->rectTransform().AnchorMax({1, 0});
  strip->rectTransform().SizeDelta({0, height});
  strip->rectTransform().AnchoredPosition({0, 0});
  host::SceneObject* row = kit::Node("Banner Row", &strip->sceneObject(), {0, 0}, {th::kCanvasWidth, height}, kit::Edge::Centre);
  kit::Rect("Banner Line", row, {0, 0}, {th::kCanvasWidth, 2}, th::kHairline);
  ui::Image* badge = kit::Panel("Banner Badge", row, {24, 20}, {64, 40}, 10, th::kAmberGround, th::kAmber, 2);
  kit::TextStyle badgeText{24, th::kAmber, ui::FontStyle::Bold};
  kit::FillLabel("Banner Badge Text", &badge->sceneObject(), "Ad", badgeText);
  kit::Picture("Banner Creative", row, {104, 24}, {120, 120}, Pictures::Get("app_mark"));
  kit::TextStyle head{36, th::kBone, ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft};
  kit::Label("Banner Headline", row, "Scan without ads", {248, 28}, {520, 52}, head);
  kit::TextStyle sub{28, th::kSecondary, ui::FontStyle::Normal, ui::TextAnchor::MiddleLeft};
  kit::Label("Banner Text", row, "X-Ray Scanner Plus", {248, 84}, {520, 44}, sub);
  ui::Image* chip = kit::Panel("Banner Action", row, {th::kCanvasWidth - 24 - 208, 40}, {208, 88}, 44, th::kCyan);
  kit::TextStyle chipText{32, th::kGround, ui::FontStyle::Bold};
  kit::FillLabel("Banner Action Label", &chip->sceneObject(), "GET", chipText);
  canvas->SetActive(false);
  BannerObject() = canvas;
}

void ShowBanner(bool shown) {
  if (AdFree()) return;
  if (!BannerObject().Get()) {
    MakeBanner();  // loaded at start-up in the real flow: this first request shows it
  }
  BannerObject()->SetActive(shown);
}

void ResetStatics() {
  BannerObject() = nullptr;
  HouseNativeAd::Last() = nullptr;
  StillCamera::Instance() = nullptr;
}

}  // namespace

void InstallAppServices() {
  host::Host::AddStaticReset(&ResetStatics);
  screens::Links& links = screens::CurrentLinks();
  links.showAds = [](bool) {
    if (AdFree()) return true;
    host::Log("ShowAds");
    return true;
  };
  links.showNetBanner = [] { ShowBanner(true); };
  links.hideNetBanner = [] {
    if (!AdFree() && BannerObject().Get()) BannerObject()->SetActive(false);
  };
  links.lastNativeView = []() -> host::SceneObject* {
    HouseNativeAd* last = HouseNativeAd::Last().Get();
    return last ? &last->sceneObject() : nullptr;
  };
  links.stopCamera = [] {
    if (StillCamera* c = StillCamera::Instance().Get()) c->Stop();
  };
  links.restartCamera = [] {
    if (StillCamera* c = StillCamera::Instance().Get()) c->Restart();
  };
  links.share = [](host::SceneObject& controller) {
    if (auto* share = controller.GetComponent<NShare>()) share->Share();
  };
  links.saveScreenshot = [] {
    // The toast waits until the picture is on disk: it is never in the saved picture.
    SaveScreenShotToGallery([](const std::string&) {
      if (GameController* gc = GameController::Instance())
        host::Host::Instance().SendMessage(gc->sceneObject(), "ShowSavedToast");
    });
  };
}

void AttachNativeAdView(const NativeAdParts& parts) {
  auto* view = parts.card->AddComponent<HouseNativeAd>();
  view->icon = parts.icon;
  view->image = parts.image;
  view->t_header = parts.header;
  view->t_body = parts.body;
  view->t_getCallToAction = parts.callToAction;
  view->t_advertiser = parts.advertiser;
}

void AttachCameraFeed(host::SceneObject& holder, ui::ImageView& view) {
  holder.AddComponent<StillCamera>()->background = &view;
  holder.AddComponent<NShare>();
}

}  // namespace scenes

HOST_METHODS(scenes::HouseNativeAd, HOST_METHOD(scenes::HouseNativeAd, SetNative))
