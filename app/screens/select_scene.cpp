/*
 * Clears pending timers first, so a timer started by an ad link survives, then calls whichever
 * links are filled.
 */
#include "app/screens/select_scene.h"

#include "app/screens/screen_links.h"
#include "framework/time/qz_time.h"

void SelectScene::Start() {
  QZTime::RemoveAll();
  screens::Links& links = screens::CurrentLinks();
  if (links.showAds) links.showAds(true);
  if (links.showNetBanner) links.showNetBanner();
  screens::SetNative(nativeAd.Get());
}
