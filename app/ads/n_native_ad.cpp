/*
 * Awake makes the newest view the shared instance. SetNative copies the ad held by NMobileAds into
 * the view's fields, or hides the whole object when none has arrived, and asks for the next ad in
 * both cases.
 */
#include "app/ads/n_native_ad.h"

#include "app/ads/n_mobile_ads.h"
#include "platform/host/host.h"
#include "platform/host/log.h"

HOST_METHODS(NNativeAd, HOST_METHOD(NNativeAd, SetNative))

host::Ref<NNativeAd> NNativeAd::instance_;

const host::StaticReset NNativeAd::resetStatics_{&NNativeAd::ResetStatics};

void NNativeAd::ResetStatics() { instance_ = nullptr; }

void NNativeAd::Awake() {
  instance_ = this;
}

void NNativeAd::SetNative() {
  host::Log("SetNative");
  NMobileAds* mobile = NMobileAds::Instance();
  // Taken before the new request; nativeData shares ownership, so this ad stays alive when the
  // next one replaces it in NMobileAds.
  nativeData = mobile->GetNativeData();
  mobile->RequestNativeExpressAdView();
  if (!nativeData) {
    sceneObject().SetActive(false);
    return;
  }
  if (auto texture = nativeData->GetIconTexture()) {
    if (ui::ImageView* v = icon.Get()) v->SetTexture(texture);
  }
  if (ui::ImageView* v = image.Get()) {
    const auto images = nativeData->GetImageTextures();
    // front() needs a non-empty list; without images the view keeps its present texture.
    if (!images.empty()) v->SetTexture(images.front());
  }
  if (ui::Text* t = t_getCallToAction.Get()) t->Content(nativeData->GetCallToActionText());
  if (nativeData->RegisterIconImageGameObject(btnCTA.Get())) host::Log("register image to show native ad");
  else host::Log("Failed to register image to show native ad");
  if (ui::Text* t = t_header.Get()) t->Content(nativeData->GetHeadlineText());
  if (ui::Text* t = t_body.Get()) t->Content(nativeData->GetBodyText());
  if (ui::Text* t = t_advertiser.Get()) t->Content(nativeData->GetAdvertiserText());
}
