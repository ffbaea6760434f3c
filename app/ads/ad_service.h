#pragma once
#include "app/screens/screen_services.h"

// The ads as the screens see them: the ad manager, the video-ad manager and the native-ad view
// made last.
class AppAdService final : public screens::AdService {
 public:
  bool ShowAds(bool isShow) override;
  void ShowNetBanner() override;
  void HideNetBanner() override;
  void ShowAdNormal() override;
  host::SceneObject* LastNativeView() override;
};
