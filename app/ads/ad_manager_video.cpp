#include "app/ads/ad_manager_video.h"

#include "app/ads/n_ad_manager.h"
#include "framework/core/qz_dice.h"
#include "framework/core/qz_screen_shot.h"
#include "platform/host/host.h"
#include "platform/host/kept_service.h"
#include "platform/host/reset_static.h"
#include "platform/host/log.h"

HOST_METHODS(AdManagerVideo, HOST_METHOD(AdManagerVideo, Initialize), HOST_METHOD(AdManagerVideo, OnExit))

host::Ref<host::SceneObject> AdManagerVideo::parentObject;
host::Ref<AdManagerVideo> AdManagerVideo::instance_;

using ShowResult = ads::VideoNetwork::ShowResult;

const host::StaticReset AdManagerVideo::resetStatics_{&AdManagerVideo::ResetStatics};

void AdManagerVideo::ResetStatics() {
  parentObject = nullptr;
  instance_ = nullptr;
  waits_ = 0;
  scaleBeforeWaits_ = 1;
}

AdManagerVideo* AdManagerVideo::Instance() {
  if (AdManagerVideo* v = instance_.Get()) return v;
  AdManagerVideo* video = host::MakeKeptService("AdManagerVideo", parentObject, instance_);
  video->isTest = NDice::Roll(75);
  video->sceneObject().AddComponent<QZScreenShot>();
  return video;
}

void AdManagerVideo::Initialize() {
  NAdManager* manager = NAdManager::Instance();
  // Assigned even when the network is already running: the show methods start the network again
  // with this id after a video.
  idAds = isTest ? idAdsForTest : (manager ? manager->videoID : NAdManager::kDefaultVideoID);
  if (ads::VideoNetwork::IsInitialized()) return;
  ads::VideoNetwork::Initialize(idAds, false);
}

void AdManagerVideo::ShowAdNormal(std::string_view) {
  host::Log("ShowAd Normal");
  StartRoutine(WaitForAd());
  const ads::VideoNetwork::ShowOptions options{{this, &AdManagerVideo::HandleShowResult}};
  if (!ads::VideoNetwork::IsReady()) return;
  ads::VideoNetwork::Show("", options);
  ads::VideoNetwork::Initialize(idAds, false);
}

void AdManagerVideo::ShowAdReward(std::string_view, QZ::VoidDelegate callBack_) {
  host::Log("ShowAd HC");
  // The wait starts before the readiness check, so a call with no video ready still freezes time
  // until the next frame.
  StartRoutine(WaitForAd());
  const ads::VideoNetwork::ShowOptions options{{this, &AdManagerVideo::HandleShowResultReward}};
  if (!ads::VideoNetwork::IsReady()) return;
  // Stored only once a video is ready, so a refused call leaves the earlier callback in place, and
  // before Show, so the result handler finds it.
  callBack = std::move(callBack_);
  ads::VideoNetwork::Show("rewardedVideo", options);
  ads::VideoNetwork::Initialize(idAds, false);
}

// Example: at scale 1.5 the first wait saves 1.5 and sets 0; a second, seeing count 1 and scale 0,
// saves nothing. Whichever ends first sees count 2 and leaves time frozen; the other sees 1 and
// restores 1.5.
host::Routine AdManagerVideo::WaitForAd() {
  host::Host& h = host::Host::Instance();
  // One freeze for all overlapping waits: the first remembers the scale (a later one only when
  // something else, such as a scene change, has set a scale since), and the last gives it back
  // unless something else has set the scale in the meantime.
  if (waits_++ == 0 || h.TimeScale() != 0) scaleBeforeWaits_ = h.TimeScale();
  h.TimeScale(0);
  // Lowers the count in a destructor, so it also drops when the routine is destroyed while
  // suspended.
  struct Leave {
    ~Leave() { --waits_; }
  } leave;
  // Gives the caller, which calls Show after starting this routine, a frame to do so before
  // IsShowing is first asked.
  co_await host::NextFrame{};
  while (ads::VideoNetwork::IsShowing()) co_await host::NextFrame{};
  // This wait is still counted here, so 1 means that no other is running.
  if (waits_ == 1 && h.TimeScale() == 0) h.TimeScale(scaleBeforeWaits_);
}

void AdManagerVideo::HandleShowResult(ShowResult result) {
  host::Log("Call Back");
  switch (result) {
    case ShowResult::Failed: host::Log("I swear this has never happened to me before"); break;
    case ShowResult::Skipped: host::Log("Ad skipped. Son, I am dissapointed in you"); break;
    case ShowResult::Finished: host::Log("Ad Finished. Rewarding player..."); break;
  }
  // Reached for all three results, so a failed or skipped video resets the count too.
  if (NAdManager* manager = NAdManager::Instance()) manager->ResetCountAds();
}

void AdManagerVideo::HandleShowResultReward(ShowResult result) {
  host::Log("Call Back");
  switch (result) {
    case ShowResult::Failed: host::Log("I swear this has never happened to me before"); return;
    case ShowResult::Skipped: host::Log("Ad skipped. Son, I am dissapointed in you"); return;
    case ShowResult::Finished: {
      // A copy, so the callback may start another rewarded video, which overwrites the field,
      // while it is still running.
      const QZ::VoidDelegate run = callBack;
      if (run) run();
      host::Log("Ad Finished. Rewarding player...");
      return;
    }
  }
}
