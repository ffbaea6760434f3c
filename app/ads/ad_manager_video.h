#pragma once
#include <string>
#include <string_view>

#include "framework/time/qz_shared.h"
#include "platform/ads/video_network.h"
#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/host/routine.h"
#include "platform/host/scene_object.h"
#include "platform/host/reset_static.h"

// The second network's wrapper: starts it with a game id, shows normal and rewarded videos,
// freezes the app's time while a video is on screen and reports the result. A persistent
// singleton made on first access.
class AdManagerVideo : public host::Behaviour {
  HOST_COMPONENT(AdManagerVideo, host::Behaviour)

  static constexpr const char* kTestGameId = "1726384";

  static AdManagerVideo* Instance();
  static host::Ref<host::SceneObject> parentObject;

  std::string idAds;
  std::string idAdsForTest = kTestGameId;
  bool isTest = false;
  QZ::VoidDelegate callBack;

  void Initialize();
  void ShowAdNormal(std::string_view zone);
  void ShowAdReward(std::string_view zone, QZ::VoidDelegate callBack);
  void OnExit() {}

  void HandleShowResult(ads::VideoNetwork::ShowResult result);
  void HandleShowResultReward(ads::VideoNetwork::ShowResult result);

  // Time-freeze waits running now (tests).
  static int RunningWaits() { return waits_; }

 private:
  static void ResetStatics();
  static const host::StaticReset resetStatics_;  // registers ResetStatics once
  // Holds the app's time at 0 from now until the network stops showing an ad.
  host::Routine WaitForAd();

  static host::Ref<AdManagerVideo> instance_;
  // Overlapping waits share one freeze: the first remembers the scale, the last restores it.
  static inline int waits_ = 0;
  static inline float scaleBeforeWaits_ = 1;
};
