/*
 * Takes a rewarded video through load, show and close. LoadAd draws the outcome at once but
 * delivers it later; Show spends the loaded creative and gives the view callbacks that turn its
 * end and its clicks into events. The closures hold weak pointers, so an ad that is gone raises
 * nothing.
 */
#include "platform/ads/reward_based_video_ad.h"

#include "platform/ads/delivery.h"
#include "platform/ads/full_screen_ad_view.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/host/host.h"
#include "platform/host/reset_static.h"

namespace ads {
namespace {

struct SharedAd {
  std::shared_ptr<RewardBasedVideoAd> instance;
};
std::shared_ptr<RewardBasedVideoAd>& Shared() { return host::ResetStatic<SharedAd>().instance; }

}  // namespace

std::shared_ptr<RewardBasedVideoAd> RewardBasedVideoAd::Instance() {
  auto& instance = Shared();
  if (!instance) instance.reset(new RewardBasedVideoAd());
  return instance;
}

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
  // A call during a load, or with a video already loaded, raises no event and keeps the earlier
  // unit id.
  if (loading_ || creative_) return;
  adUnitId_ = adUnitId;
  loading_ = true;
  const HouseAd* creative = Chance(Settings().fill) ? &PickHouseAd() : nullptr;
  const std::string message = Settings().noFillMessage;
  Deliver([weak = weak_from_this(), creative, message] {
    auto self = weak.lock();
    if (!self) return;
    // State changes before the event is raised, so a failure handler can call LoadAd again and a
    // loaded handler can call Show.
    self->loading_ = false;
    self->creative_ = creative;
    if (creative) self->OnAdLoaded.Invoke();
    else self->OnAdFailedToLoad.Invoke(message);
  });
}

void RewardBasedVideoAd::RaiseOnMainThread(AdEvent<>& event) {
  // The event is captured by address, so it must be a member of this object; the lock keeps it
  // alive during Invoke.
  Deliver([weak = weak_from_this(), event = &event] {
    if (auto self = weak.lock()) event->Invoke();
  });
}

void RewardBasedVideoAd::Show() {
  if (!creative_) return;
  const SandboxSettings& s = Settings();
  FullScreenAdView::Spec spec;
  spec.kind = FullScreenAdView::Kind::Video;
  spec.creative = creative_;
  spec.lengthSeconds = s.videoSeconds;
  spec.skipAfterSeconds = s.skipAfterSeconds;
  spec.failAtSeconds = Chance(s.playbackFailure) ? s.playbackFailureAt : -1;
  spec.label = "Reward: " + DefaultReward().Type;
  spec.onEnd = [weak = weak_from_this()](AdOutcome outcome) {
    auto self = weak.lock();
    if (!self) return;
    if (outcome == AdOutcome::Finished) {
      const Reward reward = DefaultReward();
      // Queued ahead of the close event below.
      Deliver([weak = std::weak_ptr<RewardBasedVideoAd>(self), reward] {
        if (auto me = weak.lock()) me->OnAdRewarded.Invoke(reward);
      });
    }
    self->RaiseOnMainThread(self->OnAdClosed);
  };
  spec.onClick = [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->RaiseOnMainThread(self->OnAdLeavingApplication);
  };
  // If the view does not open, the creative stays loaded and no opening event is raised.
  if (!FullScreenAdView::Show(std::move(spec))) return;
  creative_ = nullptr;  // a video plays once; the next needs a new load
  RaiseOnMainThread(OnAdOpening);
  RaiseOnMainThread(OnAdStarted);
}

}  // namespace ads
