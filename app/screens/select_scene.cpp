/*
 * Clears old timers before requesting ads, and fills the native view even with no ad service
 * installed.
 */
#include "app/screens/select_scene.h"

#include "app/screens/screen_services.h"
#include "framework/time/qz_time.h"

void SelectScene::Start() {
  QZTime::RemoveAll();
  if (auto* ads = screens::CurrentServices().ads.get()) {
    ads->ShowAds(true);
    ads->ShowNetBanner();
  }
  screens::SetNative(nativeAd.Get());
}
